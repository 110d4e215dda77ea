/*
 * Tests the menu-bar list on its own: the lines it shows, the content of its header and the action
 * behind each click or key. The fixture records every action as a word in calls, so a test can
 * compare both which actions ran and in what order. Most tests sign in and then call load, because
 * the panel shows only a status line until there is a user and the inbox is loaded. Clicks are
 * aimed through the frames that the panel reports for its rows and keys.
 */
#include "ui/inbox/menu_bar_list.h"

#include "inbox/inbox.h"
#include "root/app_model.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "ui/kit/list_header.h"
#include "ui/kit/text_size.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace menu_bar_list_ui_test {

class MenuBarPanel : public testing::Test {
protected:
    // Declared before the model and the panel, which both depend on it. The panel comes last
    // because its actions write into calls.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    QList<QString> calls;
    MenuBarList panel{model.inbox(), model.session(), model.repositories(),
        MenuBarList::Actions{
            .open = [this](const InboxItem& item) { calls << QStringLiteral("open ") + item.id(); },
            .showAll = [this] { calls << QStringLiteral("showAll"); },
            .bringWindow = [this] { calls << QStringLiteral("bringWindow"); },
            .search = [this] { calls << QStringLiteral("search"); },
            .refresh = [this] { calls << QStringLiteral("refresh"); },
            .quit = [this] { calls << QStringLiteral("quit"); },
        }};

    void SetUp() override
    {
        // The panel takes its time from the fixture's clock, the same one load uses to date its
        // items, so each loaded item is one minute old.
        panel.setNow([this] { return clock.now(); });
        panel.resize(380, 600);
    }

    void signIn() { model.session().setMe(Records::user(QStringLiteral("me"))); }

    // Replaces the panel's items with people first and bots after them, numbered from 1, and marks
    // the inbox as loaded. It does not sign in, so signIn must be called as well for the items to
    // show.
    void load(int people, int bots)
    {
        QList<InboxItem> items;
        for (int i = 0; i < people + bots; ++i) {
            Conversation c = Records::pull(QStringLiteral("octo/site"), i + 1);
            c.author = i < people ? QStringLiteral("ann") : QStringLiteral("ci[bot]");
            c.updated = clock.now().addSecs(-60).toString(Qt::ISODate);
            items << InboxItem{c, InboxReason::reviewRequested};
        }
        model.inbox().setEverywhereLoaded(true);
        panel.setItems(items);
    }

    // Clicks what the user sees at `point` of the panel.
    void clickAt(QPoint point)
    {
        // The click is sent to the innermost child at the point, in that child's coordinates. If
        // there is none, the ASSERT leaves only this helper and the test goes on with a failure
        // recorded.
        QWidget* target = panel.childAt(point);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&panel, point));
    }

    // Counts upward until rowFrame gives an empty rectangle, which it must do for the first index
    // past the last row, or the loop would not end.
    int rows() const
    {
        int count = 0;
        while (!panel.rowFrame(count).isEmpty())
            ++count;
        return count;
    }
};

TEST_F(MenuBarPanel, BeforeLoadingItSaysWhatItWaitsFor)
{
    // An item is present from the start, which shows that the status lines depend on sign-in and
    // loading and not on an empty list.
    panel.setItems({InboxItem{Records::pull(QStringLiteral("octo/site"), 1), InboxReason::assigned}});
    EXPECT_EQ(panel.shownLines(), QStringList{"connecting to GitHub…"});
    signIn();
    EXPECT_EQ(panel.shownLines(), QStringList{"checking what's waiting…"});
    // No count means not yet known. A loaded but empty inbox reports 0 instead, as the next test
    // expects.
    EXPECT_EQ(panel.headerContent().count, std::nullopt);
    EXPECT_EQ(panel.headerContent().word, "loading");
}

TEST_F(MenuBarPanel, LoadedAndEmptyShowsTheTick)
{
    signIn();
    load(0, 0);
    EXPECT_EQ(panel.shownLines(), QStringList{"✓ nothing waiting on you"});
    EXPECT_EQ(panel.headerContent().count, 0);
    EXPECT_EQ(panel.headerContent().word, "waiting");
    EXPECT_FALSE(panel.headerContent().highlight);
}

