#include "support/app_shell_fixture.h"

#include "inbox/inbox.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "ui/inbox/conversations_screen.h"
#include "support/screen_for_repo.h"

#include <QSignalSpy>

namespace {
// Its own names, apart from the files compiled with it.
namespace inbox_sync_ui_test {

// The application against the stand-in, settled on the inbox's tab "all"
// after start-up, with the poll's next pass one clock step away.
class InboxSyncTest : public AppShellTest {
protected:
    void SetUp() override
    {
        makeApp();
        startAndWaitFor(Kind::ready);
        ASSERT_TRUE(waitUntil([&] {
            return window().mainView() && app->model().inbox().everywhereLoaded()
                && !apiStandIn().requestsTo(QStringLiteral("/notifications")).isEmpty();
        }));
        window().resize(1320, 810);
        window().show();
        navigation().setListTab(ListTab::all);
        settleChanges();
        screen = window().findChild<ConversationsScreen*>();
        ASSERT_NE(screen, nullptr);
    }

    // Runs the poll's next pass until the inbox stored its answer, then lets
    // the views settle.
    void poll()
    {
        QSignalSpy stored(&app->model().inbox(), &Inbox::waitingStored);
        // The poll sleeps again only once its last pass has ended.
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(60'000);
            return !stored.isEmpty();
        }));
        settleChanges();
    }

    // The waiting searches answer with these pull requests of mona/app.
    static void waitingPulls(const QList<qint64>& numbers)
    {
        QJsonArray items;
        for (qint64 number : numbers)
            items.append(Records::issueJson(number, QStringLiteral("open"),
                QStringLiteral("2026-01-%1T00:00:00Z").arg(number, 2, 10, QLatin1Char('0')), QStringLiteral("mona/app"),
                true));
        apiStandIn().route("GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", items}}));
    }

    QStringList rows() const { return shownRowKeys(*screen); }

    ConversationsScreen* screen = nullptr;
};

TEST_F(InboxSyncTest, EachSyncThatBringsNewWaitingItemsRebuildsTheScreenOnce)
{
    EXPECT_TRUE(rows().isEmpty());
    // The first items make their first row the remembered selection.
    waitingPulls({7, 8});
    poll();
    EXPECT_EQ(rows(), (QStringList{"mona/app#8", "mona/app#7"}));
    EXPECT_EQ(app->model().inbox().everywhereSelection(), "mona/app#8");

    waitingPulls({7, 8, 9});
    int before = screen->rebuilds();
    poll();
    EXPECT_EQ(rows(), (QStringList{"mona/app#9", "mona/app#8", "mona/app#7"}));
    EXPECT_EQ(screen->rebuilds() - before, 1);

    before = screen->rebuilds();
    poll();
    EXPECT_EQ(screen->rebuilds() - before, 0) << "a sync that brings nothing new leaves the screen as it is";
}

}
}
