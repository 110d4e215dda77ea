#include "agents/mission.h"

#include "agents/archive_reader.h"
#include "agents/history_scan.h"
#include "agents/secret_scan.h"
#include "process/shell.h"
#include "github/gh_auth.h"
#include "process/git_command.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <memory>
#include <variant>

namespace {

constexpr double runTimeoutSeconds = 600;

using Kind = Mission::Line::Kind;

// Not a coroutine: the argument list is built here, outside any co_await.
QCoro::Task<Shell::Result> git(
    const QString& folder, const QStringList& arguments, const Shell::Environment& environment = {})
{
    return gitIn(folder, arguments, runTimeoutSeconds, environment);
}

// Paths are never read as pathspec magic (a file may be called ":(glob)*").
Shell::Environment literalPaths() { return {{QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1")}}; }

// A push has no one to ask for a password: fail instead of waiting at a prompt.
Shell::Environment noPrompts() { return {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")}}; }

// What is read before a push and what the push sends are the objects as
// stored: replacements and grafts could show git a history other than the one
// that leaves.
Shell::Environment storedObjects()
{
    return {{QStringLiteral("GIT_NO_REPLACE_OBJECTS"), QStringLiteral("1")},
        {QStringLiteral("GIT_GRAFT_FILE"), QStringLiteral("/dev/null")}};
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

// A staged path that adds or changes content (deleting a file sends none).
struct Staged {
    QString path;
    bool newRepository = false; // a link to another repository's commit, new here
};

QCoro::Task<std::optional<QList<Staged>>> stagedPaths(QString folder)
{
    // Settings of the user's own (renames, relative paths) must not change what is listed.
    const QStringList arguments{QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--raw"),
        QStringLiteral("-z"), QStringLiteral("--no-renames"), QStringLiteral("--no-relative"),
        QStringLiteral("--diff-filter=d"), QStringLiteral("--")};
    const Shell::Result result = co_await git(folder, arguments);
    if (result.status != 0)
        co_return std::nullopt;
    // ":<old mode> <new mode> <old id> <new id> <status>", NUL, the path, NUL.
    const QStringList fields = result.out.split(QChar(u'\0'), Qt::SkipEmptyParts);
    QList<Staged> staged;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QStringList meta = fields[i].split(QLatin1Char(' '));
        const bool link = meta.size() >= 5 && meta[1] == u"160000" && meta[0] != u":160000";
        staged.append({fields[i + 1], link});
    }
    co_return staged;
}

// Texts of the pull request about to be opened, read with the commits.
struct PullRequestText {
    QString title;
    QString body;
};

struct Found {
    QList<SecretScan::Hit> hits;
    qint64 count = 0;
};

// An archive's blob, whole, or why not: larger than the reader takes (it is
// not read then), or git failed.
struct ArchiveBlob {
    QByteArray bytes;
    bool tooLarge = false;
};

QCoro::Task<std::optional<ArchiveBlob>> archiveBytes(QString folder, QString blob)
{
    constexpr qsizetype limit = ArchiveReader::totalBytes;
    const auto bytes = std::make_shared<QByteArray>();
    const ProcessGroup::OutputSink sink = [bytes](QByteArrayView output) {
        if (bytes->size() <= limit)
            bytes->append(output);
    };
    const QStringList arguments = gitCommand(folder, {QStringLiteral("cat-file"), QStringLiteral("blob"), blob});
    const std::optional<QString> noFolder;
    const Shell::Environment stored = storedObjects();
    const Shell::Result read = co_await Shell::stream(arguments, noFolder, runTimeoutSeconds, stored, sink);
    if (read.status != 0)
        co_return std::nullopt;
    if (bytes->size() > limit)
        co_return ArchiveBlob{QByteArray(), true};
    co_return ArchiveBlob{std::move(*bytes), false};
}

// The files in the worktree whose names say they hold secrets, left out,
// ignored or tracked alike, each with its blob and its first bytes; none when
// git fails.
QCoro::Task<std::optional<QList<HistoryScan::SecretFile>>> secretFiles(QString folder)
{
    const QStringList list{
        QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--cached"), QStringLiteral("--others")};
    const Shell::Result listed = co_await git(folder, list);
    if (listed.status != 0)
        co_return std::nullopt;
    QStringList paths;
    for (const QString& path : listed.out.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        // An empty file's blob is every empty file's.
        const QFileInfo file(folder + QLatin1Char('/') + path);
        if (looksLikeSecretFile(path) && !paths.contains(path) && file.isFile() && file.size() > 0)
            paths.append(path);
    }
    QList<HistoryScan::SecretFile> files;
    if (paths.isEmpty())
        co_return files;
    const QStringList hash = QStringList{QStringLiteral("hash-object"), QStringLiteral("--")} + paths;
    const Shell::Result hashed = co_await git(folder, hash);
    const QStringList ids = hashed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (hashed.status != 0 || ids.size() != paths.size())
        co_return std::nullopt;
    // Secret files are small; a large one is known by its first megabyte.
    constexpr qint64 readBytes = qint64(1) << 20;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QFile file(folder + QLatin1Char('/') + paths[i]);
        const QByteArray content = file.open(QIODevice::ReadOnly) ? file.read(readBytes) : QByteArray();
        files.append({paths[i], ids[i].trimmed(), content});
    }
    co_return files;
}

// Everything that looks like a secret in the commits `revisions` name, in
// their messages, in the archives they add and in the pull request's text,
// read off the GUI thread. None when git fails.
QCoro::Task<std::optional<Found>> secretsIn(QString folder, QStringList revisions, QList<SecretScan::Hit> released,
    QString pending, std::optional<PullRequestText> text)
{
    const std::optional<QList<HistoryScan::SecretFile>> files = co_await secretFiles(folder);
    if (!files)
        co_return std::nullopt;
    const auto scan = std::make_shared<HistoryScan>(released, pending);
    scan->setSecretFiles(*files);
    const QStringList arguments = gitCommand(folder, HistoryScan::logArguments(revisions));
    const ProcessGroup::OutputSink sink = [scan](QByteArrayView output) { scan->feed(output); };
    const std::optional<QString> noFolder;
    const Shell::Environment stored = storedObjects();
    const Shell::Result log = co_await Shell::stream(arguments, noFolder, runTimeoutSeconds, stored, sink);
    if (log.status != 0)
        co_return std::nullopt;
    scan->finish();

    // The log cuts a message at its first NUL: the commits are read as stored.
    const QStringList list = QStringList{QStringLiteral("rev-list"), QStringLiteral("--end-of-options")} + revisions;
    const Shell::Result commits = co_await git(folder, list, stored);
    if (commits.status != 0)
        co_return std::nullopt;
    for (const QString& commit : commits.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList show{QStringLiteral("cat-file"), QStringLiteral("commit"), commit};
        const Shell::Result raw = co_await git(folder, show, stored);
        if (raw.status != 0)
            co_return std::nullopt;
        scan->scanCommitObject(commit, raw.out);
    }
    for (const HistoryScan::Archive& archive : scan->archives()) {
        const std::optional<ArchiveBlob> bytes = co_await archiveBytes(folder, archive.blob);
        if (!bytes)
            co_return std::nullopt;
        if (bytes->tooLarge) {
            scan->archiveTooLarge(archive);
            continue;
        }
        // Unpacking can take a while: off the GUI thread. A named future, as
        // GCC 12 destroys a temporary lambda twice across co_await.
        QFuture<void> unpacking =
            QtConcurrent::run([scan, archive, packed = bytes->bytes] { scan->scanArchive(archive, packed); });
        co_await unpacking;
    }
    if (text) {
        scan->scanText(SecretScan::Hit::Place::title, text->title);
        scan->scanText(SecretScan::Hit::Place::body, text->body);
    }
    co_return Found{scan->hits(), scan->count()};
}

QString describeHits(const Found& found)
{
    constexpr qsizetype named = 5;
    QStringList parts;
    for (qsizetype i = 0; i < std::min(named, found.hits.size()); ++i)
        parts.append(SecretScan::describe(found.hits[i]));
    QString text = parts.join(QStringLiteral("; "));
    if (found.count > parts.size())
        text += QStringLiteral(" (+%1 more)").arg(found.count - parts.size());
    return text;
}

// Whether the agent may still change the worktree: its process runs, or a run
// is about to start or still closing.
bool agentRuns(const Mission& mission)
{
    using Status = Mission::Status::Kind;
    return mission.process() || mission.status().is(Status::running) || mission.status().is(Status::preparing);
}

// Runs the push; false, with the log line saying why, when it failed.
QCoro::Task<bool> push(QPointer<Mission> mission, QString worktree, QStringList arguments)
{
    Shell::Environment environment = noPrompts();
    environment.insert(storedObjects());
    const Shell::Result pushed = co_await git(worktree, arguments, environment);
    if (!mission)
        co_return false;
    if (pushed.status != 0) {
        mission->addLine(QStringLiteral("push failed: ") + pushed.err, Kind::error);
        co_return false;
    }
    co_return true;
}

// Exactly the checked commit onto the branch: no tags the user's settings
// would send along, nothing of the submodules.
QStringList pushArguments(const QString& remote, const QString& commit, const QString& branch)
{
    return {QStringLiteral("push"), QStringLiteral("--recurse-submodules=no"), QStringLiteral("--no-follow-tags"),
        remote, commit + QStringLiteral(":refs/heads/") + branch};
}

// The remote's own tips of these branches that this repository holds: a push
// sends what they don't reach. Asked of the remote, as a local
// refs/remotes/… may have been moved. A tip missing here is fetched first.
// None, with why, when the remote can't be asked or a tip can't be had.
QCoro::Task<std::variant<QStringList, QString>> remoteTips(QString folder, QString remote, QStringList branches)
{
    QStringList refs;
    for (const QString& branch : branches)
        refs.append(QStringLiteral("refs/heads/") + branch);
    const QStringList ask = QStringList{QStringLiteral("ls-remote"), remote} + refs;
    const Shell::Environment quiet = noPrompts();
    const Shell::Environment stored = storedObjects();
    const Shell::Result listed = co_await git(folder, ask, quiet);
    if (listed.status != 0)
        co_return QStringLiteral("can't ask ") + remote + QStringLiteral(" what it has: ") + listed.err.trimmed();
    QStringList tips;
    for (const QString& line : listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 2 || !refs.contains(fields[1]))
            continue;
        const QString tip = fields[0];
        const QStringList has{QStringLiteral("cat-file"), QStringLiteral("-e"), tip + QStringLiteral("^{commit}")};
        const Shell::Result here = co_await git(folder, has, stored);
        if (here.status != 0) {
            const QStringList fetch{QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("--no-tags"),
                QStringLiteral("--no-recurse-submodules"), QStringLiteral("--no-write-fetch-head"), remote, fields[1]};
            const Shell::Result fetched = co_await git(folder, fetch, quiet);
            const Shell::Result fetchedHere = co_await git(folder, has, stored);
            if (fetched.status != 0 || fetchedHere.status != 0)
                co_return QStringLiteral("can't fetch ") + fields[1] + QStringLiteral(" from ") + remote
                    + QStringLiteral(": ") + fetched.err.trimmed();
        }
        tips.append(QLatin1Char('^') + tip);
    }
    co_return tips;
}

QString countLine(int count)
{
    return QStringLiteral("committing %1 file%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

// The parts of publishing that write the mission's state from outside a member.
struct Mission::Publishing {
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

    // The steps both operations share: the commit, the check of exactly what the
    // push would send, then HEAD's branch moved to the commit. The commit to push,
    // or none to stop; why is in the log.
    static QCoro::Task<std::optional<QString>> readyToPush(QPointer<Mission> mission, QString worktree, QString remote,
        QString branch, std::optional<PullRequestText> text)
    {
        mission->setHeldHits({});
        // Counted from the diff the person was shown, so a commit made by an
        // earlier attempt whose push failed still counts its files.
        mission->addLine(countLine(mission->committableFileCount()), Kind::step);
        const std::optional<Mission::Outgoing> outgoing = co_await mission->commit(worktree);
        if (!outgoing || !mission)
            co_return std::nullopt;

        const QStringList branches{mission->baseBranch(), branch};
        const std::variant<QStringList, QString> tips = co_await remoteTips(worktree, remote, branches);
        if (!mission)
            co_return std::nullopt;
        if (const QString* why = std::get_if<QString>(&tips)) {
            mission->addLine(
                QStringLiteral("not pushed: the commits to push can't be checked for secrets: ") + *why, Kind::error);
            co_return std::nullopt;
        }
        const QStringList revisions = QStringList{outgoing->commit} + std::get<QStringList>(tips);
        const QString pending = outgoing->commit == outgoing->head ? QString() : outgoing->commit;
        const QList<SecretScan::Hit> released = mission->releasedHits();
        const std::optional<Found> found = co_await secretsIn(worktree, revisions, released, pending, text);
        if (!mission)
            co_return std::nullopt;
        if (!found) {
            mission->addLine(
                QStringLiteral("not pushed: the commits to push can't be checked for secrets"), Kind::error);
            co_return std::nullopt;
        }
        if (!found->hits.isEmpty()) {
            mission->setHeldHits(found->hits);
            mission->addLine(QStringLiteral("not committed or pushed: ") + describeHits(*found), Kind::error);
            co_return std::nullopt;
        }

        if (!pending.isEmpty()) {
            // Moves the branch only from the commit the new one was made on.
            const QStringList move{QStringLiteral("update-ref"), QStringLiteral("-m"),
                QStringLiteral("commit: ") + outgoing->subject, QStringLiteral("HEAD"), pending, outgoing->head};
            const Shell::Result moved = co_await git(worktree, move);
            if (!mission)
                co_return std::nullopt;
            if (moved.status != 0) {
                mission->addLine(QStringLiteral("commit failed: ") + moved.err, Kind::error);
                co_return std::nullopt;
            }
        }
        co_return outgoing->commit;
    }
};

int Mission::committableFileCount() const
{
    return int(std::count_if(
        m_changedFiles.begin(), m_changedFiles.end(), [](const QString& path) { return !looksLikeSecretFile(path); }));
}

QCoro::Task<std::optional<Mission::Outgoing>> Mission::commit(QString folder)
{
    const QPointer<Mission> self(this);
    // New files count whatever the user's status settings say.
    const QStringList status{
        QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=all")};
    const Shell::Result state = co_await git(folder, status);
    if (!self)
        co_return std::nullopt;
    if (state.status != 0) {
        addLine(QStringLiteral("commit failed: ") + state.err.trimmed(), Kind::error);
        co_return std::nullopt;
    }
    bool staged = false;
    QString subject;
    if (!state.out.trimmed().isEmpty()) {
        const QStringList addAll{QStringLiteral("add"), QStringLiteral("-A")};
        const Shell::Result added = co_await git(folder, addAll);
        if (!self)
            co_return std::nullopt;
        if (added.status != 0) {
            addLine(QStringLiteral("commit failed: ") + added.err.trimmed(), Kind::error);
            co_return std::nullopt;
        }
        // What gets committed is what git staged, never the last diff shown.
        const std::optional<QList<Staged>> entries = co_await stagedPaths(folder);
        if (!self)
            co_return std::nullopt;
        if (!entries) {
            addLine(QStringLiteral("commit failed: git could not list the staged files"), Kind::error);
            co_return std::nullopt;
        }
        QStringList paths;
        for (const Staged& entry : *entries)
            paths.append(entry.path);
        const QStringList secrets = secretLooking(paths);
        for (const Staged& entry : *entries) {
            if (entry.newRepository)
                addLine(entry.path
                        + QStringLiteral(" is a repository of its own: only a link to its commit goes "
                                         "out, not its files"),
                    Kind::error);
        }
        if (!secrets.isEmpty()) {
            const QStringList reset =
                QStringList{QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--")} + secrets;
            const Shell::Result unstaged = co_await git(folder, reset, literalPaths());
            if (!self)
                co_return std::nullopt;
            if (unstaged.status != 0) {
                addLine(QStringLiteral("commit failed: ") + unstaged.err.trimmed(), Kind::error);
                co_return std::nullopt;
            }
            addLine(QStringLiteral("left out ") + secrets.join(QStringLiteral(", ")) + QStringLiteral(": ")
                    + (secrets.size() == 1 ? QStringLiteral("it looks like a secret")
                                           : QStringLiteral("they look like secrets"))
                    + QStringLiteral(" (still on this computer)"),
                Kind::error);
        }
        const QStringList quiet{QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--quiet")};
        const Shell::Result unchanged = co_await git(folder, quiet);
        if (!self)
            co_return std::nullopt;
        if (unchanged.status > 1) {
            addLine(QStringLiteral("commit failed: ") + unchanged.err.trimmed(), Kind::error);
            co_return std::nullopt;
        }
        staged = unchanged.status == 1;
        if (!staged && !secrets.isEmpty()) {
            addLine(QStringLiteral("nothing to push besides those"), Kind::error);
            co_return std::nullopt;
        }
        if (!m_followUps.isEmpty()) {
            const QStringList pieces = m_followUps.last().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (!pieces.isEmpty())
                subject = pieces.first();
        }
        if (subject.isEmpty())
            subject = title();
    }

    // Resolved once: everything after works on this commit, whatever moves HEAD meanwhile.
    const QStringList resolve{
        QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"), QStringLiteral("HEAD^{commit}")};
    const Shell::Result head = co_await git(folder, resolve);
    if (!self)
        co_return std::nullopt;
    if (head.status != 0) {
        addLine(QStringLiteral("commit failed: the worktree has no commit to build on"), Kind::error);
        co_return std::nullopt;
    }
    const QString parent = head.out.trimmed();
    if (!staged)
        co_return Outgoing{parent, parent, QString()};

    const QStringList writeTree{QStringLiteral("write-tree")};
    const Shell::Result tree = co_await git(folder, writeTree);
    if (!self)
        co_return std::nullopt;
    if (tree.status != 0) {
        addLine(QStringLiteral("commit failed: ") + tree.err, Kind::error);
        co_return std::nullopt;
    }
    const QStringList commitTree{QStringLiteral("commit-tree"), tree.out.trimmed(), QStringLiteral("-p"), parent,
        QStringLiteral("-m"), subject, QStringLiteral("-m"), trailer(m_agent)};
    const Shell::Result made = co_await git(folder, commitTree);
    if (!self)
        co_return std::nullopt;
    if (made.status != 0) {
        addLine(QStringLiteral("commit failed: ") + made.err, Kind::error);
        co_return std::nullopt;
    }
    co_return Outgoing{parent, made.out.trimmed(), subject};
}

void Mission::setHeldHits(const QList<SecretScan::Hit>& hits) { assign(m_heldHits, hits, Change::heldHits); }

bool Mission::releaseHit(const SecretScan::Hit& given)
{
    // A copy: the hit may be one of m_heldHits' own, which the release replaces.
    const SecretScan::Hit hit = given;
    QList<SecretScan::Hit> held = m_heldHits;
    if (!held.removeOne(hit))
        return false;
    m_releasedHits.append(hit);
    setHeldHits(held);
    addLine(QStringLiteral("released for this mission: ") + SecretScan::describe(hit), Kind::info);
    return true;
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
    if (!m_worktree || m_changedFiles.isEmpty())
        co_return;
    if (m_busy) {
        addLine(QStringLiteral("not pushed: a push is already running"), Kind::error);
        co_return;
    }
    if (agentRuns(*this)) {
        addLine(QStringLiteral("not pushed: ") + m_agent.name + QStringLiteral(" is still running"), Kind::error);
        co_return;
    }
    const QPointer<Mission> self(this);
    const Publishing::BusyWhileAlive busy(this);
    const QString worktree = *m_worktree;

    QString remote = QStringLiteral("origin");
    if (isForkTarget())
        remote = QStringLiteral("https://") + GhOptions::defaultGhHost() + QLatin1Char('/') + *m_target->headRepo
            + QStringLiteral(".git");
    const std::optional<PullRequestText> noText;
    const std::optional<QString> commit = co_await Publishing::readyToPush(self, worktree, remote, branch, noText);
    if (!commit)
        co_return;
    addLine(QStringLiteral("pushing to ") + branch, Kind::step);

    const QStringList arguments = pushArguments(remote, *commit, branch);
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
    if (!m_worktree || m_changedFiles.isEmpty())
        co_return;
    if (m_busy) {
        addLine(QStringLiteral("not pushed: a push is already running"), Kind::error);
        co_return;
    }
    if (agentRuns(*this)) {
        addLine(QStringLiteral("not pushed: ") + m_agent.name + QStringLiteral(" is still running"), Kind::error);
        co_return;
    }
    const QPointer<Mission> self(this);
    const Publishing::BusyWhileAlive busy(this);
    const QString worktree = *m_worktree;
    const QString branch = m_branch;
    const PullRequestText text{title(), m_prompt + QStringLiteral("\n\n---\n") + trailer(m_agent)};

    const QString remote = QStringLiteral("origin");
    const std::optional<QString> commit = co_await Publishing::readyToPush(self, worktree, remote, branch, text);
    if (!commit)
        co_return;
    addLine(QStringLiteral("pushing ") + branch, Kind::step);
    const QStringList arguments = pushArguments(remote, *commit, branch);
    if (!co_await push(self, worktree, arguments))
        co_return;

    addLine(QStringLiteral("opening pull request"), Kind::step);
    const QStringList create{QStringLiteral("gh"), QStringLiteral("pr"), QStringLiteral("create"),
        QStringLiteral("--repo"), m_repo.fullName, QStringLiteral("--head"), branch, QStringLiteral("--base"),
        m_repo.defaultBranch, QStringLiteral("--title"), text.title, QStringLiteral("--body"), text.body};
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
