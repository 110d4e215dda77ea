/*
 * Presses the buttons of a mission's thread against a whole AppModel and checks what follows: a
 * question, a refusal or the act itself. A mission is added to the model's list, its state is
 * forced through MissionAccess, and verbs().run is called with the action. The outcome is then
 * read from the model: its confirm card, toast, composer, navigation and mission list. These live
 * as long as the fixture, so loops over cases clear the card, the toast and the continued mission
 * before each press.
 */
#include "missionpage/mission_thread_verbs.h"

#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "support/missions_support.h"
#include "model/confirm_request.h"
#include "support/fresh_stored_state.h"
#include "support/test_section_switches.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/task_wait.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_thread_verbs_test {

using Status = Mission::Status;
using Kind = Mission::Status::Kind;
using A = MissionThreadTexts::Action::Kind;

class MissionThreadVerbsTest : public ::testing::Test {
protected:
    MissionThreadVerbsTest()
    {
        // The file is cleared before load() so that missions left by another test aren't read in,
        // and the cap is removed so that a stored one can't refuse a run.
        missions_support::clearMissionsFile();
        Defaults::shared().remove(QStringLiteral("missionCap"));
        model.repositories().setRepos({Records::repo(QStringLiteral("octo/site"))});
        finish(model.missions().load());
    }
    ~MissionThreadVerbsTest() override
    {
        Defaults::shared().remove(QStringLiteral("missionCap"));
        missions_support::clearMissionsFile();
    }

    // Built anew for each press, so whatever a press leaves behind has to be found in the model.
    MissionThreadVerbs verbs()
    {
        return MissionThreadVerbs({model.missions(), model.composer(), model.navigation(), model.overlays(),
            model.featureGate(), model.opener()});
    }
    // The mission belongs to the model's list, so the pointer must not be followed once the
    // mission has been deleted.
    Mission* mission(Kind status)
    {
        Mission* added = missions_support::addMissionTo(model, QStringLiteral("Fix the login page"));
        MissionAccess(added).setStatus(Status::of(status));
        return added;
    }
    // Serves two purposes: its plan can be run, and as an ended mission with a working copy it can
    // also be continued.
    Mission* planReady()
    {
        Mission* added = mission(Kind::done);
        MissionAccess(added).setWorktree(QStringLiteral("/nowhere/wt"));
        MissionAccess(added).setPlanning(true);
        MissionAccess(added).setPlan(QStringLiteral("1. Do it"));
        return added;
    }
    // Compares pointers without following them, so it can be asked about a mission that was just
    // deleted.
    bool listed(const Mission* wanted) { return model.missions().missions().contains(wanted); }
    QString toast() { return model.overlays().toast().value_or(QString()); }

