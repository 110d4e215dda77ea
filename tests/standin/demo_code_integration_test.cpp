/*
 * Reads the demo's repositories through the application's own GitHub client and checks that the
 * answers agree with each other. Paths from the file tree are held against the commits' patches,
 * raw text against base64, and hunk headers against the lines that follow them. Each test gets its
 * client from the fixture and passes requests to finish(), which hands back the decoded result or
 * throws the client's error. The diffs are also run through the application's parser, and a
 * release picture through its image loader.
 */
#include "demo_program.h"

#include "code/file_links.h"
#include "code/repo_detail.h"
#include "github/gh_auth.h"
#include "github/diff_parser.h"
#include "github/gh_branch.h"
#include "github/gh_commit.h"
#include "github/gh_content.h"
#include "github/gh_release.h"
#include "github/gh_repo.h"
#include "github/gh_user.h"
#include "github/github.h"
#include "github/github_error.h"
#include "markdown/image_address.h"
#include "markdown/image_loader.h"
#include "markdown/repo_pictures.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_code_integration_test {

// The demo serves what the Code section browses, for every repository.
class DemoCodeTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so gh already exists when demoApiRoot() is
    // called, and both are done before a test's first request.
    DemoCodeTest() { demoApiRoot(); }

    GitHub gh{demoGhToken()};
};

// Every file of a repository's tree, by walking its folders.
QList<GHContent> treeOf(const GitHub& gh, const QString& base, const QString& folder = {})
{
    // An entry's path counts from the repository's root, so the recursion keeps the same base: the
    // root is read from "/contents", the folder src from "/contents/src". Folders themselves are
    // not in the result.
    QList<GHContent> all;
    const QString path = base + QStringLiteral("/contents") + (folder.isEmpty() ? QString() : u'/' + folder);
    for (const GHContent& entry : finish(gh.get<QList<GHContent>>(path))) {
        if (entry.type == QStringLiteral("dir"))
            all.append(treeOf(gh, base, entry.path));
        else
            all.append(entry);
    }
    return all;
}

TEST_F(DemoCodeTest, EveryRepositoryWithCommitsIsOneProjectInItsLanguageWithHistoryBranchesAndReleases)
{
    const QList<GHRepo> repos = finish(gh.getAllPages<GHRepo>(QStringLiteral("user/repos"), {}, 20));
    // The five include the empty driftwood, which the loop skips because it has no files, commits
    // or language to check.
    ASSERT_EQ(repos.size(), 5);
    const QHash<QString, QString> endings{{QStringLiteral("JavaScript"), QStringLiteral(".js")},
        {QStringLiteral("Go"), QStringLiteral(".go")}, {QStringLiteral("Python"), QStringLiteral(".py")},
        {QStringLiteral("TypeScript"), QStringLiteral(".ts")}};
    for (const GHRepo& repo : repos) {
        SCOPED_TRACE(repo.fullName.toStdString());
        if (repo.fullName == QStringLiteral("juniper-hale/driftwood"))
            continue;
        const QString base = QStringLiteral("repos/") + repo.fullName;
        // This has to stop the test: an unknown language would give an empty ending, and every
        // path ends with an empty string.
        ASSERT_TRUE(repo.language && endings.contains(*repo.language));
        const QString ending = endings.value(*repo.language);
        EXPECT_TRUE(finish(gh.text(base + QStringLiteral("/readme"), "application/vnd.github.raw")).startsWith(u'#'));

        // Its sources are in its language, one of them long and in a nested folder; none in another's.
        const QList<GHContent> files = treeOf(gh, base);
        // Kept for the history check further down, which looks up each changed file here.
        QSet<QString> paths;
        qsizetype longest = 0;
        for (const GHContent& file : files) {
            paths.insert(file.path);
            for (const QString& other : endings) {
                if (other != ending) {
                    EXPECT_FALSE(file.path.endsWith(other)) << file.path.toStdString();
                }
            }
            // Length is counted in line breaks, and only for files in the repository's own
            // language, so a long README can't satisfy the check for more than 200.
            if (file.path.endsWith(ending))
                longest = std::max(longest,
                    finish(gh.text(base + QStringLiteral("/contents/") + file.path, "application/vnd.github.raw"))
                        .count(u'\n'));
        }
        EXPECT_GT(longest, 200);
        // Two slashes mean at least two folders deep: src/a/b.js counts, src/b.js doesn't.
        EXPECT_TRUE(std::any_of(files.cbegin(), files.cend(),
            [&](const GHContent& file) { return file.path.count(u'/') >= 2 && file.path.endsWith(ending); }));

        // A file comes raw, and in base64 for the editor.
        const QString readme = QStringLiteral("/contents/README.md");
        // Both forms must give the same text. fromBase64() skips characters outside its alphabet,
        // so line breaks inside the encoded content do no harm.
        const GHFileBlob blob = finish(gh.get<GHFileBlob>(base + readme));
        EXPECT_EQ(blob.encoding, QStringLiteral("base64"));
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(blob.content->toLatin1())),
            finish(gh.text(base + readme, "application/vnd.github.raw")));

        // The history's commits change files of the tree, with patches of their lines.
        const QList<GHCommit> commits = finish(gh.get<QList<GHCommit>>(base + QStringLiteral("/commits")));
        ASSERT_FALSE(commits.isEmpty());
        // The list is used for its hashes; the files and patches come from a request for each
        // commit, which is why just the first six are read.
        for (const GHCommit& commit : commits.mid(0, 6)) {
            const QJsonObject one = finish(gh.get<QJsonObject>(base + QStringLiteral("/commits/") + commit.sha));
            for (const QJsonValue& changed : one.value(QStringLiteral("files")).toArray()) {
                const QString path = changed[QStringLiteral("filename")].toString();
                const QString patch = changed[QStringLiteral("patch")].toString();
                EXPECT_TRUE(paths.contains(path)) << path.toStdString();
                // A commit's patch begins at its first hunk, without the "diff --git" lines of a
                // full diff.
                EXPECT_TRUE(patch.startsWith(QStringLiteral("@@ "))) << patch.toStdString();
                EXPECT_FALSE(patch.contains(QStringLiteral("context line"))) << patch.toStdString();
            }
        }
        EXPECT_FALSE(finish(gh.get<QList<GHBranch>>(base + QStringLiteral("/branches"))).isEmpty());
        EXPECT_EQ(finish(gh.get<QList<GHUser>>(base + QStringLiteral("/contributors"))).size(), 2);

        const QList<GHRelease> releases = finish(RepoDetail::loadReleases(gh, repo));
        // The size is asserted before the indexing below. The order matters too: the draft first,
        // then the prerelease, then the full release.
        ASSERT_EQ(releases.size(), 3);
        EXPECT_TRUE(releases[0].draft);
        EXPECT_TRUE(releases[1].prerelease);
        EXPECT_FALSE(releases[2].draft || releases[2].prerelease);
    }
}

