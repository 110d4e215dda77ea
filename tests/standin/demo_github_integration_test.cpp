/*
 * Asks the demo program for what the application reads, through the application's own GitHub
 * client, and checks that the records agree with one another. The fixture holds a client with the
 * demo's token; finish() yields a request's result and failureOf() the error of one that must
 * fail. Many checks compare two answers instead of fixed values: a list against single records,
 * counts against the diff, comments against threads. Some tests change the demo, by marking a
 * notification read or requesting a reviewer, and then look at what it answers.
 */
#include "demo_program.h"

#include "github/diff_parser.h"
#include "github/gh_check_runs.h"
#include "github/gh_comment.h"
#include "github/gh_commit.h"
#include "github/gh_issue.h"
#include "github/gh_notification.h"
#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "github/gh_review.h"
#include "github/gh_user.h"
#include "github/github.h"
#include "pulls/reviews/review_threads.h"
#include "support/wait.h"
#include "ui/kit/avatar.h"
#include "ui/kit/avatar_pictures.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_github_integration_test {

// The demo program answers what the application asks at start, in the sync,
// the poll and when a conversation opens, in records the client reads.
class DemoGitHubTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the client already exists when the root is
    // asked for; requests are made later, in the test bodies.
    DemoGitHubTest() { demoApiRoot(); }

    GitHub gh{demoGhToken()};
};

TEST_F(DemoGitHubTest, TheStartUpAndTheSyncReadTheSignedInUserAndFourRepositoriesFull)
{
    EXPECT_EQ(GitHub::apiRoot().toString(), demoApiRoot());
    const GHUser me = finish(gh.get<GHUser>(QStringLiteral("user")));
    EXPECT_EQ(me.login, QStringLiteral("juniper-hale"));

    const QList<GHRepo> repos = finish(gh.getAllPages<GHRepo>(QStringLiteral("user/repos"), {}, 20));
    // Four repositories with conversations and the empty one, which the loop leaves before it asks
    // for issues.
    ASSERT_EQ(repos.size(), 5);
    for (const GHRepo& repo : repos) {
        SCOPED_TRACE(repo.fullName.toStdString());
        // Compares whole records, so a field that the list leaves out or fills differently fails
        // here.
        EXPECT_EQ(finish(gh.get<GHRepo>(QStringLiteral("repos/") + repo.fullName)), repo);
        // The empty repository has nothing to list.
        if (repo.fullName == QStringLiteral("juniper-hale/driftwood"))
            continue;
        const QString issues = QStringLiteral("repos/%1/issues").arg(repo.fullName);
        const QList<GHIssue> open =
            finish(gh.getAllPages<GHIssue>(issues, {{QStringLiteral("state"), QStringLiteral("open")}}, 10));
        const QList<GHIssue> closed =
            finish(gh.getAllPages<GHIssue>(issues, {{QStringLiteral("state"), QStringLiteral("closed")}}, 10));
        EXPECT_FALSE(open.isEmpty());
        // As on GitHub, the count takes in open pull requests, and so does the issue list, which
        // is why the two can be compared directly.
        EXPECT_EQ(repo.openIssuesCount, open.size());
        EXPECT_TRUE(
            std::all_of(open.cbegin(), open.cend(), [](const GHIssue& i) { return i.state == QLatin1String("open"); }));
        // This holds for an empty list as well, so a repository without closed conversations
        // passes.
        EXPECT_TRUE(std::all_of(
            closed.cbegin(), closed.cend(), [](const GHIssue& i) { return i.state == QLatin1String("closed"); }));
        // Most recently updated first, as asked.
        EXPECT_TRUE(std::is_sorted(
            open.cbegin(), open.cend(), [](const GHIssue& a, const GHIssue& b) { return a.updatedAt > b.updatedAt; }));
    }
    EXPECT_FALSE(finish(gh.get<QJsonObject>(QStringLiteral("emojis"))).isEmpty());
}

TEST_F(DemoGitHubTest, ASearchOverSeveralOwnersFindsTheDependencyUpdatesOfAnyOfThem)
{
    const QList<GHRepo> repos = finish(gh.getAllPages<GHRepo>(QStringLiteral("user/repos"), {}, 20));
    QStringList owners;
    for (const GHRepo& repo : repos) {
        // The part before the slash: "juniper-hale/tidewater" gives "juniper-hale". Each owner is
        // kept once, since several repositories can share one.
        const QString owner = repo.fullName.section(u'/', 0, 0);
        if (!owners.contains(owner))
            owners.append(owner);
    }
    // With a single owner the query would have one user qualifier and could not show that several
    // are joined.
    ASSERT_GT(owners.size(), 1) << "the demo's repositories have more than one owner";
    QString query = QStringLiteral("is:pr is:open archived:false author:app/dependabot");
    // GitHub takes repeated user qualifiers as alternatives, so "user:a user:b" finds what belongs
    // to either. Reading them as conditions that must all hold would find nothing.
    for (const QString& owner : owners)
        query += QStringLiteral(" user:") + owner;
    const QJsonObject found =
        finish(gh.get<QJsonObject>(QStringLiteral("search/issues"), {{QStringLiteral("q"), query}}));
    QStringList titles;
    for (const QJsonValue& item : found.value(QStringLiteral("items")).toArray())
        titles.append(item.toObject().value(QStringLiteral("title")).toString());
    EXPECT_GE(titles.size(), 3) << titles.join(u'\n').toStdString();
}

