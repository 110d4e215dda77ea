/*
 * Runs the welcome screen's logic against a real app model, with a manual clock and fake section
 * switches. Steps count the slides from 0, and the setup page comes straight after the last slide,
 * so its number depends on whether the missions slide is shown. Changes in the model reach the
 * welcome screen through coalesced notices, which is why the tests settle them before looking.
 * Some choices go to the shared settings, which the tests have in common.
 */
#include "root/app_model.h"
#include "model/section_gate.h"
#include "onboarding/welcome.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace welcome_test {

// The maker's switches as the gate reads them: never read, or read with
// "soon-missions" off or not.
struct FakeSwitches final : SectionSwitches {
    bool read = true;
    bool missionsSoon = false;
    bool hasRead() const override { return read; }
    // Answers for the missions key alone, so every other section counts as switched on.
    bool isKeyOff(const QString& key) const override { return missionsSoon && key == QStringLiteral("soon-missions"); }
    std::optional<QString> note(const QString&) const override { return std::nullopt; }
};

class WelcomeTest : public ::testing::Test {
protected:
    WelcomeTest()
    {
        // The model and the welcome screen are already built when this body runs, so the agents
        // and switches set here reach the screen as later changes.
        model.navigation().setSectionSwitches(&switches);
        model.missions().setAgents({Records::agent(QStringLiteral("claude")), Records::agent(QStringLiteral("codex"))});
        model.missions().setAgentID(QStringLiteral("claude"));
    }
    // This body runs before the members are destroyed, so the navigation lets go of the switches
    // while they still exist.
    ~WelcomeTest() override { model.navigation().setSectionSwitches(nullptr); }

    Welcome::Sources sources()
    {
        return {.session = model.session(),
            .repositories = model.repositories(),
            .navigation = model.navigation(),
            .overlays = model.overlays(),
            .inbox = model.inbox(),
            .opener = model.opener(),
            .missions = model.missions(),
            .clock = clock,
            .defaults = Defaults::shared(),
            .loginItem = model.loginItem()};
    }

    // The gate changed its answers, as a read of the switches tells it.
    void switchesRead(bool missionsSoon)
    {
        switches.read = true;
        switches.missionsSoon = missionsSoon;
        // The fake switches send no signal of their own. Without this note the welcome screen
        // would not be told that the answers changed, and settling delivers the note before the
        // test goes on.
        model.navigation().changes().note(Navigation::Change::section);
        settleChanges();
    }

    void waitingFrom(const QStringList& authors)
    {
        QList<InboxItem> items;
        for (qsizetype i = 0; i < authors.size(); ++i) {
            // Numbers start at 1 and differ, so the items are distinct pull requests of one
            // repository.
            Conversation item = Records::pull(QStringLiteral("mona/app"), i + 1);
            item.author = authors[i];
            items.append({item, InboxReason::reviewRequested});
        }
        model.inbox().setAllWaiting(items);
        model.inbox().setEverywhereLoaded(true);
    }

    ManualClock clock;
    FakeSwitches switches;
    // Declared after the clock it points to and before the welcome screen, whose sources are taken
    // from it.
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Welcome welcome{sources()};
};

TEST_F(WelcomeTest, TheMissionsSlideComesWithTheFirstReadOfTheSwitches)
{
    switches.read = false;
    EXPECT_EQ(welcome.slideCount(), 3);
    EXPECT_EQ(welcome.counterText(0), QStringLiteral("1 / 3"));
    // Switches that were never read count as coming soon, which keeps the slide hidden until the
    // answer is known.
    EXPECT_TRUE(welcome.missionsComingSoon());
    QSignalSpy changes(&welcome.changes(), &ChangeCoalescer::changed);
    switchesRead(false);
    EXPECT_EQ(welcome.slideCount(), 4);
    EXPECT_EQ(welcome.slides()[2].shot, QStringLiteral("missions"));
    EXPECT_EQ(welcome.counterText(3), QStringLiteral("4 / 4"));
    ASSERT_FALSE(changes.isEmpty());
    // The notice carries a set of flags and may combine several changes, so the test looks for the
    // slides flag and not for an exact value.
    EXPECT_TRUE(changes.last().first().toUInt() & ChangeCoalescer::Flags(Welcome::Change::slides));
}

TEST_F(WelcomeTest, ArrowsAndButtonsKeepTheStepWithinTheSlidesAndTheSetupPage)
{
    welcome.back();
    EXPECT_EQ(welcome.step(), 0);
    // Four slides take steps 0 to 3 and the setup page is step 4, so the last two of the six calls
    // have no effect.
    for (int i = 0; i < 6; ++i)
        welcome.next();
    EXPECT_EQ(welcome.step(), 4);
    EXPECT_TRUE(welcome.onSetupPage());
    welcome.setStep(0);
    welcome.skip();
    EXPECT_EQ(welcome.step(), 4);
    welcome.back();
    EXPECT_EQ(welcome.step(), 3);
    EXPECT_FALSE(welcome.onSetupPage());
}

TEST_F(WelcomeTest, TheSetupPageStaysWhenTheSlidesDropToThree)
{
    welcome.skip();
    ASSERT_EQ(welcome.step(), 4);
    // The setup page moves from step 4 to step 3, while the stored step stays 4. Any step at or
    // past the slide count is the setup page, so it stays on screen, and one step back to 3 still
    // shows it.
    switchesRead(true);
    EXPECT_EQ(welcome.slideCount(), 3);
    EXPECT_TRUE(welcome.onSetupPage());
    welcome.back();
    EXPECT_EQ(welcome.step(), 3);
    EXPECT_TRUE(welcome.onSetupPage());
}

