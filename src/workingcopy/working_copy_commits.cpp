/*
 * Writes commits and reads history back for the commit form: possible co-authors, the last
 * message, recent commits and the diff of one change. A commit passes its message to git in a
 * temporary file and runs under the busy guard, while the reads run without it. The staged list
 * and the head of the last refreshed status decide what is staged first and whether there is
 * history to read.
 */
#include "workingcopy/working_copy.h"

#include "workingcopy/git.h"

#include <QSet>

namespace {

constexpr double commitSeconds = 300;
const QChar unitSeparator(0x1F);

// The work that commit hands to perform. Both git runs sit under one guard, so no other operation
// of the model comes between staging and committing. A failed add throws, and the commit is then
// not tried. The parameters are values because the coroutine outlives the call that starts it.
QCoro::Task<> commitWork(QString folder, bool stageAll, QStringList commitArguments)
{
    if (stageAll) {
        auto add = Git::run(folder, {QStringLiteral("add"), QStringLiteral("-A")}, Git::quickSeconds);
        co_await std::move(add);
    }
    auto commit = Git::run(folder, commitArguments, commitSeconds);
    co_await std::move(commit);
}

}

QCoro::Task<> WorkingCopy::commit(QString summary, QString details, QStringList coauthors, bool amend)
{
    // Blank lines part the blocks, and an empty block leaves none behind. Summary "Fix login",
    // details "Check the token" and one co-author give the summary, a blank line, the details, a
    // blank line and the trailer, which git finds in the last paragraph.
    QString message = summary.trimmed();
    const QString body = details.trimmed();
    if (!body.isEmpty())
        message += QStringLiteral("\n\n") + body;
    if (!coauthors.isEmpty()) {
        QStringList trailers;
        for (const QString& coauthor : std::as_const(coauthors))
            trailers.append(QStringLiteral("Co-authored-by: ") + coauthor);
        message += QStringLiteral("\n\n") + trailers.join(u'\n');
    }
    message += u'\n';

    const QString messageFile = writeTempFile(message, QStringLiteral("COMMIT_MSG"));
    // Lives in the coroutine's frame until the awaited commit has ended, so git can still read the
    // file; a throw removes it too.
    const RemovedAtEnd removed{messageFile};
    // An amend with nothing staged must only change the message, so it doesn't sweep in the
    // working tree.
    const bool stageAll = m_status.staged.isEmpty() && !amend;
    // "whitespace", not "strip": a summary such as "#42: fix login" or a
    // Markdown heading in the details is the person's text, not a comment.
    QStringList arguments{
        QStringLiteral("commit"), QStringLiteral("--cleanup=whitespace"), QStringLiteral("-F"), messageFile};
    if (amend)
        arguments.append(QStringLiteral("--amend"));
    const QString folder = m_path;

    auto guarded = perform(QStringLiteral("committing"),
        [folder, stageAll, arguments] { return commitWork(folder, stageAll, arguments); });
    co_await std::move(guarded);
}

QCoro::Task<QStringList> WorkingCopy::coauthorCandidates()
{
    const QString folder = m_path;
    auto email = Git::read(folder, {QStringLiteral("config"), QStringLiteral("user.email")}, Git::quickSeconds);
    std::optional<QString> own = co_await std::move(email);
    // Lowered because the lines are compared in lower case below. Without a configured address
    // nobody is left out as the user.
    if (own)
        own = own->trimmed().toLower();
    auto log = Git::read(folder,
        {QStringLiteral("log"), QStringLiteral("-n"), QStringLiteral("500"), QStringLiteral("--format=%aN <%aE>")},
        Git::quickSeconds);
    const std::optional<QString> out = co_await std::move(log);
    if (!out)
        co_return {};
    QStringList people;
    QSet<QString> seen;
    const QStringList lines = out->split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString lower = line.toLower();
        if (own && lower.endsWith(u'<' + *own + u'>'))
            continue;
        if (lower.contains(QLatin1String("[bot]")))
            continue;
        if (lower.startsWith(QLatin1String("github ")) && lower.contains(QLatin1String("noreply@github.com>")))
            continue;
        // Names differing only in case count as one person. The log starts with the newest
        // commits, so the spelling of the most recent one is kept.
        if (seen.contains(lower))
            continue;
        seen.insert(lower);
        people.append(line);
    }
    co_return people;
}

QCoro::Task<std::optional<WorkingCopy::Draft>> WorkingCopy::lastCommitMessage()
{
    // Before the first commit there is no head, and git log would fail.
    if (!m_status.head)
        co_return std::nullopt;
    auto log = Git::read(
        m_path, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B")}, Git::quickSeconds);
    const std::optional<QString> out = co_await std::move(log);
    if (!out)
        co_return std::nullopt;
    // The first line becomes the summary and the rest the body, less the trailers that commit()
    // adds, so a caller that amends passes co-authors separately. The trim removes the blank line
    // after the summary.
    const QStringList lines = out->trimmed().split(u'\n');
    QStringList body;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("Co-authored-by: ")))
            body.append(lines[i]);
    }
    co_return Draft{lines.value(0), body.join(u'\n').trimmed()};
}

QCoro::Task<QList<WorkingCopy::Commit>> WorkingCopy::recentCommits(int count)
{
    if (!m_status.head)
        co_return {};
    auto log = Git::read(m_path,
        {QStringLiteral("log"), QStringLiteral("-n"), QString::number(count),
            QStringLiteral("--format=%H%x1f%s%x1f%cr")},
        Git::quickSeconds);
    const std::optional<QString> out = co_await std::move(log);
    if (!out)
        co_return {};
    QList<Commit> commits;
    const QStringList lines = out->split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // The format puts the byte 0x1F between hash, subject and date, so spaces and punctuation
        // in a subject don't split it. A line without exactly three fields is skipped.
        const QStringList fields = line.split(unitSeparator);
        if (fields.size() == 3)
            commits.append({fields[0], fields[1], fields[2]});
    }
    co_return commits;
}

QCoro::Task<QString> WorkingCopy::fileDiff(GitChange change)
{
    QStringList arguments;
    // git diff ignores untracked files, so the file is compared with /dev/null and shows up as
    // wholly added. With --no-index git exits with 1 when it finds differences, which is why the
    // status isn't checked.
    if (change.kind == GitChange::Kind::untracked) {
        arguments = {QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--no-ext-diff"),
            QStringLiteral("--"), QStringLiteral("/dev/null"), change.path};
    } else {
        arguments = {QStringLiteral("diff"), QStringLiteral("--no-ext-diff"), QStringLiteral("-M")};
        if (change.staged)
            arguments.append(QStringLiteral("--cached"));
        arguments.append(QStringLiteral("--"));
        // -M can pair a rename only when both paths are listed; with the new path alone the file
        // would look newly added.
        if (change.from)
            arguments.append(*change.from);
        arguments.append(change.path);
    }
    auto run = Git::exec(m_path, arguments, Git::quickSeconds);
    const Shell::Result result = co_await std::move(run);
    co_return result.out;
}