TEST_F(DemoGitHubTest, NotificationsAreUnreadOrAllAndMarkingOneReadHolds)
{
    // Asks anew at every call, so the same lambda gives the list before and after the change.
    const auto unread = [&] {
        return finish(gh.getAllPages<GHNotification>(
            QStringLiteral("notifications"), {{QStringLiteral("all"), QStringLiteral("false")}}, 10));
    };
    const QList<GHNotification> all = finish(gh.get<QList<GHNotification>>(
        QStringLiteral("notifications"), {{QStringLiteral("all"), QStringLiteral("true")}}));
    const QList<GHNotification> before = unread();
    ASSERT_FALSE(before.isEmpty());
    // Strictly more, so the sample must hold at least one notification that is already read.
    EXPECT_GT(all.size(), before.size());
    QStringList types;
    for (const GHNotification& n : all)
        types.append(n.subject.type);
    for (const char* type : {"PullRequest", "Issue", "Release", "CheckSuite"})
        EXPECT_TRUE(types.contains(QLatin1String(type))) << type;
    // A pull request or issue names its number, which opening it needs.
    for (const GHNotification& n : all) {
        if (n.subject.type == QLatin1String("PullRequest") || n.subject.type == QLatin1String("Issue")) {
            EXPECT_TRUE(n.number()) << n.subject.title.toStdString();
        }
    }

    // The change must be finished before the list is read again, or the old state could come back.
    finish(gh.request("PATCH", QStringLiteral("notifications/threads/") + before.first().id));
    const QList<GHNotification> after = unread();
    // One fewer, and below, the marked one gone: together they show that this notification left
    // the list and no other did.
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_FALSE(
        std::any_of(after.cbegin(), after.cend(), [&](const GHNotification& n) { return n.id == before.first().id; }));
}

TEST_F(DemoGitHubTest, APullRequestOpensWithItsCommentsReviewsDiffAndChecks)
{
    const QString repo = QStringLiteral("fernwood-labs/lantern");
    // A pull request can be read as an issue too, and is told apart by its pullRequest field.
    const GHIssue issue = finish(gh.get<GHIssue>(QStringLiteral("repos/%1/issues/41").arg(repo)));
    ASSERT_TRUE(issue.pullRequest);
    const QList<GHComment> comments =
        finish(gh.get<QList<GHComment>>(QStringLiteral("repos/%1/issues/41/comments").arg(repo)));
    // The count in the record must match the comments really served.
    EXPECT_EQ(comments.size(), issue.comments);

    const GHPull pull = finish(gh.get<GHPull>(QStringLiteral("repos/%1/pulls/41").arg(repo)));
    EXPECT_EQ(pull.number, 41);
    // Settled here because the check runs at the end are asked for by this commit.
    ASSERT_TRUE(pull.head.sha);
    const QList<GHReview> reviews =
        finish(gh.get<QList<GHReview>>(QStringLiteral("repos/%1/pulls/41/reviews").arg(repo)));
    ASSERT_FALSE(reviews.isEmpty());
    EXPECT_EQ(reviews.last().state, QStringLiteral("CHANGES_REQUESTED"));
    const QList<GHReviewComment> lineComments =
        finish(gh.get<QList<GHReviewComment>>(QStringLiteral("repos/%1/pulls/41/comments").arg(repo)));
    ASSERT_FALSE(lineComments.isEmpty());
    // Ties the line comment to the review it was made in; with another id it would belong to no
    // review shown first.
    EXPECT_EQ(lineComments.first().pullRequestReviewId, reviews.first().id);
    EXPECT_FALSE(finish(gh.get<QList<GHCommit>>(QStringLiteral("repos/%1/pulls/41/commits").arg(repo))).isEmpty());

    // The diff's counts are the pull request's.
    const QString diff = finish(gh.text(QStringLiteral("repos/%1/pulls/41").arg(repo), "application/vnd.github.diff"));
    const QList<DiffLine> lines = parseDiff(diff, 10000);
    // Counts the parsed lines of one kind. A file's heading is a kind of its own, so counting
    // those gives the number of changed files.
    const auto count = [&](QLatin1String kind) {
        return std::count_if(lines.cbegin(), lines.cend(), [&](const DiffLine& l) { return l.kind == kind; });
    };
    EXPECT_EQ(count(DiffKind::file), pull.changedFiles);
    EXPECT_EQ(count(DiffKind::add), pull.additions);
    EXPECT_EQ(count(DiffKind::del), pull.deletions);

    const GHCheckRuns runs =
        finish(gh.get<GHCheckRuns>(QStringLiteral("repos/%1/commits/%2/check-runs").arg(repo, *pull.head.sha)));
    EXPECT_FALSE(runs.checkRuns.isEmpty());
}

