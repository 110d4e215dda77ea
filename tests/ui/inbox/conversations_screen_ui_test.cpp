/*
 * Drives the conversations screen through its model and through mouse events, then reads back the
 * rows, footer parts and detail it shows. A test loads two separate sources, the selected
 * repository's threads and the items waiting everywhere, picks a tab and calls `show`. The "all"
 * tab reads the second source, with keys such as `octo/site#1` and its selection kept in the
 * inbox; the other tabs read the first, with keys such as `t1` and a selection for each tab kept
 * in navigation. The helpers that change something settle the changes before they return, so
 * checks can follow at once.
 */
#include "ui/inbox/conversations_screen.h"

#include "bulk/bulk_merge.h"
#include "inbox/inbox.h"
#include "support/fresh_stored_state.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/inbox_footer.h"
#include "ui/inbox/list_tabs.h"
#include "support/screen_for_repo.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/empty_list_art.h"
#include "ui/kit/text_size.h"
#include "model/tip_state.h"
#include "support/shell_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// Its own names, apart from the files compiled with it.
namespace conversations_screen_ui_test {

using Records::site;

// Stored hides, senders and searches are cleared before the model reads them.
class ConversationsScreenTest : private FreshStoredState, public ShellFixture {
protected:
    // Null until `show`. Lists, footers and tabs taken from it die with it, so they must be
    // fetched again after another `show`.
    ConversationsScreen* screen = nullptr;

    // The signed-in user differs from the default author "ann", so items made by `item` belong to
    // someone else unless a test says otherwise.
    void SetUp() override
    {
        model.session().setMe(Records::user(QStringLiteral("me")));
        model.repositories().setRepos({Records::repo(site)});
        model.repositories().setSelectedRepo(site);
    }

    // Can be called again in one test: the old screen goes and a new one is built on the same
    // model. What survives that must be stored in the model, which is how the selection tests
    // check it.
    void show()
    {
        delete screen;
        screen = place(new ConversationsScreen(model.inbox(), model.repositories(), model.navigation(), model.session(),
            model.overlays(), model.opener(), model.missions(), clock, model.attention(), model.bulkMerge(),
            model.featureGate(), Records::repo(site)));
    }

    // The number also sets the age: item 1 changed one minute ago and item 3 three minutes ago.
    // Lower numbers are therefore newer, and the tests expect them first. The time comes from the
    // test clock, so ages don't depend on when the tests run.
    Conversation item(qint64 number, const QString& author = QStringLiteral("ann"), bool pull = true,
        const QString& state = QStringLiteral("open"), const QString& repo = site)
    {
        Conversation c = pull ? Records::pull(repo, number) : Records::issue(repo, number);
        c.author = author;
        c.state = state;
        c.updated = clock.now().addSecs(-60 * number).toUTC().toString(Qt::ISODate);
        return c;
    }

    // Replaces the whole list. An empty list still counts as loaded, which is what moves the
    // screen from its idle view to an empty split.
    void loadThreads(const QList<Conversation>& list)
    {
        model.repositories().setConversations(list);
        model.repositories().setConversationsLoaded(true);
        settleChanges();
    }

    // Each item gets the same reason, a requested review, whether it is a pull request or an
    // issue. The list goes to the inbox only; the repository's threads stay as they were.
    void loadWaiting(const QList<Conversation>& list)
    {
        QList<InboxItem> items;
        for (const Conversation& c : list)
            items << InboxItem{c, InboxReason::reviewRequested};
        model.inbox().setAllWaiting(items);
        model.inbox().setEverywhereLoaded(true);
        settleChanges();
    }

    // The identities of the rows that show, in order.
    QStringList rows() const { return shownRowKeys(*screen); }

    // Reads the list's entries and keeps just those of the hidden section, so `rows` and this
    // function can be checked apart.
    QStringList hiddenRows() const
    {
        QStringList keys;
        for (const ConversationList::Entry& entry : screen->listView()->entries())
            if (entry.kind == ConversationList::Entry::Kind::hiddenRow)
                keys << entry.key;
        return keys;
    }

