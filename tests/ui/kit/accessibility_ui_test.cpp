/*
 * Reads the widget kit the way a screen reader does, through QAccessible interfaces, and checks
 * roles, names, states, frames and actions. Most tests share a fixture with a PaintedList over a
 * small row source and a recorder of the accessibility events sent; they change the list or its
 * rows and then compare both what can be read and what was told. A parameterised suite covers the
 * gap between the rows changing and the list reloading. The later tests cover buttons, dropdowns,
 * word strips, decorations and cards, then views that paint their own rows and describe them
 * through AccessibleRows.
 */
#include "support/overlay_fixture.h"

#include "support/accessibility_recorder.h"
#include "ui/kit/accessible_rows.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/sheet_card.h"
#include "ui/kit/tip_hover.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace accessibility_ui_test {

// A heading, then three rows of 30 points; the last has a button (part 1).
class InboxRows : public ListRows {
public:
    // An empty key belongs to the heading, which can be neither selected nor activated by the
    // reader.
    struct Row {
        QString key;
        QString text;
        bool heading = false;
    };

    QList<Row> rows{{{}, QStringLiteral("Waiting on you"), true},
        {QStringLiteral("a"), QStringLiteral("#1 Fix the crash")},
        {QStringLiteral("b"), QStringLiteral("Speed up the sync, app #2")},
        {QStringLiteral("c"), QStringLiteral("#3 Typo in the readme")}};
    // Each entry is the row's key followed by the part number: "c0" is the row itself, "c1" its
    // button.
    QStringList activated;
    // Rows asked for that `rows` did not have when asked.
    mutable QList<qsizetype> readPast;

    qsizetype count() const override { return rows.size(); }
    QString key(qsizetype row) const override { return at(row).key; }
    double height(qsizetype, double) const override { return 30; }
    void paint(QPainter&, qsizetype, const RowPaintContext&) const override { }
    bool selectable(qsizetype row) const override { return !at(row).heading; }
    void activate(qsizetype row, int part) override { activated << at(row).key + QString::number(part); }
    // Every row but the heading claims to change with time, so giving the list a new time concerns
    // these rows too.
    bool movesWithTime(qsizetype row) const override { return !at(row).heading; }
    RowAccess access(qsizetype row, const QDateTime&) const override
    {
        const Row& shown = at(row);
        RowAccess access{shown.text, shown.heading ? RowAccess::Role::heading : RowAccess::Role::item, {}};
        // Part 1 is given here under the name "Mark done"; the reader sees it as an extra action
        // of the row, and activate gets the same number back.
        if (shown.key == QLatin1String("c"))
            access.parts.append({1, QStringLiteral("Mark done")});
        return access;
    }

private:
    // All the row methods that look at content go through here. A row outside the list is noted in
    // readPast and answered with an empty row, so a bad read shows up as a failed expectation and
    // not as a crash.
    const Row& at(qsizetype row) const
    {
        static const Row none;
        if (row >= 0 && row < rows.size())
            return rows[row];
        readPast.append(row);
        return none;
    }
};

using Told = AccessibilityRecorder::Told;

class AccessibilityTest : public OverlayFixture {
protected:
    // The list is given the address of `rows`, so a test can change the rows without the list
    // knowing until reload. The recorder is cleared last, which drops the events of building and
    // showing the window.
    AccessibilityTest()
    {
        list = new PaintedList(&window);
        list->setGeometry(0, 0, 300, 200);
        list->setRows(&rows);
        showWindow();
        told.clear();
    }

    QAccessibleInterface* listInterface() const { return QAccessible::queryAccessibleInterface(list); }
    // The index counts the list's accessible children. It equals the row number only while no
    // header is shown; a header takes index 0 and moves the rows on by one.
    QAccessibleInterface* row(int index) const { return listInterface()->child(index); }
    QList<Told> toldOf(QAccessible::Event type) const { return told.of(type); }
    // What was told of the list's rows, leaving out what the toolkit tells of widgets.
    QList<Told> toldOfRows() const { return told.ofChildren(list); }

