#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "compose/compose.h"
#include "compose/new_thread_form.h"
#include "support/graphql_schema.h"
#include "support/ui_snapshot.h"
#include "ui/compose/new_thread_cover.h"
#include "ui/compose/new_thread_panel.h"
#include "ui/compose/recent_push_banner.h"
#include "ui/kit/styled_button.h"

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace recent_push_app_ui_test {

const QString repo = QStringLiteral("mona/app");

// GitHub knows mona/app, where mona may push, with two branches mona pushed
// an hour before the app's clock started and no pull request:
// "fix/login-timeout" (at `github->head`) and "docs/faq".
class RecentPushAppTest : public AppShellTest {
protected:
    void SetUp() override
    {
        Defaults::shared().remove(QStringLiteral("dismissedPushes"));
        QJsonObject pushable = Records::repoJson(repo, 1, QStringLiteral("2026-01-10T00:00:00Z"));
        pushable.insert("permissions", QJsonObject{{"admin", false}, {"push", true}});
        apiStandIn().route("GET", "/user/repos", StandIn::json(200, QJsonArray{pushable}));
        // The routes outlive the test: they hold the state, not the test.
        apiStandIn().route("POST", "/graphql", [github = github](const RecordedRequest& request) {
            const QString query = QJsonDocument::fromJson(request.body).object().value("query").toString();
            if (!query.contains("refs(refPrefix"))
                return StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", QJsonValue::Null}}}});
            const QJsonObject nodes{{"nodes",
                QJsonArray{
                    ref("fix/login-timeout", github->head, github->pushed), ref("docs/faq", "d1", github->pushed)}}};
            return StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", QJsonObject{{"refs", nodes}}}}}});
        });
        apiStandIn().route("GET", "/repos/" + repo + "/branches", [github = github](const RecordedRequest&) {
            return StandIn::json(200,
                QJsonArray{branch("main", "m1"), branch("fix/login-timeout", github->head), branch("docs/faq", "d1")});
        });
    }

    void TearDown() override
    {
        for (const auto& [method, path] : {std::pair{"POST", "/graphql"}, std::pair{"GET", "/repos/mona/app/branches"}})
            apiStandIn().route(method, path, StandIn::errorReply(404, "Not Found"));
    }

    static QJsonObject ref(const QString& name, const QString& oid, const QString& date)
    {
        return {{"name", name},
            {"target",
                QJsonObject{{"oid", oid}, {"committedDate", date},
                    {"author", QJsonObject{{"user", QJsonObject{{"login", "Mona"}}}}}}},
            {"associatedPullRequests", QJsonObject{{"totalCount", 0}}}};
    }

    static QJsonObject branch(const QString& name, const QString& sha)
    {
        return {{"name", name}, {"commit", QJsonObject{{"sha", sha}}}};
    }

    // The application started afresh over the same settings, on the pulls
    // tab once its first sync is in.
    void launch()
    {
        app.reset();
        makeApp();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(
            waitUntil([&] { return window().mainView() && app->model().repositories().conversationsLoaded(); }));
        activate();
        navigation().setListTab(ListTab::pulls);
        settleChanges();
    }

    RecentPushBanner* banner()
    {
        for (RecentPushBanner* shown : window().findChildren<RecentPushBanner*>()) {
            if (shown->isVisible())
                return shown;
        }
        return nullptr;
    }

    // What GitHub holds, which a test changes.
    struct GitHubState {
        QString head = QStringLiteral("a1");
        QString pushed;
    };
    std::shared_ptr<GitHubState> github =
        std::make_shared<GitHubState>(GitHubState{.pushed = clock.now().addSecs(-3600).toString(Qt::ISODate)});
};

TEST_F(RecentPushAppTest, AHiddenPushStaysHiddenAcrossARestartUntilItsBranchMoves)
{
    launch();
    ASSERT_TRUE(waitUntil([&] { return banner() != nullptr; }));
    EXPECT_EQ(banner()->push().branch, "fix/login-timeout");
    EXPECT_TRUE(banner()->detailText().endsWith(" · +1 more")) << banner()->detailText().toStdString();
    expectValidGraphQL(sentGraphQL());
    saveSnapshot(window(), QStringLiteral("compose"), QStringLiteral("main-window-recent-push"));

    // Hiding the newest shows the next.
    clickOn(banner()->hideButton());
    ASSERT_TRUE(waitUntil([&] { return banner() && banner()->push().branch == "docs/faq"; }));
    EXPECT_EQ(banner()->more(), 0);

    // After a restart only the other branch is offered.
    launch();
    ASSERT_TRUE(waitUntil([&] { return banner() != nullptr; }));
    EXPECT_EQ(banner()->push().branch, "docs/faq");
    EXPECT_EQ(app->model().compose().recentPushes().size(), 1);

    // A new commit on the hidden branch: the next poll offers it again.
    github->head = QStringLiteral("a2");
    clock.advance(60'000);
    ASSERT_TRUE(waitUntil([&] { return banner() && banner()->push().branch == "fix/login-timeout"; }));
    EXPECT_EQ(banner()->push(), (RecentPush{"fix/login-timeout", "a2", github->pushed}));
    EXPECT_EQ(banner()->more(), 1);
}

TEST_F(RecentPushAppTest, OpenPrOpensTheNewPullRequestWithTheBranchAsHead)
{
    launch();
    ASSERT_TRUE(waitUntil([&] { return banner() != nullptr; }));
    clickOn(banner()->openButton());
    NewThreadCover* cover = window().mainView()->newThreadCover();
    ASSERT_TRUE(waitUntil([&] { return cover->panel() != nullptr; }));
    EXPECT_EQ(app->model().compose().newThread(), NewThread::pull(QStringLiteral("fix/login-timeout")));
    ASSERT_TRUE(waitUntil([&] { return cover->panel()->form().head() == QStringLiteral("fix/login-timeout"); }));
    EXPECT_EQ(cover->panel()->form().base(), "main");
}

} // namespace recent_push_app_ui_test
} // namespace