    // Row frames are in the viewport's coordinates and clicks are sent to the window, hence the
    // mapping. An unknown key fails the test but doesn't stop it: the empty frame then gives the
    // viewport's top left corner, and later failures may follow from that.
    QPoint pointOf(const QString& key) const
    {
        const std::optional<QRectF> frame = screen->listView()->frameOf(key);
        EXPECT_TRUE(frame) << key.toStdString();
        const QWidget* viewport = screen->listView()->viewport();
        return viewport->mapTo(&window, frame.value_or(QRectF()).center().toPoint());
    }

    // Sends the click to the window, so Qt picks the widget under the point. Something lying over
    // the row would take the click, as it would for a user.
    void clickRow(const QString& key, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window.windowHandle(), button, {}, pointOf(key));
        settleChanges();
    }

    // Opens the row's menu with a right click and leaves it open, which `choose` relies on. No
    // menu gives an empty list.
    QStringList menuTitles(const QString& key)
    {
        clickRow(key, Qt::RightButton);
        QStringList titles;
        if (const auto& drop = model.overlays().dropdown())
            for (const DropItem& each : drop->items)
                titles << each.title;
        return titles;
    }

    // Needs a menu opened by `menuTitles` just before. The first item with the title runs, and a
    // title that isn't there fails the test. ASSERT and FAIL leave this helper only, so the
    // calling test goes on.
    void choose(const QString& title)
    {
        const auto drop = model.overlays().dropdown();
        ASSERT_TRUE(drop);
        // Closed before the action runs, so that a dropdown opened by the action would not be
        // cleared here.
        model.overlays().setDropdown(nullptr);
        for (const DropItem& each : drop->items)
            if (each.title == title) {
                each.action();
                return settleChanges();
            }
        FAIL() << "no menu item " << title.toStdString();
    }

    // Publishes the command straight to the inbox. Which keyboard key stands for which command is
    // not covered by these tests.
    void press(InboxKey key)
    {
        model.inbox().publishInboxCommand(key);
        settleChanges();
    }

    // The screen works on the fixture's model and clock, so it goes while they still exist.
    // Deleting a null pointer is harmless in a test that never called `show`.
    void TearDown() override { delete screen; }
};

// The screen is shown before anything is loaded, and each load then lifts one stage: first the
// items waiting everywhere, then the repository's threads. The split appears only after both, with
// no detail because there is no row.
TEST_F(ConversationsScreenTest, LoadingViewsGiveWayToTheSplit)
{
    model.navigation().setListTab(ListTab::all);
    show();
    EXPECT_EQ(screen->shownView(), "idle everywhere");
    loadWaiting({});
    EXPECT_EQ(screen->shownView(), "idle");
    loadThreads({});
    EXPECT_EQ(screen->shownView(), "split");
    EXPECT_EQ(screen->detailKey(), std::nullopt);
}

// No rows can mean two things. With nothing to show the picture fills the list; with the only row
// snoozed the list is just as empty, but the picture must stay away.
TEST_F(ConversationsScreenTest, AnEmptyTabShowsThePictureAcrossTheListUnlessSomethingIsHidden)
{
    loadWaiting({});
    loadThreads({});
    model.navigation().setListTab(ListTab::waiting);
    show();
    ASSERT_TRUE(screen->listView()->showsEmptyArt());
    // The list was filled before it was on screen; the picture still fits it.
    const auto* art = screen->listView()->findChild<EmptyListArt*>();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->width(), screen->listView()->viewport()->width());

    loadThreads({item(1)});
    // No row was clicked: the command acts on the first row, which the screen selected by itself.
    press(InboxKey::snooze);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(screen->listView()->showsEmptyArt());
}

