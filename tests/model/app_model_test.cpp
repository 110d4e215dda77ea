/*
 * Checks the model's own properties: their first values, when setters notify, what they store in
 * the shared defaults, and which writes clear other state. Most tests write through a setter and
 * then read the getter, a QSignalSpy or the defaults. Several setters do work even when the value
 * is unchanged, such as storing again, ending a visit or asking for stack bases, so an early
 * return on equality would break them. A parameterized suite opens one overlay at a time and
 * checks whether it counts as showing.
 */
#include "fresh_stored_state.h"
#include "manual_clock.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "support/case_name.h"
#include "support/records.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Equal numbers give equal conversations. The tests on selection and threads depend on that to
// write the same value twice.
Conversation conversation(qint64 number)
{
    Conversation c = Records::issue(QStringLiteral("octo/app"), number);
    c.title = QStringLiteral("Fix the thing");
    return c;
}

class AppModelTest : public ::testing::Test {
protected:
    // The same shared store the model writes to, so a test can read or remove a key behind the
    // model's back.
    static Defaults& defaults() { return Defaults::shared(); }

    FreshStoredState fresh; // before the model, which reads the stored values
    ManualClock clock;
    // Declared after the clock because it keeps a pointer to it; members are destroyed in reverse
    // order, so the clock outlives the model. The empty showcase list leaves showcase mode off, as
    // FirstValues checks.
    AppModel model {AppModel::Setup {.clock = &clock, .showcase = QStringList {}}};

    // Starts a visit, the state that several setters below end or keep.
    void visit() { model.setVisiting(conversation(7)); }
};

TEST_F(AppModelTest, FirstValues)
{
    EXPECT_EQ(model.phase(), AppModel::Phase::of(AppModel::Phase::Kind::starting));
    EXPECT_EQ(model.section(), AppSection::inbox);
    EXPECT_EQ(model.missionTab(), MissionTab::waiting);
    EXPECT_EQ(model.missionsPane(), MissionsPane::missions);
    EXPECT_EQ(model.settingsPane(), QStringLiteral("general"));
    EXPECT_EQ(model.agentID(), QStringLiteral("claude"));
    EXPECT_TRUE(model.showListPanel());
    EXPECT_TRUE(model.showMissionPanel());
    EXPECT_TRUE(model.onePlaceSetting());
    EXPECT_FALSE(model.selectedRepo());
    EXPECT_FALSE(model.gh());
    EXPECT_FALSE(model.isShowcase());
    EXPECT_FALSE(model.overlayShowing());
    EXPECT_EQ(model.unreadNotificationCount(), 0);
}

TEST_F(AppModelTest, SettersEmitOnlyWhenTheValueChanges)
{
    QSignalSpy busy(&model, &AppModel::busyChanged);
    // False is already the value, so only the first write of true counts, which gives one signal
    // from three writes.
    model.setBusy(false);
    model.setBusy(true);
    model.setBusy(true);
    EXPECT_EQ(busy.count(), 1);

    QSignalSpy draft(&model, &AppModel::composerDraftChanged);
    model.setComposerDraft(QStringLiteral("Fix it"));
    model.setComposerDraft(QStringLiteral("Fix it"));
    // Going back to no draft is a change too: setting the text and clearing it make two signals,
    // and the repeated text makes none.
    model.setComposerDraft(std::nullopt);
    EXPECT_EQ(draft.count(), 2);

    QSignalSpy repos(&model, &AppModel::reposChanged);
    model.setRepos({Records::repo(QStringLiteral("octo/app"))});
    // A separately built but equal list counts as unchanged, so lists are compared by content.
    model.setRepos({Records::repo(QStringLiteral("octo/app"))});
    EXPECT_EQ(repos.count(), 1);

    QSignalSpy phase(&model, &AppModel::phaseChanged);
    model.setPhase(AppModel::Phase::of(AppModel::Phase::Kind::starting));
    EXPECT_EQ(phase.count(), 0);
    model.setPhase(AppModel::Phase::of(AppModel::Phase::Kind::ready));
    EXPECT_EQ(phase.count(), 1);

    // A value without equality notifies on every write.
    QSignalSpy poll(&model, &AppModel::pollTaskChanged);
    model.setPollTask(Cancellation());
    // Even writing back the model's own task notifies, so a handler of this signal that sets the
    // task again would call itself without end.
    model.setPollTask(model.pollTask());
    EXPECT_EQ(poll.count(), 2);
}

