/*
 * Opens a file of the default branch for editing, commits the edited bytes back through GitHub's
 * contents requests, and derives the branch name, change count and pull request texts around that.
 * The blob sha read by openFileEditor has to come back in commitFileEdit, since GitHub compares it
 * to notice that the file moved meanwhile. A direct commit is one request; the other way reads the
 * head, creates a branch, writes to it and opens a pull request, in that order because each
 * request needs the one before. The text helpers at the end share no state.
 */
#include "code/file_editing.h"

#include "code/edited_bytes.h"
#include "github/file_blob_text.h"
#include "github/gh_content.h"
#include "github/github_error.h"
#include "model/overlays.h"

#include <QHash>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace {

// The branch reference reply: the commit the branch points at.
struct EditRef {
    // Nested like the reply itself, where the sha sits inside "object".
    struct Obj {
        QString sha;
        static constexpr auto jsonFields() { return std::tuple{jsonField<"sha">(&Obj::sha)}; }
    };
    Obj object;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"object">(&EditRef::object)}; }
};

// The created pull request.
struct EditPull {
    qint64 number = 0;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"number">(&EditPull::number)}; }
};

QString repoPath(const GHRepo& repo) { return QStringLiteral("repos/") + repo.fullName; }

// GitHub takes the content as Base64, which is plain ASCII, so Latin-1 converts it without loss.
// The sha is that of the blob being replaced, not of a commit.
QJsonObject contentsUpdate(const QString& message, const QByteArray& content, const QString& sha, const QString& branch)
{
    return {
        {QStringLiteral("message"), message},
        {QStringLiteral("content"), QString::fromLatin1(content.toBase64())},
        {QStringLiteral("sha"), sha},
        {QStringLiteral("branch"), branch},
    };
}

// PUT of the contents update, with GitHub's refusals that have a plain
// answer put in sentences. `protectedBase`: the branch of a direct commit.
QCoro::Task<> writeContents(
    GitHub gh, GHRepo repo, QString path, QJsonObject update, std::optional<QString> protectedBase)
{
    try {
        QCoro::Task<> writing = gh.request("PUT", repoPath(repo) + QStringLiteral("/contents/") + path, update);
        co_await std::move(writing);
    } catch (const GitHubError& error) {
        // Errors that aren't HTTP replies skip both translations and are rethrown unchanged below.
        if (const auto* http = error.as<GitHubError::Http>()) {
            // GitHub answers 409 also for branch rules and required checks;
            // only a stale blob sha means the file moved.
            if (http->status == 409 && http->message.toLower().contains(QStringLiteral("does not match")))
                throw GitHubError::message(path
                    + QStringLiteral(" changed on GitHub since you opened it. Copy your text, then edit it again."));
            // A commit to a new branch passes no protectedBase, so a refusal there keeps GitHub's
            // own text instead of advice to do what was just tried.
            if (protectedBase && (http->status == 403 || http->status == 409 || http->status == 422)
                && http->message.toLower().contains(QStringLiteral("protect")))
                throw GitHubError::message(*protectedBase
                    + QStringLiteral(" is protected. Commit to a new branch with a pull request instead."));
        }
        throw;
    }
}

// `sentence` followed by the news that `branch` stays on GitHub.
QString withBranchLeft(QString sentence, const QString& branch)
{
    // Keeps the joined text to one full stop: "Not found" gets ". " before the news, "Not found."
    // just a space.
    const bool ended = sentence.endsWith(u'.') || sentence.endsWith(u'!') || sentence.endsWith(u'?');
    sentence += ended ? QStringLiteral(" ") : QStringLiteral(". ");
    return sentence + QStringLiteral("The branch ") + branch + QStringLiteral(" is left on GitHub.");
}