// Five items cover three tabs: 1 and 2 are open pull requests, 3 and 4 open issues, and 5 is a
// closed pull request. Second rows are chosen on purpose, since the first would also show if the
// memory were lost.
TEST_F(ConversationsScreenTest, EachTabRemembersItsSelectionAcrossTabsAndScreens)
{
    loadWaiting({});
    loadThreads({item(1), item(2), item(3, QStringLiteral("ann"), false), item(4, QStringLiteral("ann"), false),
        item(5, QStringLiteral("ann"), true, QStringLiteral("closed"))});
    model.navigation().setListTab(ListTab::pulls);
    show();
    EXPECT_EQ(rows(), (QStringList{"t1", "t2"}));
    // The first row shows and becomes the remembered one.
    EXPECT_EQ(screen->detailKey(), "octo/site#1");
    EXPECT_EQ(model.navigation().selection().value(ListTab::pulls), 1);

    clickRow(QStringLiteral("t2"));
    EXPECT_EQ(screen->detailKey(), "octo/site#2");
    model.navigation().setListTab(ListTab::issues);
    settleChanges();
    EXPECT_EQ(rows(), (QStringList{"t3", "t4"}));
    clickRow(QStringLiteral("t4"));
    model.navigation().setListTab(ListTab::closed);
    settleChanges();
    EXPECT_EQ(rows(), QStringList{"t5"});

    // Back on a tab left earlier, the row clicked there must return and not the first one.
    model.navigation().setListTab(ListTab::pulls);
    settleChanges();
    EXPECT_EQ(screen->detailKey(), "octo/site#2");
    // Rebuilt while the pulls tab is current, so the new screen has to find the choice for issues
    // in the model.
    show();
    model.navigation().setListTab(ListTab::issues);
    settleChanges();
    EXPECT_EQ(screen->detailKey(), "octo/site#4");
}

TEST_F(ConversationsScreenTest, TheRowItFallsBackToIsKeptWithoutASecondRebuildAndAMovedSelectionRebuildsOnce)
{
    // A second rebuild of a long list is a frame's worth of work just after the window shows.
    loadWaiting({item(1), item(2)});
    loadThreads({item(1), item(2)});
    // The same two items are in both sources, so one body serves both kinds of tab. The tab's
    // number is added to any failure message.
    for (const ListTab tab : {ListTab::all, ListTab::pulls}) {
        SCOPED_TRACE(int(tab));
        model.navigation().setListTab(tab);
        // Both selections are cleared, as the earlier pass or the earlier screen may have set
        // either. The new screen then has to fall back to its first row.
        model.inbox().setEverywhereSelection(std::nullopt);
        model.navigation().setSelection({});
        settleChanges();
        show();
        settleChanges();
        // Filling the list and storing the fallback row must together cost one rebuild. The count
        // belongs to the new screen, so it starts afresh in each pass.
        EXPECT_EQ(screen->rebuilds(), 1);
        EXPECT_EQ(screen->detailKey(), "octo/site#1");
        // The fallback has to be written to the place that belongs to the tab: the inbox for
        // "all", navigation for pulls.
        EXPECT_TRUE(tab == ListTab::all ? model.inbox().everywhereSelection().has_value()
                                        : model.navigation().selection().contains(tab));

        // Taken by position because the key differs between the tabs: `octo/site#2` on one, `t2`
        // on the other.
        clickRow(rows().at(1));
        EXPECT_EQ(screen->rebuilds(), 2);
        EXPECT_EQ(screen->detailKey(), "octo/site#2");
    }
}

// Clicks the middle of the issues tab, then looks at the model, the text for an empty list and the
// font. At a width of 150 the strip must fall back from size 12 to size 10 with a padding of 3.
TEST_F(ConversationsScreenTest, TheTabSwitcherSetsTheTabAndNarrowsItsFont)
{
    loadWaiting({});
    loadThreads({});
    show();
    const QRectF issues = screen->tabs()->tabFrame(ListTab::issues);
    QTest::mouseClick(
        window.windowHandle(), Qt::LeftButton, {}, screen->tabs()->mapTo(&window, issues.center().toPoint()));
    EXPECT_EQ(model.navigation().listTab(), ListTab::issues);
    EXPECT_EQ(screen->emptyContext().title, "No open issues.");
    EXPECT_EQ(screen->tabs()->variant().fontSize, 12);
    screen->tabs()->setFixedWidth(150);
    EXPECT_EQ(screen->tabs()->variant().fontSize, 10);
    EXPECT_EQ(screen->tabs()->variant().padding, 3);
}