    InboxRows rows;
    PaintedList* list = nullptr;
    AccessibilityRecorder told;
};

TEST_F(AccessibilityTest, TheListShowsItsRowsAsItemsWithThePaintedText)
{
    QAccessibleInterface* access = listInterface();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::List);
    ASSERT_EQ(access->childCount(), 4);
    EXPECT_EQ(row(0)->role(), QAccessible::Heading);
    EXPECT_EQ(row(0)->text(QAccessible::Name), QStringLiteral("Waiting on you"));
    const QStringList expected{QStringLiteral("#1 Fix the crash"), QStringLiteral("Speed up the sync, app #2"),
        QStringLiteral("#3 Typo in the readme")};
    for (int index = 1; index <= 3; ++index) {
        QAccessibleInterface* item = row(index);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), expected[index - 1]);
        EXPECT_EQ(item->parent(), access);
        EXPECT_EQ(access->indexOfChild(item), index);
        EXPECT_TRUE(item->state().selectable);
        EXPECT_FALSE(item->state().invisible);
        EXPECT_EQ(item, row(index)) << "one interface per row until the rows reload";
    }
    EXPECT_FALSE(row(0)->state().selectable);
    // The index after the last child gives no interface.
    EXPECT_EQ(access->child(4), nullptr);
}

TEST_F(AccessibilityTest, ARowTellsWhereItIsOnScreenAndIsFoundThere)
{
    const QRect frame = list->rowRect(2).toAlignedRect();
    // rowRect is relative to the viewport while accessibility works in screen coordinates. The
    // test goes both ways: from the row to its frame, and from the frame's centre back to the row.
    const QRect global(list->viewport()->mapToGlobal(frame.topLeft()), frame.size());
    EXPECT_EQ(row(2)->rect(), global);
    EXPECT_EQ(listInterface()->childAt(global.center().x(), global.center().y()), row(2));
}

TEST_F(AccessibilityTest, SelectionAndFocusFollowTheListAndAreTold)
{
    // The shown window gave its only control the focus.
    list->clearFocus();
    told.clear();
    list->setSelectedKey(QStringLiteral("b"));
    EXPECT_TRUE(row(2)->state().selected);
    EXPECT_FALSE(row(2)->state().focused) << "the list has no focus yet";
    EXPECT_FALSE(row(1)->state().selected);
    // Exactly one event: nothing was selected before, so no removal is told, and no focus is told
    // while the list lacks it.
    EXPECT_EQ(toldOfRows(), QList<Told>({{QAccessible::Selection, list, 2}}));

    told.clear();
    list->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(row(2)->state().focused);
    EXPECT_EQ(listInterface()->focusChild(), row(2));
    EXPECT_TRUE(toldOfRows().contains(Told{QAccessible::Focus, list, 2}));

    told.clear();
    press(Qt::Key_Down);
    EXPECT_TRUE(row(3)->state().selected);
    EXPECT_TRUE(row(3)->state().focused);
    EXPECT_FALSE(row(2)->state().selected);
    // The order counts as well: the old row loses the selection, the new one gains it, and then
    // the focus follows.
    EXPECT_EQ(toldOfRows(),
        QList<Told>({{QAccessible::SelectionRemove, list, 2}, {QAccessible::Selection, list, 3},
            {QAccessible::Focus, list, 3}}));
}

TEST_F(AccessibilityTest, AReloadIsToldAndTheRowsAreReadAfresh)
{
    QAccessibleInterface* before = row(1);
    // The id is taken before the reload because `before` must not be used after it; looking the id
    // up tells whether the interface still exists.
    const QAccessible::Id id = QAccessible::uniqueId(before);
    rows.rows.removeAt(1);
    list->reload();
    // A child of -1 means the event is about the widget itself and not one of its rows.
    EXPECT_TRUE(toldOf(QAccessible::ObjectReorder).contains(Told{QAccessible::ObjectReorder, list, -1}));
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the dropped row's interface is gone";
    ASSERT_EQ(listInterface()->childCount(), 3);
    EXPECT_EQ(row(1)->text(QAccessible::Name), QStringLiteral("Speed up the sync, app #2"));
}