// The length of a shortest edit script turning `a` into `b` (Myers): only the
// furthest point of each diagonal is kept, as the length is all that's asked.
qsizetype shortestEditLength(const std::vector<int>& a, const std::vector<int>& b)
{
    const qsizetype n = qsizetype(a.size()), m = qsizetype(b.size()), most = n + m;
    if (most == 0)
        return 0;
    // Diagonal k = x - y runs from -most to most and the loop reads one neighbour on either side.
    // Shifted by most + 1, the indices run from 0 to 2 * most + 2, which is why the array has 2 *
    // most + 3 places.
    const qsizetype offset = most + 1;
    std::vector<qsizetype> furthest(size_t(2 * most + 3), 0);
    // Dropping every line of `a` and inserting every line of `b` takes n + m edits, so the search
    // ends by d = most.
    for (qsizetype d = 0; d <= most; ++d) {
        // After d edits only diagonals with the parity of d can be reached. Stepping by 2 leaves
        // the neighbours holding the values of round d - 1, so one array serves both rounds.
        for (qsizetype k = -d; k <= d; k += 2) {
            // Going down inserts a line of `b` and keeps x; otherwise a line of `a` is removed and
            // x grows by one. The neighbour that got further wins, and at the edges k = -d and k =
            // d just one neighbour was reached. For d = 0 the zero-filled place at k = 1 gives the
            // start x = 0.
            const bool down = k == -d || (k != d && furthest[offset + k - 1] < furthest[offset + k + 1]);
            qsizetype x = down ? furthest[offset + k + 1] : furthest[offset + k - 1] + 1;
            qsizetype y = x - k;
            // Equal lines cost no edit, so follow them as far as they go.
            while (x < n && y < m && a[size_t(x)] == b[size_t(y)]) {
                ++x;
                ++y;
            }
            furthest[offset + k] = x;
            if (x >= n && y >= m)
                return d;
        }
    }
    return most;
}

} // namespace

QCoro::Task<std::optional<EditTarget>> openFileEditor(
    std::optional<GitHub> gh, GHRepo repo, QString path, Overlays& overlays)
{
    if (!gh)
        co_return std::nullopt;
    GHFileBlob blob;
    try {
        const GitHub::Query ref{{QStringLiteral("ref"), repo.defaultBranch}};
        QCoro::Task<GHFileBlob> reading =
            gh->get<GHFileBlob>(repoPath(repo) + QStringLiteral("/contents/") + path, ref);
        blob = co_await std::move(reading);
    } catch (...) {
        overlays.showToast(
            QStringLiteral("Couldn't open ") + path + QStringLiteral(": ") + errorSentence(std::current_exception()));
        co_return std::nullopt;
    }
    // Either step may yield nothing: no bytes from the blob, or bytes that aren't editable text.
    // Both end in the same toast.
    const std::optional<QByteArray> bytes = fileBlobBytes(blob);
    const std::optional<QString> text = bytes ? editableText(*bytes) : std::nullopt;
    // Text that decodes but holds a NUL character is treated as binary too.
    if (!text || text->contains(QChar(u'\0'))) {
        overlays.showToast(path + QStringLiteral(" is too large or isn't text, so edit it on GitHub."));
        co_return std::nullopt;
    }
    co_return EditTarget{path, *text, blob.sha, *bytes};
}

QCoro::Task<std::optional<qint64>> commitFileEdit(std::optional<GitHub> gh, QString login, GHRepo repo, QString path,
    QString sha, QByteArray content, QString message, bool newBranch)
{
    if (!gh)
        throw GitHubError::signedOut();
    const QString base = repo.defaultBranch;
    if (!newBranch) {
        QCoro::Task<> writing = writeContents(*gh, repo, path, contentsUpdate(message, content, sha, base), base);
        co_await std::move(writing);
        co_return std::nullopt;
    }
    const QString root = repoPath(repo);
    // The new branch starts at the head as it is now, not as it was when the file was opened. If
    // the file changed in between, the old blob sha makes the write fail after the branch was
    // made.
    QCoro::Task<EditRef> reading = gh->get<EditRef>(root + QStringLiteral("/git/ref/heads/") + base);
    const EditRef head = co_await std::move(reading);
    const QString name = editBranchName(login, path);
    const QJsonObject branch{
        {QStringLiteral("ref"), QStringLiteral("refs/heads/") + name},
        {QStringLiteral("sha"), head.object.sha},
    };
    QCoro::Task<> branching = gh->request("POST", root + QStringLiteral("/git/refs"), branch);
    co_await std::move(branching);
    // The try starts only once the branch exists: errors from reading the head or creating the
    // branch must not claim that a branch was left behind.
    try {
        QCoro::Task<> writing =
            writeContents(*gh, repo, path, contentsUpdate(message, content, sha, name), std::nullopt);
        co_await std::move(writing);
        const auto [title, body] = pullTitleAndBody(message);
        const QJsonObject pull{
            {QStringLiteral("title"), title},
            {QStringLiteral("body"), body},
            {QStringLiteral("head"), name},
            {QStringLiteral("base"), base},
        };
        QCoro::Task<EditPull> opening = gh->request<EditPull>("POST", root + QStringLiteral("/pulls"), pull);
        const EditPull opened = co_await std::move(opening);
        co_return opened.number;
    } catch (...) {
        // The failure may already be a sentence from writeContents; it is kept and the branch's
        // name added after it.
        throw GitHubError::message(withBranchLeft(errorSentence(std::current_exception()), name));
    }
}

