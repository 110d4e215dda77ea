/*
 * Drives the tour through its verbs and checks which step shows, where the navigation ends up and
 * whether the seen flag is stored. The list of steps is worked out on each request from the
 * section switches and the first agent, so it can change while a tour is running. Starting moves
 * the navigation to the inbox, and ending writes the flag. The delayed first-run start goes
 * through the manual clock, which lets the tests stop just before it and act in between.
 */
#include "model/navigation.h"
#include "model/overlays.h"
#include "support/test_section_switches.h"
#include "onboarding/tour.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace tour_test {

const QString withAgent = QStringLiteral(
    "Ctrl+J opens missions: describe a change and Claude Code makes it on its own branch. You read the diff before "
    "anything is pushed. A pull request's ⋯ menu can also draft a review.");
const QString withoutAgent = QStringLiteral(
    "Missions hand a change to a coding agent on this computer, such as Claude Code or Codex. Once one is installed, Ctrl+J "
    "opens them. You read the diff before anything is pushed.");

// A tour over a navigation of its own, a settings file of its own and a
// clock that moves only when told.
class TourTest : public ::testing::Test {
protected:
    TourTest() { navigation.setSectionSwitches(&switches); }

    // Missions are available: the switches were read and none holds them back.
    void missionsAvailable() { switches.read = true; }
    // Reads the same stored key that the tour writes, so the tests see what a later run would
    // find.
    bool done() const { return defaults.boolValue(QString::fromLatin1(Tour::doneKey)); }
    QStringList titles() const
    {
        QStringList result;
        for (const TourStep& step : tour.tourSteps())
            result.append(step.title);
        return result;
    }

    // The order of these members matters. The settings need the folder's path, the overlays need
    // the clock, the navigation needs the overlays, and the tour, last, is built from them and is
    // destroyed first.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    ManualClock clock;
    Overlays overlays{clock};
    Navigation navigation{overlays};
    TestSectionSwitches switches;
    // Read by the tour through the callbacks below, so a test can change waiting or agent after
    // the tour is built.
    bool waiting = false;
    QString agent;
    Tour tour{{.navigation = navigation,
        .defaults = defaults,
        .clock = clock,
        .hasWaiting = [this] { return waiting; },
        .firstAgent = [this] { return agent; }}};
};

struct StepsCase {
    const char* name;
    // Whether the switches have been read. Until they have, the missions step is held back, even
    // with an agent installed.
    bool read;
    // Keys switched off. "soon-missions" removes the missions step; another section's key leaves
    // it in place.
    QStringList off;
    QString agent;
    QStringList titles;
    QString lastBody;
};

class TourStepsTest : public TourTest, public ::testing::WithParamInterface<StepsCase> { };

const QStringList fourTitles{QStringLiteral("What's waiting on you"), QStringLiteral("Read the change"),
    QStringLiteral("Reply or review"), QStringLiteral("Snooze and done")};
// Built from fourTitles, so it has to stay below it: objects in one source file are initialised
// from top to bottom.
const QStringList fiveTitles = fourTitles + QStringList{QStringLiteral("Hand work to your agent")};
const QString snoozeBody = QStringLiteral(
    "Not now? s snoozes until tomorrow and e marks it done. Either way it comes back as soon as there's news.");

TEST_P(TourStepsTest, TheMissionsStepFollowsTheGateAndItsTextTheFirstAgent)
{
    // The tour already exists by now, so the expected titles also show that the steps are not
    // fixed when it is built.
    switches.read = GetParam().read;
    switches.off = GetParam().off;
    agent = GetParam().agent;
    EXPECT_EQ(titles(), GetParam().titles);
    // Without the missions step the last body is the snooze text. With it, the last body names the
    // first agent, or explains missions in general when the agent name is empty.
    EXPECT_EQ(tour.tourSteps().last().body, GetParam().lastBody);
}

INSTANTIATE_TEST_SUITE_P(Cases, TourStepsTest,
    ::testing::Values(StepsCase{"SwitchesNeverRead", false, {}, QStringLiteral("Claude Code"), fourTitles, snoozeBody},
        StepsCase{"MissionsComingSoon", true, {QStringLiteral("soon-missions")}, QStringLiteral("Claude Code"),
            fourTitles, snoozeBody},
        StepsCase{"OtherSectionComingSoon", true, {QStringLiteral("soon-code")}, QStringLiteral("Claude Code"),
            fiveTitles, withAgent},
        StepsCase{"AgentInstalled", true, {}, QStringLiteral("Claude Code"), fiveTitles, withAgent},
        StepsCase{"NoAgent", true, {}, QString(), fiveTitles, withoutAgent}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TourTest, EachStepPointsAtItsRegionWithItsTexts)
{
    missionsAvailable();
    agent = QStringLiteral("Codex");
    const QList<TourStep> steps = tour.tourSteps();
    ASSERT_EQ(steps.size(), 5);
    // The first and fourth steps share the list as their anchor, so an anchor does not identify a
    // step.
    const QList<std::optional<QString>> anchors{QStringLiteral("tour.list"), QStringLiteral("tour.detail"),
        QStringLiteral("tour.reply"), QStringLiteral("tour.list"), QStringLiteral("tour.missions")};
    for (qsizetype i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].anchor, anchors[i]) << i;
    EXPECT_EQ(steps[0].body,
        QStringLiteral("Review requests, your pull requests that need something, mentions and assignments, from every "
                       "repository. The tag says why each one is here. Move with j and k."));
    EXPECT_EQ(steps[1].body,
        QStringLiteral("Conversation, diff and checks: v, d and c. In the diff, click a line number to comment on it; "
                       "n and p jump between open threads."));
    EXPECT_EQ(steps[2].body,
        QStringLiteral("Write here, pick comment, approve or request changes, then Ctrl+↵. Anything you haven't sent "
                       "is kept as a draft."));
    EXPECT_EQ(steps[3].body, snoozeBody);
    EXPECT_TRUE(steps[4].body.contains(QStringLiteral("describe a change and Codex makes it")));
    EXPECT_EQ(steps[0].corners, (TourStep::Corners{14, 14}));
    EXPECT_EQ(steps[4].corners, (TourStep::Corners{6, 6}));
}

