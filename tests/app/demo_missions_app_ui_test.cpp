/*
 * Runs missions through the whole application with the demo's own shell, gh and agent, and checks
 * what comes out of them. The fixture prepares the environment and the GitHub routes, start()
 * waits until agents and saved missions are known, and startFromSheet() then yields the mission
 * that openPage() and the tests follow. One test takes a mission from the sheet to a pushed branch
 * and a pull request, one has a plan reviewed and then carried out, and one checks where the
 * keyboard goes. The agent works in processes of its own, so each stage is polled for with
 * waitUntil.
 */
#include "support/app_shell_fixture.h"

#include "agents/mission.h"
#include "app/main_view.h"
#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "missions/mission_page_texts.h"
#include "model/app_section.h"
#include "model/confirm_request.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "process/shell_env.h"
#include "support/ui_snapshot.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/styled_button.h"
#include "ui/missions/composer_field.h"
#include "ui/missions/composer_sheet_rows.h"
#include "ui/missions/mission_view.h"
#include "ui/missions/missions_screen.h"
#include "ui/missions/plan_review_card.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_missions_app_ui_test {

// The repository's full name, used for the permission record and in the expected pull request
// address. The routes spell it out, so a change here has to be made there too.
const QString tidewater = QStringLiteral("juniper-hale/tidewater");