QString editBranchName(const QString& prefix, const QString& path)
{
    // The upper bound is exclusive, so the draw is at most 2^32 - 2.
    return editBranchName(prefix, path, QRandomGenerator::global()->bounded(quint32(4294967295u)));
}

QString editBranchName(const QString& prefix, const QString& path, quint32 draw)
{
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    const QString name = pieces.isEmpty() ? QStringLiteral("file") : pieces.last().toLower();
    QString dashed;
    // Goes by code point, so a letter stored as a surrogate pair is kept whole instead of becoming
    // two dashes.
    for (const char32_t c : name.toUcs4()) {
        if (c != U'.' && QChar::isLetterOrNumber(c))
            dashed += QString::fromUcs4(&c, 1);
        else
            dashed += u'-';
    }
    // Skipping empty pieces folds runs of dashes: "my__file.test.cpp" becomes "my--file-test-cpp",
    // then "my-file-test".
    const QString slug = dashed.split(u'-', Qt::SkipEmptyParts).mid(0, 3).join(u'-');
    // The number isn't padded: 0x3f0a1234 gives "3f0a", but a draw of 5 gives just "5".
    const QString hex = QString::number(draw, 16).left(4);
    // A name made only of symbols leaves an empty slug, hence the second "file".
    return (prefix.isEmpty() ? QStringLiteral("edit") : prefix) + u'-'
        + (slug.isEmpty() ? QStringLiteral("file") : slug) + u'-' + hex;
}

QString editFileName(const QString& path)
{
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? path : pieces.last();
}

qsizetype changedLineCount(const QString& original, const QString& edited)
{
    if (original == edited)
        return 0;
    // These views, and the keys of `ids` below, point into the two parameters, so they must not
    // outlive this call.
    const QList<QStringView> before = QStringView(original).split(u'\n');
    const QList<QStringView> after = QStringView(edited).split(u'\n');
    // Only the part between the common first and last lines needs the search.
    qsizetype first = 0;
    while (first < before.size() && first < after.size() && before[first] == after[first])
        ++first;
    qsizetype endBefore = before.size(), endAfter = after.size();
    // Stopping at `first` keeps a line from being counted in both the common start and the common
    // end. From "a\na" to "a\na\na" the start takes two lines, the end none, and one inserted line
    // remains.
    while (endBefore > first && endAfter > first && before[endBefore - 1] == after[endAfter - 1]) {
        --endBefore;
        --endAfter;
    }
    // Lines become numbers, so the search compares integers.
    QHash<QStringView, int> ids;
    // Both texts share `ids`, so equal lines get equal numbers across them; a new line takes the
    // current size as its number, giving 0, 1, 2 and so on.
    const auto numbered = [&ids](const QList<QStringView>& lines, qsizetype from, qsizetype to) {
        std::vector<int> numbers;
        numbers.reserve(size_t(to - from));
        for (qsizetype i = from; i < to; ++i) {
            auto known = ids.constFind(lines[i]);
            if (known == ids.constEnd())
                known = ids.insert(lines[i], int(ids.size()));
            numbers.push_back(*known);
        }
        return numbers;
    };
    const std::vector<int> a = numbered(before, first, endBefore);
    const std::vector<int> b = numbered(after, first, endAfter);
    // Every kept line is in both lists and the edits cover the rest, so common = (a + b - edits) /
    // 2. Replacing one line by two gives (1 + 2 - 3) / 2 = 0 common lines and a result of max(1,
    // 2) = 2: a replaced line counts once, not as a removal plus an insertion.
    const qsizetype common = (qsizetype(a.size() + b.size()) - shortestEditLength(a, b)) / 2;
    return std::max(qsizetype(a.size()) - common, qsizetype(b.size()) - common);
}

QString editChangeSummary(const QString& original, const QString& edited)
{
    if (original == edited)
        return QStringLiteral("no changes yet");
    const qsizetype n = changedLineCount(original, edited);
    return QString::number(n) + (n == 1 ? QStringLiteral(" line changed") : QStringLiteral(" lines changed"));
}

std::pair<QString, QString> pullTitleAndBody(const QString& message)
{
    const qsizetype end = message.indexOf(u'\n');
    if (end < 0)
        return {message, QString()};
    // Trimming drops the customary blank line: "Fix\n\nWhy" gives "Fix" and "Why".
    return {message.left(end), message.mid(end + 1).trimmed()};
}
