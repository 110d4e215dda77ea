// The settings list's frame over a real list: its header, a view per line,
// the footer that gives way on a narrow list, and an editor that survives the
// redraws its own typing causes.

#include "support/settings_fixture.h"

#include "maker/app_release.h"
#include "settings/settings_list.h"
#include "support/accessibility_recorder.h"
#include "ui/kit/kit_label.h"
#include "ui/settings/settings_key_hints.h"
#include "ui/settings/settings_list_view.h"
#include "ui/settings/settings_row_frame.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
namespace settings_list_view_ui_test {

// Drives a settings list and the view built on it together: a test changes the list or types into
// the view, lets events run, then reads rows, footer, scroll bar or accessibility interfaces. Most
// tests start from show(), which builds the pair for one pane, and call settle() between a change
// and the checks on it. List and view both hang on the fixture's model, so the members are
// declared in the order they depend on each other. The saved replies sit in shared defaults and
// are cleared around each test.
class SettingsListViewTest : public ::testing::Test {
protected:
    // The key is removed after the fixture's members are built, because gtest constructs the
    // fixture before it calls SetUp.
    void SetUp() override { Defaults::shared().remove(QStringLiteral("savedReplies")); }
    // Runs while the model, list and view still exist; without it, the reply one test saves could
    // show up in the next test's list.
    void TearDown() override { Defaults::shared().remove(QStringLiteral("savedReplies")); }

    SettingsListView& show(SettingsPane pane, int width)
    {
        list = std::make_unique<SettingsList>(*s.store, pane);
        view = std::make_unique<SettingsListView>(*list);
        view->resize(width, 700);
        view->show();
        settle();
        return *view;
    }
    // Handling one event can post another, such as a layout request after a redraw, so the queue
    // is run three times. No time is waited for: an animation started by a change is still under
    // way when this returns.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Destruction runs in reverse, so the view goes before the list it shows, and the list before
    // the store it reads.
    SettingsModel s;
    std::unique_ptr<SettingsList> list;
    std::unique_ptr<SettingsListView> view;
};

TEST_F(SettingsListViewTest, FooterShowsTheLongestHintListThatFits)
{
    // Keeps only the second half of each hint, so the expectations compare words and leave the
    // keys out.
    const auto words = [](const QList<SettingsKeyHints::Hint>& hints) {
        QStringList found;
        for (const SettingsKeyHints::Hint& hint : hints)
            found.append(hint.second);
        return found;
    };
    EXPECT_EQ(
        words(SettingsKeyHints::fitting(2000)), (QStringList{"move", "switch", "change", "open", "remove", "area"}));
    const QList<QList<SettingsKeyHints::Hint>>& lists = SettingsKeyHints::lists();
    double full = 0;
    // Searches for the narrowest width that gets the first, longest list, one unit at a time,
    // instead of writing down a number. If no width below 2000 gets it, full stays 0 and the
    // assertion after the loop stops the test.
    for (double width = 100; width < 2000 && full == 0; width += 1) {
        if (SettingsKeyHints::fitting(width) == lists[0])
            full = width;
    }
    ASSERT_GT(full, 0);
    // One unit below the threshold must give the next list in order, not skip to a shorter one.
    EXPECT_EQ(SettingsKeyHints::fitting(full - 1), lists[1]) << "just too narrow: without the pane keys";
    EXPECT_EQ(words(SettingsKeyHints::fitting(120)), (QStringList{"move", "change", "open"}));
}

TEST_F(SettingsListViewTest, EveryLineGetsAViewAndAPaneWithoutLinesNoFooter)
{
    show(SettingsPane::github, 900);
    EXPECT_EQ(view->rows().size(), list->lines().size());
    EXPECT_TRUE(view->footer()->isVisible());

    list->toggleFold(QStringLiteral("replies"));
    settle();
    // An assertion, not an expectation, because the code below uses a line's index to pick its
    // row; that only works while both sequences have the same length.
    ASSERT_EQ(view->rows().size(), list->lines().size());
    qsizetype firstReply = 0;
    // Stops at the size of the list if no line has this id, which the following assertion catches
    // before the index is used.
    while (firstReply < list->lines().size() && list->lines()[firstReply].id() != QStringLiteral("reply-0"))
        ++firstReply;
    ASSERT_LT(firstReply, view->rows().size());
    // Rows come back as a more general type; the cast gives null if this one isn't a framed row
    // with a title.
    auto* reply = dynamic_cast<SettingsRowFrame*>(view->rows()[firstReply]);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->titleLabel()->givenText(), QStringLiteral("Looks good to me, thanks!"));

