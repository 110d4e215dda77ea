/*
 * Exercises what composing needs from the demo's GitHub: comparing branches, creating issues and
 * pull requests, and reading them back. The fixture adds its readers to the inherited read() and
 * api(): compare() resolves both branch names through tipOf() before it asks for the comparison,
 * and openNumbers() gathers what the issue list holds. Tests that create something check the
 * status first, then decode the new number from the reply or work it out beforehand, and use it in
 * later requests. The order of the posts therefore matters within a test.
 */
#include "compose/gh_created.h"
#include "compose/gh_pull_compare.h"
#include "github/gh_branch.h"
#include "github/gh_issue.h"
#include "github/json_codec.h"
#include "standin/demo_github.h"
#include "standin/demo_api.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_compose_integration_test {

using Reply = DemoReply;

// The demo's GitHub served here, so that what a test creates stays in it.
class DemoComposeTest : public DemoRepoTest {
protected:
    // Gives the commit id at the branch's tip by searching the whole branch list. An unknown
    // branch is reported as a failure and yields an empty string; a fatal assertion can't be used
    // in a function that returns a value.
    QString tipOf(const QString& branch)
    {
        const QList<GHBranch> branches = read<QList<GHBranch>>(QStringLiteral("/branches"));
        const auto found =
            std::find_if(branches.cbegin(), branches.cend(), [&](const GHBranch& b) { return b.name == branch; });
        EXPECT_NE(found, branches.cend()) << branch.toStdString();
        return found == branches.cend() ? QString() : found->commit.sha;
    }

    // Asks for base...head by commit id, not by name, which costs two branch listings before the
    // comparison. Swapping the arguments changes the answer, since the commits counted are those
    // the head has and the base lacks.
    GHPullCompare compare(const QString& base, const QString& head)
    {
        return read<GHPullCompare>(QStringLiteral("/compare/") + tipOf(base) + QStringLiteral("...") + tipOf(head));
    }

    QList<qint64> openNumbers()
    {
        // Pull requests are in this list too, as on GitHub, where they are issues with something
        // added; the creation test relies on it to find its new pull request.
        QList<qint64> numbers;
        for (const GHIssue& issue : read<QList<GHIssue>>(QStringLiteral("/issues")))
            numbers.append(issue.number);
        return numbers;
    }
};

TEST_F(DemoComposeTest, BranchesCompareByWhatTheHeadHasAndTheBaseLacks)
{
    QStringList names;
    for (const GHBranch& branch : read<QList<GHBranch>>(QStringLiteral("/branches")))
        names.append(branch.name);
    // The branches pushed lately follow the planned ones.
    EXPECT_EQ(names,
        (QStringList{"main", "next", "feature/incremental-render-cache", "fix/guide-typo", "sitemap-priorities",
            "spike/wasm-plugins", "docs/theme-guide", "vendor-sync", "old-search-index"}));
    EXPECT_EQ(compare(QStringLiteral("main"), QStringLiteral("sitemap-priorities")).totalCommits, 2);

    // Three commits here are the branch's own. Seen from next below, the two that main has gained
    // since are missing from the base as well, which makes 3 + 2 = 5.
    const GHPullCompare feature = compare(QStringLiteral("main"), QStringLiteral("feature/incremental-render-cache"));
    EXPECT_EQ(feature.totalCommits, 3);
    ASSERT_EQ(feature.commits.size(), 3);
    EXPECT_EQ(feature.commits.first().commit.message, "Cache rendered pages by content hash");
    // The file list is optional in the record, so its presence is settled before it is
    // dereferenced.
    ASSERT_TRUE(feature.files);
    EXPECT_EQ(feature.files->size(), 3);
    EXPECT_EQ(compare(QStringLiteral("main"), QStringLiteral("fix/guide-typo")).totalCommits, 1);
    // Nothing is counted because main already holds what next has; being behind the base adds no
    // commits.
    EXPECT_EQ(compare(QStringLiteral("main"), QStringLiteral("next")).totalCommits, 0);
    // From next, main's two newer commits come first, oldest first.
    const GHPullCompare fromNext = compare(QStringLiteral("next"), QStringLiteral("feature/incremental-render-cache"));
    EXPECT_EQ(fromNext.totalCommits, 5);
    EXPECT_EQ(fromNext.commits.first().commit.message, "Document the drafts setting");
}