// Each line comment belongs to the thread that lists its id, as the page
// joins them to show a thread's state and offer to resolve it.
TEST_F(DemoGitHubTest, EachLineCommentIsInTheReviewThreadThatNamesIt)
{
    for (const auto& [repo, number] : {std::pair{QStringLiteral("juniper-hale/tidewater"), 23},
             std::pair{QStringLiteral("fernwood-labs/lantern"), 41}}) {
        const QList<GHReviewComment> lineComments =
            finish(gh.get<QList<GHReviewComment>>(QStringLiteral("repos/%1/pulls/%2/comments").arg(repo).arg(number)));
        // Without comments the loop below would pass without checking anything.
        ASSERT_FALSE(lineComments.isEmpty()) << number;
        // Threads come from a separate request, so the ids in two different answers have to agree.
        const QList<ReviewThread> threads = finish(fetchReviewThreads(gh, repo, number));
        for (const GHReviewComment& comment : lineComments)
            EXPECT_TRUE(std::any_of(threads.cbegin(), threads.cend(),
                [&](const ReviewThread& thread) { return thread.commentIDs.contains(comment.id); }))
                << "#" << number << " comment " << comment.id;
    }
}

TEST_F(DemoGitHubTest, ARequestedReviewerJoinsThePullRequestGitHubSendsBack)
{
    const QString pulls = QStringLiteral("repos/fernwood-labs/lantern/pulls/");
    const QJsonObject body{{"reviewers", QJsonArray{"copilot-pull-request-reviewer[bot]"}}};
    // The answer to the request is the pull request itself, so the new reviewer is looked for
    // there without reading it again.
    const GHPull pull = finish(gh.request<GHPull>("POST", pulls + "41/requested_reviewers", body));
    EXPECT_EQ(pull.number, 41);
    ASSERT_TRUE(pull.requestedReviewers);
    EXPECT_TRUE(std::any_of(pull.requestedReviewers->cbegin(), pull.requestedReviewers->cend(),
        [](const GHUser& user) { return user.login == "copilot-pull-request-reviewer[bot]"; }));
    // A path that the demo doesn't serve must fail as an HTTP error with its status, not as a
    // broken connection.
    const GitHubError error = failureOf<GitHubError>(gh.request("POST", pulls + "41/copilot-code-review"));
    const auto* http = error.as<GitHubError::Http>();
    ASSERT_TRUE(http);
    EXPECT_EQ(http->status, 404);
}

TEST_F(DemoGitHubTest, AnotherTokenIsRefusedAndAnUnknownPathIsNotFound)
{
    // Runs a request that must fail and gives its HTTP status, or 0 for another kind of error, so
    // a lost connection can't pass for a refusal. The task is moved along because it can't be
    // copied.
    const auto statusOf = [](QCoro::Task<GHUser> task) {
        const GitHubError error = failureOf<GitHubError>(std::move(task));
        const auto* http = std::get_if<GitHubError::Http>(&error.which());
        return http ? http->status : 0;
    };
    // The temporary client lives until the end of the whole expression, and statusOf() has
    // finished the task by then.
    EXPECT_EQ(statusOf(GitHub(QStringLiteral("gho_someone_elses")).get<GHUser>(QStringLiteral("user"))), 401);
    // Uses the accepted token, so the refusal is about the path and not about who asks.
    EXPECT_EQ(statusOf(gh.get<GHUser>(QStringLiteral("users/nobody-here"))), 404);
}

// The demo's people have pictures, served from the demo itself, which the
// application's avatars take although the host is this machine's.
TEST_F(DemoGitHubTest, EveryoneHasAPictureTheAvatarsLoad)
{
    const GHUser me = finish(gh.get<GHUser>(QStringLiteral("user")));
    ASSERT_TRUE(me.avatarUrl);
    EXPECT_TRUE(me.avatarUrl->startsWith(demoApiRoot()));
    const std::optional<QUrl> sized = Avatar::sizedUrl(*me.avatarUrl, 20);
    ASSERT_TRUE(sized);
    AvatarPictures& pictures = AvatarPictures::shared();
    EXPECT_TRUE(pictures.allowed(*sized));
    // The address has the same host and a picture's path, but a different port, so matching the
    // host alone would wrongly let it through.
    EXPECT_FALSE(pictures.allowed(QUrl(QStringLiteral("http://127.0.0.1:1/avatars/juniper-hale"))))
        << "another port of this machine is no stand-in";
    pictures.fetch(*sized);
    // Fetching goes on in the background; the picture is absent until it has arrived and been
    // read.
    ASSERT_TRUE(waitUntil([&] { return pictures.picture(*sized).has_value(); }));
    // Asked for at size 20, the picture comes at 60 by 60 pixels, three times that along each
    // side.
    EXPECT_EQ(pictures.picture(*sized)->size(), QSize(60, 60));
}

} // namespace demo_github_integration_test
} // namespace
