#include "support/app_shell_fixture.h"

#include "app/main_view.h"
#include "attention/attention.h"
#include "model/drop_state.h"
#include "support/graphql_schema.h"
#include "support/ui_snapshot.h"
#include "ui/attention/attention_panel.h"
#include "ui/attention/attention_row.h"
#include "ui/attention/attention_strip.h"
#include "ui/attention/panel_row.h"
#include "ui/kit/styled_button.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace attention_app_ui_test {

const QString repo = QStringLiteral("mona/app");
const QString rerunPath = QStringLiteral("/repos/mona/app/actions/runs/901/rerun-failed-jobs");

QJsonObject checkRun(const QString& name, const QString& conclusion)
{
    // The run's number is both in the link and in databaseId, and again in rerunPath. The three
    // have to agree, or the re-run would go to a path without a route.
    return {{"name", name}, {"conclusion", conclusion}, {"detailsUrl", "https://github.com/mona/app/actions/runs/901"},
        {"checkSuite", QJsonObject{{"workflowRun", QJsonObject{{"databaseId", 901}}}}}};
}

QJsonObject alert(qint64 number, const QString& severity, const QString& package)
{
    return {{"number", number},
        {"securityVulnerability", QJsonObject{{"severity", severity}, {"package", QJsonObject{{"name", package}}}}},
        {"securityAdvisory", QJsonObject{{"summary", "Prototype pollution in " + package}}}};
}

// mona/app's main branch fails two checks of run 901 and a commit status,
// and it has three open alerts, two of them in lodash.
QJsonObject attentionReply(qint64 alerts = 3)
{
    // Two kinds of failure: the check runs name their workflow run, while the commit status has
    // only a link. In the panel this gives three rows, of which two have a re-run button.
    const QJsonArray contexts{checkRun("test", "FAILURE"), checkRun("lint", "TIMED_OUT"),
        QJsonObject{{"context", "docs/links"}, {"state", "ERROR"}, {"targetUrl", "https://ci.example.test/9"}}};
    const QJsonObject rollup{{"state", "FAILURE"}, {"contexts", QJsonObject{{"nodes", contexts}}}};
    // The nodes come in two sets: 3 gives all three alerts, any other number the two for lodash.
    // Only 3 and 2 therefore keep totalCount in step with the nodes.
    const QJsonObject app{{"nameWithOwner", repo},
        {"vulnerabilityAlerts",
            QJsonObject{{"totalCount", alerts},
                {"nodes",
                    alerts == 3 ? QJsonArray{alert(1, "HIGH", "lodash"), alert(2, "MODERATE", "lodash"),
                        alert(3, "CRITICAL", "minimist")}
                                : QJsonArray{alert(1, "HIGH", "lodash"), alert(2, "MODERATE", "lodash")}}}},
        {"defaultBranchRef", QJsonObject{{"name", "main"}, {"target", QJsonObject{{"statusCheckRollup", rollup}}}}}};
    return {{"data", QJsonObject{{"r0", app}}}};
}

// GitHub knows mona/app, pushed yesterday, where mona may push; its list
// holds an issue and the update bot's pull request #5 for lodash.
class AttentionAppTest : public AppShellTest {
protected:
    void SetUp() override
    {
        // Counted back from the manual clock and not from the real date, so the push stays one day
        // old whenever the test runs.
        QJsonObject pushable = Records::repoJson(repo, 1, clock.now().addDays(-1).toString(Qt::ISODate));
        pushable.insert("permissions", QJsonObject{{"admin", false}, {"push", true}});
        apiStandIn().route("GET", "/user/repos", StandIn::json(200, QJsonArray{pushable}));
        QJsonObject bump = Records::issueJson(5, "open", "2026-01-09T00:00:00Z", repo, true);
        // The package in this title is what ties the pull request to the lodash alerts, and the
        // panel then offers it as "fix #5".
        bump.insert("title", "Bump lodash from 4.17.20 to 4.17.21");
        bump.insert("user", Records::userJson("deps[bot]"));
        apiStandIn().route("GET", "/repos/mona/app/issues",
            StandIn::json(200, QJsonArray{Records::issueJson(2, "open", "2026-01-09T00:00:00Z", repo), bump}));
        // All GraphQL queries share one path, so the body tells them apart; those that don't ask
        // for alerts get an empty repository. The member alerts is read at each request, so a
        // change made in the middle of a test shows in the next reply.
        apiStandIn().route("POST", "/graphql", [this](const RecordedRequest& request) {
            const QString query = QJsonDocument::fromJson(request.body).object().value("query").toString();
            if (query.contains("vulnerabilityAlerts"))
                return StandIn::json(200, attentionReply(alerts));
            return StandIn::json(200, QJsonObject{{"data", QJsonObject{{"repository", QJsonValue::Null}}}});
        });
        apiStandIn().route("POST", rerunPath, StandIn::json(201, QJsonObject{}));
    }

