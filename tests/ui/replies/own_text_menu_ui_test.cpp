/*
 * Opens an OwnTextMenu for each kind of own text and reads the dropdown it puts in the shared
 * overlay state. Comments and line comments offer an edit and a delete; descriptions and reviews
 * offer the edit alone. Running the items' actions then shows that they reach the callbacks.
 */
#include "support/overlay_fixture.h"

#include "ui/kit/dropdown.h"
#include "ui/replies/own_text_menu.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace own_text_menu_ui_test {

using OwnTextMenuTest = OverlayFixture;

TEST_F(OwnTextMenuTest, DeletionIsOfferedOnlyForWhatGitHubLetsBeDeleted)
{
    struct Case {
        const char* name;
        OwnText what;
        QStringList titles;
    };
    const Case cases[] = {
        {"description", OwnText::description(4), {"edit description"}},
        {"review", OwnText::review(4, 10), {"edit review"}},
        {"comment", OwnText::comment(11), {"edit comment", "delete"}},
        {"line comment", OwnText::line(12), {"edit line comment", "delete"}},
    };
    showWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList chosen;
        auto* menu = new OwnTextMenu(
            c.what, QStringLiteral("msg-7"), [&] { chosen.append("edit"); }, [&] { chosen.append("delete"); }, &window);
        menu->setGeometry(300, 100, 22, 18);
        menu->show();
        click(menu->dropdown());
        ASSERT_TRUE(state.dropdown());
        EXPECT_EQ(state.dropdown()->id, "own-msg-7");
        EXPECT_EQ(state.dropdown()->align, DropAlign::trailing);
        EXPECT_FALSE(state.dropdown()->up);
        EXPECT_FALSE(state.dropdown()->filter);
        QStringList titles;
        for (const DropItem& item : state.dropdown()->items)
            titles.append(item.title);
        EXPECT_EQ(titles, c.titles);
        // With two items the second is the delete, set apart from the edit by a line.
        if (titles.size() == 2) {
            EXPECT_TRUE(state.dropdown()->items[1].separatorAbove);
        }
        for (const DropItem& item : state.dropdown()->items)
            item.action();
        EXPECT_EQ(chosen.size(), c.titles.size());
        // The actions lead to `chosen`, which lives for one round of the loop, so the shared state
        // has to let go of them before the next round.
        state.setDropdown(nullptr);
        delete menu;
    }
}

} // namespace own_text_menu_ui_test
} // namespace