// An event of a list's row as a reader hears it: the row's name, read as
// the bridge reads it when told.
struct Heard {
    QAccessible::Event type;
    int child;
    QString name;
    bool operator==(const Heard&) const = default;
};

// GoogleTest finds this by argument lookup and uses it for failure messages, so it stays in the
// namespace of the type it prints.
void PrintTo(const Heard& heard, std::ostream* os)
{
    *os << "{" << int(heard.type) << ", row " << heard.child << ", " << heard.name.toStdString() << "}";
}

// The rows change under the list before it reloads, as a screen swaps in new
// entries and sets the selection first: the rows the list is left holding,
// the key it selects meanwhile, and what a reader hears once it reloads.
struct RowsAhead {
    // Names the case in the test's name and in failure messages.
    const char* name;
    QList<InboxRows::Row> rows;
    QString select;
    QList<Heard> heard;
};

void PrintTo(const RowsAhead& change, std::ostream* os) { *os << change.name; }

class RowsAheadOfTheList : public AccessibilityTest, public ::testing::WithParamInterface<RowsAhead> {
protected:
    // What was told of the rows since the last call, each row read as it now stands.
    QList<Heard> heardOfRows()
    {
        QList<Heard> heard;
        for (const Told& event : toldOfRows()) {
            // An event may name a row that no longer exists, so a missing interface has to be
            // handled as well as an invalid one. Either becomes "(gone)", a text that no expected
            // list contains, so telling of a vanished row fails the test.
            QAccessibleInterface* named = listInterface()->child(event.child);
            // A bridge reads the state too, to say whether the row is selected or focused.
            const bool gone = !named || named->state().invalid;
            heard.append({event.type, event.child, gone ? QStringLiteral("(gone)") : named->text(QAccessible::Name)});
        }
        told.clear();
        return heard;
    }
};

TEST_P(RowsAheadOfTheList, AreNeitherReadNorToldOfRowsTheyNoLongerHave)
{
    const RowsAhead& change = GetParam();
    list->setFocus();
    list->setSelectedKey(QStringLiteral("c"));
    QApplication::processEvents();
    // Row 3, key "c", is selected and focused, and its interface is kept across the swap as a
    // reader might keep it.
    QAccessibleInterface* held = row(3);
    ASSERT_EQ(held->text(QAccessible::Name), QStringLiteral("#3 Typo in the readme"));
    told.clear();

    // From here until reload the list still holds its old layout while the source answers with the
    // new rows. In that gap the kept interface must report itself invalid, with no name and no
    // actions.
    rows.rows = change.rows;
    EXPECT_TRUE(held->state().invalid) << "the row it stood for is gone";
    EXPECT_EQ(held->text(QAccessible::Name), QString());
    EXPECT_TRUE(held->actionInterface()->actionNames().isEmpty());
    list->setSelectedKey(change.select);
    // A new time is one more occasion for the list to ask about rows before it has reloaded.
    list->setNow(QDateTime::currentDateTimeUtc());
    // Read before the reload, while the events meet the swapped rows, and again after it. Reading
    // once at the end would hide an event sent too early.
    QList<Heard> heard = heardOfRows();
    list->reload();
    heard += heardOfRows();
    EXPECT_EQ(heard, change.heard);
    // With two rows left, a question about old row 3 would have put 3 in this list.
    EXPECT_EQ(rows.readPast, QList<qsizetype>());
}

// These equal the first two rows that InboxRows starts with, so in the cases below they stand for
// rows that stay.
const InboxRows::Row heading{{}, QStringLiteral("Waiting on you"), true};
const InboxRows::Row fixTheCrash{QStringLiteral("a"), QStringLiteral("#1 Fix the crash")};

