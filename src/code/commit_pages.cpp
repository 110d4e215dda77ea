/*
 * Builds the queries, links and texts around a commit list from plain values, keeping no state.
 * One CommitFilter feeds queryKey, pageQuery and webLink, so the cache key, the request and the
 * web address describe the same history. The commits that come back are split by day and labelled,
 * with authorDate as the one place that reads their date. The remaining functions prepare the
 * choices of the filters: branches, people and a typed path.
 */
#include "code/commit_pages.h"

#include "core/date_labels.h"
#include "core/text_cutting.h"
#include "core/text_shortening.h"
#include "records/relative_time.h"

#include <QUrl>

#include <algorithm>

namespace {

// Each "/"-separated part percent-encoded, so "?", "#", "%" and spaces stay
// inside the path.
QString encodedSegments(const QString& path)
{
    // Splitting first keeps the slashes: "feature/a b" becomes "feature/a%20b", where encoding it
    // in one go would turn the "/" into "%2F".
    QStringList segments = path.split(u'/');
    for (QString& segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(u'/');
}

std::optional<QDateTime> authorDate(const GHCommit& commit)
{
    // Without an author or a date there is nothing to parse; callers turn the missing value into
    // an empty text.
    if (!commit.commit.author || !commit.commit.author->date)
        return std::nullopt;
    return isoDateParser(*commit.commit.author->date);
}

} // namespace

namespace CommitPages {

QStringList queryKey(const CommitFilter& filter)
{
    // Always three entries in a fixed order, so an author and a path of the same text can't give
    // the same key.
    return {filter.branch, filter.author.value_or(QString()), filter.path.value_or(QString())};
}

QMap<QString, QString> pageQuery(int page, const CommitFilter& filter)
{
    // GitHub's "sha" parameter accepts a branch name as well, which is what is sent here.
    QMap<QString, QString> query{
        {QStringLiteral("per_page"), QString::number(pageSize)},
        {QStringLiteral("page"), QString::number(page)},
        {QStringLiteral("sha"), filter.branch},
    };
    // An unset filter is left out of the query, not sent as an empty value.
    if (filter.author)
        query.insert(QStringLiteral("author"), *filter.author);
    if (filter.path)
        query.insert(QStringLiteral("path"), *filter.path);
    return query;
}

QString webLink(const QString& htmlUrl, const CommitFilter& filter)
{
    QString link = htmlUrl + QStringLiteral("/commits/") + encodedSegments(filter.branch);
    if (filter.path)
        link += u'/' + encodedSegments(*filter.path);
    if (filter.author)
        link += QStringLiteral("?author=") + QString::fromLatin1(QUrl::toPercentEncoding(*filter.author));
    return link;
}

QList<CommitDay> dayGroups(const QList<GHCommit>& commits, const QDateTime& now)
{
    QList<CommitDay> groups;
    for (const GHCommit& commit : commits) {
        const std::optional<QDateTime> date = authorDate(commit);
        const QString label = date ? dayLabel(*date, now) : QString();
        // Only the last group is compared, so the commits keep their order and a label may come
        // back: days A, B, A make three groups. The isEmpty test must come first, as last() needs
        // an element. Neighbours without a readable date share a group with an empty label.
        if (groups.isEmpty() || groups.last().label != label)
            groups.append(CommitDay{label, {}});
        groups.last().commits.append(commit);
    }
    return groups;
}

QString headerDetail(qsizetype count, bool more, const QString& branch)
{
    return QString::number(count) + (more ? QStringLiteral("+") : QString()) + QStringLiteral(" on ") + branch;
}

// 13 and 10 characters with the ellipsis between them make 24 again, so a shortened text is never
// longer than the limit.
QString filterChip(const QString& text) { return keepEnds(text, 24, 13, 10); }

QString authorWord(const GHCommit& commit, const QString& me)
{
    QString word;
    // An empty login is treated like a missing one and falls back to the git name.
    if (commit.author && !commit.author->login.isEmpty())
        word = commit.author->login;
    else if (commit.commit.author)
        word = commit.commit.author->name.value_or(QString());
    // Without the test for an empty `me`, a commit with no known author would be called "you"
    // while nobody is signed in.
    return !me.isEmpty() && word == me ? QStringLiteral("you") : word;
}

QString timeOfDay(const GHCommit& commit)
{
    const std::optional<QDateTime> date = authorDate(commit);
    return date ? timeLabel(*date) : QString();
}

QString messageTip(const GHCommit& commit) { return commit.commit.message.trimmed(); }

// Takes the list by value and sorts that copy.
QList<GHBranch> sortedBranches(QList<GHBranch> branches, const QString& defaultBranch)
{
    std::stable_sort(branches.begin(), branches.end(), [&defaultBranch](const GHBranch& a, const GHBranch& b) {
        const bool aDefault = a.name == defaultBranch;
        const bool bDefault = b.name == defaultBranch;
        // Decides only when exactly one of the two is the default branch; otherwise the names do,
        // as a valid ordering requires. Names that differ only in case compare equal and keep
        // their incoming order, thanks to the stable sort.
        if (aDefault != bDefault)
            return aDefault;
        return a.name.toLower() < b.name.toLower();
    });
    return branches;
}

QStringList people(const QList<CommitContributor>& contributors, const QString& me)
{
    QStringList logins;
    for (const CommitContributor& contributor : contributors) {
        // An entry without a type is kept as a person, provided it has a login.
        if (contributor.type == QStringLiteral("Bot") || !contributor.login)
            continue;
        logins.append(*contributor.login);
    }
    // Above zero leaves out both -1, not found, and 0, already in front. With "bo" as `me`, "ada,
    // cy, bo" becomes "bo, ada, cy".
    if (const qsizetype mine = me.isEmpty() ? -1 : logins.indexOf(me); mine > 0)
        logins.move(mine, 0);
    return logins;
}

std::optional<QString> submittedPath(const QString& draft)
{
    // Blanks go before slashes, so " /src/code/ " gives "src/code".
    QString path = trimBlanks(draft);
    qsizetype start = 0;
    qsizetype end = path.size();
    while (start < end && path[start] == u'/')
        ++start;
    // Stops at `start`, so that for "//" both ends meet at 2 and the path is empty instead of
    // having a negative length.
    while (end > start && path[end - 1] == u'/')
        --end;
    path = path.mid(start, end - start);
    // Slashes and blanks alone name no path, however they alternate.
    if (trimBlanks(path).isEmpty())
        return std::nullopt;
    return path;
}

} // namespace CommitPages
