#include "agents/mission.h"

#include "agents/secret_scan.h"
#include "agents/shell.h"
#include "github/diff_parser.h"
#include "github/gh_auth.h"

#include <QPointer>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <limits>

namespace {

constexpr double runTimeoutSeconds = 600;

using Kind = Mission::Line::Kind;

// Not a coroutine: the argument list is built here, outside any co_await.
QCoro::Task<Shell::Result> git(const QString& folder, const QStringList& arguments,
                               const Shell::Environment& environment = {})
{
    return Shell::exec(QStringList{QStringLiteral("git"), QStringLiteral("-C"), folder} + arguments, std::nullopt,
                       runTimeoutSeconds, environment);
}

// Paths are never read as pathspec magic (a file may be called ":(glob)*").
Shell::Environment literalPaths()
{
    return {{QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1")}};
}

// A push has no one to ask for a password: fail instead of waiting at a prompt.
Shell::Environment noPrompts()
{
    return {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")}};
}

QString trailer(const Agent& agent)
{
    return QStringLiteral("Made with Quillmore using ") + agent.name + QLatin1Char('.');
}

QStringList secretLooking(const QStringList& paths)
{
    QStringList found;
    for (const QString& path : paths) {
        if (looksLikeSecretFile(path))
            found.append(path);
    }
    return found;
}

// What a range of changes brings in: the paths it adds or changes (deleting a
// file sends no content), and its added lines that look like secrets. The range
// is "--cached" for what is staged, or two commits.
struct Changes {
    QStringList paths;
    QList<SecretScan::Hit> secretLines;

    QStringList secretPaths() const { return secretLooking(paths); }
};

QStringList diffArguments(QStringList options, const QStringList& range)
{
    // Settings of the user's own (prefixes, colour, external tools, renames)
    // must not change what is listed or how the diff reads.
    options << QStringLiteral("--no-color") << QStringLiteral("--no-ext-diff") << QStringLiteral("--no-renames")
            << QStringLiteral("--diff-filter=d");
    return QStringList{QStringLiteral("diff")} + options + range + QStringList{QStringLiteral("--")};
}

QCoro::Task<std::optional<QStringList>> changedPaths(QString folder, QStringList range)
{
    const QStringList arguments = diffArguments({QStringLiteral("--name-only"), QStringLiteral("-z")}, range);
    const Shell::Result result = co_await git(folder, arguments);
    if (result.status != 0)
        co_return std::nullopt;
    co_return result.out.split(QChar(u'\0'), Qt::SkipEmptyParts);
}

QList<SecretScan::Hit> scanDiff(const QString& text)
{
    return SecretScan::scan(parseDiff(text, std::numeric_limits<qint64>::max()));
}

// The whole diff of the range, however long: none when git fails.
QCoro::Task<std::optional<Changes>> changesIn(QString folder, QStringList range)
{
    std::optional<QStringList> paths = co_await changedPaths(folder, range);
    if (!paths)
        co_return std::nullopt;
    const QStringList arguments =
        diffArguments({QStringLiteral("--no-textconv"), QStringLiteral("--unified=0"), QStringLiteral("--src-prefix=a/"),
                       QStringLiteral("--dst-prefix=b/")},
                      range);
    const Shell::Result diff = co_await git(folder, arguments);
    if (diff.status != 0)
        co_return std::nullopt;
    QList<SecretScan::Hit> hits = co_await QtConcurrent::run(scanDiff, diff.out);
    co_return Changes{*paths, hits};
}

QString describeHits(const QList<SecretScan::Hit>& hits)
{
    constexpr qsizetype named = 5;
    QStringList parts;
    for (qsizetype i = 0; i < std::min(named, hits.size()); ++i)
        parts.append(SecretScan::describe(hits[i]));
    QString text = parts.join(QStringLiteral("; "));
    if (hits.size() > named)
        text += QStringLiteral(" (+%1 more)").arg(hits.size() - named);
    return text;
}

// Everything the push would send beyond the mission's starting point, commits
// made earlier (by an attempt whose push failed, or by the agent against its
// brief) included, must be free of secret-looking files and lines.
QCoro::Task<bool> outgoingIsClean(QPointer<Mission> mission, QString folder, QString baseBranch)
{
    const QStringList mergeBase{QStringLiteral("merge-base"), QStringLiteral("HEAD"),
                                QStringLiteral("refs/remotes/origin/") + baseBranch};
    const Shell::Result base = co_await git(folder, mergeBase);
    if (!mission)
        co_return false;
    if (base.status != 0) {
        mission->addLine(QStringLiteral("not pushed: origin/") + baseBranch +
                             QStringLiteral(" is missing, so the commits to push can't be checked for secrets"),
                         Kind::error);
        co_return false;
    }
    const QStringList range{base.out.trimmed(), QStringLiteral("HEAD")};
    const std::optional<Changes> changes = co_await changesIn(folder, range);
    if (!mission)
        co_return false;
    if (!changes) {
        mission->addLine(QStringLiteral("not pushed: the commits to push can't be checked for secrets"), Kind::error);
        co_return false;
    }
    if (const QStringList files = changes->secretPaths(); !files.isEmpty()) {
        mission->addLine(QStringLiteral("not pushed: the commits to push hold ") + files.join(QStringLiteral(", ")) +
                             (files.size() == 1 ? QStringLiteral(", which looks like a secret")
                                                : QStringLiteral(", which look like secrets")),
                         Kind::error);
        co_return false;
    }
    if (!changes->secretLines.isEmpty()) {
        mission->addLine(QStringLiteral("not pushed: in the commits to push, ") + describeHits(changes->secretLines),
                         Kind::error);
        co_return false;
    }
    co_return true;
}

// The steps both operations share: the commit, then the check of what the
// push would send. False to stop; why is in the log.
QCoro::Task<bool> readyToPush(QPointer<Mission> mission, QString worktree)
{
    const bool committed = co_await mission->commit(worktree);
    if (!committed || !mission)
        co_return false;
    co_return co_await outgoingIsClean(mission, worktree, mission->baseBranch());
}

// Runs the push; false, with the log line saying why, when it failed.
QCoro::Task<bool> push(QPointer<Mission> mission, QString worktree, QStringList arguments)
{
    const Shell::Result pushed = co_await git(worktree, arguments, noPrompts());
    if (!mission)
        co_return false;
    if (pushed.status != 0) {
        mission->addLine(QStringLiteral("push failed: ") + pushed.err, Kind::error);
        co_return false;
    }
    co_return true;
}

// busy from construction to the end of the coroutine frame that holds it.
class BusyWhileAlive {
public:
    explicit BusyWhileAlive(Mission* mission)
        : m_mission(mission)
    {
        mission->setBusy(true);
    }
    ~BusyWhileAlive()
    {
        if (m_mission)
            m_mission->setBusy(false);
    }
    BusyWhileAlive(const BusyWhileAlive&) = delete;
    BusyWhileAlive& operator=(const BusyWhileAlive&) = delete;

private:
    QPointer<Mission> m_mission;
};

QString countLine(int count)
{
    return QStringLiteral("committing %1 file%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

int Mission::committableFileCount() const
{
    return int(std::count_if(m_changedFiles.begin(), m_changedFiles.end(),
                             [](const QString& path) { return !looksLikeSecretFile(path); }));
}

QCoro::Task<bool> Mission::commit(QString folder)
{
    const QPointer<Mission> self(this);
    const QStringList status{QStringLiteral("status"), QStringLiteral("--porcelain")};
    const Shell::Result state = co_await git(folder, status);
    if (!self)
        co_return false;
    if (state.out.trimmed().isEmpty()) {
        addLine(countLine(0), Kind::step);
        co_return true;
    }
    const QStringList addAll{QStringLiteral("add"), QStringLiteral("-A")};
    co_await git(folder, addAll);

    // What gets committed is what git staged, never the last diff shown.
    const QStringList staged{QStringLiteral("--cached")};
    const std::optional<QStringList> paths = co_await changedPaths(folder, staged);
    if (!self)
        co_return false;
    if (!paths) {
        addLine(QStringLiteral("commit failed: git could not list the staged files"), Kind::error);
        co_return false;
    }
    const QStringList secrets = secretLooking(*paths);
    addLine(countLine(int(paths->size() - secrets.size())), Kind::step);
    if (!secrets.isEmpty()) {
        const QStringList reset = QStringList{QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--")} + secrets;
        co_await git(folder, reset, literalPaths());
        if (!self)
            co_return false;
        addLine(QStringLiteral("left out ") + secrets.join(QStringLiteral(", ")) + QStringLiteral(": ") +
                    (secrets.size() == 1 ? QStringLiteral("it looks like a secret")
                                         : QStringLiteral("they look like secrets")) +
                    QStringLiteral(" (still on this computer)"),
                Kind::error);
    }

    const std::optional<Changes> changes = co_await changesIn(folder, staged);
    if (!self)
        co_return false;
    if (!changes) {
        addLine(QStringLiteral("commit failed: git could not show the staged changes"), Kind::error);
        co_return false;
    }
    if (const QStringList stuck = changes->secretPaths(); !stuck.isEmpty()) {
        addLine(QStringLiteral("not committed: ") + stuck.join(QStringLiteral(", ")) +
                    QStringLiteral(" could not be left out and ") +
                    (stuck.size() == 1 ? QStringLiteral("looks like a secret") : QStringLiteral("look like secrets")),
                Kind::error);
        co_return false;
    }
    if (!secrets.isEmpty() && changes->paths.isEmpty()) {
        addLine(QStringLiteral("nothing to push besides those"), Kind::error);
        co_return false;
    }
    if (!changes->secretLines.isEmpty()) {
        addLine(QStringLiteral("not committed or pushed: ") + describeHits(changes->secretLines), Kind::error);
        co_return false;
    }

    QString subject;
    if (!m_followUps.isEmpty()) {
        const QStringList pieces = m_followUps.last().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            subject = pieces.first();
    }
    if (subject.isEmpty())
        subject = title();
    const QStringList commitArguments{QStringLiteral("commit"), QStringLiteral("-m"), subject, QStringLiteral("-m"),
                                      trailer(m_agent)};
    const Shell::Result committed = co_await git(folder, commitArguments);
    if (!self)
        co_return false;
    if (committed.status != 0) {
        addLine(QStringLiteral("commit failed: ") + committed.err, Kind::error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> Mission::pushToPullRequest()
{
    QString branch;
    std::optional<qint64> number;
    if (m_target) {
        branch = m_target->branch;
        number = m_target->pr;
    } else if (m_prURL) {
        branch = m_branch;
    } else {
        co_return;
    }
    if (!m_worktree || m_changedFiles.isEmpty() || m_busy)
        co_return;
    const QPointer<Mission> self(this);
    const BusyWhileAlive busy(this);
    const QString worktree = *m_worktree;

    if (!co_await readyToPush(self, worktree))
        co_return;
    addLine(QStringLiteral("pushing to ") + branch, Kind::step);

    QString remote = QStringLiteral("origin");
    if (isForkTarget())
        remote = QStringLiteral("https://") + GhOptions::defaultGhHost() + QLatin1Char('/') + *m_target->headRepo +
                 QStringLiteral(".git");
    const QStringList arguments{QStringLiteral("push"), remote, QStringLiteral("HEAD:refs/heads/") + branch};
    if (!co_await push(self, worktree, arguments))
        co_return;
    if (m_target)
        setPrURL(m_target->url);
    setUncommitted(false);
    setStatus(Status::of(Status::Kind::published));
    addLine(number ? QStringLiteral("pushed to pull request #") + QString::number(*number)
                   : QStringLiteral("pushed to the pull request"),
            Kind::success);
}

QCoro::Task<> Mission::openPullRequest()
{
    if (!m_worktree || m_changedFiles.isEmpty() || m_busy)
        co_return;
    const QPointer<Mission> self(this);
    const BusyWhileAlive busy(this);
    const QString worktree = *m_worktree;
    const QString branch = m_branch;

    if (!co_await readyToPush(self, worktree))
        co_return;
    addLine(QStringLiteral("pushing ") + branch, Kind::step);
    const QStringList arguments{QStringLiteral("push"), QStringLiteral("-u"), QStringLiteral("origin"), branch};
    if (!co_await push(self, worktree, arguments))
        co_return;

    addLine(QStringLiteral("opening pull request"), Kind::step);
    const QString body = m_prompt + QStringLiteral("\n\n---\n") + trailer(m_agent);
    const QStringList create{QStringLiteral("gh"),     QStringLiteral("pr"),     QStringLiteral("create"),
                             QStringLiteral("--repo"), m_repo.fullName,          QStringLiteral("--head"),
                             branch,                   QStringLiteral("--base"), m_repo.defaultBranch,
                             QStringLiteral("--title"), title(),                 QStringLiteral("--body"),
                             body};
    const std::optional<QString> folder = worktree;
    const Shell::Result opened = co_await Shell::exec(create, folder, runTimeoutSeconds);
    if (!self)
        co_return;
    if (opened.status != 0) {
        addLine(QStringLiteral("gh pr create failed: ") + opened.err, Kind::error);
        co_return;
    }
    const QStringList pieces = opened.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    setPrURL(pieces.isEmpty() ? std::nullopt : std::optional<QString>(pieces.last()));
    setStatus(Status::of(Status::Kind::published));
    addLine(QStringLiteral("pull request opened ") + m_prURL.value_or(QString()), Kind::success);
}