// In the first case the selection moves to a row that stays, and it is told together with the
// focus. In the second no row is selected any more and nothing is heard. In the third the count is
// still four, so the key alone shows that row 3, once "c" and now "z", is another row. No case
// expects a removal for the old row.
INSTANTIATE_TEST_SUITE_P(Kit, RowsAheadOfTheList,
    ::testing::Values(RowsAhead{"fewerRowsTheSelectionOnOneThatStays", {heading, fixTheCrash}, QStringLiteral("a"),
                          {{QAccessible::Selection, 1, QStringLiteral("#1 Fix the crash")},
                              {QAccessible::Focus, 1, QStringLiteral("#1 Fix the crash")}}},
        RowsAhead{"fewerRowsTheSelectionGoneWithItsRow", {heading, fixTheCrash}, QString(), {}},
        RowsAhead{"asManyRowsOfOthers",
            {heading, {QStringLiteral("x"), QStringLiteral("#7 Other")},
                {QStringLiteral("y"), QStringLiteral("#8 New")}, {QStringLiteral("z"), QStringLiteral("#9 Last")}},
            QStringLiteral("y"),
            {{QAccessible::Selection, 2, QStringLiteral("#8 New")},
                {QAccessible::Focus, 2, QStringLiteral("#8 New")}}}),
    [](const ::testing::TestParamInfo<RowsAhead>& info) { return std::string(info.param.name); });

TEST_F(AccessibilityTest, ARowIsPressedAndFocusedAsAPersonWouldAndItsButtonsAreActions)
{
    QAccessibleActionInterface* actions = row(3)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
        QStringList({QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction(),
            QStringLiteral("Mark done")}));
    // A press reaches activate with part 0 and the named action with part 1, which gives "c0" and
    // "c1".
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction(QStringLiteral("Mark done"));
    EXPECT_EQ(rows.activated, QStringList({QStringLiteral("c0"), QStringLiteral("c1")}));

    // Focusing a row does two things: the list takes the keyboard focus, and the row becomes the
    // selected one.
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->selectedKey(), QStringLiteral("c"));

    EXPECT_TRUE(row(0)->actionInterface()->actionNames().isEmpty()) << "a heading does nothing";
    // An action sent to the heading anyway is ignored, so the count stays at the two from before.
    row(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(rows.activated.size(), 2);
}

TEST_F(AccessibilityTest, TheHeaderAndFooterStandAroundTheRowsOnlyWhileShown)
{
    auto* header = new KitLabel(QStringLiteral("filter"), {});
    auto* footer = new KitLabel(QStringLiteral("nothing more"), {});
    list->setHeader(header);
    list->setFooter(footer);
    header->show();
    footer->show();
    list->reload();
    // One header, four rows and one footer. The first and last child are the widgets themselves,
    // which is why their object() is compared.
    ASSERT_EQ(listInterface()->childCount(), 6);
    EXPECT_EQ(row(0)->object(), header);
    EXPECT_EQ(row(1)->text(QAccessible::Name), QStringLiteral("Waiting on you"));
    EXPECT_EQ(row(5)->object(), footer);
    EXPECT_EQ(listInterface()->indexOfChild(row(5)), 5);

    // Hiding the footer takes it out of the children at once, without a reload; the header still
    // holds index 0, so the last row is child 4.
    footer->hide();
    EXPECT_EQ(listInterface()->childCount(), 5);
    EXPECT_EQ(row(4)->text(QAccessible::Name), QStringLiteral("#3 Typo in the readme"));
}