TEST_F(AppModelTest, PanelFlagsAndAgentAreStoredOnEveryWrite)
{
    model.setShowListPanel(false);
    model.setShowMissionPanel(false);
    model.setOnePlaceSetting(false);
    model.setAgentID(QStringLiteral("codex"));
    EXPECT_EQ(defaults().value(QStringLiteral("listPanel")), QJsonValue(false));
    EXPECT_EQ(defaults().value(QStringLiteral("missionPanel")), QJsonValue(false));
    EXPECT_EQ(defaults().value(QStringLiteral("missionsInOnePlace")), QJsonValue(false));
    EXPECT_EQ(defaults().value(QStringLiteral("missionAgent")), QJsonValue(QStringLiteral("codex")));

    // An equal write stores again, without a notification.
    defaults().remove(QStringLiteral("listPanel"));
    // With both keys removed, only a fresh write can bring them back, so finding them again proves
    // that the equal write reached the store.
    defaults().remove(QStringLiteral("missionAgent"));
    QSignalSpy list(&model, &AppModel::showListPanelChanged);
    model.setShowListPanel(false);
    model.setAgentID(QStringLiteral("codex"));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(defaults().value(QStringLiteral("listPanel")), QJsonValue(false));
    EXPECT_EQ(defaults().value(QStringLiteral("missionAgent")), QJsonValue(QStringLiteral("codex")));
}

TEST_F(AppModelTest, SelectedRepoAndRecentReposAreStored)
{
    model.setRecentRepos({QStringLiteral("octo/app"), QStringLiteral("octo/lib")});
    EXPECT_EQ(defaults().stringList(QStringLiteral("recentRepos")),
        QStringList({QStringLiteral("octo/app"), QStringLiteral("octo/lib")}));

    model.setSelectedRepo(QStringLiteral("octo/app"));
    EXPECT_EQ(defaults().string(QStringLiteral("repo")), QStringLiteral("octo/app"));
    // Having no repository removes the key rather than storing an empty text, so contains tells
    // the two states apart.
    model.setSelectedRepo(std::nullopt);
    EXPECT_FALSE(defaults().contains(QStringLiteral("repo")));
}

TEST_F(AppModelTest, SelectingTheSameRepoStoresAgainAndKeepsTheVisit)
{
    model.setSelectedRepo(QStringLiteral("octo/app"));
    visit();
    // Removing the key makes the repeated write visible in the store, while the visit has to
    // survive because the repository did not change.
    defaults().remove(QStringLiteral("repo"));
    model.setSelectedRepo(QStringLiteral("octo/app"));
    EXPECT_EQ(defaults().string(QStringLiteral("repo")), QStringLiteral("octo/app"));
    EXPECT_TRUE(model.visiting());

    model.setSelectedRepo(QStringLiteral("octo/lib"));
    EXPECT_FALSE(model.visiting());
}

TEST(AppModelShowcaseTest, ShowcaseLeavesRepoKeysAloneButStoresTheRest)
{
    // Puts known values in the two repository keys first, since there is no FreshStoredState here.
    // An unchanged mine/old and a still missing recentRepos then show that showcase mode wrote
    // neither.
    Defaults::shared().set(QStringLiteral("repo"), QStringLiteral("mine/old"));
    Defaults::shared().remove(QStringLiteral("recentRepos"));
    ManualClock clock;
    AppModel model(AppModel::Setup {.clock = &clock, .showcase = QStringList {QStringLiteral("octo/app")}});
    ASSERT_TRUE(model.isShowcase());

    model.setSelectedRepo(QStringLiteral("octo/app"));
    model.setRecentRepos({QStringLiteral("octo/app")});
    model.setShowMissionPanel(false);
    model.setAgentID(QStringLiteral("aider"));

    EXPECT_EQ(Defaults::shared().string(QStringLiteral("repo")), QStringLiteral("mine/old"));
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("recentRepos")));
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("missionPanel")), QJsonValue(false));
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("missionAgent")), QStringLiteral("aider"));
    // The selection still takes effect in memory; only storing it is left out.
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/app"));
}

