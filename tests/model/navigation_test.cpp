/*
 * Runs a whole AppModel on a manual clock and checks its Navigation: which writes are stored,
 * which ones end a visit to a conversation, and which tab a selection lands in. A visit is a
 * conversation set with setVisiting; several tests start one, write a property and look whether
 * the visit is still there. The later tests cover held back sections, which navigation refuses
 * through a toast in the model's overlays.
 */
#include "support/fresh_stored_state.h"
#include "support/manual_clock.h"
#include "root/app_model.h"
#include "platform/defaults.h"
#include "support/test_section_switches.h"
#include "support/records.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace navigation_test {

// Gives a pull request or an issue of octo/app; the state is set afterwards, so it replaces
// whatever the record came with.
Conversation conversation(qint64 number, const char* state = "open", bool isPR = true)
{
    const QString repo = QStringLiteral("octo/app");
    Conversation c = isPR ? Records::pull(repo, number) : Records::issue(repo, number);
    c.state = QString::fromLatin1(state);
    return c;
}

class NavigationTest : public ::testing::Test {
protected:
    static Defaults& defaults() { return Defaults::shared(); }

    // Starts a visit to pull request 7, or starts it again after a write has ended it.
    void visit() { navigation.setVisiting(conversation(7)); }

    FreshStoredState fresh; // before the model, which reads the stored values
    // The model is handed this clock's address, so the clock has to be built before the model and
    // destroyed after it.
    ManualClock clock;
    // Not connected by the fixture: a test passes its address to the navigation. Members go in
    // reverse order, so the switches outlive the model that may point at them.
    TestSectionSwitches switches;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    Navigation& navigation = model.navigation();
};

TEST_F(NavigationTest, PanelFlagsAreStoredOnEveryWrite)
{
    navigation.setShowListPanel(false);
    navigation.setShowMissionPanel(false);
    navigation.setOnePlaceSetting(false);
    EXPECT_EQ(defaults().value(QStringLiteral("listPanel")), QJsonValue(false));
    EXPECT_EQ(defaults().value(QStringLiteral("missionPanel")), QJsonValue(false));
    EXPECT_EQ(defaults().value(QStringLiteral("missionsInOnePlace")), QJsonValue(false));

    // An equal write stores again, without a notification.
    defaults().remove(QStringLiteral("listPanel"));
    // Made after the first writes, so it counts the equal write alone. The stored value was
    // removed just before, so finding it again proves that the second write stored it.
    QSignalSpy list(&navigation, &Navigation::showListPanelChanged);
    navigation.setShowListPanel(false);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(defaults().value(QStringLiteral("listPanel")), QJsonValue(false));
}

TEST_F(NavigationTest, SectionWritesEndAVisitExceptInTheInbox)
{
    visit();
    navigation.setSection(AppSection::inbox);
    EXPECT_TRUE(navigation.visiting());

    navigation.setSection(AppSection::code);
    EXPECT_FALSE(navigation.visiting());

    // Choosing the section that already shows still ends the visit.
    visit();
    // The section is already code here, so the write below changes nothing and signals nothing,
    // yet it must still end the visit.
    QSignalSpy section(&navigation, &Navigation::sectionChanged);
    navigation.setSection(AppSection::code);
    EXPECT_EQ(section.count(), 0);
    EXPECT_FALSE(navigation.visiting());

    // Coming back to the inbox keeps a visit made meanwhile.
    visit();
    navigation.setSection(AppSection::inbox);
    EXPECT_TRUE(navigation.visiting());
}

TEST_F(NavigationTest, TabAndSelectionEndAVisitOnlyWhenTheyChange)
{
    visit();
    // Both writes equal the starting values, the waiting tab and an empty selection, so neither
    // counts as a change.
    navigation.setListTab(ListTab::waiting);
    navigation.setSelection({});
    EXPECT_TRUE(navigation.visiting());

    navigation.setListTab(ListTab::pulls);
    EXPECT_FALSE(navigation.visiting());

    // Set before the visit starts, so that the same selection written again is an equal write.
    // Going from 12 to 13 is then the change that ends the visit.
    navigation.setSelection({{ListTab::pulls, 12}});
    visit();
    navigation.setSelection({{ListTab::pulls, 12}});
    EXPECT_TRUE(navigation.visiting());
    navigation.setSelection({{ListTab::pulls, 13}});
    EXPECT_FALSE(navigation.visiting());
}

