/*
 * Runs dropdowns end to end in a real window: an anchor, a context menu or a test puts a drop
 * state into the shared state, the layer shows a panel for it, and keys, clicks or a screen reader
 * act on that panel. Choosing a row first clears the state and then runs the row's action, so an
 * action may open another dropdown. The tests compare the state, the panel's rows and frame, and
 * what was recorded in lists and counters. They also follow the keyboard focus into a menu's
 * search field and back.
 */
#include "support/overlay_fixture.h"

#include "model/drop_state.h"
#include "ui/kit/drop_menu.h"
#include "ui/kit/drop_panel.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/dropdown_layer.h"
#include "ui/kit/keeps_focus_through_menus.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

DropItem row(const char* title, std::function<void()> action, bool disabled = false)
{
    DropItem item;
    item.title = QString::fromUtf8(title);
    item.action = std::move(action);
    item.disabled = disabled;
    return item;
}

class DropdownTest : public OverlayFixture {
protected:
    // Lays out the anchor well apart from a second button, so that a click on that button is
    // outside the dropdown. The rows come from a callback, and each enabled or disabled row would
    // record its name if its action ran.
    DropdownTest()
    {
        beneath = new QPushButton(QStringLiteral("beneath"), &window);
        beneath->setGeometry(600, 400, 120, 30);
        QObject::connect(beneath, &QPushButton::clicked, [this] { ++beneathClicks; });
        anchor = new Dropdown(
            QStringLiteral("branch"), new KitLabel(QStringLiteral("branch ▾"), {13, QFont::Normal, Palette::dim}),
            [this] {
                return QList<DropItem>{row("main", [this] { chosen.append(QStringLiteral("main")); }),
                    row("develop", [this] { chosen.append(QStringLiteral("develop")); }),
                    row(
                        "release", [this] { chosen.append(QStringLiteral("release")); }, true),
                    row("feature/login", [this] { chosen.append(QStringLiteral("feature/login")); })};
            },
            &window);
        anchor->setFilter(QStringLiteral("filter branches"));
        anchor->setGeometry(100, 100, 120, 24);
        showWindow();
    }

    // Null while no dropdown is open, which the tests use as a check before they read the panel.
    DropPanel* panel() const { return qobject_cast<DropPanel*>(layer->dropdownLayer()->panel()); }
    // Opens a dropdown without an anchor widget, for tests that need their own id, rows or place.
    void openMenu(DropState drop) { state.setDropdown(std::make_shared<const DropState>(std::move(drop))); }

    QPushButton* beneath = nullptr;
    int beneathClicks = 0;
    Dropdown* anchor = nullptr;
    QStringList chosen;
};

TEST_F(DropdownTest, OpensUnderItsAnchorFiltersAsTypedAndPicksWithTheKeyboard)
{
    click(anchor);

    ASSERT_TRUE(state.dropdown());
    EXPECT_EQ(state.dropdown()->id, QStringLiteral("branch"));
    EXPECT_EQ(state.dropdown()->anchor, QRectF(100, 100, 120, 24));
    ASSERT_TRUE(panel());
    EXPECT_TRUE(panel()->isVisible());
    // The anchor ends at 100 + 24 = 124 and the panel starts 8 below it.
    EXPECT_EQ(panel()->geometry().topLeft(), QPoint(100, 132));
    EXPECT_GE(panel()->width(), 190);
    // The field may get the focus only after the panel shows, and the keys pressed below depend on
    // it.
    ASSERT_TRUE(waitUntil([&] { return panel()->searchField()->hasFocus(); }));

    // Leaves develop, release and feature/login; main has no "e".
    QTest::keyClicks(panel()->searchField(), QStringLiteral("e"));
    ASSERT_EQ(panel()->listRows().size(), 3);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // The first press highlights develop, the second skips release to feature/login, and the third
    // has nowhere further to go.
    press(Qt::Key_Down); // past the disabled row
    EXPECT_EQ(panel()->highlighted(), panel()->listRows()[2].id);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up); // stops at the first row
    // The query is now "ev", which only develop contains.
    QTest::keyClicks(panel()->searchField(), QStringLiteral("v"));
    EXPECT_FALSE(panel()->highlighted()) << "typing clears the highlight";
    ASSERT_EQ(panel()->listRows().size(), 1);
    // Nothing is highlighted after typing, so Return takes the first row left.
    press(Qt::Key_Return);

    EXPECT_FALSE(state.dropdown());
    EXPECT_EQ(chosen, QStringList{QStringLiteral("develop")});
}