    // The order of these members matters: the model takes the clock's address, so the clock must
    // be built before it and destroyed after it.
    FreshStoredState fresh;
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_F(MissionThreadVerbsTest, DeletingAsksWithTheEnginesWordsWheneverWorkWouldBeLost)
{
    const QString pr = QStringLiteral("https://github.com/octo/site/pull/9");
    // The question depends on uncommitted work in a working copy, not on the status. Without a
    // pull request the warning counts the files and the message names the branch that goes too.
    // With one, the warning only says the latest changes may be missing. In the last row files are
    // listed but there is no working copy, so nothing is asked.
    struct Case {
        const char* what;
        bool worktree;
        QStringList files;
        std::optional<QString> prURL;
        Kind status;
        bool uncommitted;
        std::optional<QString> warning; // none: deleted at once
        QString message;
    } cases[] = {
        {"two files only here", true, {"a.txt", "b.txt"}, std::nullopt, Kind::done, true,
            QStringLiteral("2 changed files aren't on GitHub"),
            QStringLiteral("Deletes its working copy and the mission/slug-0000 branch on this computer.")},
        {"one file only here", true, {"a.txt"}, std::nullopt, Kind::stopped, true,
            QStringLiteral("1 changed file isn't on GitHub"),
            QStringLiteral("Deletes its working copy and the mission/slug-0000 branch on this computer.")},
        {"changes made after the pull request", true, {"a.txt"}, pr, Kind::done, true,
            QStringLiteral("its latest changes may not be on GitHub"),
            QStringLiteral("Deletes its working copy on this computer. Its pull request stays on GitHub.")},
        {"pushed, then changed again", true, {"a.txt"}, pr, Kind::published, true,
            QStringLiteral("its latest changes may not be on GitHub"),
            QStringLiteral("Deletes its working copy on this computer. Its pull request stays on GitHub.")},
        {"everything in the pull request", true, {"a.txt"}, pr, Kind::published, false, std::nullopt, {}},
        {"no changes", true, {}, std::nullopt, Kind::done, false, std::nullopt, {}},
        {"no working copy left", false, {"a.txt"}, std::nullopt, Kind::failed, false, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.overlays().setConfirm(nullptr);
        Mission* doomed = mission(c.status);
        const MissionAccess access(doomed);
        if (c.worktree)
            access.setWorktree(QStringLiteral("/nowhere/wt"));
        access.setChangedFiles(c.files);
        access.setPrURL(c.prURL);
        access.setUncommitted(c.uncommitted);

        verbs().run(A::remove, doomed);
        // Holding a shared pointer keeps the card alive after it is taken off the overlays below,
        // so its action can still be called.
        const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
        if (!c.warning) {
            EXPECT_FALSE(card);
            EXPECT_FALSE(listed(doomed)) << "nothing to lose: deleted at once";
            continue;
        }
        ASSERT_TRUE(card);
        EXPECT_TRUE(listed(doomed)) << "nothing happens before the person confirms";
        EXPECT_EQ(card->title, QStringLiteral("Delete this mission?"));
        EXPECT_EQ(card->warning, c.warning);
        EXPECT_EQ(card->message, c.message);
        EXPECT_EQ(card->confirm, QStringLiteral("delete"));
        EXPECT_TRUE(card->destructive);
        EXPECT_EQ(card->anchor, QStringLiteral("delete-") + doomed->id().toString(QUuid::WithoutBraces).toUpper());
        model.overlays().setConfirm(nullptr);
        card->action();
        EXPECT_FALSE(listed(doomed)) << "confirmed: deleted";
    }
}

TEST_F(MissionThreadVerbsTest, EveryEntryThatContinuesOrSteersPassesTheSectionGateThenTheMissionsSwitch)
{
    // The model is given pointers to these locals and outlives them, since it belongs to the
    // fixture. That is why both switches are set back to null at the end of the test.
    TestSectionSwitches comingSoon;
    comingSoon.read = true;
    comingSoon.off = {QStringLiteral("soon-missions")};
    TestSectionSwitches missionsOff;
    missionsOff.read = true;
    missionsOff.off = {QStringLiteral("missions")};
    // A spent cap makes the plan's run answer at once with its toast, so the
    // test sees that the engine was reached without running an agent.
    Defaults::shared().set(QStringLiteral("missionCap"), 1);
    const QString capToast =
        QStringLiteral("This mission has spent $1.00 of its $1 cap. Raise it in Settings › Missions.");
    // When reached is true, toast is left empty and the expected toast is the cap's instead.
    // Seeing that one proves the press got past both gates.
    struct Case {
        const char* what;
        const TestSectionSwitches* sections;
        const TestSectionSwitches* features;
        QString toast;
        bool reached;
    } gates[] = {
        {"open", nullptr, nullptr, {}, true},
        {"coming soon", &comingSoon, nullptr, QStringLiteral("Missions are coming soon."), false},
        {"switched off", nullptr, &missionsOff,
            QStringLiteral("Running missions is turned off for now, while we fix a problem."), false},
        {"both: the section speaks first", &comingSoon, &missionsOff, QStringLiteral("Missions are coming soon."),
            false},
    };
    for (const Case& c : gates) {
        SCOPED_TRACE(c.what);
        model.navigation().setSectionSwitches(c.sections);
        model.featureGate().setSwitches(c.features);
        model.navigation().setOnePlaceSetting(false);

        Mission* plan = planReady();
        // A cost of 1 against a cap of 1 already counts as spent; it needn't be higher.
        MissionAccess(plan).setCost(1);
        model.overlays().dismissToast();
        verbs().run(A::runPlan, plan);
        EXPECT_EQ(toast(), c.reached ? capToast : c.toast) << "run the plan";

        for (const A kind : {A::message, A::continueMission}) {
            // The two verbs need different missions: a message goes to a running one, while
            // continuing needs an ended one with a working copy.
            Mission* target = kind == A::message ? mission(Kind::running) : planReady();
            model.composer().setContinuing(std::nullopt);
            model.overlays().dismissToast();
            verbs().run(kind, target);
            // continuing() is an optional, and an empty one equals no id. A refused press
            // therefore compares as false, which is what reached holds for it.
            EXPECT_EQ(model.composer().continuing() == target->id(), c.reached);
            if (!c.reached) {
                EXPECT_EQ(toast(), c.toast);
            }
        }
    }
    model.navigation().setSectionSwitches(nullptr);
    model.featureGate().setSwitches(nullptr);
}

TEST_F(MissionThreadVerbsTest, StoppingAndOpeningPassNoGate)
{
    TestSectionSwitches missionsOff;
    missionsOff.read = true;
    missionsOff.off = {QStringLiteral("missions")};
    model.featureGate().setSwitches(&missionsOff);
    // The status is checked right after the call with nothing awaited, so stopping a mission that
    // is still preparing has to take effect at once.
    Mission* preparing = mission(Kind::preparing);
    verbs().run(A::stop, preparing);
    EXPECT_TRUE(preparing->status().is(Kind::stopped)) << "a stop always goes through";

    // The welcome page is put up first, so the check below proves that opening a mission takes it
    // down. The missions switch is still off here, and the mission opened is the one just stopped.
    model.navigation().setShowWelcome(true);
    verbs().run(A::open, preparing);
    EXPECT_EQ(model.missions().selectedMission(), preparing->id());
    EXPECT_EQ(model.navigation().section(), AppSection::missions);
    EXPECT_FALSE(model.navigation().showWelcome());
    model.featureGate().setSwitches(nullptr);
}

} // namespace mission_thread_verbs_test
} // namespace