TEST_F(DemoComposeTest, ACreatedIssueAndPullRequestAreListedAndOpen)
{
    const QList<qint64> before = openNumbers();
    // Issues and pull requests share one run of numbers, so the next one is the highest plus one.
    // This needs at least one open conversation, as the maximum of an empty list can't be
    // dereferenced, and it needs the highest number in use to be an open one.
    const qint64 next = *std::max_element(before.cbegin(), before.cend()) + 1;

    const Reply issue = api("POST", QStringLiteral("/issues"),
        {{"title", "Footnotes lose their numbers"}, {"labels", QJsonArray{"bug"}},
            {"assignees", QJsonArray{"juniper-hale"}}});
    ASSERT_EQ(issue.status, 201);
    EXPECT_EQ(decodeJson<GHCreated>(issue.body).number, next);
    // Posted after the issue, so it must get the number that follows the issue's; swapping the two
    // posts would break both number checks.
    const Reply pull = api("POST", QStringLiteral("/pulls"),
        {{"title", "Incremental render cache"}, {"head", "feature/incremental-render-cache"}, {"base", "main"},
            {"body", ""}, {"draft", true}});
    ASSERT_EQ(pull.status, 201);
    EXPECT_EQ(decodeJson<GHCreated>(pull.body).number, next + 1);

    const QList<qint64> after = openNumbers();
    EXPECT_TRUE(after.contains(next));
    EXPECT_TRUE(after.contains(next + 1));
    const GHIssue listed = read<GHIssue>(QStringLiteral("/issues/%1").arg(next));
    EXPECT_EQ(listed.title, "Footnotes lose their numbers");
    // Read as plain JSON so that the draft flag and the head's branch are checked as they are
    // served, under GitHub's own field names.
    const QJsonObject opened =
        QJsonDocument::fromJson(api("GET", QStringLiteral("/pulls/%1").arg(next + 1)).body).object();
    EXPECT_EQ(opened.value("draft").toBool(), true);
    EXPECT_EQ(opened.value("head").toObject().value("ref").toString(), "feature/incremental-render-cache");

    // GitHub's refusals: a second pull request of the head, and one with nothing to merge.
    EXPECT_EQ(api("POST", QStringLiteral("/pulls"),
                  {{"title", "Again"}, {"head", "feature/incremental-render-cache"}, {"base", "main"}, {"body", ""},
                      {"draft", false}})
                  .status,
        422);
    // The branch next has no commit that main lacks, the zero of the comparison test, so there is
    // nothing to open a pull request for.
    EXPECT_EQ(api("POST", QStringLiteral("/pulls"),
                  {{"title", "Nothing"}, {"head", "next"}, {"base", "main"}, {"body", ""}, {"draft", false}})
                  .status,
        422);
}

TEST_F(DemoComposeTest, WhatIsMadeDuringTheRunCarriesTheTimeItWasMade)
{
    // The sample's own times count back from the demo's start, two days ago.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    // A title alone is enough to create an issue; labels and assignees are left out here.
    const Reply issue = api("POST", QStringLiteral("/issues"), {{"title", "Footnotes lose their numbers"}});
    ASSERT_EQ(issue.status, 201);
    const qint64 number = decodeJson<GHCreated>(issue.body).number;
    ASSERT_EQ(
        api("POST", QStringLiteral("/issues/%1/comments").arg(number), {{"body", "Seen on the guide too."}}).status,
        201);
    const Reply pull = api("POST", QStringLiteral("/pulls"),
        {{"title", "Incremental render cache"}, {"head", "feature/incremental-render-cache"}, {"base", "main"},
            {"body", ""}, {"draft", false}});
    ASSERT_EQ(pull.status, 201);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    // Checks that a record's time lies within the run. A time served in whole seconds loses its
    // fraction: something made at 12:00:00.700 would read 12:00:00, earlier than a start taken at
    // 12:00:00.500. The second taken off the start keeps such a time inside.
    const auto made = [&](const QJsonObject& record, const char* field) {
        const QDateTime at = QDateTime::fromString(record.value(QLatin1String(field)).toString(), Qt::ISODate);
        EXPECT_TRUE(at >= before && at <= after) << field << " " << at.toString(Qt::ISODate).toStdString();
    };
    const QJsonObject opened =
        QJsonDocument::fromJson(api("GET", QStringLiteral("/issues/%1").arg(number)).body).object();
    made(opened, "created_at");
    made(opened, "updated_at");
    const QJsonArray comments =
        QJsonDocument::fromJson(api("GET", QStringLiteral("/issues/%1/comments").arg(number)).body).array();
    // The issue is new, so the comment posted above must be its only one; the check also guards
    // the first() that follows.
    ASSERT_EQ(comments.size(), 1);
    made(comments.first().toObject(), "created_at");
    const QJsonObject pulled = QJsonDocument::fromJson(
        api("GET", QStringLiteral("/pulls/%1").arg(decodeJson<GHCreated>(pull.body).number)).body)
                                   .object();
    made(pulled, "created_at");

    // A conversation of the sample's, changed now, was updated now.
    ASSERT_EQ(api("POST", QStringLiteral("/issues/19/comments"), {{"body", "Still happens on main."}}).status, 201);
    made(QJsonDocument::fromJson(api("GET", QStringLiteral("/issues/19")).body).object(), "updated_at");
}

} // namespace demo_compose_integration_test
} // namespace