// The demo's programs in the source tree.
QString demoBin() { return QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../standin/bin")); }

// The whole application as the demo runs it for its missions: the demo's
// login shell, gh and agent first on PATH (its gh clones the demo's made-up
// tidewater from a local origin, its agent replays recorded sessions), with
// GitHub played by the test's stand-in for juniper-hale, who may push to
// tidewater and whose pull requests open as #24.
class DemoMissionsAppTest : public AppShellTest {
protected:
    // Everything here has to happen before makeApp(), because the application reads its
    // environment, settings and saved missions as it starts.
    DemoMissionsAppTest()
    {
        // The fakes' ends put PATH and SHELL back.
        qputenv("PATH", QFile::encodeName(demoBin()) + ':' + qgetenv("PATH"));
        qputenv("SHELL", QFile::encodeName(demoBin() + QStringLiteral("/login-shell")));
        // No pause between the agent's recorded steps, to keep the tests quick. The first test
        // raises it before it starts the application.
        qputenv("QUILLMORE_DEMO_AGENT_PAUSE", "0");
        // The shell environment is shared by the whole process. Without this, values remembered
        // before PATH and SHELL were changed could still be used.
        ShellEnv::shared().forgetForTesting();
        ghPath = demoBin() + QStringLiteral("/gh");
        // Settings outlive a single test in the shared store, so choices an earlier one may have
        // left are removed. The last key belongs to this one repository and carries its name.
        for (const char* key : {"missionsInOnePlace", "missionPanel", "missionAgent", "DisableMissions",
                 "missionPlanFirst.juniper-hale/tidewater"})
            Defaults::shared().remove(QString::fromLatin1(key));
        // Missions saved by an earlier test would be restored at the start. startFromSheet() takes
        // the first mission in the list as its own, so the list has to begin empty.
        QDir support(AppFolders::applicationSupportPath());
        for (const QString& name : support.entryList({QStringLiteral("missions*.json")}, QDir::Files))
            support.remove(name);

        QJsonObject repo = Records::repoJson(tidewater, 7, QStringLiteral("2026-01-10T00:00:00Z"));
        repo.insert(QStringLiteral("permissions"), QJsonObject{{QStringLiteral("push"), true}});
        apiStandIn().route(
            "GET", QStringLiteral("/user"), StandIn::json(200, Records::userJson(QStringLiteral("juniper-hale"))));
        apiStandIn().route("GET", QStringLiteral("/user/repos"), StandIn::json(200, QJsonArray{repo}));
        apiStandIn().route(
            "GET", QStringLiteral("/repos/juniper-hale/tidewater/issues"), StandIn::json(200, QJsonArray{}));
        QJsonObject pull =
            Records::issueJson(24, QStringLiteral("open"), QStringLiteral("2026-01-10T00:00:00Z"), tidewater, true);
        pull.insert(QStringLiteral("html_url"), QStringLiteral("https://github.com/juniper-hale/tidewater/pull/24"));
        apiStandIn().route("POST", QStringLiteral("/repos/juniper-hale/tidewater/pulls"), StandIn::json(201, pull));
    }
    // Only the pause is undone here, so a value set by one test does not reach tests outside this
    // fixture.
    ~DemoMissionsAppTest() override { qunsetenv("QUILLMORE_DEMO_AGENT_PAUSE"); }

    void start()
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        activate();
        // Four things load independently: the main view, the conversations, the agents and the
        // saved missions. A mission started before the agents are known would have nothing to run
        // it, and the check after this wait needs a first agent to look at.
        ASSERT_TRUE(waitUntil([&] {
            return window().mainView() && model().repositories().conversationsLoaded()
                && !model().missions().agents().isEmpty() && model().missions().restored();
        }));
        EXPECT_EQ(model().missions().agents().first().id, QStringLiteral("claude")) << "the demo's agent, found";
    }

    AppModel& model() { return app->model(); }

    // A click on a widget once it shows.
    void click(const QWidget* widget)
    {
        // A failed assertion leaves this helper but not the calling test, which carries on to its
        // own checks.
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(waitUntil([&] { return widget->isVisible(); }));
        clickOn(widget);
    }

    template <class View>
    View* shown()
    {
        // Polls until a visible widget of the type exists. The loop does not stop at the first, so
        // with several visible the last one found is returned. The wait's result is dropped and a
        // timeout gives null, which callers have to check.
        View* found = nullptr;
        waitUntil([&] {
            for (View* each : window().findChildren<View*>()) {
                if (each->isVisible())
                    found = each;
            }
            return found != nullptr;
        });
        return found;
    }

    // Ctrl+J, the brief typed into the sheet (plan first ticked when asked),
    // Ctrl+Return; the mission it started.
    Mission* startFromSheet(const QString& brief, bool planFirst)
    {
        // Since this returns a value it cannot use the ASSERT macros, which need a void function.
        // Failures are recorded with EXPECT and null is returned, for the test to stop on.
        press(Qt::Key_J, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return model().composer().showSheet(); }));
        auto* field = shown<ComposerField>();
        EXPECT_NE(field, nullptr);
        if (!field)
            return nullptr;
        // The switch is ticked before the brief is typed, and the click afterwards returns to the
        // text field.
        if (planFirst) {
            auto* rows = shown<ComposerSheetRows>();
            EXPECT_NE(rows, nullptr);
            if (rows)
                click(rows->planSwitch());
            click(field);
        }
        QTest::keyClicks(field, brief);
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        // The list was empty at the start, so its first entry is the mission this sheet has just
        // started.
        EXPECT_TRUE(waitUntil([&] { return !model().missions().missions().isEmpty(); }));
        return model().missions().missions().isEmpty() ? nullptr : model().missions().missions().first();
    }

    // The mission's page on the Missions screen, its row clicked when another shows.
    MissionView* openPage(Mission* mission)
    {
        // Tabs are found by object name, "tab." followed by the section's raw value.
        click(window().findChild<QAbstractButton*>(QStringLiteral("tab.") + rawValue(AppSection::missions)));
        auto* screen = shown<MissionsScreen>();
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        // A row that is already on is left alone. Rows are drawn inside the list and are not
        // widgets of their own, so the click is mapped from the viewport to the window.
        for (const MissionsScreen::ShownRow& row : screen->rows()) {
            if (row.mission == mission && !row.on)
                QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {},
                    screen->list()->viewport()->mapTo(&window(), row.frame.center()));
        }
        // Looked up anew on each poll, because the screen may still show another mission's page,
        // or none, right after the click.
        MissionView* page = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            page = shown<MissionView>();
            return page && page->mission() == mission;
        }));
        return page;
    }

    // The log's texts without their other data. Calling contains() on the result matches a whole
    // line, while filter() matches part of one.
    static QStringList logOf(const Mission& mission)
    {
        QStringList texts;
        for (const Mission::Line& line : mission.log())
            texts.append(line.text);
        return texts;
    }

    // Covers every status but preparing and running, so a mission that went wrong counts as ended
    // too. Tests that need success check for done separately, and a finished planning run also
    // satisfies this.
    static bool ended(const Mission& mission)
    {
        return !mission.status().is(Mission::Status::Kind::preparing)
            && !mission.status().is(Mission::Status::Kind::running);
    }
};