// The room a row's title and detail take: the dot, the gaps, the flexible
// space of at least 18 and the row's paddings.
double rowWidth(const QString& title, const QString& detail)
{
    const QFontMetricsF metrics(TypeScale::body.font());
    // The fixed parts add up to 81. A title of 130 and a detail of 90 would need 301, one more
    // than the width of 300 asked for below.
    return 5 + 8 + 5 + 10 + metrics.horizontalAdvance(title) + 10 + 18 + 10 + metrics.horizontalAdvance(detail) + 10
        + 5;
}

TEST_F(DropdownTest, AFixedWidthWidensForARowItWouldCutButStaysInsideTheWindow)
{
    struct Case {
        QString title;
        // False for a title of over 300 letters, where only the bounds of the window are checked.
        bool fitsWhole;
    };
    const Case cases[] = {
        {QStringLiteral("stash 5 changed files"), true},
        {QStringLiteral("stash ") + QString(300, QLatin1Char('x')), false},
    };
    for (const Case& shown : cases) {
        DropItem stash = row("", [] {});
        // Set afterwards because the helper takes plain characters, while this title is built at
        // run time.
        stash.title = shown.title;
        stash.detail = QStringLiteral("put them aside");
        openMenu({.id = QStringLiteral("branch"),
            .items = {row("main", [] {}), stash},
            .anchor = QRectF(100, 100, 120, 24),
            .width = 300,
            .filter = QStringLiteral("switch to a branch…")});
        ASSERT_TRUE(panel());
        const QRect frame = panel()->geometry();
        // The width asked for is a minimum here: the panel may grow for a long row but not shrink.
        EXPECT_GE(frame.width(), 300);
        EXPECT_GE(frame.left(), 8);
        // QRect::right() is the last pixel inside, so one is added to get the edge. The panel
        // keeps 8 pixels from either side of the window.
        EXPECT_LE(frame.right() + 1, window.width() - 8);
        if (shown.fitsWhole) {
            EXPECT_GE(frame.width(), rowWidth(shown.title, *stash.detail)) << shown.title.toStdString();
        }
        // Closed between the cases, so the second one does not start from a dropdown that is still
        // open.
        state.setDropdown(nullptr);
    }
}

TEST_F(DropdownTest, AScreenReaderFindsTheShownRowsWhereTheyArePaintedAndPressesOne)
{
    click(anchor);
    ASSERT_TRUE(panel());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(panel());
    ASSERT_NE(list, nullptr);
    QStringList names;
    // The search field is a child as well, so the roles are compared to pick out the rows.
    for (int index = 0; index < list->childCount(); ++index)
        if (list->child(index)->role() == QAccessible::ListItem)
            names.append(list->child(index)->text(QAccessible::Name));
    EXPECT_EQ(names, (QStringList{"main", "develop", "release", "feature/login"}));
    // The frame is in fractions of a pixel and relative to the panel. It is widened to whole
    // pixels and moved to screen coordinates, which accessible rectangles use.
    const QRect frame = panel()->rowFrame(panel()->listRows()[1].id).toAlignedRect();
    EXPECT_EQ(list->child(1)->rect(), QRect(panel()->mapToGlobal(frame.topLeft()), frame.size()));

    // The typed filter is what the reader is told too; a disabled row can't be pressed.
    QTest::keyClicks(panel()->searchField(), QStringLiteral("e"));
    ASSERT_EQ(list->childCount() - 1, 3) << "the three matching rows and the search field";
    // The children follow the filter: index 1 was develop before typing and is release now that
    // main is gone.
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("release"));
    ASSERT_NE(list->child(1)->actionInterface(), nullptr);
    EXPECT_TRUE(list->child(1)->actionInterface()->actionNames().isEmpty());
    // Index 0 is now develop. Pressing it through the accessibility interface must close the
    // dropdown and run the action just as a click does.
    list->child(0)->actionInterface()->doAction(QStringLiteral("press"));
    EXPECT_FALSE(state.dropdown());
    EXPECT_EQ(chosen, (QStringList{"develop"}));
}

TEST_F(DropdownTest, AClickOutsideClosesItAndIsNotDeliveredBeneath)
{
    click(anchor);
    ASSERT_TRUE(state.dropdown());

    // This first click is used up by closing the dropdown; only the second, with nothing open,
    // gets through to the button.
    click(centreOf(beneath));
    EXPECT_FALSE(state.dropdown());
    EXPECT_EQ(beneathClicks, 0);

    click(centreOf(beneath));
    EXPECT_EQ(beneathClicks, 1);
}