// The newest release's notes show a picture given by the raw address of a
// file of the repository, which the Code section reads through the client.
TEST_F(DemoCodeTest, TheNewestReleasesPictureIsAFileOfItsRepository)
{
    const GHRepo repo = finish(gh.get<GHRepo>(QStringLiteral("repos/juniper-hale/tidewater")));
    const QList<GHRelease> releases = finish(RepoDetail::loadReleases(gh, repo));
    ASSERT_FALSE(releases.isEmpty());
    std::optional<ImageLine> picture;
    // Once a line has given a picture, it is kept, so the first picture in the notes is the one
    // tested.
    for (const QString& line : releases.first().body.value_or(QString()).split(u'\n'))
        picture = picture ? picture : markdownImageLine(line);
    ASSERT_TRUE(picture);
    // The address goes through the same steps as in the application: it is resolved against the
    // README's base, then matched to a file of the repository, then loaded. Each step may give
    // nothing, and the assertion after it shows which one did.
    const std::optional<QUrl> address =
        resolveImageURL(picture->address, readmeImageBase(repo), GhOptions::defaultGhHost());
    ASSERT_TRUE(address);
    const RepoPictures files{readmeImageBase(repo), gh, repo.fullName, repo.defaultBranch, QUrl(repo.htmlUrl)};
    const std::optional<RepoPictures::File> file = files.fileOf(*address);
    ASSERT_TRUE(file) << address->toString().toStdString();
    const std::optional<QImage> image = finish(ImageLoader::shared().loadFile(files, *file));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isNull());
}

// The pull requests' diffs change files in their repository's language.
TEST_F(DemoCodeTest, TidewatersPullRequestsChangeItsJavaScriptFiles)
{
    for (const int number : {17, 21, 22, 23}) {
        SCOPED_TRACE(number);
        const QString diff = finish(gh.text(
            QStringLiteral("repos/juniper-hale/tidewater/pulls/%1").arg(number), "application/vnd.github.diff"));
        // With the multiline option ^ and $ match at each line, so every file header in the diff
        // is found. "diff --git a/src/cache.js b/src/cache.js" captures src/cache.js, the path
        // after the change.
        static const QRegularExpression header(
            QStringLiteral("^diff --git a/\\S+ b/(\\S+)$"), QRegularExpression::MultilineOption);
        int files = 0;
        for (const QRegularExpressionMatch& match : header.globalMatch(diff)) {
            ++files;
            const QString path = match.captured(1);
            EXPECT_TRUE(path.endsWith(QStringLiteral(".js")) || path.startsWith(QStringLiteral("package")))
                << path.toStdString();
        }
        // Without this, a diff with no file headers would pass, since the loop above would check
        // nothing.
        EXPECT_GT(files, 0);
    }
}

