// The list inside a triage card: what it says while it has nothing to show,
// filtering by name, ticking one or many by clicking rows, and its height.

#include "ui/page/triage_picker.h"

#include "compose/triage_choice.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/kit/painted_list.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {
// Its own names, apart from the files compiled with it.
namespace triage_picker_ui_test {

using Option = TriageChoice::Option;

// An empty name falls back to the id, so named("bug") is listed as "bug".
Option named(const QString& id, const QString& name = QString())
{
    return Option{.id = id, .name = name.isEmpty() ? id : name};
}

// Ids run from "1" to the count, with names "option 1" and so on, so a test can tell an id from a
// name.
QList<Option> numbered(int count)
{
    QList<Option> options;
    for (int i = 1; i <= count; ++i)
        options.append(named(QString::number(i), QStringLiteral("option %1").arg(i)));
    return options;
}

// Holds one picker at a time for the tests. Clicks and typing on it act on the TriageChoice passed
// to show(), so tests read the outcome from that choice.
class TriagePickerTest : public ::testing::Test {
protected:
    // A shown picker over `choice`, as wide as a card's content.
    TriagePicker& show(TriageChoice& choice)
    {
        // Replaces the picker of an earlier call, so a reference returned before is no longer
        // valid. The 28 is the height of a row.
        picker = std::make_unique<TriagePicker>(choice, 28);
        picker->resize(300, picker->sizeHint().height());
        picker->show();
        QApplication::processEvents();
        return *picker;
    }

    // Clicks the middle of the row with this id. The row must be within the visible part of the
    // list, since nothing scrolls to it first.
    void clickRow(const QString& id)
    {
        // Tests whether there is a row, not its index, as row 0 is a valid answer. A failed
        // assertion leaves only this helper; the calling test goes on.
        const std::optional<qsizetype> row = picker->list()->rowOfKey(id);
        ASSERT_TRUE(row) << id.toStdString();
        QTest::mouseClick(
            picker->list()->viewport(), Qt::LeftButton, {}, picker->list()->rowRect(*row).center().toPoint());
    }

    std::unique_ptr<TriagePicker> picker;
};

TEST_F(TriagePickerTest, SaysWhyTheListIsEmpty)
{
    // An empty `shown` means that no message is expected because rows are listed.
    struct Case {
        const char* name;
        QList<Option> options;
        bool loading;
        QString filter;
        QString shown;
    };
    // Loading comes before any filter: "bug" typed during a load still gives "Loading…". After
    // that, a field with anything in it gives "Nothing matches.", and an empty one "None here
    // yet."
    const QList<Case> cases{
        {"nothing yet, still loading", {}, true, "", "Loading…"},
        {"loaded, nothing there", {}, false, "", "None here yet."},
        {"a filter that finds none", {named("bug"), named("docs")}, false, "ux", "Nothing matches."},
        // Blanks trim to nothing for the search, but the field is not empty.
        {"only spaces, no options", {}, false, "   ", "Nothing matches."},
        {"only spaces shows every option", {named("bug"), named("docs")}, false, "  ", ""},
        {"a filter while loading", {}, true, "bug", "Loading…"},
    };
    // Each case gets its own choice and picker, so no filter text carries over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriageChoice choice(c.options, {}, false, QStringLiteral("find a label…"));
        choice.setLoading(c.loading);
        TriagePicker& shown = show(choice);
        shown.searchField()->setText(c.filter);
        EXPECT_EQ(shown.emptyText(), c.shown);
        EXPECT_EQ(shown.searchField()->placeholderText(), QStringLiteral("find a label…"));
    }
}

TEST_F(TriagePickerTest, AListCutShortSaysSoUnderTheRows)
{
    TriageChoice choice({named("bug")}, {QStringLiteral("bug")}, false, QStringLiteral("find a label…"));
    TriagePicker& shown = show(choice);
    EXPECT_EQ(shown.partialText(), QString()) << "nothing while loading";

    // The second argument is the text shown under the rows; it arrives together with the options.
    choice.addLoaded(numbered(11), QStringLiteral("200 of 230 labels"));
    QApplication::processEvents();
    EXPECT_EQ(shown.partialText(), QStringLiteral("200 of 230 labels"));
    shown.searchField()->setText(QStringLiteral("nothing like it"));
    EXPECT_EQ(shown.partialText(), QStringLiteral("200 of 230 labels")) << "a filter finding none keeps it";

    // Loaded without that text, the list counts as complete and says nothing.
    TriageChoice whole({}, {}, false, QStringLiteral("find a label…"));
    whole.addLoaded(numbered(3));
    EXPECT_EQ(show(whole).partialText(), QString());
}