TEST_F(DropdownTest, ItsAnchorTogglesItAndAnotherAnchorsClickOnlyCloses)
{
    click(anchor);
    ASSERT_TRUE(state.dropdown());
    // Must close without opening again, which would happen if the same click also reached the
    // anchor.
    click(anchor);
    EXPECT_FALSE(state.dropdown());

    // Its id differs from the anchor's, so the next click is outside a foreign dropdown and may
    // not open the anchor's own in the same stroke.
    openMenu(DropState{.id = QStringLiteral("other"), .items = {row("x", [] {})}, .anchor = QRectF(500, 50, 10, 10)});
    click(anchor); // lands on the backdrop
    EXPECT_FALSE(state.dropdown());
    click(anchor);
    EXPECT_EQ(state.dropdown()->id, QStringLiteral("branch"));
}

TEST_F(DropdownTest, EscapeClosesItBeforeAnyShortcutOfTheWindow)
{
    int windowEscapes = 0;
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(escape, &QShortcut::activated, [&] { ++windowEscapes; });
    openMenu(
        DropState{.id = QStringLiteral("plain"), .items = {row("one", [] {})}, .anchor = QRectF(300, 300, 40, 20)});
    // Without a filter there is no text field, so Escape has to be caught without the help of one.
    ASSERT_FALSE(panel()->searchField());

    press(Qt::Key_Escape);
    EXPECT_FALSE(state.dropdown());
    EXPECT_EQ(windowEscapes, 0);

    // With the dropdown gone the same key reaches the window's shortcut, which shows that the
    // shortcut did work all along.
    press(Qt::Key_Escape);
    EXPECT_EQ(windowEscapes, 1);
}

TEST_F(DropdownTest, AChosenRowClosesTheDropdownBeforeItsActionRuns)
{
    bool closedFirst = false;
    openMenu(DropState{.id = QStringLiteral("chain"),
        .items = {row("next",
                      [&] {
                          // Noted before the next dropdown opens, as the state is filled again
                          // from then on. Were the first one closed after its action, that would
                          // take the second one away too.
                          closedFirst = !state.dropdown();
                          openMenu(DropState{.id = QStringLiteral("second"),
                              .items = {row("b", [] {})},
                              .anchor = QRectF(10, 10, 5, 5)});
                      }),
            row(
                "off", [&] { chosen.append(QStringLiteral("off")); }, true)},
        .anchor = QRectF(300, 300, 40, 20)});

    // The row's frame is relative to the panel, so its centre is carried over to the window for
    // the click.
    click(panel()->mapTo(&window, panel()->rowFrame(panel()->listRows()[1].id).center().toPoint()));
    EXPECT_EQ(state.dropdown()->id, QStringLiteral("chain")) << "a disabled row is no choice";
    EXPECT_TRUE(chosen.isEmpty());

    click(panel()->mapTo(&window, panel()->rowFrame(panel()->listRows()[0].id).center().toPoint()));
    EXPECT_TRUE(closedFirst);
    ASSERT_TRUE(state.dropdown());
    EXPECT_EQ(state.dropdown()->id, QStringLiteral("second"));
}

TEST_F(DropdownTest, ReturnWithNothingMatchingPassesTheTypedTextOn)
{
    QStringList typed;
    openMenu(DropState{.id = QStringLiteral("labels"),
        .items = {row("bug", [] {})},
        .anchor = QRectF(300, 300, 40, 20),
        .filter = QStringLiteral("label"),
        .custom = [&](const QString& text) { typed.append(text); }});
    ASSERT_TRUE(waitUntil([&] { return panel()->searchField()->hasFocus(); }));
    // The blanks at both ends are typed on purpose: they must be missing from the offered row and
    // from the text passed on, while the one in the middle stays.
    QTest::keyClicks(panel()->searchField(), QStringLiteral(" needs review "));
    ASSERT_EQ(panel()->listRows().size(), 1);
    // The word in front belongs to the row's title alone; the callback gets the bare text.
    EXPECT_EQ(panel()->listRows()[0].title, QStringLiteral("use needs review"));
    press(Qt::Key_Return);
    EXPECT_EQ(typed, QStringList{QStringLiteral("needs review")});
    EXPECT_FALSE(state.dropdown());
}

// A row whose own presses are counted, with a button inside it.
class CountingRow : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // An accepted press ends here and is not passed up to the parent widget.
        event->accept();
    }
};