TEST_F(TourTest, StartingShowsTheFirstStepInTheInboxAndLeavesTheDoneFlagAlone)
{
    navigation.setShowWelcome(true);
    navigation.setSection(AppSection::settings);
    navigation.setListTab(ListTab::pulls);
    // Set beforehand to show two things: an explicit start ignores an earlier tour, and starting
    // does not clear the flag.
    defaults.set(QString::fromLatin1(Tour::doneKey), true);
    QSignalSpy changed(&tour, &Tour::tourStepChanged);
    tour.startTour();
    EXPECT_EQ(tour.tourStep(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(navigation.showWelcome());
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_EQ(navigation.listTab(), ListTab::pulls) << "nothing waits: the tab stays";
    EXPECT_TRUE(done());

    waiting = true;
    // Starting again keeps the step at 0, so no change is signalled, yet the navigation part still
    // runs and moves the list to the tab for all.
    tour.startTour();
    EXPECT_EQ(navigation.listTab(), ListTab::all);
    EXPECT_EQ(changed.count(), 1) << "already on the first step";
}

TEST_F(TourTest, TheStepsMoveForwardAndBackAndTheTourEndsPastTheLast)
{
    missionsAvailable();
    tour.stepTourBack();
    tour.advanceTour();
    EXPECT_EQ(tour.tourStep(), std::nullopt) << "no tour: the verbs do nothing";
    EXPECT_FALSE(done());

    tour.startTour();
    tour.stepTourBack();
    EXPECT_EQ(tour.tourStep(), 0) << "nothing before the first step";
    // Five steps are numbered 0 to 4, so four advances from the first reach the last without
    // ending the tour.
    for (int n = 1; n < 5; ++n) {
        tour.advanceTour();
        EXPECT_EQ(tour.tourStep(), n);
    }
    tour.stepTourBack();
    EXPECT_EQ(tour.tourStep(), 3);
    tour.advanceTour();
    EXPECT_FALSE(done()) << "a tour still showing leaves the flag as it was";
    // From step 4 there is nothing further, so advancing ends the tour and stores the flag, just
    // as closing it does.
    tour.advanceTour();
    EXPECT_EQ(tour.tourStep(), std::nullopt);
    EXPECT_TRUE(done());
}

TEST_F(TourTest, ClosingOnAnyStepStoresThatTheTourWasSeen)
{
    tour.startTour();
    tour.advanceTour();
    tour.endTour();
    EXPECT_EQ(tour.tourStep(), std::nullopt);
    EXPECT_TRUE(done());
}

TEST_F(TourTest, AStepDroppedUnderTheTourShowsNothingAndTheNextAdvanceEndsIt)
{
    missionsAvailable();
    tour.startTour();
    for (int n = 0; n < 4; ++n)
        tour.advanceTour();
    ASSERT_EQ(tour.shownStep()->title, QStringLiteral("Hand work to your agent"));
    // Shrinks the list from five steps to four without telling the tour. The stored step stays 4,
    // but there is no step with that number, so shownStep is empty; callers must handle a running
    // tour that has nothing to show.
    switches.off = {QStringLiteral("soon-missions")};
    EXPECT_EQ(tour.tourStep(), 4);
    EXPECT_EQ(tour.shownStep(), std::nullopt);
    tour.advanceTour();
    EXPECT_EQ(tour.tourStep(), std::nullopt);
    EXPECT_TRUE(done());
}

TEST_F(TourTest, TheFirstRunTourStartsShortlyAfterTheWelcomeUnlessOneWasSeen)
{
    navigation.setShowWelcome(true);
    tour.startTourOnce();
    // One millisecond short of the delay nothing has started; the next one completes it and also
    // hides the welcome screen.
    clock.advance(Tour::onceDelayMs - 1);
    EXPECT_EQ(tour.tourStep(), std::nullopt);
    clock.advance(1);
    EXPECT_EQ(tour.tourStep(), 0);
    EXPECT_FALSE(navigation.showWelcome());
    EXPECT_FALSE(done());

    tour.endTour();
    // The flag stored by endTour stops this call, so the full delay passes without a tour and no
    // timer is left.
    tour.startTourOnce();
    clock.advance(Tour::onceDelayMs);
    EXPECT_EQ(tour.tourStep(), std::nullopt);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(TourTest, ATourStartedFromTheMenuDuringTheDelayIsNotSentBackToItsStart)
{
    tour.startTourOnce();
    tour.startTour();
    tour.advanceTour();
    // The delayed start comes due while the tour is on step 1. It must leave that step alone and
    // not return to 0.
    clock.advance(Tour::onceDelayMs);
    EXPECT_EQ(tour.tourStep(), 1);

    tour.endTour();
    // Closing the tour stored the flag, which would make the next startTourOnce do nothing.
    defaults.remove(QString::fromLatin1(Tour::doneKey));
    tour.startTourOnce();
    tour.startTour();
    tour.endTour();
    // With the flag gone and no tour running, neither can hold back the delayed start. What must
    // stop it is that another tour was started after it was scheduled.
    defaults.remove(QString::fromLatin1(Tour::doneKey));
    clock.advance(Tour::onceDelayMs);
    EXPECT_EQ(tour.tourStep(), std::nullopt) << "a tour that came and went meanwhile is not shown again";
}

}
}
