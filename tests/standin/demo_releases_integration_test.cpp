/*
 * Walks through making releases on a demo GitHub: it reads the tags and releases, generates notes,
 * posts a draft and a pre-release, and tries a tag that is taken. The steps share one server and
 * build on each other, so the later lists include what the earlier posts added.
 */
#include "github/gh_branch.h"
#include "github/gh_release.h"
#include "github/json_codec.h"
#include "standin/demo_github.h"
#include "standin/demo_api.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace demo_releases_integration_test {

using Reply = DemoReply;

// The demo's GitHub served here, so that what a test publishes stays in it.
class DemoReleasesTest : public DemoRepoTest {
protected:
    // Keeps the served order, which the test compares. Tags are decoded as GHBranch because only
    // the name is needed.
    QStringList tags()
    {
        QStringList names;
        for (const GHBranch& tag : read<QList<GHBranch>>(QStringLiteral("/tags?per_page=100")))
            names.append(tag.name);
        return names;
    }

    QStringList releases()
    {
        QStringList names;
        for (const GHRelease& release : read<QList<GHRelease>>(QStringLiteral("/releases?per_page=100")))
            names.append(release.tagName);
        return names;
    }
};

TEST_F(DemoReleasesTest, ServesWhatTheNewReleasePanelReadsAndWrites)
{
    // The lists differ on purpose of the check: v1.0.0 has a release but no tag, while v0.8.1 and
    // v0.8.0 have tags but no release.
    EXPECT_EQ(tags(), (QStringList{"v0.10.0-rc.1", "v0.9.0", "v0.8.1", "v0.8.0"}));
    EXPECT_EQ(releases(), (QStringList{"v1.0.0", "v0.10.0-rc.1", "v0.9.0"}));

    const Reply notes = api("POST", QStringLiteral("/releases/generate-notes"),
        {{"tag_name", "v0.10.0"}, {"target_commitish", "main"}, {"previous_tag_name", "v0.9.0"}});
    ASSERT_EQ(notes.status, 200);
    const QJsonObject written = QJsonDocument::fromJson(notes.body).object();
    EXPECT_EQ(written["name"], "v0.10.0");
    // The notes end with the range from the previous tag to the new one.
    EXPECT_TRUE(written["body"].toString().endsWith("v0.9.0...v0.10.0"));

    // A draft keeps its tag unpushed; a pre-release pushes it.
    const Reply draft = api("POST", QStringLiteral("/releases"),
        {{"tag_name", "v0.11.0"}, {"name", "v0.11.0"}, {"body", ""}, {"draft", true}, {"prerelease", false}});
    ASSERT_EQ(draft.status, 201);
    const Reply pre = api("POST", QStringLiteral("/releases"),
        {{"tag_name", "v0.10.0"}, {"name", "Ten"}, {"body", "notes"}, {"draft", false}, {"prerelease", true}});
    ASSERT_EQ(pre.status, 201);
    const GHRelease made = decodeJson<GHRelease>(pre.body);
    EXPECT_TRUE(made.prerelease);
    // The last one posted comes first, so v0.10.0 stands before v0.11.0: the order is not by
    // version.
    EXPECT_EQ(releases(), (QStringList{"v0.10.0", "v0.11.0", "v1.0.0", "v0.10.0-rc.1", "v0.9.0"}));
    EXPECT_EQ(tags().first(), "v0.10.0");
    EXPECT_FALSE(tags().contains("v0.11.0"));
    EXPECT_EQ(decodeJson<GHRelease>(api("GET", QStringLiteral("/releases/") + QString::number(made.id)).body).name,
        QStringLiteral("Ten"));

    // The tag already has a release from the step above, so a second one is refused.
    EXPECT_EQ(api("POST", QStringLiteral("/releases"), {{"tag_name", "v0.10.0"}}).status, 422);
}

} // namespace demo_releases_integration_test
} // namespace
