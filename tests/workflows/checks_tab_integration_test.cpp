#include "workflows/checks_tab.h"

#include "missioncomposer/mission_composer.h"
#include "support/opening_support.h"
#include "model/overlays.h"
#include "support/test_section_switches.h"
#include "platform/managed_defaults.h"
#include "maker/github_status.h"
#include "support/task_wait.h"
#include "standin/stand_in_gate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
namespace checks_tab_integration_test {

// A check without a run id stands for a commit status, which can't be started again. isActions
// picks the endpoints: true leads to actions/jobs, false to check-runs.
PRCheck failed(const char* name, std::optional<qint64> runID, bool isActions = true)
{
    return {.name = name, .state = PRCheck::State::fail, .runID = runID, .isActions = isActions};
}

// Annotations sit under check-runs for both kinds of check, so an Actions job with run 11 is read
// from here and from jobPath(11).
QString annotationsPath(qint64 run) { return QStringLiteral("/repos/octo/app/check-runs/%1/annotations").arg(run); }
QString jobPath(qint64 run) { return QStringLiteral("/repos/octo/app/actions/jobs/%1").arg(run); }
QString checkRunPath(qint64 run) { return QStringLiteral("/repos/octo/app/check-runs/%1").arg(run); }

// The tab of pull request #5 of octo/app, which "me" may push to, signed in
// against the stand-in; the page's reload only counts.
class ChecksTabTest : public OpeningTest {
protected:
    ChecksTabTest()
    {
        signIn();
        pushable.permissions = GHRepo::Permissions{.admin = false, .push = true};
    }

    static QCoro::Task<> countReload(int* reloads)
    {
        ++*reloads;
        co_return;
    }

    // Builds the tab on first use, so a test that makes its own ChecksTab, with a GitHubStatus
    // among the services, doesn't create this one as well.
    ChecksTab& tab()
    {
        if (!m_tab)
            m_tab = std::make_unique<ChecksTab>(
                ChecksTab::Services{session, model.pullActions(), clock, navigation, model.composer()},
                [this] { return countReload(&reloads); });
        return *m_tab;
    }

    void show(const QList<PRCheck>& checks, const GHRepo& shownRepo, const Conversation& item)
    {
        tab().setPage(shownRepo, item, std::nullopt, checks, true);
    }

    // Answers the three reads a failed Actions check causes: no annotations, a job whose only step
    // failed, and a log with a single error line. The step's name is what later comes back as the
    // failure's step.
    static void routeActionsFailure(qint64 run)
    {
        apiStandIn().route("GET", annotationsPath(run), StandIn::json(200, QJsonArray{}));
        apiStandIn().route("GET", jobPath(run),
            StandIn::json(200,
                QJsonObject{{"id", run}, {"name", "test"},
                    {"steps",
                        QJsonArray{QJsonObject{{"number", 1}, {"name", "Run tests"}, {"conclusion", "failure"}}}}}));
        apiStandIn().route("GET", jobPath(run) + QStringLiteral("/logs"),
            StandInReply{200, {}, "2024-05-01T10:00:00.0000000Z ##[error]boom\n"});
    }

    QString toast() { return model.overlays().toast().value_or(QString()); }