TEST_F(AccessibilityTest, AChromelessButtonIsOneControlNamedByItsTipOrItsShownLabels)
{
    auto* tool = new PlainButton(6);
    tool->setParent(&window);
    tool->add(new KitLabel(QStringLiteral("+"), {}));
    // The last argument decides what the tip is to a reader. True makes it the button's name,
    // needed here because "+" says little; false, as for the tab below, leaves the name to the
    // labels and makes the tip the description.
    attachTip(tool, QStringLiteral("New mission"), std::nullopt, true);
    QAccessibleInterface* toolAccess = QAccessible::queryAccessibleInterface(tool);
    EXPECT_EQ(toolAccess->role(), QAccessible::Button);
    EXPECT_EQ(toolAccess->text(QAccessible::Name), QStringLiteral("New mission"));
    EXPECT_EQ(toolAccess->childCount(), 0) << "its labels are not told apart from it";

    auto* tab = new PlainButton(6);
    tab->setParent(&window);
    tab->add(new KitLabel(QStringLiteral("Code"), {}));
    auto* soon = new KitLabel(QStringLiteral("soon"), {});
    tab->add(soon);
    attachTip(tab, QStringLiteral("The code of the repository"), std::nullopt, false);
    QAccessibleInterface* tabAccess = QAccessible::queryAccessibleInterface(tab);
    // The names of the shown labels are joined with a space, in the order they were added.
    EXPECT_EQ(tabAccess->text(QAccessible::Name), QStringLiteral("Code soon"));
    EXPECT_EQ(tabAccess->text(QAccessible::Description), QStringLiteral("The code of the repository"));
    soon->hide();
    EXPECT_EQ(tabAccess->text(QAccessible::Name), QStringLiteral("Code")) << "a hidden label is not read";

    tab->setSelected(true);
    EXPECT_TRUE(tabAccess->state().selected);
    // The count must be exactly one, so telling the same change twice fails as well.
    EXPECT_EQ(toldOf(QAccessible::StateChanged).count(Told{QAccessible::StateChanged, tab, -1}), 1);

    // The spy counts real clicked signals, which shows that the reader's press takes the path of
    // an ordinary click.
    QSignalSpy clicks(tab, &QAbstractButton::clicked);
    tabAccess->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.size(), 1);
    tab->setEnabled(false);
    tabAccess->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.size(), 1) << "a disabled button is not pressed";
}

// A dropdown whose face paints its words is read by them, its tip after.
TEST_F(AccessibilityTest, ADropdownIsReadByTheWordsItsFacePaints)
{
    // This face is built from a size, a paint function and a click function and has no labels to
    // read, so its words are set as its accessible name.
    auto* face = new PlainButton([] { return QSize(60, 20); }, [](QPainter&, const QRectF&) {}, [] {});
    face->setAccessibleName(QStringLiteral("tidewater"));
    auto* picker = new Dropdown(
        QStringLiteral("repo"), face, [] { return QList<DropItem>{}; }, &window);
    // The picker already has a name from its face, so the tip becomes the description.
    attachTip(picker, QStringLiteral("Which repository"));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(picker);
    EXPECT_EQ(access->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("tidewater"));
    EXPECT_EQ(access->text(QAccessible::Description), QStringLiteral("Which repository"));
}

TEST_F(AccessibilityTest, AWordStripIsAListOfPageTabsNamedByTheirWordsPressedAsAClickChooses)
{
    auto* strip = new GlassSegments(
        {{QStringLiteral("readme"), QStringLiteral("README")}, {QStringLiteral("actions"), QStringLiteral("Actions")}},
        QStringLiteral("readme"), &window);
    // Placed below the list, which ends at 200, so the two do not overlap.
    strip->setGeometry(0, 220, 400, strip->sizeHint().height());
    strip->show();
    QSignalSpy chosen(strip, &GlassSegments::selectionChanged);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(strip);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::PageTabList);
    ASSERT_EQ(access->childCount(), 2);
    QAccessibleInterface* actions = access->child(1);
    EXPECT_EQ(actions->role(), QAccessible::PageTab);
    // The label was given as "Actions", yet the name is lower case like the painted word.
    EXPECT_EQ(actions->text(QAccessible::Name), QStringLiteral("actions")) << "the word as painted";
    EXPECT_EQ(actions->parent(), access);
    EXPECT_EQ(access->indexOfChild(actions), 1);
    // labelFrame is asked by key and answers in the strip's own coordinates, so the frame is
    // mapped to the screen before it is compared.
    const QRect painted = strip->labelFrame(QStringLiteral("actions")).toAlignedRect();
    EXPECT_EQ(actions->rect(), QRect(strip->mapToGlobal(painted.topLeft()), painted.size()));
    EXPECT_EQ(access->childAt(actions->rect().center().x(), actions->rect().center().y()), actions);
    EXPECT_TRUE(access->child(0)->state().selected);
    EXPECT_FALSE(actions->state().selected);

    actions->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(chosen.size(), 1);
    // The signal's first argument is the segment's key.
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("actions"));
    EXPECT_TRUE(actions->state().selected);
}