// Reads the screen through Qt's accessibility interfaces, as a screen reader would. Two of the
// three waiting items are from a bot, so the footer has one part to announce.
TEST_F(ConversationsScreenTest, AScreenReaderFindsTheTabsAndTheFooterPartsByTheirWords)
{
    const QString bot = QStringLiteral("deps[bot]");
    loadWaiting({item(1), item(2, bot), item(3, bot)});
    loadThreads({});
    model.navigation().setListTab(ListTab::all);
    show();

    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(screen->tabs());
    ASSERT_EQ(strip->childCount(), 5);
    QStringList tabs;
    for (int index = 0; index < strip->childCount(); ++index) {
        QAccessibleInterface* tab = strip->child(index);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        tabs << tab->text(QAccessible::Name);
    }
    EXPECT_EQ(tabs, (QStringList{"all", "waiting", "pulls", "issues", "closed"}));
    EXPECT_EQ(strip->role(), QAccessible::PageTabList);
    EXPECT_FALSE(strip->text(QAccessible::Name).isEmpty());
    // Asks the strip afresh on each call and returns all selected places, so a tab that stayed
    // selected after a switch would show up as a second entry.
    const auto selectedTabs = [strip] {
        QList<int> selected;
        for (int index = 0; index < strip->childCount(); ++index)
            if (strip->child(index)->state().selected)
                selected << index;
        return selected;
    };
    EXPECT_EQ(selectedTabs(), QList<int>{0});
    // Accessible rectangles are in screen coordinates, so the point is mapped back into the window
    // before the click. Child 3 is "issues" in the order checked above.
    const QRect issues = strip->child(3)->rect();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(issues.center()));
    EXPECT_EQ(model.navigation().listTab(), ListTab::issues);
    EXPECT_EQ(selectedTabs(), QList<int>{3}) << "the chosen tab is the one read as selected";
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(screen->listView());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Conversations"));

    // The bots part belongs to the waiting lists, so the test leaves the issues tab before it
    // reads the footer.
    model.navigation().setListTab(ListTab::all);
    settleChanges();
    QStringList parts;
    for (QWidget* part : screen->footer()->findChildren<QWidget*>()) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(part);
        // Parts that exist but don't show are left out, as are children that aren't buttons.
        if (part->isVisible() && access->role() == QAccessible::Button)
            parts << access->text(QAccessible::Name);
    }
    EXPECT_EQ(parts, QStringList{"2 bots"});
}

// The strip lies on the surface colour and the current tab on the hover
// surface; the "+" beside it grows with the text size.
TEST_F(ConversationsScreenTest, TheTabStripAndTheNewThreadButtonTakeTheirSurfacesAndTheTextSize)
{
    loadWaiting({});
    loadThreads({});
    model.navigation().setListTab(ListTab::pulls);
    show();
    // The picture is in device pixels while tab frames are in logical ones. `at` multiplies by the
    // ratio and the strip's width is divided by it, so the points hold on dense screens too.
    const QImage strip = screen->tabs()->grab().toImage();
    const QRectF current = screen->tabs()->tabFrame(ListTab::pulls);
    const qreal ratio = strip.devicePixelRatio();
    const auto at = [&](QPointF point) { return strip.pixelColor((point * ratio).toPoint()).name(); };
    // One point below the top edge this is the strip itself and not a tab.
    EXPECT_EQ(at(QPointF(strip.width() / ratio / 2, 1)), "#1a1a1a");
    // Three points in from the left at half height: inside the current tab but before its title,
    // so the colour read is the tab's background.
    EXPECT_EQ(at(current.topLeft() + QPointF(3, current.height() / 2)), "#242424");

    // Adds the views that bring the "+" button, so the search for it comes after this.
    screen->addComposeViews(model.compose());
    QWidget* plus = nullptr;
    for (Dropdown* each : screen->findChildren<Dropdown*>())
        if (each->id() == QStringLiteral("new-thread"))
            plus = each;
    ASSERT_NE(plus, nullptr);
    // Counts pixels with a grey value over 60. The surfaces checked above have 26 and 36 and stay
    // out, so what is counted is the lighter drawing. A larger sign has more such pixels.
    const auto inked = [plus] {
        const QImage shown = plus->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += qGray(shown.pixel(x, y)) > 60;
        return count;
    };
    const int normal = inked();
    TextSize::shared().setIndex(3);
    const int larger = inked();
    // The text size is shared by the whole process. It is put back before the check, so a failure
    // doesn't carry the large size into later tests.
    TextSize::shared().setIndex(TextSize::defaultIndex);
    EXPECT_GT(larger, normal);
}

