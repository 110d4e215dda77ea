#include "support/log_capture.h"
#include "support/no_stored_selection.h"
#include "support/manual_clock.h"
#include "root/app_model.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "platform/defaults.h"
#include "desktop/notifier.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace notifications_loading_integration_test {

const QString notificationsPath = QStringLiteral("/notifications");

// The unread list is asked for with all=false, so the value has to be compared; that the item is
// there says nothing.
bool wantsAll(const RecordedRequest& request)
{
    return request.queryItem(QStringLiteral("all")) == QStringLiteral("true");
}

// A model with a client; GitHub's unread and recent lists are set per test.
// The threads the model's notifier posts are caught.
class LoadNotificationsTest : public ::testing::Test, private NoStoredSelection {
protected:
    LoadNotificationsTest()
    {
        apiStandIn().clearRequests();
        // The model is a member and already exists when this body runs, so the setting reaches a
        // live model.
        Defaults::shared().set(QStringLiteral("notify.on"), true);
        QObject::connect(&model.notifier(), &Notifier::posted, &model, [this](const DesktopNotice& notice) {
            posted.append(notice.userInfo.value(QStringLiteral("id")).toString());
        });
        // Loading needs a client. Tests that want none, or another token, set it again.
        model.session().setGh(GitHub(QStringLiteral("t")));
    }
    // The defaults are shared by the whole process, so the setting must not stay behind for other
    // tests.
    ~LoadNotificationsTest() override { Defaults::shared().remove(QStringLiteral("notify.on")); }

    // A second call takes the place of the first. The replies are captured by value because the
    // route is used after this function has returned.
    void serve(const StandInReply& unread, const StandInReply& recent)
    {
        apiStandIn().route("GET", notificationsPath,
            [=](const RecordedRequest& request) { return wantsAll(request) ? recent : unread; });
    }

    static QStringList ids(const QList<GHNotification>& threads)
    {
        QStringList out;
        for (const GHNotification& thread : threads)
            out.append(thread.id);
        return out;
    }

    // Returns when the load is finished, so a test can look at the list straight away.
    void load() { finish(model.notifications().load()); }

    ManualClock clock;
    // The app reports itself as inactive throughout, so notices are tested as for an app in the
    // background.
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}, .appActive = [] { return false; }}};
    QStringList posted;
};

TEST_F(LoadNotificationsTest, MergesUnreadAndRecentThreadsNewestFirstAndPostsOnlyNewUnreadOnes)
{
    // "a" is in both lists, unread in the first and read in the second, to show which copy the
    // merge keeps.
    serve(StandIn::json(200,
              QJsonArray{Records::notificationJson(QStringLiteral("a"), true, QStringLiteral("2026-01-02T00:00:00Z")),
                  Records::notificationJson(QStringLiteral("b"), true, QStringLiteral("2026-01-01T00:00:00Z"))}),
        StandIn::json(200,
            QJsonArray{Records::notificationJson(QStringLiteral("c"), false, QStringLiteral("2026-01-03T00:00:00Z")),
                Records::notificationJson(QStringLiteral("a"), false, QStringLiteral("2026-01-02T00:00:00Z")),
                Records::notificationJson(QStringLiteral("d"), false, QStringLiteral("2026-01-02T00:00:00Z"))}));
    load();

    // "a" is listed once, as its unread copy; "a" and "d" share a time and
    // keep the merged order.
    EXPECT_EQ(ids(model.notifications().notifications()), QStringList({"c", "a", "d", "b"}));
    EXPECT_TRUE(model.notifications().notifications().at(1).unread);
    // "a" and "b" are unread, "c" and "d" are read.
    EXPECT_EQ(model.notifications().unreadCount(), 2);
    EXPECT_TRUE(posted.isEmpty()); // the run's first look only records

    QStringList queries;
    for (const RecordedRequest& request : apiStandIn().requestsTo(notificationsPath))
        queries.append(QString::fromUtf8(request.rawQuery));
    // The order counts as well: the unread pages come first, 50 a page, then a single request for
    // 30 recent threads.
    EXPECT_EQ(queries, QStringList({"all=false&page=1&per_page=50", "all=true&per_page=30"}));

    serve(StandIn::json(200,
              QJsonArray{Records::notificationJson(QStringLiteral("e"), true, QStringLiteral("2026-01-04T00:00:00Z")),
                  Records::notificationJson(QStringLiteral("a"), true, QStringLiteral("2026-01-02T00:00:00Z"))}),
        StandIn::json(200, QJsonArray{}));
    load();
    // "a" is still unread but was recorded by the first load with the same time, so only "e" is
    // new.
    EXPECT_EQ(posted, QStringList({"e"}));
}

