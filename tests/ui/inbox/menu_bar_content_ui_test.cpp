/*
 * Tests the menu-bar panel's content together with a real model, from the inbox's state to the
 * effect of a click. The fixture puts one waiting pull request into the inbox and shows the panel,
 * but leaves the inbox marked as not loaded. Each test sets that flag itself and calls
 * settleChanges before it reads the list, so that the change has reached the widget.
 */
#include "ui/inbox/menu_bar_content.h"

#include "inbox/inbox.h"
#include "root/app_model.h"
#include "model/navigation.h"
#include "model/session.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/inbox/menu_bar_list.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace menu_bar_content_ui_test {

class MenuBarContentTest : public testing::Test {
protected:
    MenuBarContentTest()
    {
        model.session().setMe(Records::user(QStringLiteral("me")));
        // Starts in another section, so that the click test can tell that opening an item switches
        // to the inbox.
        model.navigation().setSection(AppSection::missions);
        Conversation c = Records::pull(QStringLiteral("octo/site"), 7);
        c.author = QStringLiteral("ann");
        c.updated = clock.now().addSecs(-60).toUTC().toString(Qt::ISODate);
        model.inbox().setAllWaiting({InboxItem{c, InboxReason::reviewRequested}});
        content.resize(380, 500);
        content.show();
        settleChanges();
    }

    // The order of these members matters: the model uses the clock, and the content uses both as
    // well as calls, so it is built last and destroyed first.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    QStringList calls;
    MenuBarContent content{model.inbox(), model.session(), model.repositories(), model.navigation(), clock,
        MenuBarContent::ShellActions{
            .search = [this] { calls << QStringLiteral("search"); },
            .refresh = [this] { calls << QStringLiteral("refresh"); },
            .quit = [this] { calls << QStringLiteral("quit"); },
        }};
};

TEST_F(MenuBarContentTest, ListsNothingUntilTheInboxHasLoaded)
{
    // The item is already in the inbox here, yet the loading line hides it until the flag is set.
    EXPECT_EQ(content.list()->shownLines(), QStringList{"checking what's waiting…"});
    model.inbox().setEverywhereLoaded(true);
    settleChanges();
    // One line is the age heading and the other is the item.
    EXPECT_EQ(content.list()->shownLines().size(), 2) << content.list()->shownLines().join(u'|').toStdString();
}

TEST_F(MenuBarContentTest, OpeningAnItemShowsItSelectedInTheMainWindowAndHidesThePanel)
{
    model.inbox().setEverywhereLoaded(true);
    settleChanges();
    QSignalSpy wanted(&model.navigation(), &Navigation::mainWindowWanted);
    const QRect row = content.list()->rowFrame(0);
    // The mouse event goes to the child widget under the row's centre, so the point is first
    // converted from list coordinates to that child's own.
    QTest::mouseClick(content.list()->childAt(row.center()), Qt::LeftButton, {},
        content.list()->childAt(row.center())->mapFrom(content.list(), row.center()));
    EXPECT_EQ(model.navigation().section(), AppSection::inbox);
    EXPECT_EQ(model.navigation().listTab(), ListTab::all);
    EXPECT_EQ(model.inbox().everywhereSelection(), "octo/site#7");
    EXPECT_EQ(wanted.count(), 1);
    EXPECT_FALSE(content.isVisible());
}

} // namespace menu_bar_content_ui_test
} // namespace
