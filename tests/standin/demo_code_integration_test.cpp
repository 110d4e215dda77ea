#include "demo_program.h"

#include "code/repo_detail.h"
#include "github/gh_branch.h"
#include "github/gh_commit.h"
#include "github/gh_content.h"
#include "github/gh_release.h"
#include "github/gh_repo.h"
#include "github/gh_user.h"
#include "github/github.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_code_integration_test {

// The demo serves what the Code section browses, for every repository.
class DemoCodeTest : public ::testing::Test {
protected:
    DemoCodeTest() { demoApiRoot(); }

    GitHub gh {demoGhToken()};
};

TEST_F(DemoCodeTest, EveryRepositoryHasAReadmeNestedFoldersFilesHistoryBranchesAndReleases)
{
    const QList<GHRepo> repos = finish(gh.getAllPages<GHRepo>(QStringLiteral("user/repos"), {}, 20));
    ASSERT_EQ(repos.size(), 4);
    for (const GHRepo& repo : repos) {
        SCOPED_TRACE(repo.fullName.toStdString());
        const QString base = QStringLiteral("repos/") + repo.fullName;
        EXPECT_TRUE(finish(gh.text(base + QStringLiteral("/readme"), "application/vnd.github.raw")).startsWith(u'#'));

        const QList<GHContent> root = finish(gh.get<QList<GHContent>>(base + QStringLiteral("/contents")));
        const auto folder = std::find_if(root.cbegin(), root.cend(), [](const GHContent& e) { return e.type == QStringLiteral("dir"); });
        ASSERT_NE(folder, root.cend());
        const QList<GHContent> src = finish(gh.get<QList<GHContent>>(base + QStringLiteral("/contents/src")));
        EXPECT_TRUE(std::any_of(src.cbegin(), src.cend(), [](const GHContent& e) { return e.path == QStringLiteral("src/core"); }));

        // A file comes raw, and in base64 for the editor.
        const auto source = std::find_if(src.cbegin(), src.cend(), [](const GHContent& e) { return e.name.startsWith(QStringLiteral("main.")); });
        ASSERT_NE(source, src.cend());
        const QString raw = finish(gh.text(base + QStringLiteral("/contents/") + source->path, "application/vnd.github.raw"));
        EXPECT_GT(raw.count(u'\n'), 200);
        const GHFileBlob blob = finish(gh.get<GHFileBlob>(base + QStringLiteral("/contents/") + source->path));
        EXPECT_EQ(blob.encoding, QStringLiteral("base64"));
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(blob.content->toLatin1())), raw);

        const QList<GHCommit> commits = finish(gh.get<QList<GHCommit>>(base + QStringLiteral("/commits")));
        ASSERT_FALSE(commits.isEmpty());
        const QJsonObject one = finish(gh.get<QJsonObject>(base + QStringLiteral("/commits/") + commits.first().sha));
        EXPECT_FALSE(one.value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("patch")).toString().isEmpty());
        EXPECT_FALSE(finish(gh.get<QList<GHBranch>>(base + QStringLiteral("/branches"))).isEmpty());
        EXPECT_EQ(finish(gh.get<QList<GHUser>>(base + QStringLiteral("/contributors"))).size(), 2);

        const QList<GHRelease> releases = finish(RepoDetail::loadReleases(gh, repo));
        ASSERT_EQ(releases.size(), 3);
        EXPECT_TRUE(releases[0].draft);
        EXPECT_TRUE(releases[1].prerelease);
        EXPECT_FALSE(releases[2].draft || releases[2].prerelease);
    }
}

TEST_F(DemoCodeTest, TidewaterHasTwoPagesOfHistoryByTwoAuthors)
{
    const QString path = QStringLiteral("repos/juniper-hale/tidewater/commits");
    const QList<GHCommit> first = finish(gh.get<QList<GHCommit>>(path, {{QStringLiteral("per_page"), QStringLiteral("50")}}));
    const QList<GHCommit> second = finish(gh.get<QList<GHCommit>>(path,
        {{QStringLiteral("per_page"), QStringLiteral("50")}, {QStringLiteral("page"), QStringLiteral("2")}}));
    EXPECT_EQ(first.size(), 50);
    EXPECT_FALSE(second.isEmpty());
    QSet<QString> authors;
    for (const GHCommit& c : first)
        authors.insert(c.author ? c.author->login : QString());
    EXPECT_EQ(authors.size(), 2);
}

} // namespace demo_code_integration_test
} // namespace