TEST_F(LoadNotificationsTest, AFailedUnreadListChangesNothingAndAFailedRecentListNarrowsToTheUnread)
{
    const QJsonArray unread{
        Records::notificationJson(QStringLiteral("u"), true, QStringLiteral("2026-01-01T00:00:00Z"))};
    const QJsonArray recent{
        Records::notificationJson(QStringLiteral("r"), false, QStringLiteral("2026-01-05T00:00:00Z"))};
    serve(StandIn::json(200, unread), StandIn::json(200, recent));
    load();
    ASSERT_EQ(ids(model.notifications().notifications()), QStringList({"r", "u"}));

    QSignalSpy changed(&model.notifications(), &Notifications::notificationsChanged);
    serve(StandIn::errorReply(500, QStringLiteral("Down")), StandIn::json(200, recent));
    load();
    EXPECT_EQ(changed.count(), 0);
    // Two requests from the first load and one from the failed load.
    EXPECT_EQ(apiStandIn().requestsTo(notificationsPath).size(), 3); // the recent list was not asked for

    serve(StandIn::json(200, unread), StandIn::errorReply(500, QStringLiteral("Down")));
    load();
    // "r" was known from the recent list alone, so it goes when that list fails.
    EXPECT_EQ(ids(model.notifications().notifications()), QStringList({"u"}));

    // The same list again tells nobody.
    changed.clear();
    // The spy was cleared because the load before did change the list, from two threads to one.
    load();
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(LoadNotificationsTest, AFailedListIsLoggedWithWhy)
{
    // A token that is easy to recognise, so the search through the log at the end means something.
    model.session().setGh(GitHub(QStringLiteral("ghp_notify")));
    const QJsonArray unread{
        Records::notificationJson(QStringLiteral("u"), true, QStringLiteral("2026-01-01T00:00:00Z"))};
    LogCapture log;
    serve(StandIn::errorReply(500, QStringLiteral("Down")), StandIn::json(200, QJsonArray{}));
    load();
    serve(StandIn::json(200, unread), StandIn::errorReply(404, QStringLiteral("Not Found")));
    load();

    // One warning for each load: the first stopped at the unread list, the second got past it and
    // failed on the recent one.
    EXPECT_EQ(log.warnings("quillmore.notifications"),
        QStringList({"The unread notifications didn't load: GitHub: Down (500)",
            "The recent notifications didn't load: GitHub: Not Found (404)"}));
    EXPECT_FALSE(log.everything().contains(QStringLiteral("ghp_notify")));
}

TEST_F(LoadNotificationsTest, UnreadThreadsAreReadFiftyAPageUpToFiveHundred)
{
    // GitHub never serves more than 50 threads a page here, whatever is asked,
    // and always has more.
    apiStandIn().route("GET", notificationsPath, [](const RecordedRequest& request) {
        // An empty recent list, so that every thread counted below comes from the unread pages.
        if (wantsAll(request))
            return StandIn::json(200, QJsonArray{});
        const int page = request.queryItem(QStringLiteral("page")).toInt();
        QJsonArray threads;
        for (int i = 0; i < 50; ++i)
            threads.append(Records::notificationJson(
                QStringLiteral("%1-%2").arg(page).arg(i), true, QStringLiteral("2026-01-01T00:00:00Z")));
        // Each page names a next one, so the loading can end only by its own limit: 10 pages of 50
        // make 500.
        const QString next = apiStandIn().baseUrl() + QStringLiteral("notifications?page=%1").arg(page + 1);
        return StandIn::json(200, threads, {{"Link", StandIn::linkHeader({{QStringLiteral("next"), next}})}});
    });
    load();

    EXPECT_EQ(model.notifications().notifications().size(), 500);
    QStringList pages;
    for (const RecordedRequest& request : apiStandIn().requestsTo(notificationsPath)) {
        if (!wantsAll(request)) {
            EXPECT_EQ(request.queryItem(QStringLiteral("per_page")), QStringLiteral("50"));
            pages.append(request.queryItem(QStringLiteral("page")));
        }
    }
    // There is no page 11, although page 10 offered it.
    EXPECT_EQ(pages, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST_F(LoadNotificationsTest, NothingIsAskedWithoutAClientOrInShowcaseMode)
{
    model.session().setGh(std::nullopt);
    load();
    AppModel showcase{AppModel::Setup{.clock = &clock, .showcase = QStringList{QStringLiteral("octo/app")}}};
    // This model has a client, so showcase mode is the only reason left for it to ask nothing.
    showcase.session().setGh(GitHub(QStringLiteral("t")));
    finish(showcase.notifications().load());
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

} // namespace notifications_loading_integration_test
} // namespace