TEST_F(WelcomeTest, ReturnGoesToTheNextSlideAndOnTheSetupPageWaitsForReady)
{
    EXPECT_TRUE(welcome.pressReturn());
    EXPECT_EQ(welcome.step(), 1);
    welcome.skip();
    QSignalSpy opened(&welcome, &Welcome::openedInbox);
    // Not ready yet, so the key is reported as unhandled and the inbox does not open.
    EXPECT_FALSE(welcome.pressReturn());
    EXPECT_EQ(opened.count(), 0);
    model.session().setPhase(Session::Phase::of(Session::Phase::Kind::ready));
    model.navigation().setShowWelcome(true);
    EXPECT_TRUE(welcome.pressReturn());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_FALSE(model.navigation().showWelcome());
}

TEST_F(WelcomeTest, EscapeClosesTheAgentChooserFirstThenLeavesWithoutTheTour)
{
    model.navigation().setShowWelcome(true);
    model.navigation().setSection(AppSection::code);
    model.overlays().setDropdown(std::make_shared<DropState>(DropState{.id = QStringLiteral("welcome-agent")}));
    QSignalSpy opened(&welcome, &Welcome::openedInbox);
    // The first press closes just the open chooser; the second leaves the screen. The section
    // stays as it was and openedInbox is not sent, which sets this way out apart from opening the
    // inbox.
    welcome.escape();
    EXPECT_FALSE(model.overlays().dropdown());
    EXPECT_TRUE(model.navigation().showWelcome());
    welcome.escape();
    EXPECT_FALSE(model.navigation().showWelcome());
    EXPECT_EQ(model.navigation().section(), AppSection::code);
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(WelcomeTest, OpeningTheInboxPicksAllRepositoriesOnlyWhenSomethingWaits)
{
    model.navigation().setShowWelcome(true);
    model.navigation().setSection(AppSection::settings);
    model.navigation().setListTab(ListTab::issues);
    welcome.openInbox();
    EXPECT_EQ(model.navigation().section(), AppSection::inbox);
    // With nothing waiting, the tab is set to waiting even though issues was open before. The
    // tour, by contrast, leaves the tab as it is in that case.
    EXPECT_EQ(model.navigation().listTab(), ListTab::waiting);
    EXPECT_FALSE(model.navigation().showWelcome());

    waitingFrom({QStringLiteral("octocat")});
    model.navigation().setShowWelcome(true);
    // An open chooser belongs to the screen being left, so opening the inbox has to close it too.
    model.overlays().setDropdown(std::make_shared<DropState>(DropState{.id = QStringLiteral("welcome-agent")}));
    welcome.openInbox();
    EXPECT_EQ(model.navigation().listTab(), ListTab::all);
    EXPECT_FALSE(model.overlays().dropdown());
}

TEST_F(WelcomeTest, TheOpenInboxTitleCountsWhatPeopleWait)
{
    EXPECT_EQ(welcome.openInboxTitle(), QStringLiteral("open inbox"));
    waitingFrom({QStringLiteral("octocat"), QStringLiteral("dependabot[bot]"), QStringLiteral("mona"),
        QStringLiteral("hubot")});
    // Of the four authors, dependabot[bot] is left out. hubot counts as a person, so a name that
    // merely sounds like a bot is not enough to be excluded.
    EXPECT_EQ(welcome.waitingFromPeople(), 3);
    EXPECT_EQ(welcome.openInboxTitle(), QStringLiteral("open inbox · 3 waiting"));
}

TEST_F(WelcomeTest, ShowingTheScreenAgainStartsAtTheFirstSlide)
{
    welcome.setStep(2);
    model.navigation().setShowWelcome(false);
    // Delivers the hiding by itself, so that the showing below arrives as a separate change and
    // resets the step from 2 to 0.
    settleChanges();
    model.navigation().setShowWelcome(true);
    settleChanges();
    EXPECT_EQ(welcome.step(), 0);
}

TEST_F(WelcomeTest, TheTrayRowAndTheAgentChoiceAreStored)
{
    // The settings are shared across tests, so a value left by an earlier one is removed first.
    // With nothing stored the icon counts as on, and the first toggle therefore stores false.
    Defaults::shared().remove(QStringLiteral("menuBarIcon"));
    EXPECT_TRUE(welcome.menuBarIcon());
    welcome.toggleMenuBarIcon();
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("menuBarIcon")), QJsonValue(false));
    welcome.toggleMenuBarIcon();
    EXPECT_EQ(Defaults::shared().value(QStringLiteral("menuBarIcon")), QJsonValue(true));

    const QList<DropItem> choices = welcome.agentChoices();
    ASSERT_EQ(choices.size(), 2);
    // One pick has to reach both the running model and the stored setting; the word used on the
    // slides then follows from the new ID.
    choices[1].action();
    EXPECT_EQ(model.missions().agentID(), QStringLiteral("codex"));
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("missionAgent")), QStringLiteral("codex"));
    EXPECT_EQ(walkAgentWord(welcome.agents(), welcome.agentID()), QStringLiteral("codex"));
}

}
}