TEST_F(DropdownTest, ARightClickOpensTheMenuAtThePointerAndALeftClickReachesTheItem)
{
    auto* item = new CountingRow(&window);
    item->setGeometry(50, 300, 400, 36);
    auto* open = new QPushButton(QStringLiteral("open"), item);
    open->setGeometry(300, 4, 80, 28);
    int opened = 0;
    QObject::connect(open, &QPushButton::clicked, [&] { ++opened; });
    int built = 0;
    // The rows are built by a callback at each opening. The counter gives the first build another
    // title than later ones, so rows kept from before would show.
    attachDropMenu(item, QStringLiteral("row-7"), [&] {
        ++built;
        return QList<DropItem>{row(built == 1 ? "first build" : "later build", [] {})};
    });
    item->show();

    // This point is 10 across and 18 down inside the row, clear of the button, so the row gets the
    // press.
    click(QPoint(60, 318));
    click(centreOf(open));
    // Still one after the click on the button, because the button takes its own press.
    EXPECT_EQ(item->presses, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(state.dropdown());

    // The pointer is over the button and not over the bare row, and the menu must open all the
    // same, with neither of them getting the click.
    click(centreOf(open), Qt::RightButton);
    ASSERT_TRUE(state.dropdown());
    EXPECT_EQ(state.dropdown()->id, QStringLiteral("row-7"));
    // The anchor is the pointer itself, a rectangle without size, so the panel's corner lands 2
    // below it.
    EXPECT_EQ(state.dropdown()->anchor, QRectF(QPointF(centreOf(open)), QSizeF(0, 0)));
    EXPECT_EQ(state.dropdown()->gap, 2);
    EXPECT_EQ(panel()->geometry().topLeft(), centreOf(open) + QPoint(0, 2));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(item->presses, 1);

    click(QPoint(900, 650)); // closes
    click(QPoint(60, 318), Qt::RightButton);
    EXPECT_EQ(state.dropdown()->items[0].title, QStringLiteral("later build"));
    EXPECT_EQ(item->presses, 1);
}

}

namespace {

TEST_F(DropdownTest, AnOpenRequestOpensAfreshButTheFirstValueOpensNothing)
{
    // The first number only sets what later ones are compared with. A widget built with a number
    // already in place therefore opens nothing.
    anchor->setOpenRequest(4);
    EXPECT_FALSE(state.dropdown());
    anchor->setOpenRequest(5);
    ASSERT_TRUE(state.dropdown());
    // Kept for comparison: the next request must give a new state with newly built rows, even
    // though this dropdown is still open.
    const auto first = state.dropdown();
    anchor->setOpenRequest(6);
    ASSERT_TRUE(state.dropdown());
    EXPECT_NE(state.dropdown(), first);
    EXPECT_NE(state.dropdown()->items[0].id, first->items[0].id) << "rows are built again";
}

TEST_F(DropdownTest, ATextFieldGetsItsFocusBackWhenItsOwnMenuCloses)
{
    auto* field = new QLineEdit(&window);
    field->setGeometry(100, 500, 300, 28);
    // The callback decides by id which dropdowns belong to the field: here those that begin with
    // "reply.".
    keepFocusThroughMenus(field, [](const QString& id) { return id.startsWith(QStringLiteral("reply.")); });
    field->show();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));

    const DropState own{.id = QStringLiteral("reply.saved"),
        .items = {row("thanks", [] {})},
        .anchor = QRectF(100, 470, 40, 20),
        .filter = QStringLiteral("saved replies")};
    openMenu(own);
    ASSERT_TRUE(waitUntil([&] { return panel()->searchField()->hasFocus(); }));
    DropState other = own;
    other.id = QStringLiteral("reply.labels");
    // At this moment the focus is in the first menu's search field, not in the text field. Judging
    // afresh here would lose the fact that the text field had it before.
    openMenu(other); // one own menu replacing another keeps what was known
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }));

    // A foreign dropdown replacing an own one counts as a close.
    openMenu(own);
    ASSERT_TRUE(waitUntil([&] { return panel()->searchField()->hasFocus(); }));
    // This one has no filter, so no search field of its own competes for the focus that goes back.
    openMenu(DropState{.id = QStringLiteral("branch"), .items = {row("main", [] {})}, .anchor = QRectF(10, 10, 5, 5)});
    EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }));

    // Not focused when its menu opened: closing leaves the focus alone.
    state.setDropdown(nullptr);
    beneath->setFocus();
    openMenu(own);
    ASSERT_TRUE(waitUntil([&] { return panel()->searchField()->hasFocus(); }));
    // The focus is moved while the menu is open, and closing must not pull it over to the text
    // field.
    beneath->setFocus();
    state.setDropdown(nullptr);
    // Gives a late return of the focus the chance to happen before the check.
    QApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
}

}