TEST_F(AppModelTest, SectionWritesEndAVisitExceptInTheInbox)
{
    // A visit lives in the inbox, so writing that section keeps it, whether the inbox already
    // shows or is being returned to. Writing another section ends it.
    visit();
    model.setSection(AppSection::inbox);
    EXPECT_TRUE(model.visiting());

    model.setSection(AppSection::code);
    EXPECT_FALSE(model.visiting());

    // Choosing the section that already shows still ends the visit.
    visit();
    // The spy separates the two effects: an equal write sends no sectionChanged but still ends the
    // visit, so that step must come before any check for equality.
    QSignalSpy section(&model, &AppModel::sectionChanged);
    model.setSection(AppSection::code);
    EXPECT_EQ(section.count(), 0);
    EXPECT_FALSE(model.visiting());

    // Coming back to the inbox keeps a visit made meanwhile.
    visit();
    model.setSection(AppSection::inbox);
    EXPECT_TRUE(model.visiting());
}

TEST_F(AppModelTest, TabAndSelectionEndAVisitOnlyWhenTheyChange)
{
    visit();
    // Both writes repeat the starting values, waiting and an empty selection, so the visit stays.
    // Unlike setSection, these setters act only on a real change.
    model.setMissionTab(MissionTab::waiting);
    model.setSelection({});
    EXPECT_TRUE(model.visiting());

    model.setMissionTab(MissionTab::pulls);
    EXPECT_FALSE(model.visiting());

    model.setSelection({{MissionTab::pulls, 12}});
    // The visit has to begin after the selection is set, because that first change from empty to
    // 12 would have ended it.
    visit();
    model.setSelection({{MissionTab::pulls, 12}});
    EXPECT_TRUE(model.visiting());
    model.setSelection({{MissionTab::pulls, 13}});
    EXPECT_FALSE(model.visiting());
}

TEST_F(AppModelTest, ClosingTheComposerSheetForgetsWhatTheMissionWouldWorkOn)
{
    // Fills the whole composer state, so that the checks below show which parts closing the sheet
    // clears and which it keeps.
    const auto fill = [this] {
        model.setComposerDraft(QStringLiteral("Fix the flaky test"));
        model.setComposerContinue(QUuid::createUuid());
        model.setComposerRepo(Records::repo(QStringLiteral("octo/app")));
        model.setComposerAttached(conversation(3));
        model.setComposerIssue(AppModel::ComposerIssue {Records::repo(QStringLiteral("octo/app")), 3});
        model.setComposerTarget(AppModel::ComposerTarget {Records::repo(QStringLiteral("octo/app")), MissionTarget {}});
        model.setComposerQuotes(QStringLiteral("@someone"));
    };

    // Writing false while closed clears nothing.
    fill();
    model.setShowMissionSheet(false);
    EXPECT_TRUE(model.composerRepo());
    EXPECT_TRUE(model.composerQuotes());

    // Only the step from open to closed clears, so the sheet has to be opened first.
    model.setShowMissionSheet(true);
    model.setShowMissionSheet(false);
    EXPECT_FALSE(model.composerRepo());
    EXPECT_FALSE(model.composerAttached());
    EXPECT_FALSE(model.composerIssue());
    EXPECT_FALSE(model.composerTarget());
    EXPECT_FALSE(model.composerQuotes());
    // The text and the mission to continue outlive the sheet; the repository, attachment, issue,
    // target and quotes do not.
    EXPECT_EQ(model.composerDraft(), QStringLiteral("Fix the flaky test"));
    EXPECT_TRUE(model.composerContinue());
}

TEST_F(AppModelTest, EqualThreadsStayQuietButStillAskForStackBases)
{
    QSignalSpy threads(&model, &AppModel::threadsChanged);
    QSignalSpy stack(&model, &AppModel::stackBasesWanted);
    model.setThreads({conversation(1)});
    model.setThreads({conversation(1)});
    // Each of the three writes asks for stack bases, this one included, although only the first
    // setThreads changed the list.
    model.setAllWaiting({});
    EXPECT_EQ(threads.count(), 1);
    EXPECT_EQ(stack.count(), 3);
}