// Three of the five waiting items are from a bot. Folded, they leave two rows and a footer part
// with their count; the same part unfolds them and folds them again.
TEST_F(ConversationsScreenTest, BotsFoldOnAWaitingTabUntilTheFooterUnfoldsThem)
{
    const QString bot = QStringLiteral("deps[bot]");
    loadWaiting({item(1), item(2), item(3, bot), item(4, bot), item(5, bot)});
    loadThreads({});
    model.navigation().setListTab(ListTab::all);
    show();
    EXPECT_EQ(rows(), (QStringList{"octo/site#1", "octo/site#2"}));
    EXPECT_EQ(screen->footer()->shownParts(), QStringList{"3 bots"});

    screen->footer()->click(QStringLiteral("bots"));
    EXPECT_EQ(rows().size(), 5);
    // Selects a row that is about to disappear, to set up the fold below.
    clickRow(QStringLiteral("octo/site#4"));
    EXPECT_EQ(model.inbox().everywhereSelection(), "octo/site#4");

    // Folding again moves a bot's selection to the first person.
    screen->footer()->click(QStringLiteral("bots"));
    EXPECT_EQ(rows(), (QStringList{"octo/site#1", "octo/site#2"}));
    EXPECT_EQ(model.inbox().everywhereSelection(), "octo/site#1");

    // On the pulls tab a bot's pull request is one of the others.
    loadThreads({item(1), item(3, bot)});
    model.navigation().setListTab(ListTab::pulls);
    settleChanges();
    EXPECT_EQ(rows(), (QStringList{"t1", "t3"}));
    // Bots are not folded on this tab, so the footer has nothing to offer.
    EXPECT_TRUE(screen->footer()->shownParts().isEmpty());
}

// The titles name a package with an old and a new version, and the author is a bot, so the screen
// can count both as dependency updates. The item by "ann" is in the list but must not be counted.
TEST_F(ConversationsScreenTest, RowsHeadersAndTheMergeButtonEachShowTheirOwnTipAndTheButtonOffersTheUpdates)
{
    const QString bot = QStringLiteral("deps[bot]");
    Conversation lodash = item(2, bot);
    lodash.title = QStringLiteral("Bump lodash from 4.17.20 to 4.17.21");
    Conversation leftPad = item(3, bot);
    leftPad.title = QStringLiteral("Bump left-pad from 1.0.0 to 1.3.0");
    loadWaiting({item(1), lodash, leftPad});
    loadThreads({});
    model.navigation().setListTab(ListTab::all);
    show();
    screen->footer()->click(QStringLiteral("bots"));
    ConversationList* list = screen->listView();
    const QList<ConversationList::Entry>& entries = list->entries();
    // Finds the header that carries a number of bots; other group headers are passed over. Its
    // place in the entries is also its row index, which gives its frame.
    const auto header = std::find_if(entries.cbegin(), entries.cend(), [](const ConversationList::Entry& entry) {
        return entry.kind == ConversationList::Entry::Kind::groupHeader && entry.botCount;
    });
    ASSERT_NE(header, entries.cend());
    const QRectF headerFrame = list->rowRect(std::distance(entries.cbegin(), header));
    const auto inWindow = [&](QPointF point) { return list->viewport()->mapTo(&window, point.toPoint()); };
    // The move must reach the screen before the clock advances, or no tip would be waiting for its
    // delay. The test clock then passes that delay without any real waiting.
    const auto tipAt = [&](QPoint point) {
        QTest::mouseMove(window.windowHandle(), point);
        QApplication::processEvents();
        clock.advance(450);
        return model.overlays().tip();
    };

    const auto row = tipAt(pointOf(QStringLiteral("octo/site#1")));
    ASSERT_TRUE(row);
    // `item(1)` makes the same record again, so its title is the one in the row. The author takes
    // the place of the shortcut.
    EXPECT_EQ(row->text, item(1).title);
    EXPECT_EQ(row->shortcut, QStringLiteral("ann"));

    // Near the header's left end, well away from the button, so the tip is the header's own.
    const auto bots = tipAt(inWindow(headerFrame.topLeft() + QPointF(20, 22)));
    ASSERT_TRUE(bots);
    EXPECT_TRUE(bots->text.startsWith(QStringLiteral("Bots wait here"))) << bots->text.toStdString();

    // The button sits at the header's right end, 22 points high below the gap.
    const QPoint button = inWindow(QPointF(headerFrame.right() - 16, headerFrame.top() + 24));
    const auto merge = tipAt(button);
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->text, QStringLiteral("Approve and merge the 2 dependency updates whose checks pass"));
    // A tip anchored to the row would have the header's full width.
    EXPECT_LT(merge->anchor.width(), headerFrame.width() / 2) << "anchored to the button, not the row";

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button);
    QApplication::processEvents();
    ASSERT_TRUE(model.bulkMerge().items());
    // Both updates are offered, and the item by a person is left out.
    EXPECT_EQ(model.bulkMerge().items()->size(), 2);
}

