/*
 * Checks which branches are offered for a new pull request because the user pushed to them lately.
 * The fixture serves the demo's GitHub inside the test on a clock it sets, asks it over HTTP, and
 * hands the decoded GraphQL reply to recentPushesFrom, whose result the tests compare by branch
 * name. The server belongs to the fixture, so a pull request opened in one test is not there in
 * the next. The last test uses the separate demo program instead and drives a whole AppModel
 * against it.
 */
#include "demo_program.h"

#include "compose/compose.h"
#include "compose/gh_pull_compare.h"
#include "compose/recent_push_reply.h"
#include "github/gh_branch.h"
#include "root/app_model.h"
#include "model/repositories.h"
#include "support/test_network_monitor.h"
#include "standin/demo_github.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_pushes_integration_test {

// Keeps the order of the pushes, so a comparison with a list of names checks their order too.
QStringList branchesOf(const QList<RecentPush>& pushes)
{
    QStringList names;
    for (const RecentPush& push : pushes)
        names.append(push.branch);
    return names;
}

// The demo's GitHub served here on a clock ten days after the demo began:
// its pushes count back from that clock, not from the start.
class DemoPushesTest : public ::testing::Test {
protected:
    // Waits for the whole answer, so tests read as plain steps. The path is joined straight to the
    // base address and takes no leading slash. A wrong status is recorded but does not stop the
    // test, and the body is returned either way.
    QByteArray send(const QByteArray& verb, const QString& path, const QByteArray& body = {})
    {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setRawHeader("Authorization", QByteArray("Bearer ") + DemoGitHub::token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
        EXPECT_TRUE(waitUntil([&reply] { return reply->isFinished(); })) << path.toStdString();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Opening a pull request answers 201 for something created; other requests, the GraphQL
        // POST among them, must answer 200.
        EXPECT_EQ(status, verb == "POST" && path.endsWith(QStringLiteral("/pulls")) ? 201 : 200) << path.toStdString();
        return reply->readAll();
    }

    // Returns the whole answer with its "data" wrapper, so a test can also look at a null
    // repository.
    QJsonObject recentRefs(const QString& owner, const QString& name)
    {
        const QJsonObject query{{"query", recentPushQuery}, {"variables", QJsonObject{{"o", owner}, {"n", name}}}};
        return QJsonDocument::fromJson(send("POST", QStringLiteral("graphql"), QJsonDocument(query).toJson())).object();
    }

    // Splits "juniper-hale/tidewater" at the slash into owner and name. An unknown repository
    // records a failure before the empty list is returned, so a test that expects no pushes cannot
    // pass because the repository was missing.
    QList<RecentPush> offered(const QString& fullName)
    {
        const QJsonObject reply = recentRefs(fullName.section(u'/', 0, 0), fullName.section(u'/', 1));
        const auto data = decodeJsonValue<RecentPushReply>(reply.value("data"), JsonKeys::fieldNames);
        EXPECT_TRUE(data.repository && data.repository->refs);
        if (!data.repository || !data.repository->refs)
            return {};
        const QList<RecentPushReply::Ref>& refs = data.repository->refs->nodes;
        // The comparison uses >, so sorted here means dates that fall or stay equal. It looks at
        // the server's own order, before recentPushesFrom has had the list.
        EXPECT_TRUE(std::is_sorted(refs.cbegin(), refs.cend(), [](const auto& a, const auto& b) {
            return *a.target->committedDate > *b.target->committedDate;
        })) << "newest first";
        GHRepo repo;
        repo.fullName = fullName;
        repo.defaultBranch = QStringLiteral("main");
        return recentPushesFrom(refs, repo, QStringLiteral("juniper-hale"), now, {});
    }

    const QDateTime began = QDateTime(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC);
    // Computed from the member above, so it must stay below it: 17 December plus ten days is 27
    // December 2026, 21:00 UTC.
    QDateTime now = began.addDays(10);
    GitHubStandIn server;
    // Built with the server, so it is declared after it. The lambda reads the member on each call,
    // which keeps the demo and recentPushesFrom on the same time.
    DemoGitHub demo{server, DemoSample::make(), began, [this] { return now; }};
    QNetworkAccessManager network;
};

TEST_F(DemoPushesTest, TheUsersOwnRecentBranchesAreOfferedWhenEverTheDemoRuns)
{
    // The expected order matters as well as the names. A known repository without an offer gives
    // an empty list, while an unknown one answers 200 with a null repository.
    EXPECT_EQ(branchesOf(offered(QStringLiteral("juniper-hale/tidewater"))),
        (QStringList{"sitemap-priorities", "docs/theme-guide"}));
    EXPECT_EQ(branchesOf(offered(QStringLiteral("juniper-hale/marginalia"))), QStringList{"tag-autocomplete"});
    EXPECT_TRUE(offered(QStringLiteral("fernwood-labs/lantern")).isEmpty());
    EXPECT_EQ(recentRefs(QStringLiteral("nobody"), QStringLiteral("nothing")),
        (QJsonObject{{"data", QJsonObject{{"repository", QJsonValue::Null}}}}));
}

TEST_F(DemoPushesTest, APullRequestOpenedFromAnOfferedBranchEndsTheOffer)
{
    // Shows that the branch is offered beforehand, so its absence at the end comes from the pull
    // request. value(0) gives an empty string for an empty list, which fails here instead of
    // reading past the end.
    ASSERT_EQ(branchesOf(offered(QStringLiteral("juniper-hale/tidewater"))).value(0), "sitemap-priorities");
    const QJsonObject pull{{"title", "Sitemap priorities"}, {"head", "sitemap-priorities"}, {"base", "main"},
        {"body", ""}, {"draft", false}};
    send("POST", QStringLiteral("repos/juniper-hale/tidewater/pulls"), QJsonDocument(pull).toJson());
    EXPECT_FALSE(branchesOf(offered(QStringLiteral("juniper-hale/tidewater"))).contains("sitemap-priorities"));
}

TEST_F(DemoPushesTest, AnOfferedBranchIsListedAndComparesWithMain)
{
    const QList<RecentPush> pushes = offered(QStringLiteral("juniper-hale/tidewater"));
    ASSERT_FALSE(pushes.isEmpty());
    const auto branches =
        decodeJson<QList<GHBranch>>(send("GET", QStringLiteral("repos/juniper-hale/tidewater/branches")));
    // A name that is not listed gives an empty sha, which then fails the comparison with the
    // push's sha.
    const auto named = [&branches](const QString& name) {
        const auto found =
            std::find_if(branches.cbegin(), branches.cend(), [&](const GHBranch& b) { return b.name == name; });
        return found == branches.cend() ? QString() : found->commit.sha;
    };
    EXPECT_EQ(named(pushes.first().branch), pushes.first().sha);
    // The range is written base...head, with main's sha first and the pushed one second.
    const auto compare = decodeJson<GHPullCompare>(send("GET",
        QStringLiteral("repos/juniper-hale/tidewater/compare/%1...%2")
            .arg(named(QStringLiteral("main")), pushes.first().sha)));
    EXPECT_EQ(compare.totalCommits, 2);
    EXPECT_EQ(compare.commits.size(), 2);
    ASSERT_TRUE(compare.files);
    EXPECT_FALSE(compare.files->isEmpty());
}

// The application's model on the demo program, as ./dev run starts it, finds
// the pushes to offer in the repository it shows.
TEST(DemoProgramPushesTest, TheModelOffersTheDemoUsersRecentPushes)
{
    // Must come before the model is made, since it starts the program and sets the address the
    // client reads.
    demoApiRoot();
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
    ManualClock clock;
    // The demo program is another process, which this clock does not reach, so the clock is
    // brought up to real time. One that is 5000 ms behind advances by 5000; for one already ahead
    // the difference is negative and max turns it into 0.
    clock.advance(std::max<qint64>(0, clock.now().msecsTo(QDateTime::currentDateTimeUtc())));
    TestNetworkMonitor network;
    // The model holds pointers to the clock and the network monitor, so both are declared before
    // it and outlive it. The demo's gh is the one candidate given.
    AppModel model({.clock = &clock,
        .showcase = QStringList{},
        .ghOptions = GhOptions{.candidates = {QStringLiteral(QUILLMORE_DEMO_GH)}, .searchShellPath = false},
        .network = &network});
    finish(model.start());
    // loadRecentPushes is not told a repository, so one has to be selected first.
    model.repositories().setSelectedRepo(QStringLiteral("juniper-hale/tidewater"));
    finish(model.compose().loadRecentPushes());
    EXPECT_EQ(branchesOf(model.compose().recentPushes()), (QStringList{"sitemap-priorities", "docs/theme-guide"}));
    model.shutDown();
}

} // namespace demo_pushes_integration_test
} // namespace