    GHRepo pushable = repo(QStringLiteral("octo/app"));
    Conversation pr = conversation(5);
    int reloads = 0;

private:
    // Declared last so it is destroyed first, while the reload counter and the base fixture still
    // exist.
    std::unique_ptr<ChecksTab> m_tab;
};

TEST_F(ChecksTabTest, TheEmptyTabsLineFollowsActionsTroubleAsTheStatusPageChanges)
{
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    const ManagedDefaults managed;
    TestSectionSwitches switches;
    switches.read = true;
    GitHubStatus status(defaults, managed, switches, clock, GitHubStatus::Source{.root = QUrl(apiStandIn().baseUrl())});
    const auto actions = [](const char* state) {
        return StandIn::json(200,
            QJsonObject{{"incidents", QJsonArray{}},
                {"components", QJsonArray{QJsonObject{{"name", "Actions"}, {"status", state}}}}});
    };
    // Declared after status, whose address it takes, so it goes first when the test ends.
    ChecksTab shown(ChecksTab::Services{session, model.pullActions(), clock, navigation, model.composer(), &status},
        [this] { return countReload(&reloads); });
    QSignalSpy heard(&shown, &ChecksTab::actionsNoteChanged);
    EXPECT_EQ(checksEmptyLine(shown.actionsNote()), "No checks ran on this pull request.");

    apiStandIn().route("GET", QStringLiteral("/api/v2/summary.json"), actions("major_outage"));
    finish(status.fetch());
    EXPECT_GE(heard.size(), 1);
    EXPECT_EQ(checksEmptyLine(shown.actionsNote()),
        "No checks have run yet. GitHub Actions is having an outage right now, so they may start late.");

    // Without this the outage's signal would still be counted, and the count after the recovery
    // could not fail.
    heard.clear();
    apiStandIn().route("GET", QStringLiteral("/api/v2/summary.json"), actions("operational"));
    finish(status.fetch());
    EXPECT_GE(heard.size(), 1);
    EXPECT_EQ(checksEmptyLine(shown.actionsNote()), "No checks ran on this pull request.");
}

TEST_F(ChecksTabTest, ReRunsAndTheFixItRowNeedAnOpenPullRequestAndPushRights)
{
    GHRepo readOnly = pushable;
    readOnly.permissions->push = false;
    GHRepo unknown = pushable;
    unknown.permissions.reset();
    const Conversation closed = conversation(5, QStringLiteral("closed"));
    // Two of these three can be started again: a and b have a run, status has none although its
    // isActions is true. That is the 2 in the first case.
    const QList<PRCheck> checks{failed("a", 1), failed("status", std::nullopt), failed("b", 2, false)};
    const struct {
        const char* name;
        GHRepo repo;
        Conversation item;
        qsizetype rerunnable;
    } cases[] = {
        {"open, may push", pushable, pr, 2},
        {"closed", pushable, closed, 0},
        {"no push", readOnly, pr, 0},
        {"no permissions", unknown, pr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(checks, c.repo, c.item);
        EXPECT_EQ(tab().rerunnableFailures().size(), c.rerunnable);
        EXPECT_FALSE(tab().canRerun(checks[1])) << "a commit status has no run to start again";
        EXPECT_EQ(tab().offersFixIt(), c.rerunnable > 0);
    }
    EXPECT_EQ(rerunAllLabel(2), QStringLiteral("↻ re-run 2 failed"));

    // The loop ended on the repository without permissions, where no fix-it is offered anyway.
    // Only on an allowed page do the switches make the difference.
    show(checks, pushable, pr);
    navigation.setSectionSwitches(&switches); // not read yet: missions are held back
    EXPECT_FALSE(tab().offersFixIt());
    EXPECT_EQ(tab().rerunnableFailures().size(), 2) << "re-runs don't depend on missions";
    navigation.setSectionSwitches(nullptr);
}

TEST_F(ChecksTabTest, ReRunsGoOneAtATimeAndOneAcceptedReloadsThePageAfterThreeSeconds)
{
    // Holds back the answer to the first POST, which gives the test a moment in which a second one
    // sent too early would be seen.
    StandInGate firstAnswer;
    apiStandIn()
        .route("POST", jobPath(1) + QStringLiteral("/rerun"), StandIn::errorReply(403, QStringLiteral("Forbidden")))
        .holdUntil(firstAnswer);
    apiStandIn().route("POST", checkRunPath(2) + QStringLiteral("/rerequest"), StandIn::json(201, QJsonObject{}));
    const QList<PRCheck> checks{failed("a", 1), failed("b", 2, false)};
    show(checks, pushable, pr);
    apiStandIn().clearRequests();
    // Setting the page also starts GETs for the failed checks' details; only the POSTs belong to
    // the order checked here.
    const auto posts = [&] { return requestLines().filter(QRegularExpression("^POST ")); };

    tab().rerunAll();
    EXPECT_EQ(tab().rerunning(), (QSet<QString>{"a", "b"}));
    ASSERT_TRUE(waitUntil([&] { return !posts().isEmpty(); }));
    settle();
    EXPECT_EQ(posts(), QStringList({"POST " + jobPath(1) + "/rerun"})) << "the second waits for the first answer";
    firstAnswer.open();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("Re-running b"); }));
    EXPECT_EQ(posts(), QStringList({"POST " + jobPath(1) + "/rerun", "POST " + checkRunPath(2) + "/rerequest"}));
    // 2999 ms is one short of the delay and the next step makes it 3000. One accepted re-run is
    // enough to start that delay, even though the other was refused.
    clock.advance(2999);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(tab().rerunning().size(), 2) << "still re-running until the page has reloaded";
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return tab().rerunning().isEmpty(); }));
    EXPECT_EQ(reloads, 1);
}

TEST_F(ChecksTabTest, ReRunsThatAreAllRefusedNeitherWaitNorReload)
{
    apiStandIn().route(
        "POST", jobPath(1) + QStringLiteral("/rerun"), StandIn::errorReply(403, QStringLiteral("Forbidden")));
    show({failed("a", 1)}, pushable, pr);
    tab().rerun({failed("a", 1)});
    ASSERT_TRUE(waitUntil([&] { return tab().rerunning().isEmpty(); }));
    EXPECT_EQ(toast(), QStringLiteral("You can't re-run checks in octo/app."));
    // Far past the three-second delay, so a reload that was wrongly scheduled would have run by
    // now.
    clock.advance(10000);
    settle();
    EXPECT_EQ(reloads, 0);
}