// Follows one mission from the brief to the pull request. The longer pause leaves time to open the
// page while the agent is still running, and the fixture's destructor removes it again.
TEST_F(DemoMissionsAppTest, AMissionFromTheSheetRunsToItsEndWithStepsADiffAndACostAndOpensAPullRequest)
{
    // Slow enough to be seen at work.
    qputenv("QUILLMORE_DEMO_AGENT_PAUSE", "0.3");
    start();
    Mission* mission = startFromSheet(QStringLiteral("Make the build skip pages that failed to load"), false);
    ASSERT_NE(mission, nullptr);
    // Waits for a first step besides the running status, so the page has something to show in the
    // snapshot. The limit is a minute because a real clone and a separate agent process come
    // first.
    ASSERT_TRUE(waitUntil(
        [&] {
            return mission->status().is(Mission::Status::Kind::running)
                && logOf(*mission).contains(QStringLiteral("read src/build.js"));
        },
        60000))
        << logOf(*mission).join(u'\n').toStdString();
    MissionView* page = openPage(mission);
    ASSERT_NE(page, nullptr);
    saveSnapshot(window(), QStringLiteral("demo"), QStringLiteral("mission-running"));

    ASSERT_TRUE(waitUntil([&] { return ended(*mission); }, 60000));
    const QStringList log = logOf(*mission);
    EXPECT_TRUE(mission->status().is(Mission::Status::Kind::done)) << log.join(u'\n').toStdString();
    // Whole lines are expected here, so a change in the wording of the log or in the recorded
    // session shows up as a missing line.
    for (const QString& line :
        {QStringLiteral("working copy ready on ") + mission->branch(), QStringLiteral("read src/build.js"),
            QStringLiteral("glob test/**/*.js"), QStringLiteral("bash npm run lint -- --fix"),
            QStringLiteral("cost $0.07"), QStringLiteral("finished \u00B7 2 files changed")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << " in\n" << log.join(u'\n').toStdString();
    // Exactly one line may ask for approval. A second one would mean that another step was held
    // back too.
    EXPECT_TRUE(log.filter(QStringLiteral("requires approval")).size() == 1)
        << "the linter waits for the person's word";
    EXPECT_EQ(
        mission->changedFiles(), (QStringList{QStringLiteral("src/build.js"), QStringLiteral("test/build.test.js")}));
    // The cost is a floating-point number, so it is compared within a tiny tolerance.
    EXPECT_NEAR(mission->cost(), 0.07, 1e-9);
    ASSERT_TRUE(waitUntil([&] { return !page->diffStat().isEmpty(); })) << "the page shows the changes";
    saveSnapshot(window(), QStringLiteral("demo"), QStringLiteral("mission-finished"));

    // Pushed to the demo's origin, then the pull request opened through the demo's gh.
    QAbstractButton* push = nullptr;
    // The button is recognised by its label, taken from the same function the application uses, so
    // a change of wording does not break the search.
    ASSERT_TRUE(waitUntil([&] {
        for (auto* button : page->findChildren<StyledButton*>()) {
            if (button->isVisible() && button->text() == MissionPageTexts::pushLabel(*mission, false))
                push = button;
        }
        return push != nullptr;
    }));
    click(push);
    ASSERT_TRUE(waitUntil([&] { return model().overlays().confirm() != nullptr; }));
    // The confirmation is answered in code and not by a click. The action runs first, since
    // clearing the request beforehand would leave nothing to call.
    model().overlays().confirm()->action();
    model().overlays().setConfirm(nullptr);
    // Also ends on a log line with "failed", so a push that goes wrong is reported with its log at
    // once and not after a full minute.
    ASSERT_TRUE(waitUntil(
        [&] { return mission->prURL().has_value() || logOf(*mission).filter(QStringLiteral("failed")).size() > 0; },
        60000));
    EXPECT_EQ(mission->prURL(), QStringLiteral("https://github.com/juniper-hale/tidewater/pull/24"))
        << logOf(*mission).join(u'\n').toStdString();
    QList<RecordedRequest> opened = apiStandIn().requestsTo(QStringLiteral("/repos/juniper-hale/tidewater/pulls"));
    // The same path can be read as well as posted to, so requests other than POST are dropped
    // before counting.
    opened.removeIf([](const RecordedRequest& request) { return request.method != "POST"; });
    ASSERT_EQ(opened.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(opened.first().body).object();
    EXPECT_EQ(sent.value("head").toString(), mission->branch());
    EXPECT_EQ(sent.value("base").toString(), QStringLiteral("main"));
    QProcess origin;
    origin.start(QStringLiteral("git"),
        {QStringLiteral("--git-dir=") + qEnvironmentVariable("XDG_DATA_HOME")
                + QStringLiteral("/quillmore-demo-origins/juniper-hale/tidewater.git"),
            QStringLiteral("diff"), QStringLiteral("--stat"), QStringLiteral("main...") + mission->branch()});
    ASSERT_TRUE(origin.waitForFinished(30000));
    const QString pushed = QString::fromUtf8(origin.readAllStandardOutput());
    EXPECT_TRUE(
        pushed.contains(QStringLiteral("src/build.js")) && pushed.contains(QStringLiteral("test/build.test.js")))
        << pushed.toStdString();
    saveSnapshot(window(), QStringLiteral("demo"), QStringLiteral("mission-pull-request"));
}

// The mission ends twice: once when the plan is ready and again when the work is done. Between the
// two, the test checks that planning left the files alone and then starts the work from the review
// card.
TEST_F(DemoMissionsAppTest, APlanFirstMissionsPlanIsReviewedOnItsPageAndRun)
{
    start();
    Mission* mission = startFromSheet(QStringLiteral("Make the build skip pages that failed to load"), true);
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(waitUntil([&] { return ended(*mission); }, 60000));
    ASSERT_TRUE(mission->plan().has_value()) << logOf(*mission).join(u'\n').toStdString();
    EXPECT_TRUE(mission->plan()->startsWith(QStringLiteral("1. **src/build.js**"))) << mission->plan()->toStdString();
    EXPECT_TRUE(mission->changedFiles().isEmpty()) << "planning changes nothing";
    EXPECT_TRUE(logOf(*mission).contains(QStringLiteral("plan ready")));

    MissionView* page = openPage(mission);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->planReview() && page->planReview()->isVisible(); }));
    saveSnapshot(window(), QStringLiteral("demo"), QStringLiteral("mission-plan-review"));
    click(page->planReview()->runButton());
    // The planning run has already ended, so ended() alone could be true straight after the click.
    // Requiring that planning is over makes this wait for the second run.
    ASSERT_TRUE(waitUntil([&] { return !mission->planning() && ended(*mission); }, 60000));
    EXPECT_TRUE(mission->status().is(Mission::Status::Kind::done)) << logOf(*mission).join(u'\n').toStdString();
    // Running the plan is sent as one follow-up message to the mission, not as a new mission.
    EXPECT_EQ(mission->followUps(), QStringList{QStringLiteral("Go ahead with the plan.")})
        << "the same session goes on";
    EXPECT_EQ(
        mission->changedFiles(), (QStringList{QStringLiteral("src/build.js"), QStringLiteral("test/build.test.js")}));
    // The total covers both runs. The work costs 0.07, as the log line below shows, which leaves
    // 0.03 for the plan.
    EXPECT_NEAR(mission->cost(), 0.10, 1e-9) << "the plan's and the work's";
    EXPECT_TRUE(logOf(*mission).contains(QStringLiteral("cost $0.07 \u00B7 $0.10 in all")))
        << logOf(*mission).join(u'\n').toStdString();

    click(window().findChild<QAbstractButton*>(QStringLiteral("tab.") + rawValue(AppSection::missions)));
    saveSnapshot(window(), QStringLiteral("demo"), QStringLiteral("missions-screen"));
}