TEST_F(TriagePickerTest, TheListGrowsWithItsOptionsUpToSevenRowsAndFollowsTheLoad)
{
    // No options still take one row, which leaves room for the message. Two rows are 2 × 28 = 56,
    // and from seven on the height stays at 7 × 28 = 196.
    EXPECT_EQ(TriagePicker::listHeight(0, 28), 28);
    EXPECT_EQ(TriagePicker::listHeight(2, 28), 56);
    EXPECT_EQ(TriagePicker::listHeight(7, 28), 196);
    EXPECT_EQ(TriagePicker::listHeight(12, 28), 196);

    // The picked option is there before the load, so the list starts with one row rather than a
    // message.
    TriageChoice choice({named("bug")}, {QStringLiteral("bug")}, false, QStringLiteral("find a label…"));
    TriagePicker& shown = show(choice);
    EXPECT_EQ(shown.list()->height(), 28);
    EXPECT_EQ(shown.emptyText(), QString()) << "the current value shows while the rest loads";

    // The loaded options join the one already there: 1 + 11 = 12 rows. They need 12 × 28 = 336,
    // more than the 196 shown.
    choice.addLoaded(numbered(11));
    QApplication::processEvents();
    EXPECT_EQ(shown.list()->count(), 12);
    EXPECT_EQ(shown.list()->height(), 196);
    EXPECT_GT(shown.list()->contentHeight(), shown.list()->viewport()->height()) << "the rest scrolls";

    // Three matches need 3 × 28 = 84, so the height follows the filtered rows, not all the
    // options.
    shown.searchField()->setText(QStringLiteral("option 1"));
    EXPECT_EQ(shown.list()->count(), 3) << "1, 10 and 11";
    EXPECT_EQ(shown.list()->height(), 84);
}

TEST_F(TriagePickerTest, FiltersByNameAloneIgnoringCase)
{
    // The third option has the searched word as its id and its note but not in its name, so it
    // must drop out. "Subdocs" shows that a match may lie inside a name.
    TriageChoice choice({Option{.id = "d1", .name = "docs"}, Option{.id = "d2", .name = "Subdocs"},
                            Option{.id = "docs", .name = "bug", .note = QStringLiteral("docs")}},
        {}, false, QStringLiteral("find a label…"));
    choice.setLoading(false);
    TriagePicker& shown = show(choice);
    shown.searchField()->setText(QStringLiteral("DOCS"));
    EXPECT_EQ(choice.filter(), QStringLiteral("DOCS"));
    ASSERT_EQ(shown.list()->count(), 2);
    // Rows are counted among the options left by the filter, in their given order.
    EXPECT_EQ(shown.list()->rowOfKey(QStringLiteral("d1")), 0);
    EXPECT_EQ(shown.list()->rowOfKey(QStringLiteral("d2")), 1);
    EXPECT_FALSE(shown.list()->rowOfKey(QStringLiteral("docs"))) << "neither the id nor the note is searched";
}

TEST_F(TriagePickerTest, ClickingRowsTicksOneMilestoneOrManyLabels)
{
    // The third argument allows only one pick at a time. Option 3 starts out ticked.
    TriageChoice single(numbered(6), {QStringLiteral("3")}, true, QStringLiteral("find a milestone…"));
    show(single);
    clickRow(QStringLiteral("5"));
    EXPECT_EQ(single.picked(), QSet<QString>({"5"})) << "the ticked one gives way";
    clickRow(QStringLiteral("5"));
    EXPECT_TRUE(single.picked().isEmpty()) << "ticking the ticked milestone clears it";
    // The pick went from 3 to 5 to none, and none still differs from the 3 it began with.
    EXPECT_TRUE(single.changed());

    // Here picks add up, and changed() compares the present set with the starting one: {1, 2}
    // differs from {1}, and unticking 2 makes them equal again.
    TriageChoice many(numbered(3), {QStringLiteral("1")}, false, QStringLiteral("find a label…"));
    show(many);
    clickRow(QStringLiteral("2"));
    EXPECT_EQ(many.picked(), QSet<QString>({"1", "2"}));
    EXPECT_TRUE(many.changed());
    clickRow(QStringLiteral("2"));
    EXPECT_EQ(many.picked(), QSet<QString>({"1"}));
    EXPECT_FALSE(many.changed()) << "ticked twice is as it was";
}