// Each entry opens one overlay on a fresh model.
struct OverlayCase {
    const char* name;
    // Takes the model as an argument because the cases are built before any test has one.
    std::function<void(AppModel&)> open;
    // Whether the overlay has to count in overlayShowing.
    bool takesKeys;
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayTest : public ::testing::TestWithParam<OverlayCase> { };

TEST_P(OverlayTest, OnlyOverlaysThatTakeTheKeyboardCount)
{
    ManualClock clock;
    AppModel model(AppModel::Setup {.clock = &clock, .showcase = QStringList {}});
    // Attached before the overlay opens, so the one change, or its absence, is counted.
    QSignalSpy changed(&model, &AppModel::overlayShowingChanged);
    GetParam().open(model);
    EXPECT_EQ(model.overlayShowing(), GetParam().takesKeys);
    EXPECT_EQ(changed.count(), GetParam().takesKeys ? 1 : 0);
}

// The model only tells these records (defined by their features) present
// from absent; a non-owning pointer that is never read stands in for one.
template <class T>
std::shared_ptr<T> opaque()
{
    static char token;
    // The aliasing constructor takes an empty owner, so nothing is counted or deleted, yet the
    // pointer is not null and tests as present. No deleter is needed, so T may be an incomplete
    // type. Reading through the pointer would be undefined behaviour.
    return std::shared_ptr<T>(std::shared_ptr<void>(), reinterpret_cast<T*>(&token));
}

// An overlay counts by being present, not by its content: an empty bulk merge list and a default
// repository both count. The confirmation, tooltip, toast and mission sheet do not. A new overlay
// needs a line here with the answer the model is meant to give.
INSTANTIATE_TEST_SUITE_P(Overlays, OverlayTest,
    ::testing::Values(OverlayCase {"search", [](AppModel& m) { m.setShowSearch(true); }, true},
        OverlayCase {"newRepo", [](AppModel& m) { m.setShowNewRepo(true); }, true},
        OverlayCase {"feedback", [](AppModel& m) { m.setShowFeedback(true); }, true},
        OverlayCase {"newThread", [](AppModel& m) { m.setNewThread(opaque<const NewThread>()); }, true},
        OverlayCase {"resolving", [](AppModel& m) { m.setResolving(opaque<ConflictSession>()); }, true},
        OverlayCase {"newRelease", [](AppModel& m) { m.setNewRelease(GHRepo {}); }, true},
        OverlayCase {"bulkMerge", [](AppModel& m) { m.setBulkMerge(QList<Conversation> {}); }, true},
        OverlayCase {"whatsNew", [](AppModel& m) { m.setWhatsNew(opaque<const Release>()); }, true},
        OverlayCase {"composerFocused", [](AppModel& m) { m.setComposerFocused(true); }, true},
        OverlayCase {"dropdown", [](AppModel& m) { m.setDropdown(opaque<const DropState>()); }, true},
        OverlayCase {"confirm", [](AppModel& m) { m.setConfirm(opaque<const ConfirmRequest>()); }, false},
        OverlayCase {"tooltip", [](AppModel& m) { m.setTooltip(opaque<const TipState>()); }, false},
        OverlayCase {"toast", [](AppModel& m) { m.toast(QStringLiteral("Done")); }, false},
        OverlayCase {"missionSheet", [](AppModel& m) { m.setShowMissionSheet(true); }, false}),
    CaseName());

// The flag covers all overlays together: closing the search leaves it true while the composer has
// the focus, and it falls only with the last one.
TEST_F(AppModelTest, OverlayShowingFallsBackWhenTheLastOverlayCloses)
{
    model.setShowSearch(true);
    model.setComposerFocused(true);
    model.setShowSearch(false);
    EXPECT_TRUE(model.overlayShowing());
    model.setComposerFocused(false);
    EXPECT_FALSE(model.overlayShowing());
}

TEST_F(AppModelTest, UnreadNotificationCountFollowsTheList)
{
    QSignalSpy changed(&model, &AppModel::unreadNotificationCountChanged);
    GHNotification read;
    GHNotification unread;
    unread.unread = true;
    // Two of the three entries are unread. The default-made one counts as read, so the total is 2,
    // and the empty list brings it back to 0: two changes, two signals.
    model.setNotifications({unread, read, unread});
    EXPECT_EQ(model.unreadNotificationCount(), 2);
    model.setNotifications({});
    EXPECT_EQ(model.unreadNotificationCount(), 0);
    EXPECT_EQ(changed.count(), 2);
}

}