TEST_F(DemoMissionsAppTest, AMissionSentOnTheMissionsScreenShowsItsPageWhichTakesTheKeyboard)
{
    start();
    // The Missions screen is already open when the sheet is used, unlike in the other tests, which
    // reach the page through openPage().
    press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(navigation().section(), AppSection::missions);
    Mission* mission = startFromSheet(QStringLiteral("Make the build skip pages that failed to load"), false);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(model().missions().selectedMission(), mission->id());
    auto* screen = shown<MissionsScreen>();
    ASSERT_NE(screen, nullptr);
    // Declared outside the wait so that the failure message can name the widget that had the focus
    // last.
    const QWidget* focus = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        focus = QApplication::focusWidget();
        // The pane may hold something other than a mission's page, in which case the cast gives
        // null and the poll goes on. The focus has to be on a widget inside the page, as
        // isAncestorOf() is false for the page itself.
        const auto* page = qobject_cast<MissionView*>(screen->paneWidget());
        return page && page->mission() == mission && focus && page->isAncestorOf(focus);
    })) << "the keyboard is on "
        << (focus ? qPrintable(focus->objectName()) : "nothing") << " "
        << (focus ? focus->metaObject()->className() : "");
    // Lets the mission finish, so the test does not end while its agent is still at work.
    ASSERT_TRUE(waitUntil([&] { return ended(*mission); }, 60000));
}

} // namespace demo_missions_app_ui_test
} // namespace
