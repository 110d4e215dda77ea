/*
 * Opens the search palette, the new-repository panel and the mission sheet through flags on the
 * model, and checks what MainView puts up for them. Control runs both ways: a flag opens or closes
 * its sheet, and a click on the backdrop turns the flag off again. A closed sheet can still be
 * reached while it leaves, so the tests ask whether it is leaving and not whether it is gone.
 * Position and focus are read only after settled() has brought the sheet to rest.
 */
#include "ui/kit/centred_sheet.h"
#include "app/main_view.h"

#include "missioncomposer/mission_composer.h"
#include "support/fresh_stored_state.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/records.h"
#include "ui/inbox/new_repo_panel.h"
#include "ui/inbox/search_sheet.h"
#include "ui/missions/composer_view.h"
#include "ui/missions/mission_sheet.h"
#include "support/shell_fixture.h"

#include <QLineEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace main_view_sheets_ui_test {

using Records::site;

class MainViewSheetsTest : private FreshStoredState, public ShellFixture {
protected:
    void SetUp() override
    {
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setRepos({Records::repo(site)});
        model.repositories().setSelectedRepo(site);
        // The tests check which input takes the keys, and Qt gives the keyboard focus only within
        // an active window.
        window.activateWindow();
        view = place(new MainView(model));
    }

    // The sheet's panel once it has come in, as `Panel`.
    template <class Panel>
    Panel* settled(CentredSheet* sheet)
    {
        // Googletest's fatal assertions work only in functions that return void, so this one
        // records the failure and then returns null by hand.
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        sheet->settle();
        QApplication::processEvents();
        // A panel of another type gives null as well, so the caller's null check also covers the
        // type.
        return qobject_cast<Panel*>(sheet->panel());
    }

    // Clicks 4 pixels from the sheet's lower left corner, which neither a palette near the top nor
    // a centred panel covers.
    void clickBackdrop(CentredSheet* sheet)
    {
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, sheet->height() - 4));
    }

    MainView* view = nullptr;
};

TEST_F(MainViewSheetsTest, TheSearchPaletteOpensBelowTheTopWithItsInputTakingKeysAndTheBackdropClosesIt)
{
    EXPECT_EQ(view->searchSheet(), nullptr);
    model.overlays().setShowSearch(true);
    auto* search = settled<SearchSheet>(view->searchSheet());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->y(), MainView::searchTop);
    // The centre of a QRect is rounded to whole pixels, so an odd difference in width can put the
    // two centres one apart.
    EXPECT_NEAR(search->geometry().center().x(), view->searchSheet()->rect().center().x(), 1);
    // The panel's own focusWidget() is asked, which names the child that holds the focus within
    // it.
    EXPECT_EQ(search->focusWidget(), search->input());

    // A click inside the panel leaves it open; one on the backdrop closes it.
    QTest::mouseClick(view->searchSheet(), Qt::LeftButton, {}, search->geometry().center());
    // The click went to the sheet itself at a point over the palette, so the sheet has to tell the
    // inside from the backdrop by position.
    EXPECT_TRUE(model.overlays().showSearch());
    clickBackdrop(view->searchSheet());
    EXPECT_FALSE(model.overlays().showSearch());
    // The flag falls at once, while the sheet stays until it has left.
    EXPECT_TRUE(view->searchSheet()->isLeaving());

    // Opened again while the last one leaves: a fresh palette.
    model.overlays().setShowSearch(true);
    ASSERT_NE(view->searchSheet(), nullptr);
    EXPECT_FALSE(view->searchSheet()->isLeaving());
}

TEST_F(MainViewSheetsTest, TheNewRepositoryPanelOpensCentredAndClosesWithItsStateOrTheBackdrop)
{
    model.overlays().setShowNewRepo(true);
    auto* panel = settled<NewRepoPanel>(view->newRepoSheet());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry().center(), view->newRepoSheet()->rect().center());
    EXPECT_EQ(panel->focusWidget(), panel->nameField());

    clickBackdrop(view->newRepoSheet());
    EXPECT_FALSE(model.overlays().showNewRepo());
    ASSERT_NE(view->newRepoSheet(), nullptr);
    EXPECT_TRUE(view->newRepoSheet()->isLeaving());

    // The second round closes the panel through its flag alone, without a click.
    model.overlays().setShowNewRepo(true);
    settled<NewRepoPanel>(view->newRepoSheet());
    model.overlays().setShowNewRepo(false);
    EXPECT_TRUE(view->newRepoSheet()->isLeaving());
}

// Site is the selected repository while the page on screen belongs to lamp, so the names tell
// which of the two the sheet went by.
TEST_F(MainViewSheetsTest, TheMissionSheetOverAnInboxPageIsForThePagesRepository)
{
    const QString lamp = QStringLiteral("octo/lamp");
    model.repositories().setRepos({Records::repo(site), Records::repo(lamp)});
    Navigation& navigation = model.navigation();
    navigation.setSection(AppSection::inbox);
    navigation.setOnScreen(
        Navigation::OnScreen{Records::repo(lamp), Records::pull(lamp, 41), QStringLiteral("flush"), false});

    model.composer().setShowSheet(true);
    auto* sheet = settled<MissionSheet>(view->missionSheet());
    ASSERT_NE(sheet, nullptr);
    // This state belongs to the open sheet's composer. After the sheet is closed and opened again
    // it is reached anew through the new sheet.
    ComposerState& state = sheet->composer()->state();
    // The picker, the fresh start and the page's pull request all name lamp.
    EXPECT_EQ(state.repoPickerName(), QStringLiteral("lamp"));
    const QList<MissionStart> starts = state.starts();
    // The fresh start comes first and the page's pull request last.
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts.first().repo.fullName, lamp);
    // "flush" is the branch given with the page on screen above.
    EXPECT_EQ(starts.first().target.branch, QStringLiteral("flush"));
    EXPECT_EQ(starts.last().repo.fullName, lamp);

    // Away from the inbox the page's repository counts no more.
    model.composer().setShowSheet(false);
    navigation.setSection(AppSection::code);
    model.composer().setShowSheet(true);
    sheet = settled<MissionSheet>(view->missionSheet());
    ASSERT_NE(sheet, nullptr);
    // Outside the inbox the selected repository decides, and that has been site since SetUp.
    EXPECT_EQ(sheet->composer()->state().repoPickerName(), QStringLiteral("site"));
}

} // namespace main_view_sheets_ui_test
} // namespace