    void TearDown() override
    {
        apiStandIn().route("POST", "/graphql", StandIn::errorReply(404, "Not Found"));
        apiStandIn().route("GET", "/repos/mona/app/issues", StandIn::json(200, QJsonArray{}));
    }

    // Counts with the same word that the route looks for, so it gives the number of attention
    // replies sent so far.
    qsizetype attentionQueries() const
    {
        qsizetype count = 0;
        for (const RecordedRequest& request : apiStandIn().requestsTo("/graphql"))
            count += request.body.contains("vulnerabilityAlerts") ? 1 : 0;
        return count;
    }

    // Looks the strip up anew at each call, because changing tabs can replace it; a pointer kept
    // from before could be stale. Gives null while none is visible, so the tests check for that
    // inside their waits.
    AttentionStrip* strip()
    {
        for (AttentionStrip* shown : window().findChildren<AttentionStrip*>()) {
            if (shown->isVisible())
                return shown;
        }
        return nullptr;
    }

    // Null until a panel has been made, hence the check before isVisible() wherever it is waited
    // for.
    AttentionPanel* panel() { return window().findChild<AttentionPanel*>(); }

    // How many open alerts the next reply reports.
    qint64 alerts = 3;

    void launch()
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(
            waitUntil([&] { return window().mainView() && app->model().repositories().conversationsLoaded(); }));
        activate();
        // Chosen once the lists are loaded, so that both tests begin on the same tab whatever the
        // app opened on.
        navigation().setListTab(ListTab::all);
        settleChanges();
    }
};

TEST_F(AttentionAppTest, TheStripAndItsPanelsComeFromOneQueryAndAReRunReloadsThem)
{
    launch();
    ASSERT_TRUE(waitUntil([&] { return strip() && strip()->header() && strip()->header()->isVisible(); }));
    EXPECT_EQ(attentionQueries(), 1);
    expectValidGraphQL(sentGraphQL());
    const AttentionRow::Content header = strip()->header()->content();
    // The main branch counts once, although three of its checks fail, while the alerts are counted
    // one by one.
    ASSERT_EQ(header.parts.size(), 2);
    EXPECT_EQ(header.parts[0].text, "1 failing");
    EXPECT_EQ(header.parts[1].text, "3 alerts");
    EXPECT_TRUE(strip()->lines().isEmpty());

    clickOn(strip()->header());
    ASSERT_TRUE(waitUntil([&] { return strip()->lines().size() == 2 && strip()->lines()[1]->isVisible(); }));
    EXPECT_EQ(strip()->lines()[0]->content().title, "main is failing");
    EXPECT_EQ(strip()->lines()[1]->content().title, "3 security alerts");

    // The alerts, grouped by package, the bot's bump named beside lodash.
    clickOn(strip()->lines()[1]);
    ASSERT_TRUE(waitUntil([&] { return panel() && panel()->isVisible(); }));
    EXPECT_EQ(overlays().dropdown()->id, "sec:mona/app");
    EXPECT_EQ(panel()->subtitle(), "3 open in app");
    // The critical alert for minimist comes first; the two for lodash, high and moderate, share a
    // row marked "×2". Two packages thus make two rows, and one more follows them.
    ASSERT_EQ(panel()->rows().size(), 3);
    EXPECT_EQ(panel()->rows()[0]->cells()[1].text, "minimist");
    EXPECT_EQ(panel()->rows()[0]->trailing().text, "›");
    EXPECT_EQ(panel()->rows()[1]->cells()[1].text, "lodash");
    EXPECT_EQ(panel()->rows()[1]->cells()[2].text, "×2");
    EXPECT_EQ(panel()->rows()[1]->trailing().text, "fix #5");
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("attention-strip-security-panel"));

    // The fixing pull request opens in the list, the panel gone first.
    clickOn(panel()->rows()[1]);
    EXPECT_FALSE(overlays().dropdown());
    EXPECT_TRUE(waitUntil([&] { return navigation().selection().values().contains(5); }));

    // The failing checks, with "re-run" beside those of the Actions run.
    // The pull request showed on its own tab; the strip made afresh is folded.
    navigation().setListTab(ListTab::all);
    settleChanges();
    ASSERT_TRUE(waitUntil([&] { return strip() && strip()->header() && strip()->header()->isVisible(); }));
    clickOn(strip()->header());
    ASSERT_TRUE(waitUntil([&] { return strip()->lines().size() == 2 && strip()->lines()[0]->isVisible(); }));
    clickOn(strip()->lines()[0]);
    ASSERT_TRUE(waitUntil([&] { return panel() && panel()->isVisible(); }));
    EXPECT_EQ(overlays().dropdown()->id, "ci:mona/app");
    EXPECT_EQ(panel()->subtitle(), "failing on main in app");
    ASSERT_EQ(panel()->rows().size(), 3);
    // The commit status comes last. It has no run to start again, so it offers its link instead of
    // a button.
    EXPECT_EQ(panel()->rows()[2]->cells()[1].text, "docs/links");
    EXPECT_EQ(panel()->rows()[2]->trailing().text, "↗");
    ASSERT_EQ(panel()->rerunButtons().size(), 2);
    saveSnapshot(window(), QStringLiteral("admin"), QStringLiteral("attention-strip-checks-panel"));

    clickOn(panel()->rerunButtons()[0]);
    EXPECT_FALSE(overlays().dropdown());
    // Both buttons belong to run 901, and one click has to send exactly one request for it.
    ASSERT_TRUE(waitUntil([&] { return apiStandIn().requestsTo(rerunPath).size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return overlays().toast() == QStringLiteral("Re-running the failed jobs"); }));
    // Taken before the clock moves, so that the reload due after the wait can be counted as
    // exactly one more query.
    const qsizetype before = attentionQueries();
    clock.advance(Attention::rerunWaitMs);
    EXPECT_TRUE(waitUntil([&] { return attentionQueries() == before + 1; }));
}

