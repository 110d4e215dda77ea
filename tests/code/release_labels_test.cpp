// What the Releases tab derives from the page's releases.

#include "code/file_links.h"
#include "code/release_labels.h"
#include "github/gh_release.h"
#include "github/gh_repo.h"

#include <gtest/gtest.h>

namespace {
namespace release_labels_test {

// The tag follows from the id, so release(1) is v1. Name and publishing time stay unset for the
// tests to fill in.
GHRelease release(qint64 id, bool prerelease = false, bool draft = false)
{
    GHRelease made;
    made.id = id;
    made.tagName = QStringLiteral("v%1").arg(id);
    made.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
    made.prerelease = prerelease;
    made.draft = draft;
    return made;
}

QStringList badges(const QList<GHRelease>& releases)
{
    // The latest id is worked out once from the whole list and then handed to every badge, because
    // a single release can't tell whether it is the first full one.
    const std::optional<qint64> latest = latestReleaseId(releases);
    QStringList shown;
    for (const GHRelease& r : releases)
        shown.append(releaseBadge(r, latest).value_or(QStringLiteral("-")));
    return shown;
}

TEST(ReleaseBadge, OnlyTheFirstFullReleaseIsLatest)
{
    struct Case {
        const char* name;
        QList<GHRelease> releases;
        QStringList badges;
    };
    // In the first list, 3 is the first that is neither draft nor pre-release, so it is the latest
    // and 4 gets no badge. The order of the list decides, as all the creation times are equal. A
    // release that is both draft and pre-release shows as a draft.
    const Case cases[] = {
        {"pre-release, draft, release, release", {release(1, true), release(2, false, true), release(3), release(4)},
            {"pre-release", "draft", "latest", "-"}},
        {"only drafts and pre-releases", {release(1, false, true), release(2, true), release(3, true, true)},
            {"draft", "pre-release", "draft"}},
        {"one release", {release(9)}, {"latest"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(badges(c.releases), c.badges);
    }
}

TEST(ReleaseTitle, ShowsANameThatSaysMoreThanTheTag)
{
    GHRelease r = release(1);
    EXPECT_EQ(releaseTitle(r), std::nullopt);
    // An unset name, an empty one and one equal to the tag all give no title, as they would add
    // nothing to the tag.
    r.name = QStringLiteral("");
    EXPECT_EQ(releaseTitle(r), std::nullopt);
    r.name = QStringLiteral("v1");
    EXPECT_EQ(releaseTitle(r), std::nullopt);
    r.name = QStringLiteral("Spring cleaning");
    EXPECT_EQ(releaseTitle(r), QStringLiteral("Spring cleaning"));
}

TEST(ReleasesDetail, CountsOnceThereIsSomethingToCount)
{
    // The flag matters only at zero: true gives "none yet", false gives nothing at all. Any other
    // count is shown either way.
    EXPECT_EQ(releasesDetail(20, true), QStringLiteral("20"));
    EXPECT_EQ(releasesDetail(21, false), QStringLiteral("21"));
    EXPECT_EQ(releasesDetail(0, true), QStringLiteral("none yet"));
    EXPECT_EQ(releasesDetail(0, false), std::nullopt);
}

TEST(ReleaseTime, ADraftCountsFromItsCreation)
{
    GHRelease r = release(1, false, true);
    EXPECT_EQ(releaseTime(r), "2026-01-01T00:00:00Z");
    // The publishing time wins as soon as it is set, even though the draft flag is still on.
    r.publishedAt = QStringLiteral("2026-02-01T00:00:00Z");
    EXPECT_EQ(releaseTime(r), "2026-02-01T00:00:00Z");
}

TEST(ReleaseAddresses, EncodeTheBranchAndTheName)
{
    GHRepo repo;
    repo.fullName = QStringLiteral("octo/app");
    repo.defaultBranch = QStringLiteral("main");
    const QUrl base = readmeImageBase(repo);
    // Works only because the base ends in a slash; without it, resolving a relative path would
    // replace the branch instead of adding to it.
    EXPECT_EQ(base.resolved(QUrl(QStringLiteral("docs/shot.png"))).toString(),
        "https://raw.githubusercontent.com/octo/app/main/docs/shot.png");
    // Unencoded, the # would cut the address off at a fragment and the ? would begin a query. The
    // check uses toEncoded() to see the escapes exactly as they are sent.
    repo.defaultBranch = QStringLiteral("dev#1?x");
    EXPECT_EQ(readmeImageBase(repo).toEncoded(), "https://raw.githubusercontent.com/octo/app/dev%231%3Fx/");
    EXPECT_EQ(newReleaseAddress(repo), "https://github.com/octo/app/releases/new");
}

} // namespace release_labels_test
} // namespace