TEST_F(MenuBarPanel, TwelveRowsAtMostAndAMoreRowCountingTheRest)
{
    signIn();
    load(12, 0);
    // Exactly twelve items fit and need no further row. With 13 the last line counts 13 - 12 = 1,
    // and with 40 it counts 28.
    EXPECT_EQ(rows(), 12);
    EXPECT_TRUE(panel.moreFrame().isEmpty());
    load(13, 0);
    EXPECT_EQ(panel.shownLines().last(), "1 more in Quillmore →");
    load(40, 0);
    EXPECT_EQ(panel.shownLines().last(), "28 more in Quillmore →");
}

TEST_F(MenuBarPanel, BotsComeLastUnderTheirHeadingWithTheShownCount)
{
    signIn();
    // Of 18 items 12 are shown: all 8 people and then 4 bots, leaving 6 for the last line. The
    // heading counts the 4 bots shown, while the header's note gives all 10 and its main count
    // only the people.
    load(8, 10);
    const QStringList lines = panel.shownLines();
    EXPECT_EQ(lines.first(), "LAST HOUR");
    EXPECT_TRUE(lines.contains("BOTS 4"));
    EXPECT_EQ(lines.last(), "6 more in Quillmore →");
    EXPECT_EQ(panel.headerContent().count, 8);
    EXPECT_EQ(panel.headerContent().note, "10 bots");
    EXPECT_TRUE(panel.headerContent().highlight);
    EXPECT_EQ(lines[1], "rev site Item 1 1m");
}

TEST_F(MenuBarPanel, ALoginMovedToPeopleCountsAmongPeople)
{
    signIn();
    // The false entry marks this login as not a bot and outweighs its "[bot]" ending. It is set
    // before load so that the items are grouped by it.
    model.inbox().setSenders({{QStringLiteral("ci[bot]"), false}});
    load(0, 2);
    EXPECT_FALSE(panel.shownLines().contains("BOTS 2"));
    EXPECT_EQ(panel.shownLines().first(), "LAST HOUR");
}

TEST_F(MenuBarPanel, LongRepositoryNamesKeepTheirEnds)
{
    signIn();
    model.inbox().setEverywhereLoaded(true);
    // Eleven characters are shown whole. Twelve are cut to the first six, an ellipsis and the last
    // four, which is eleven again. The unparsable time puts both under "EARLIER" with an empty
    // age, hence the space at the end of each line.
    Conversation eleven = Records::issue(QStringLiteral("o/abcdefghijk"), 1);
    Conversation twelve = Records::issue(QStringLiteral("o/abcdefghijkl"), 2);
    eleven.updated = twelve.updated = QStringLiteral("garbage");
    panel.setItems({{eleven, InboxReason::mentioned}, {twelve, InboxReason::inYourRepo}});
    EXPECT_EQ(panel.shownLines(), (QStringList{"EARLIER", "@ abcdefghijk Item 1 ", "new abcdef…ijkl Item 2 "}));
}

TEST_F(MenuBarPanel, TheLinesFollowTheTextSize)
{
    signIn();
    load(3, 0);
    panel.show();
    const QRect small = panel.rowFrame(2);
    // The text size is shared by the whole process, so it is set back once the frames are taken
    // and before anything is compared. Otherwise later tests would measure larger lines.
    TextSize::shared().setIndex(3);
    QCoreApplication::processEvents();
    const QRect large = panel.rowFrame(2);
    const QRect open = panel.keyFrame(QStringLiteral("open"));
    TextSize::shared().setIndex(TextSize::defaultIndex);
    EXPECT_GT(large.top(), small.top()) << "the heading above grew";
    EXPECT_LE(large.bottom(), open.top()) << "the body grew with its lines, above the keys";
}

TEST_F(MenuBarPanel, ClicksAndKeysCallTheirActions)
{
    signIn();
    // Thirteen items are the fewest that bring up the row for the rest, which is clicked below.
    load(13, 0);
    panel.show();
    clickAt(panel.rowFrame(1).center());
    clickAt(panel.moreFrame().center());
    for (const char* key : {"open", "search", "refresh", "quit"})
        clickAt(panel.keyFrame(QString::fromUtf8(key)).center());
    QTest::keyClick(&panel, Qt::Key_Return);
    QTest::keyClick(&panel, Qt::Key_R);
    QTest::keyClick(&panel, Qt::Key_Q, Qt::ControlModifier);
    // A plain S does nothing: the expected calls end with the "quit" from Ctrl+Q, and the only
    // "search" comes from the click.
    QTest::keyClick(&panel, Qt::Key_S);
    EXPECT_EQ(calls,
        (QStringList{"open octo/site#2", "showAll", "bringWindow", "search", "refresh", "quit", "bringWindow",
            "refresh", "quit"}));
}

} // namespace menu_bar_list_ui_test
} // namespace
