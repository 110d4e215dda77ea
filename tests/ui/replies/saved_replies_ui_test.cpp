/*
 * Opens the list of saved replies from its button and follows a reply from the list into the typed
 * text, and the typed text into the saved list. The button reads and writes that text through two
 * callbacks over `typed`, and shows its list through the shared overlay state, where the tests
 * read the items or run their actions. The replies are stored in a temporary folder, so a test
 * starts from its own settings. Titles and insertion are checked without a widget, through static
 * functions.
 */
#include "support/overlay_fixture.h"

#include "platform/defaults.h"
#include "pulls/replies/saved_replies.h"
#include "ui/kit/drop_panel.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/dropdown_layer.h"
#include "ui/replies/saved_replies_button.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace saved_replies_ui_test {

QStringList titles(const QList<DropItem>& items)
{
    QStringList list;
    for (const DropItem& item : items)
        list.append(item.title);
    return list;
}

class SavedRepliesUi : public OverlayFixture {
protected:
    SavedRepliesUi()
    {
        button = new SavedRepliesButton(
            QStringLiteral("replies-octo/app#7"), [this] { return typed; },
            [this](const QString& text) { typed = text; }, replies, state, [this] { ++settingsOpened; }, &window);
        button->setGeometry(600, 600, 26, 24);
        showWindow();
    }

    // Null while no panel of this type is open, so a test asserts it before use.
    DropPanel* panel() const { return qobject_cast<DropPanel*>(layer->dropdownLayer()->panel()); }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    SavedReplies replies{defaults};
    QString typed;
    int settingsOpened = 0;
    SavedRepliesButton* button = nullptr;
};

TEST_F(SavedRepliesUi, TheFilterFindsWordsAnywhereInAReplyAndPickingInsertsIt)
{
    typed = QStringLiteral("hello  \n");
    // The added reply has its match on the second line, which its title does not show.
    replies.setAll(
        SavedReplies::defaults() + QStringList{QStringLiteral("Thanks!\nThe second line mentions coverage")});
    click(button);
    ASSERT_TRUE(state.dropdown());
    EXPECT_EQ(state.dropdown()->id, "replies-octo/app#7");
    EXPECT_TRUE(state.dropdown()->up);
    EXPECT_EQ(state.dropdown()->width, 340);
    EXPECT_EQ(state.dropdown()->filter, QStringLiteral("find a saved reply…"));
    EXPECT_EQ(titles(state.dropdown()->items),
        (QStringList{"+ save what's typed", "Looks good to me, thanks!",
            "nit: ", "Could you add a test that covers this?", "Thanks! …", "edit saved replies…"}));

    ASSERT_TRUE(panel());
    // The search field gets the keyboard through the event loop, and the arrow keys below need it
    // there.
    ASSERT_TRUE(waitUntil([&] { return panel()->searchField()->hasFocus(); }));
    QTest::keyClicks(panel()->searchField(), QStringLiteral("cover"));
    // "cover" is found in "covers" and in the hidden "coverage". The entries for saving and
    // editing are not among these rows.
    EXPECT_EQ(titles(panel()->listRows()), (QStringList{"Could you add a test that covers this?", "Thanks! …"}));
    // The first Down lands on the first match and the second on "Thanks! …", which Return picks.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(state.dropdown());
    // The blanks after "hello" are gone, an empty line follows, and the reply goes in whole, not
    // as its title.
    EXPECT_EQ(typed, "hello\n\nThanks!\nThe second line mentions coverage");
}

TEST_F(SavedRepliesUi, WhatIsTypedCanBeSavedOnceAndAnEmptyListSaysSo)
{
    replies.setAll({});
    click(button);
    ASSERT_TRUE(state.dropdown());
    // Nothing is typed yet, so there is no entry for saving it.
    EXPECT_EQ(titles(state.dropdown()->items), (QStringList{"No saved replies yet", "edit saved replies…"}));
    EXPECT_TRUE(state.dropdown()->items[0].disabled);
    state.dropdown()->items[1].action();
    EXPECT_EQ(settingsOpened, 1);
    // An action run directly leaves the list open, so it is closed by hand before the next click.
    state.setDropdown(nullptr);

    typed = QStringLiteral("  Ship it\n");
    click(button);
    ASSERT_TRUE(state.dropdown());
    ASSERT_EQ(state.dropdown()->items[0].title, "+ save what's typed");
    EXPECT_TRUE(state.dropdown()->items[0].pinned);
    state.dropdown()->items[0].action();
    EXPECT_EQ(replies.all(), QStringList{"Ship it"});
    EXPECT_EQ(state.toast(), QStringLiteral("Saved the reply"));
    state.setDropdown(nullptr);

    // `typed` still holds "  Ship it\n"; trimmed, it equals the saved reply, so saving is not
    // offered again.
    click(button);
    ASSERT_TRUE(state.dropdown());
    EXPECT_EQ(titles(state.dropdown()->items), (QStringList{"Ship it", "edit saved replies…"})) << "saved already";
}

TEST_F(SavedRepliesUi, AnOpenRequestOpensTheListWithoutAClick)
{
    // The first value only sets the starting point; the change from 0 to 1 is what opens the list.
    button->setOpenRequest(0);
    EXPECT_FALSE(state.dropdown()) << "the first value opens nothing";
    button->setOpenRequest(1);
    ASSERT_TRUE(state.dropdown());
    EXPECT_EQ(state.dropdown()->id, "replies-octo/app#7");
}

TEST(SavedReplyTexts, TitlesAndInsertion)
{
    struct Title {
        QString reply;
        QString title;
    };
    // A title has at most 40 characters: 50 become 39 and an ellipsis, while exactly 40 stay
    // whole. Blank lines at the start are skipped, further lines become " …", and the space that
    // ends "nit: " is kept.
    const Title titles[] = {
        {QString(50, u'x'), QString(39, u'x') + QStringLiteral("…")},
        {QString(40, u'y'), QString(40, u'y')},
        {QStringLiteral("short\nand more"), QStringLiteral("short …")},
        {QStringLiteral("\n\nafter blank lines"), QStringLiteral("after blank lines …")},
        {QStringLiteral("nit: "), QStringLiteral("nit: ")},
    };
    for (const Title& t : titles)
        EXPECT_EQ(SavedRepliesButton::entryTitle(t.reply), t.title) << t.reply.toStdString();

    EXPECT_EQ(SavedRepliesButton::insert(QString(), QStringLiteral("nit: ")), "nit: ");
    // Text of nothing but blanks counts as empty, so no blank line is put before the reply.
    EXPECT_EQ(SavedRepliesButton::insert(QStringLiteral(" \n"), QStringLiteral("nit: ")), "nit: ");
    EXPECT_EQ(SavedRepliesButton::insert(QStringLiteral("word   \n"), QStringLiteral("Thanks")), "word\n\nThanks");
}

} // namespace saved_replies_ui_test
} // namespace