TEST_F(AccessibilityTest, ADecorationIsPassedOver)
{
    auto* line = new Hairline(Qt::white, &window);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(line);
    // No role together with the invisible state lets a reader skip the line.
    EXPECT_EQ(access->role(), QAccessible::NoRole);
    EXPECT_TRUE(access->state().invisible);
}

TEST_F(AccessibilityTest, ASheetCardIsOneElementLabelledWithItsTitle)
{
    auto* card = new SheetCard(&window);
    auto* column = new QVBoxLayout(card);
    // The card gets no name of its own here; its accessible name comes from this label.
    column->addWidget(new KitLabel(QStringLiteral("Nothing to commit"), {}));
    auto* button = new QPushButton(QStringLiteral("pull"));
    column->addWidget(button);
    card->setGeometry(0, 300, 300, 100);
    card->show();
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(card);
    EXPECT_EQ(access->role(), QAccessible::Grouping);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Nothing to commit"));
    EXPECT_FALSE(access->state().modal);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->parent(), access) << "its controls inside it";
}

// A view painting rows of 40 points itself, scrolled by `scroll`.
class PaintedLines : public QWidget, public AccessibleRows {
public:
    QStringList lines{QStringLiteral("line 1: int main()"), QStringLiteral("line 2: {"), QStringLiteral("line 3: }")};
    int scroll = 0;

    qsizetype accessibleRowCount() const override { return lines.size(); }
    // Indexes the lines without a check, so the caller has to keep the row below
    // accessibleRowCount.
    QString accessibleRowText(qsizetype row) const override { return lines[row]; }
    // In the view's own coordinates. With a scroll of 60, row 0 runs from -60 to -20 and row 2
    // from 20 to 60.
    QRect accessibleRowRect(qsizetype row) const override { return QRect(0, int(row) * 40 - scroll, width(), 40); }
    // The lines are replaced before rowsChanged is called, so whoever reacts to the event reads
    // the new rows.
    void setLines(QStringList shown)
    {
        lines = std::move(shown);
        rowsChanged();
    }
};

TEST_F(AccessibilityTest, APaintedViewShowsItsRowsWhereTheyArePaintedAndToldAnewWhenTheyChange)
{
    auto* view = new PaintedLines;
    view->setParent(&window);
    view->setGeometry(400, 0, 300, 100);
    view->show();
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::List);
    ASSERT_EQ(access->childCount(), 3);
    QAccessibleInterface* second = access->child(1);
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("line 2: {"));
    EXPECT_EQ(second->parent(), access);
    EXPECT_EQ(access->indexOfChild(second), 1);
    const QRect frame = second->rect();
    EXPECT_EQ(frame, QRect(view->mapToGlobal(QPoint(0, 40)), QSize(300, 40)));
    EXPECT_EQ(access->childAt(frame.center().x(), frame.center().y()), second);
    // Row 2 covers 80 to 120 in a view 100 high; a row counts as invisible only when no part of it
    // shows.
    EXPECT_FALSE(access->child(2)->state().invisible) << "half in view";

    // Set without telling anyone: frames and visibility are worked out when asked, so scrolling
    // alone needs no rowsChanged.
    view->scroll = 60;
    EXPECT_TRUE(access->child(0)->state().invisible) << "scrolled out of view";
    EXPECT_FALSE(access->child(2)->state().invisible);

    // Kept because `second` must not be touched once the rows have been replaced. These rows have
    // no key, so nothing could show that row 1 is still the same, and its interface is dropped.
    const QAccessible::Id id = QAccessible::uniqueId(second);
    told.clear();
    view->setLines({QStringLiteral("line 1: }")});
    EXPECT_EQ(told.of(QAccessible::ObjectReorder), QList<Told>({{QAccessible::ObjectReorder, view, -1}}));
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "a row that may stand for another is dropped";
    ASSERT_EQ(access->childCount(), 1);
    EXPECT_EQ(access->child(0)->text(QAccessible::Name), QStringLiteral("line 1: }"));
    EXPECT_EQ(access->child(1), nullptr);
}