TEST_F(AttentionAppTest, AnOpenPanelKeepsWhatItShowedAcrossASync)
{
    launch();
    ASSERT_TRUE(waitUntil([&] { return strip() && strip()->header() && strip()->header()->isVisible(); }));
    clickOn(strip()->header());
    ASSERT_TRUE(waitUntil([&] { return strip()->lines().size() == 2 && strip()->lines()[1]->isVisible(); }));
    clickOn(strip()->lines()[1]);
    ASSERT_TRUE(waitUntil([&] { return panel() && panel()->isVisible(); }));
    ASSERT_EQ(panel()->rows().size(), 3);

    // The minimist alert was fixed meanwhile; the poll's next pass asks again.
    alerts = 2;
    const qsizetype before = attentionQueries();
    // First moves past the time in which the last answer is used again. After that each round of
    // the wait adds a minute, until the regular poll comes due and asks anew.
    clock.advance(Attention::reuseSeconds * 1000);
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(60'000);
        return attentionQueries() > before;
    }));
    // The strip has to show the new number before the panel is looked at; otherwise the old rows
    // would only prove that the reply hadn't arrived yet.
    ASSERT_TRUE(waitUntil(
        [&] { return strip()->lines().size() == 2 && strip()->lines()[1]->content().title == "2 security alerts"; }));
    settleChanges();

    // Its line says what the sync found; the open panel, what it opened with,
    // so that no row moves under the pointer.
    ASSERT_TRUE(overlays().dropdown());
    EXPECT_EQ(overlays().dropdown()->id, "sec:mona/app");
    ASSERT_TRUE(panel() && panel()->isVisible());
    EXPECT_EQ(panel()->rows().size(), 3);
    EXPECT_EQ(panel()->subtitle(), "3 open in app");

    // Opened again, it shows the new rows.
    clickOn(strip()->lines()[1]);
    // The first click on the line of an open panel closes it, and the second opens it with the
    // current alerts: one row for lodash and the one that follows the packages.
    EXPECT_FALSE(overlays().dropdown());
    clickOn(strip()->lines()[1]);
    ASSERT_TRUE(waitUntil([&] { return panel() && panel()->isVisible() && panel()->rows().size() == 2; }));
    EXPECT_EQ(panel()->subtitle(), "2 open in app");
    EXPECT_EQ(panel()->rows()[0]->cells()[1].text, "lodash");
}

} // namespace attention_app_ui_test
} // namespace
