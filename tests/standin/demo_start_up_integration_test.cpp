#include "demo_program.h"

#include "inbox/inbox_reason.h"
#include "root/app_model.h"
#include "support/test_network_monitor.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_start_up_integration_test {

// The application's model, signed in through the demo's gh, comes up ready on
// the demo's GitHub with something in every part of the window.
TEST(DemoStartUpTest, TheModelReachesReadyWithWaitingItemsOfEveryReasonRepositoriesAndNotifications)
{
    demoApiRoot();
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
    ManualClock clock;
    // The demo's ages count back from now; the searches' cut-off must too.
    clock.advance(std::max<qint64>(0, clock.now().msecsTo(QDateTime::currentDateTimeUtc())));
    TestNetworkMonitor network;
    AppModel model({.clock = &clock,
        .showcase = QStringList{},
        .ghOptions = GhOptions{.candidates = {QStringLiteral(QUILLMORE_DEMO_GH)}, .searchShellPath = false},
        .network = &network});
    finish(model.start());

    EXPECT_EQ(model.session().phase(), Session::Phase::of(Session::Phase::Kind::ready));
    ASSERT_TRUE(model.session().me());
    EXPECT_EQ(model.session().me()->login, QStringLiteral("juniper-hale"));
    EXPECT_EQ(model.repositories().repos().size(), 5);
    EXPECT_TRUE(model.repositories().conversationsLoaded());
    EXPECT_FALSE(model.repositories().conversations().isEmpty());
    EXPECT_FALSE(model.repositories().syncError());
    EXPECT_GT(model.notifications().unreadCount(), 0);
    EXPECT_GT(model.notifications().notifications().size(), model.notifications().unreadCount());

    // A mission's pull request is the one reason start-up cannot show alone.
    const QString draft = QStringLiteral("https://github.com/juniper-hale/tidewater/pull/21");
    finish(model.inbox().refreshWaiting({draft}));
    QSet<InboxReason> reasons;
    for (const InboxItem& item : model.inbox().allWaiting())
        reasons.insert(item.reason);
    const QList<InboxReason> every = allInboxReasons();
    EXPECT_EQ(reasons, QSet<InboxReason>(every.cbegin(), every.cend()));
    model.shutDown();
}

} // namespace demo_start_up_integration_test
} // namespace