// The rows of a plain widget told by a part the widget owns, 40 points each.
class LinesPart : public AccessibleRows {
public:
    // Handing the view to the base is what ties the part to it, so that AccessibleRows::of(view)
    // finds the part.
    explicit LinesPart(QWidget* view)
        : AccessibleRows(view)
        , m_view(view)
    {
    }
    QStringList lines{QStringLiteral("line 1: int main()"), QStringLiteral("line 2: {")};

    qsizetype accessibleRowCount() const override { return lines.size(); }
    QString accessibleRowText(qsizetype row) const override { return lines[row]; }
    QRect accessibleRowRect(qsizetype row) const override { return QRect(0, int(row) * 40, m_view->width(), 40); }
    void setLines(QStringList shown)
    {
        lines = std::move(shown);
        rowsChanged();
    }

private:
    // Used for the width of the rows; the part does not delete the view.
    QWidget* m_view;
};

TEST_F(AccessibilityTest, AViewWhoseRowsAPartTellsIsReadAsThoughItToldThemItself)
{
    auto* view = new QWidget(&window);
    view->setGeometry(400, 0, 300, 100);
    // The test holds the part, so it is destroyed at the end of the test, after the view has been
    // deleted. Its destruction therefore must not reach into the view.
    auto part = std::make_unique<LinesPart>(view);
    view->show();
    EXPECT_EQ(AccessibleRows::of(view), part.get());
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::List);
    ASSERT_EQ(access->childCount(), 2);
    QAccessibleInterface* second = access->child(1);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("line 2: {"));
    EXPECT_EQ(second->rect(), QRect(view->mapToGlobal(QPoint(0, 40)), QSize(300, 40)));
    EXPECT_FALSE(second->state().invisible) << "its view shows it";

    told.clear();
    part->setLines({QStringLiteral("line 1: }")});
    // The event names the view and not the part, since the view is what a reader knows.
    EXPECT_EQ(told.of(QAccessible::ObjectReorder), QList<Told>({{QAccessible::ObjectReorder, view, -1}}));
    EXPECT_EQ(access->childCount(), 1);
    // The view goes before its part.
    delete view;
}

// The same view whose rows keep a key: the line's number.
class KeyedLines : public PaintedLines {
public:
    std::optional<QString> accessibleRowKey(qsizetype row) const override { return lines[row].section(u':', 0, 0); }
};

TEST_F(AccessibilityTest, APaintedViewsRowIsGoneOnceTheRowsHoldAnotherKeyInItsPlace)
{
    auto* view = new KeyedLines;
    view->setParent(&window);
    view->setGeometry(400, 0, 300, 100);
    view->show();
    // The interface is kept while the lines change under it and rowsChanged is not called, so each
    // answer below rests on comparing keys at the moment of asking.
    QAccessibleInterface* held = QAccessible::queryAccessibleInterface(view)->child(1);
    ASSERT_EQ(held->text(QAccessible::Name), QStringLiteral("line 2: {"));

    // Changed before the view tells of it.
    view->lines[1] = QStringLiteral("line 2: { }");
    EXPECT_FALSE(held->state().invalid) << "the same row, showing more";
    EXPECT_EQ(held->text(QAccessible::Name), QStringLiteral("line 2: { }"));
    view->lines[1] = QStringLiteral("line 5: return 0;");
    EXPECT_TRUE(held->state().invalid) << "another row in its place";
    EXPECT_EQ(held->text(QAccessible::Name), QString());
    EXPECT_EQ(held->rect(), QRect());
}

}
}