TEST_F(TriagePickerTest, AReaderHearsTickedRowsAsSelectedAndTicksByAction)
{
    TriageChoice many(numbered(2), {QStringLiteral("1")}, false, QStringLiteral("find a label…"));
    show(many);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker->list());
    ASSERT_EQ(list->childCount(), 2);
    // Looks the row up anew on each call, so the state read after the press is the current one.
    // The id must be listed, as the result is used unchecked.
    const auto rowOf = [&](const QString& id) { return list->child(int(*picker->list()->rowOfKey(id))); };
    // A tick is told as selection, so neither row may also claim to be checkable.
    const QAccessible::State ticked = rowOf(QStringLiteral("1"))->state();
    EXPECT_TRUE(ticked.selected);
    EXPECT_FALSE(ticked.checkable);
    const QAccessible::State unticked = rowOf(QStringLiteral("2"))->state();
    EXPECT_FALSE(unticked.selected) << "an unticked row carries no trait";
    EXPECT_FALSE(unticked.checkable);

    // Pressing through the accessibility interface must change the choice just as a mouse click
    // does.
    QAccessibleActionInterface* actions = rowOf(QStringLiteral("2"))->actionInterface();
    ASSERT_TRUE(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(many.picked(), QSet<QString>({"1", "2"}));
    EXPECT_TRUE(rowOf(QStringLiteral("2"))->state().selected);
}

TEST_F(TriagePickerTest, ShownItGivesItsSearchFieldTheKeyboard)
{
    // Declared before the window, so it outlives the picker that the window owns and deletes.
    TriageChoice choice(numbered(2), {}, false, QStringLiteral("find someone…"));
    QWidget window;
    auto* shown = new TriagePicker(choice, 28, &window);
    shown->resize(300, shown->sizeHint().height());
    window.show();
    // A widget has keyboard focus only in the active window, and activation may take some turns of
    // the event loop, hence the wait.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return shown->searchField()->hasFocus(); }));
    EXPECT_EQ(shown->searchField()->accessibleName(), QStringLiteral("Search"));
    EXPECT_EQ(shown->searchField()->placeholderText(), QStringLiteral("find someone…"));
    // Typed into the field with no further step, the text reaches the choice as its filter.
    QTest::keyClicks(shown->searchField(), QStringLiteral("2"));
    EXPECT_EQ(choice.filter(), QStringLiteral("2"));
}

TEST_F(TriagePickerTest, Gallery)
{
    // One row for each look: colour with and without a note, a colour that is not valid hex,
    // colour together with an avatar, avatar alone, and a name too long for the row. "bug" and
    // "me" are ticked, so the picture has both ticked and unticked rows.
    TriageChoice choice({Option{.id = "bug",
                             .name = "bug",
                             .color = QStringLiteral("d73a4a"),
                             .note = QStringLiteral("Something isn't working")},
                            Option{.id = "docs", .name = "docs", .color = QStringLiteral("0075ca")},
                            Option{.id = "odd", .name = "no colour of its own", .color = QStringLiteral("zz")},
                            Option{.id = "both",
                                .name = "colour wins over avatar",
                                .color = QStringLiteral("a2eeef"),
                                .avatar = QStringLiteral("https://avatars.example.test/u/1")},
                            Option{.id = "me",
                                .name = "mona",
                                .avatar = QStringLiteral("https://avatars.example.test/u/2"),
                                .note = QStringLiteral("you")},
                            Option{.id = "empty-note",
                                .name = "a-rather-long-name-that-does-not-fit-in-the-row-at-all",
                                .note = QString()}},
        {QStringLiteral("bug"), QStringLiteral("me")}, false, QStringLiteral("find a label…"));
    choice.setLoading(false);
    show(choice);
    saveSnapshot(*picker, QStringLiteral("compose"), QStringLiteral("triage-picker"));

    // The same picture for a list that takes one pick, with a note on one row and none on the
    // other.
    TriageChoice milestones(
        {Option{.id = "3", .name = "v1.2", .note = QStringLiteral("due Mar 5")}, Option{.id = "4", .name = "v2.0"}},
        {QStringLiteral("3")}, true, QStringLiteral("find a milestone…"));
    show(milestones);
    saveSnapshot(*picker, QStringLiteral("compose"), QStringLiteral("triage-picker-single"));
}

} // namespace triage_picker_ui_test
} // namespace