TEST_F(ChecksTabTest, DetailsAreReadOncePerFailedCheckOneCheckAtATime)
{
    routeActionsFailure(11);
    apiStandIn().route("GET", annotationsPath(12), StandIn::json(200, QJsonArray{}));
    apiStandIn().route("GET", checkRunPath(12), StandIn::json(200, R"({"output": {"summary": "3 files"}})"));
    routeActionsFailure(13);
    QList<PRCheck> checks{failed("build", 11), failed("status", std::nullopt), failed("lint", 12, false),
        PRCheck{.name = "test", .state = PRCheck::State::pass, .runID = 13, .isActions = true}};
    show(checks, pushable, pr);
    // Two of four: status has no run to read and test has not failed.
    ASSERT_TRUE(waitUntil([&] { return tab().failures().size() == 2; }));
    settle();
    // The exact order shows the queue: the three reads for build end before the two for lint
    // begin. A check outside Actions takes its summary from the check run and asks for no log.
    EXPECT_EQ(requestLines(),
        QStringList({"GET " + annotationsPath(11), "GET " + jobPath(11), "GET " + jobPath(11) + "/logs",
            "GET " + annotationsPath(12), "GET " + checkRunPath(12)}));
    EXPECT_EQ(tab().failures().value("build").step, QStringLiteral("Run tests"));
    EXPECT_EQ(tab().failures().value("lint").summary, QStringLiteral("3 files"));
    EXPECT_FALSE(tab().failures().contains("status"));

    // A reload where another check failed reads that one alone; the ones
    // already read keep their details.
    apiStandIn().clearRequests();
    // Index 3 is test with run 13, so three failures are known afterwards but only its three reads
    // go out.
    checks[3].state = PRCheck::State::fail;
    show(checks, pushable, pr);
    ASSERT_TRUE(waitUntil([&] { return tab().failures().size() == 3; }));
    settle();
    EXPECT_EQ(requestLines(),
        QStringList({"GET " + annotationsPath(13), "GET " + jobPath(13), "GET " + jobPath(13) + "/logs"}));
}

TEST_F(ChecksTabTest, UnfoldedChecksKeepTheirDetailAcrossReloadsWhileInTheBox)
{
    apiStandIn().route(
        "GET", jobPath(21), StandIn::json(200, QJsonObject{{"id", 21}, {"name", "test"}, {"status", "completed"}}));
    PRCheck passed{.name = "test", .state = PRCheck::State::pass, .runID = 21, .isActions = true};
    const PRCheck status{.name = "ci/status", .state = PRCheck::State::pass};
    show({passed, status}, pushable, pr);
    tab().toggleOpen(status);
    EXPECT_TRUE(tab().open().isEmpty()) << "a commit status has nothing to unfold";
    tab().toggleOpen(passed);
    CheckDetail* detail = tab().detail("test");
    ASSERT_NE(detail, nullptr);

    // A new title stands for a reload with fresh data. The detail is looked up by the check's
    // name, and the same pointer shows that it was kept and not built again.
    passed.title = QStringLiteral("212 passed");
    show({passed, status}, pushable, pr);
    EXPECT_EQ(tab().detail("test"), detail);

    // Failed now: the row leaves the box for a card, and its detail goes.
    passed.state = PRCheck::State::fail;
    show({passed, status}, pushable, pr);
    EXPECT_EQ(tab().detail("test"), nullptr);
    // The name stays in the open set even though the detail is gone, so one more toggle closes it
    // and doesn't open it anew.
    EXPECT_TRUE(tab().open().contains("test"));
    tab().toggleOpen(passed);
    EXPECT_TRUE(tab().open().isEmpty());
}

TEST_F(ChecksTabTest, FixItHandsTheComposerTheBriefWithThePullRequestAsTarget)
{
    routeActionsFailure(11);
    GHPull pull;
    pull.number = 5;
    pull.head.ref = QStringLiteral("fix-cache");
    pull.head.repo = GHPull::Ref::Repo{.fullName = QStringLiteral("octo/app")};
    // The head repository equals the page's repository, which lets the fix work on the branch
    // fix-cache itself.
    tab().setPage(pushable, pr, pull, {failed("build", 11)}, true);
    ASSERT_TRUE(waitUntil([&] { return tab().failures().contains("build"); }));
    EXPECT_TRUE(tab().sameRepo());
    tab().fixIt(failed("build", 11));
    MissionComposer& composer = model.composer();
    ASSERT_TRUE(composer.target());
    EXPECT_EQ(composer.target()->target.branch, QStringLiteral("fix-cache"));
    EXPECT_EQ(composer.quotes(), std::nullopt) << "me's own pull request";
    EXPECT_TRUE(composer.draft().value_or(QString()).startsWith(
        QStringLiteral("Fix the failing check \"build\" on pull request #5")));
}

}
}