    // A pane without lines: the updates pane with no updater and no release notes.
    SettingsServices services = s.bareServices(s.loginItem);
    services.releaseTable = [] { return QList<Release>{}; };
    // Takes over services by move, so they can't be used below. The store, list and view here are
    // locals in the order they depend on each other, apart from the fixture's own.
    SettingsStore bare(std::move(services));
    SettingsList empty(bare, SettingsPane::updates);
    SettingsListView emptyView(empty);
    emptyView.resize(900, 700);
    emptyView.show();
    settle();
    EXPECT_TRUE(emptyView.rows().isEmpty());
    EXPECT_FALSE(emptyView.footer()->isVisible());
}

TEST_F(SettingsListViewTest, AReaderHearsTheLinesAsAListWhoseCursorRowIsSelected)
{
    show(SettingsPane::github, 900);
    ASSERT_GE(view->rows().size(), 2);
    // The rows' common parent stands for the list to a screen reader, and is reached through the
    // first row, hence the size check before it.
    QAccessibleInterface* column = QAccessible::queryAccessibleInterface(view->rows()[0]->parentWidget());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->role(), QAccessible::List);
    int items = 0;
    // Children with another role are passed over, yet the final count must equal the number of
    // rows, so a row that lost its list item role fails the test.
    for (int index = 0; index < column->childCount(); ++index) {
        QAccessibleInterface* child = column->child(index);
        if (child->role() != QAccessible::ListItem)
            continue;
        ++items;
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty()) << "row " << index;
    }
    EXPECT_EQ(items, view->rows().size());

    list->toggleFold(QStringLiteral("replies"));
    settle();
    qsizetype firstReply = 0;
    while (firstReply < list->lines().size() && list->lines()[firstReply].id() != QStringLiteral("reply-0"))
        ++firstReply;
    ASSERT_LT(firstReply, view->rows().size());
    QAccessibleInterface* reply = QAccessible::queryAccessibleInterface(view->rows()[firstReply]);
    EXPECT_EQ(reply->role(), QAccessible::ListItem);
    EXPECT_TRUE(reply->text(QAccessible::Name).contains(QStringLiteral("Looks good to me, thanks!")))
        << reply->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(reply->state().selected);

    // Has to exist before the cursor moves, as it is what collects the notifications checked
    // further down.
    AccessibilityRecorder told;
    list->setCursor(int(firstReply));
    settle();
    // Fetched again after the events have run, since a redraw may have put another widget in the
    // row's place.
    QWidget* current = view->rows()[firstReply];
    QAccessibleInterface* now = QAccessible::queryAccessibleInterface(current);
    EXPECT_TRUE(now->state().selectable);
    EXPECT_TRUE(now->state().selected);
    EXPECT_FALSE(now->text(QAccessible::Name).contains(u'›')) << "the cursor's mark is the selection, not a word";
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(view->rows()[0])->state().selected);
    bool toldSelected = false;
    // Other widgets may report changes too, so one matching event among them is enough.
    for (const AccessibilityRecorder::Told& event : told.of(QAccessible::StateChanged))
        toldSelected = toldSelected || event.object == current;
    EXPECT_TRUE(toldSelected) << "the reader hears of the cursor's new row";
    EXPECT_TRUE(now->state().focused) << "the list's keys act on it";
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(view->rows()[0])->state().focused);
    bool toldFocus = false;
    for (const AccessibilityRecorder::Told& event : told.of(QAccessible::Focus))
        toldFocus = toldFocus || event.object == current;
    EXPECT_TRUE(toldFocus) << "the reader moves with the cursor";
}