TEST_F(NavigationTest, AnotherRepositoryEndsTheVisitTheSameOneKeepsIt)
{
    Repositories& repos = model.repositories();
    // Selected before the visit, because a change of repository would end it.
    repos.setSelectedRepo(QStringLiteral("octo/app"));
    visit();
    repos.setSelectedRepo(QStringLiteral("octo/app"));
    EXPECT_TRUE(navigation.visiting());
    repos.setSelectedRepo(QStringLiteral("octo/lib"));
    EXPECT_FALSE(navigation.visiting());
}

TEST_F(NavigationTest, SelectingInTheListPicksTheTabByWaitingStateAndKind)
{
    // Waiting wins for the open pull request 5, and closed wins over the kind: issue 3 and pull
    // request 4 both land in the closed tab. Only open items that don't wait are split into pulls
    // and issues.
    const struct {
        Conversation item;
        bool waits;
        ListTab tab;
    } cases[] = {
        {conversation(1), false, ListTab::pulls},
        {conversation(2, "open", false), false, ListTab::issues},
        {conversation(3, "closed", false), false, ListTab::closed},
        {conversation(4, "closed"), false, ListTab::closed},
        {conversation(5), true, ListTab::waiting},
    };
    for (const auto& c : cases) {
        // Leaves the inbox in each round, so that the section check below shows that selecting
        // brings it back.
        navigation.setSection(AppSection::code);
        navigation.selectInList(c.item, c.waits);
        EXPECT_EQ(navigation.section(), AppSection::inbox);
        EXPECT_EQ(navigation.listTab(), c.tab) << c.item.number;
    }
    // Each tab keeps its own selection.
    EXPECT_EQ(navigation.selection(),
        (QMap<ListTab, int>{{ListTab::pulls, 1}, {ListTab::issues, 2}, {ListTab::closed, 4}, {ListTab::waiting, 5}}));
}

TEST_F(NavigationTest, WithoutSwitchesEverySectionIsOpen)
{
    // The fixture's switches were never handed to the navigation in this test, and without any, no
    // section is held back and no toast appears.
    for (AppSection section : allAppSections()) {
        EXPECT_FALSE(navigation.isComingSoon(section)) << rawValue(section).toStdString();
        EXPECT_TRUE(navigation.ensureSectionAvailable(section));
    }
    EXPECT_FALSE(model.overlays().toast());
}

TEST_F(NavigationTest, RefusesAHeldBackSectionWithItsToast)
{
    navigation.setSectionSwitches(&switches); // never read
    Overlays& overlays = model.overlays();
    const QList<std::pair<AppSection, const char*>> texts{{AppSection::missions, "Missions are coming soon."},
        {AppSection::code, "Code is coming soon."}, {AppSection::changes, "Changes is coming soon."}};
    // Each refusal replaces the toast of the one before, and none of them offers an undo.
    for (const auto& [section, text] : texts) {
        EXPECT_FALSE(navigation.ensureSectionAvailable(section));
        EXPECT_EQ(overlays.toast(), QString::fromLatin1(text));
        EXPECT_FALSE(overlays.toastUndo());
    }
    // Clears the toast of the last refusal; otherwise the check below couldn't tell that the inbox
    // and the settings open without one.
    overlays.dismissToast();
    EXPECT_TRUE(navigation.ensureSectionAvailable(AppSection::inbox));
    EXPECT_TRUE(navigation.ensureSectionAvailable(AppSection::settings));
    EXPECT_FALSE(overlays.toast());

    // Taking the switches away opens a section that was refused a moment ago.
    navigation.setSectionSwitches(nullptr);
    EXPECT_TRUE(navigation.ensureSectionAvailable(AppSection::code));
}

TEST_F(NavigationTest, AskingForTheMainWindowIsASignalForTheShell)
{
    // Navigation only emits the signal here; raising a window is left to whoever listens.
    QSignalSpy wanted(&navigation, &Navigation::mainWindowWanted);
    navigation.bringMainWindowForward();
    EXPECT_EQ(wanted.count(), 1);
}

} // namespace navigation_test
} // namespace