// Row heights are measured and kept, so they have to be dropped when the text grows. The frames
// are read straight after the change, with nothing settled in between.
TEST_F(ConversationsScreenTest, ATextSizeChangeMeasuresTheRowsAgain)
{
    loadWaiting({item(1), item(2)});
    loadThreads({});
    model.navigation().setListTab(ListTab::all);
    show();
    const int before = TextSize::shared().index();
    // The test needs room to grow: starting at index 3, the heights could not differ.
    ASSERT_LT(before, 3);
    const double small = screen->listView()->frameOf(QStringLiteral("octo/site#2"))->height();
    TextSize::shared().setIndex(3);
    const QRectF first = *screen->listView()->frameOf(QStringLiteral("octo/site#1"));
    const QRectF second = *screen->listView()->frameOf(QStringLiteral("octo/site#2"));
    // Put back before the checks, as the setting outlives this test.
    TextSize::shared().setIndex(before);
    EXPECT_GT(second.height(), small);
    EXPECT_EQ(second.height(), first.height());
    EXPECT_GE(second.top(), first.bottom()) << "rows don't overlap";
}

// Forty rows make the list longer than its viewport, or there would be nothing to scroll.
TEST_F(ConversationsScreenTest, AMouseWheelNotchScrollsALongListByRows)
{
    QList<Conversation> many;
    for (qint64 number = 1; number <= 40; ++number)
        many << item(number);
    loadWaiting(many);
    loadThreads({});
    model.navigation().setListTab(ListTab::all);
    show();
    QWidget* viewport = screen->listView()->viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    // 120 is one notch of a usual wheel in Qt, and the minus sign scrolls down. The pixel distance
    // is left empty, as with a mouse and not a trackpad, so the list has to work out the distance
    // itself.
    QWheelEvent notch(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &notch);
    EXPECT_GE(screen->listView()->verticalScrollBar()->value(), 40);
}

// Starts on the first row, where "previous" must stay instead of going round to the end. Only
// shown rows count: the folded fourth item is a bot's, so row 3 is the last that can be reached.
TEST_F(ConversationsScreenTest, KeysMoveThroughTheShownRowsWithoutWrapping)
{
    const QString bot = QStringLiteral("deps[bot]");
    loadWaiting({item(1), item(2), item(3), item(4, bot)});
    loadThreads({});
    model.navigation().setListTab(ListTab::all);
    show();
    press(InboxKey::previous);
    EXPECT_EQ(model.inbox().everywhereSelection(), "octo/site#1");
    press(InboxKey::next);
    press(InboxKey::next);
    EXPECT_EQ(model.inbox().everywhereSelection(), "octo/site#3");
    // The folded bot is skipped, and the last row stays.
    press(InboxKey::next);
    EXPECT_EQ(model.inbox().everywhereSelection(), "octo/site#3");
    press(InboxKey::previous);
    EXPECT_EQ(screen->detailKey(), "octo/site#2");

    // A selection that is gone highlights the first row; next goes to the second.
    model.inbox().setEverywhereSelection(QStringLiteral("octo/site#99"));
    settleChanges();
    press(InboxKey::next);
    EXPECT_EQ(model.inbox().everywhereSelection(), "octo/site#2");
}