// One pull request is long enough to read and scroll at length: over 4,000
// lines in four files, each hunk's header counting the lines it holds.
TEST_F(DemoCodeTest, QuarrysCompletionsPullRequestIsALongDiffWhoseHunksCountTheirLines)
{
    const QString diff =
        finish(gh.text(QStringLiteral("repos/fernwood-labs/quarry-cli/pulls/92"), "application/vnd.github.diff"));
    static const QRegularExpression header(QStringLiteral("^@@ -\\d+(?:,(\\d+))? \\+\\d+(?:,(\\d+))? @@"));
    int hunks = 0;
    bool inHunk = false;
    // Lines the current hunk still owes on the old and the new side. Both must be down to 0 when
    // it ends, and they start at 0 so that the check before the first hunk passes.
    qsizetype oldLeft = 0;
    qsizetype newLeft = 0;
    const auto hunkEnds = [&] {
        EXPECT_EQ(oldLeft, 0) << "hunk " << hunks;
        EXPECT_EQ(newLeft, 0) << "hunk " << hunks;
    };
    for (const QString& line : diff.split(u'\n')) {
        if (const QRegularExpressionMatch match = header.match(line); match.hasMatch()) {
            hunkEnds();
            ++hunks;
            inHunk = true;
            // A header may leave out a count of 1: "@@ -5 +5,3 @@" stands for one old line and
            // three new ones.
            oldLeft = match.captured(1).isEmpty() ? 1 : match.captured(1).toLongLong();
            newLeft = match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong();
        } else if (line.startsWith(u"diff ")) {
            // The next file's header closes the hunk. Clearing inHunk keeps the "---" and "+++"
            // lines that follow from being counted as removed and added lines.
            hunkEnds();
            inHunk = false;
            oldLeft = newLeft = 0;
        } else if (inHunk && !line.isEmpty()) {
            oldLeft -= line.startsWith(u'-') || line.startsWith(u' ') ? 1 : 0;
            newLeft -= line.startsWith(u'+') || line.startsWith(u' ') ? 1 : 0;
        }
    }
    // No header follows the last hunk, so it is checked here.
    hunkEnds();
    const QList<DiffLine> records = parseDiff(diff, 1'000'000);
    EXPECT_EQ(std::count_if(
                  records.cbegin(), records.cend(), [](const DiffLine& line) { return line.kind == DiffKind::file; }),
        4);
    // One record is taken off for each hunk and each of the four files, so headers don't help to
    // reach 4,000.
    EXPECT_GT(records.size() - hunks - 4, 4000);
}

// A repository without commits answers as GitHub does for one.
TEST_F(DemoCodeTest, TheEmptyRepositoryHasNoFilesHistoryOrBranches)
{
    const QString base = QStringLiteral("repos/juniper-hale/driftwood");
    const GHRepo repo = finish(gh.get<GHRepo>(base));
    EXPECT_FALSE(repo.language.has_value());
    // Turns a request's outcome into a status and message to compare: 200 and no text when it
    // succeeds, 0 and no text when the client fails with something other than an HTTP answer.
    const auto failure = [&](const QString& path) {
        try {
            finish(gh.get<QJsonValue>(base + path));
        } catch (const GitHubError& error) {
            const GitHubError::Http* http = error.as<GitHubError::Http>();
            return http ? std::pair(http->status, http->message) : std::pair(0, QString());
        }
        return std::pair(200, QString());
    };
    // The two requests fail differently, 404 for the files and 409 for the history, while the
    // branches below are a success with an empty list.
    EXPECT_EQ(failure(QStringLiteral("/contents")), std::pair(404, QStringLiteral("This repository is empty.")));
    EXPECT_EQ(failure(QStringLiteral("/commits")), std::pair(409, QStringLiteral("Git Repository is empty.")));
    EXPECT_TRUE(finish(gh.get<QList<GHBranch>>(base + QStringLiteral("/branches"))).isEmpty());
}

TEST_F(DemoCodeTest, TidewaterHasTwoPagesOfHistoryByTwoAuthors)
{
    const QString path = QStringLiteral("repos/juniper-hale/tidewater/commits");
    const QList<GHCommit> first =
        finish(gh.get<QList<GHCommit>>(path, {{QStringLiteral("per_page"), QStringLiteral("50")}}));
    const QList<GHCommit> second = finish(gh.get<QList<GHCommit>>(
        path, {{QStringLiteral("per_page"), QStringLiteral("50")}, {QStringLiteral("page"), QStringLiteral("2")}}));
    // A full first page and a second with something on it mean at least 51 commits.
    EXPECT_EQ(first.size(), 50);
    EXPECT_FALSE(second.isEmpty());
    QSet<QString> authors;
    // A commit without an account adds an empty login, which would count as an author of its own.
    for (const GHCommit& c : first)
        authors.insert(c.author ? c.author->login : QString());
    EXPECT_EQ(authors.size(), 2);
}

} // namespace demo_code_integration_test
} // namespace
