#include "app/main_view.h"

#include "model/fresh_stored_state.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/test_section_switches.h"
#include "support/records.h"
#include "ui/missions/mission_panel.h"
#include "ui/shell/card_environment.h"
#include "ui/shell/shell_fixture.h"

namespace {

const QString site = QStringLiteral("octo/site");

class MainViewPanelTest : private FreshStoredState, public ShellFixture {
protected:
    void SetUp() override
    {
        Defaults::shared().remove(QStringLiteral("missionPanelWidth"));
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setRepos({Records::repo(site)});
        model.repositories().setSelectedRepo(site);
        view = place(new MainView(model));
    }
    void TearDown() override { Defaults::shared().remove(QStringLiteral("missionPanelWidth")); }

    MainView* view = nullptr;
};

TEST_F(MainViewPanelTest, ThePanelShowsBesideTheCardOnlyWhenMissionsLiveBesideEachRepository)
{
    Navigation& navigation = model.navigation();
    EXPECT_EQ(view->missionPanel(), nullptr) << "missions in one place by default";

    navigation.setOnePlaceSetting(false);
    ASSERT_NE(view->missionPanel(), nullptr);
    EXPECT_TRUE(view->missionPanel()->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(view->missionPanel()->width(), 300) << "a window this narrow has the least panel";
    EXPECT_TRUE(CardEnvironment::tight(view->screenWidget()));
    EXPECT_FALSE(CardEnvironment::rightmost(view->screenWidget()));

    window.resize(1800, 900);
    QApplication::processEvents();
    EXPECT_EQ(view->missionPanel()->width(), 360);
    EXPECT_FALSE(CardEnvironment::tight(view->screenWidget()));
    Defaults::shared().set(QStringLiteral("missionPanelWidth"), 480);
    EXPECT_EQ(view->missionPanel()->width(), 480);

    TestSectionSwitches comingSoon;
    comingSoon.read = true;
    comingSoon.off = {QStringLiteral("soon-missions")};
    navigation.setSectionSwitches(&comingSoon);
    navigation.setSection(AppSection::code);
    EXPECT_EQ(view->missionPanel(), nullptr) << "missions coming soon";
    navigation.setSectionSwitches(nullptr);
    navigation.setSection(AppSection::inbox);
    ASSERT_NE(view->missionPanel(), nullptr);

    navigation.setShowMissionPanel(false);
    EXPECT_EQ(view->missionPanel(), nullptr);
    EXPECT_TRUE(CardEnvironment::rightmost(view->screenWidget()));
}

}