// The last of three rows is hidden, so there is no row below to move to and the selection goes up
// to item 2. Undo has to restore the row and take away the message that offered it.
TEST_F(ConversationsScreenTest, DoneHidesTheSelectedRowAndZUndoesIt)
{
    loadWaiting({});
    loadThreads({item(1), item(2), item(3)});
    model.navigation().setListTab(ListTab::waiting);
    show();
    clickRow(QStringLiteral("t3"));
    press(InboxKey::done);
    EXPECT_EQ(rows(), (QStringList{"t1", "t2"}));
    EXPECT_EQ(model.navigation().selection().value(ListTab::waiting), 2);
    EXPECT_EQ(model.overlays().toast(), "Done with #3: back when there's news");
    EXPECT_EQ(screen->footer()->shownParts(), QStringList{"1 done"});

    press(InboxKey::undo);
    EXPECT_EQ(rows(), (QStringList{"t1", "t2", "t3"}));
    EXPECT_EQ(model.overlays().toast(), std::nullopt);

    // The only row: hidden, and the tab's selection is removed.
    loadThreads({item(7)});
    // Nothing is left to select, so the tab's entry must go from the map and not keep the number
    // of a hidden row.
    press(InboxKey::snooze);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(model.navigation().selection().contains(ListTab::waiting));
    EXPECT_EQ(screen->footer()->shownParts(), QStringList{"1 snoozed"});

    // Neither key does anything on the pulls tab.
    loadThreads({item(8)});
    model.navigation().setListTab(ListTab::pulls);
    settleChanges();
    // The row staying proves that the command was ignored: on the waiting tab the same key would
    // hide it.
    press(InboxKey::done);
    EXPECT_EQ(rows(), QStringList{"t8"});
}

// Hides a row from its menu, then brings it back from the hidden section. In between it checks
// that the section stays closed until its footer part is clicked and that it shows one kind of
// hidden row at a time.
TEST_F(ConversationsScreenTest, TheRowMenuSnoozesAndTheHiddenSectionBringsBack)
{
    loadWaiting({});
    loadThreads({item(1), item(2)});
    model.navigation().setListTab(ListTab::waiting);
    show();
    EXPECT_EQ(menuTitles(QStringLiteral("t2")),
        (QStringList{"Open on GitHub", "Copy link", "Snooze until tomorrow", "Snooze until next week", "Done",
            "Move ann to bots"}));
    choose(QStringLiteral("Snooze until tomorrow"));
    EXPECT_EQ(rows(), QStringList{"t1"});
    EXPECT_TRUE(model.overlays().toastUndo());

    EXPECT_TRUE(hiddenRows().isEmpty());
    screen->footer()->click(QStringLiteral("snoozed"));
    EXPECT_EQ(hiddenRows(), QStringList{"octo/site#2"});
    // Done shows nothing while nothing is done (the footer offers no part for it).
    EXPECT_FALSE(screen->footer()->click(QStringLiteral("done")));
    // Goes round the footer to ask for a kind that has no rows. The section shown before must give
    // way to an empty one, not keep its snoozed row.
    screen->toggleHidden(HiddenKind::done);
    EXPECT_TRUE(hiddenRows().isEmpty());
    screen->footer()->click(QStringLiteral("snoozed"));
    // A click on a hidden row brings it back instead of selecting it in the section. Its key has
    // the long form even on this tab.
    clickRow(QStringLiteral("octo/site#2"));
    EXPECT_EQ(rows(), (QStringList{"t1", "t2"}));
}

// A closed item can't be snoozed or marked done, so its menu lacks those entries. Its author
// already counts as a bot, so the last entry offers the way back to people.
TEST_F(ConversationsScreenTest, AClosedItemsMenuCopiesItsLinkAndMovesItsAuthor)
{
    loadWaiting({});
    loadThreads({item(5, QStringLiteral("deps[bot]"), true, QStringLiteral("closed"))});
    model.navigation().setListTab(ListTab::closed);
    show();
    EXPECT_EQ(
        menuTitles(QStringLiteral("t5")), (QStringList{"Open on GitHub", "Copy link", "Show deps[bot] with people"}));
    choose(QStringLiteral("Copy link"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://github.com/octo/site/pull/5");
    EXPECT_EQ(model.overlays().toast(), "Copied the link to #5");

    // `choose` closed the menu, so it is opened again before the second choice.
    menuTitles(QStringLiteral("t5"));
    choose(QStringLiteral("Show deps[bot] with people"));
    // The user's choice must win over the "[bot]" ending of the name.
    EXPECT_FALSE(model.inbox().isBot(QStringLiteral("deps[bot]")));
}

} // namespace conversations_screen_ui_test
} // namespace