TEST_F(SettingsListViewTest, TheNewReplyFieldKeepsItsKeyboardWhileItsTypingRedrawsTheList)
{
    show(SettingsPane::github, 900);
    // Qt gives keyboard focus only inside the active window, so the window is made active before
    // the editor opens.
    QApplication::setActiveWindow(view.get());
    list->toggleFold(QStringLiteral("replies"));
    list->beginNewReply();
    settle();
    // A QPointer turns null when its object is destroyed. That is how the test tells a field that
    // survived from one rebuilt with the same name and text.
    QPointer<QPlainTextEdit> field = view->findChild<QPlainTextEdit*>(QStringLiteral("settingsField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("ok"));
    settle();
    EXPECT_EQ(list->draft(), QStringLiteral("ok"));
    EXPECT_FALSE(field.isNull()) << "the same field across the redraws";
    EXPECT_EQ(field->toPlainText(), QStringLiteral("ok"));
    // Return alone saves the draft and closes the line; with Shift it adds a line break instead,
    // as the growth test uses.
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(s.model.savedReplies().all().last(), QStringLiteral("ok"));
    EXPECT_TRUE(field.isNull()) << "the line closed";
}

TEST_F(SettingsListViewTest, TheListGlidesToCentreTheCursorsLine)
{
    show(SettingsPane::shortcuts, 900);
    // At 240 high the lines no longer fit, which gives the scroll bar a range to move in.
    view->resize(900, 240);
    settle();
    ASSERT_GT(list->lines().size(), 2);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the lines overflow the view";
    EXPECT_EQ(bar->value(), 0);

    list->setCursor(int(list->lines().size()) - 1);
    settle();
    auto* glide = view->findChild<QVariantAnimation*>(QStringLiteral("settingsScroll"));
    ASSERT_NE(glide, nullptr) << "the scroll is animated";
    EXPECT_EQ(glide->duration(), 150);
    EXPECT_LT(bar->value(), bar->maximum()) << "not there at once";
    // Jumps the animation to its end, so the test needn't wait 150 ms of real time.
    glide->setCurrentTime(glide->duration());
    // Nothing follows the last line, so it can't reach the middle and the scroll stops at the
    // bar's maximum. The first line stops at 0 in the same way.
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last line sits as near the middle as the list allows";

    list->setCursor(0);
    settle();
    // Looked up anew, because the second move may run in a different animation object.
    glide = view->findChild<QVariantAnimation*>(QStringLiteral("settingsScroll"));
    ASSERT_NE(glide, nullptr);
    glide->setCurrentTime(glide->duration());
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SettingsListViewTest, APaneMadeBeforeTheViewHasItsHeightOpensAtItsTop)
{
    // As the screen makes it: the list draws once at the view's first size.
    list = std::make_unique<SettingsList>(*s.store, SettingsPane::shortcuts);
    // Neither sized nor shown before events run, so a first scroll would be worked out from a
    // height that isn't the final one.
    view = std::make_unique<SettingsListView>(*list);
    settle();
    // A glide needn't exist here; if there is one, it is finished first so that it can't move the
    // bar after the resize.
    if (auto* glide = view->findChild<QVariantAnimation*>(QStringLiteral("settingsScroll")))
        glide->setCurrentTime(glide->duration());
    view->resize(900, 240);
    view->show();
    settle();
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the lines overflow the view";
    EXPECT_EQ(bar->value(), 0) << "the pane's header and first line show whole";

    // Another pane starts at its top too, wherever the last one was.
    bar->setValue(bar->maximum());
    // Leaves the bar at its maximum, goes to another pane and comes back; the old position must
    // not return with the pane.
    list->setPane(SettingsPane::missions);
    settle();
    list->setPane(SettingsPane::shortcuts);
    settle();
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SettingsListViewTest, AnEditorGrowsWithItsLinesUpToSix)
{
    show(SettingsPane::github, 900);
    QApplication::setActiveWindow(view.get());
    list->toggleFold(QStringLiteral("replies"));
    list->beginNewReply();
    settle();
    QPointer<QPlainTextEdit> field = view->findChild<QPlainTextEdit*>(QStringLiteral("settingsField"));
    ASSERT_NE(field, nullptr);
    const double line = QFontMetricsF(field->font()).lineSpacing();
    // Each round adds one line break and one word, so the count is the number of lines added.
    const auto addLines = [&](int count) {
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(field, QStringLiteral("more"));
        }
        settle();
    };
    QTest::keyClicks(field, QStringLiteral("first"));
    settle();
    const int one = field->height();
    EXPECT_LT(one, 2 * line) << "one line to start";

    addLines(2);
    ASSERT_FALSE(field.isNull());
    const int three = field->height();
    // Comparing height differences cancels the field's frame and margins. The tolerance of 1
    // allows for rounding: with a line spacing of 17.25, two lines are 34.5, while a widget's
    // height is a whole number.
    EXPECT_NEAR(three - one, 2 * line, 1) << "three lines";
    addLines(3);
    const int six = field->height();
    EXPECT_NEAR(six - one, 5 * line, 1) << "six lines";
    addLines(3);
    // Nine lines by now, 1 + 2 + 3 + 3, yet the height is still that of six.
    EXPECT_EQ(field->height(), six) << "no higher than six lines; the rest scrolls";
    // Nine lines are parted by eight breaks, so the draft keeps the lines that are scrolled out of
    // sight.
    EXPECT_EQ(list->draft().count(QLatin1Char('\n')), 8);
}

} // namespace settings_list_view_ui_test
} // namespace
