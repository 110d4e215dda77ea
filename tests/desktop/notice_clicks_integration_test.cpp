#include "desktop/notice_clicks.h"

#include "missions/mission_list.h"
#include "root/app_model.h"
#include "model/navigation.h"
#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/url_catcher.h"
#include "support/wait.h"

#include <QDesktopServices>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace notice_clicks_integration_test {

// Clicks on the application's notices, signed in against the stand-in, with
// the desktop's browser caught.
class NoticeClicksTest : public ::testing::Test {
protected:
    NoticeClicksTest()
    {
        // Requests logged earlier would otherwise count in the requestsTo() checks.
        apiStandIn().clearRequests();
        model.session().setGh(GitHub(QStringLiteral("clicks-token")));
        // Qt keeps URL handlers for the whole process and calls "open" by name. The destructor
        // must unset it, as `browser` goes away with the fixture.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    }
    ~NoticeClicksTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    ManualClock clock;
    // Members are built in order of declaration: the model needs the clock, and `clicks` needs the
    // model.
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    NoticeClicks clicks{
        model.navigation(), model.repositories(), model.notifications(), model.missions(), model.opener()};
    UrlCatcher browser;
};

TEST_F(NoticeClicksTest, AMissionsNoticeShowsThatMissionUnlessItIsGone)
{
    Mission* mission = model.missions().addMission(Mission::Options{.prompt = QStringLiteral("Fix the stall"),
        .agent = Records::agent(QStringLiteral("claude")),
        .repo = Records::repo(QStringLiteral("octo/app"))});
    // Starting in another section makes both outcomes visible: the first click must leave inbox in
    // place, the second must change it.
    model.navigation().setSection(AppSection::inbox);
    QSignalSpy forward(&model.navigation(), &Navigation::mainWindowWanted);

    clicks.open({{QStringLiteral("mission"), QStringLiteral("00000000-0000-0000-0000-000000000000")}});
    EXPECT_EQ(model.navigation().section(), AppSection::inbox) << "a deleted mission leaves the window as it is";
    EXPECT_EQ(forward.size(), 0);

    // Upper case without braces is the form in which the notifier writes a mission's id into its
    // notices.
    clicks.open({{QStringLiteral("mission"), mission->id().toString(QUuid::WithoutBraces).toUpper()}});
    EXPECT_EQ(model.navigation().section(), AppSection::missions);
    EXPECT_EQ(model.missions().selectedMission(), mission->id());
    EXPECT_EQ(forward.size(), 1);
}

TEST_F(NoticeClicksTest, AThreadOutsideTheUsersRepositoriesIsFetchedAndFallsBackToItsWebPage)
{
    const QString web = QStringLiteral("https://github.com/else/where/issues/4");
    // The stand-in doesn't know else/where#4: the fetch fails.
    clicks.open({{QStringLiteral("repo"), QStringLiteral("else/where")}, {QStringLiteral("number"), 4},
        {QStringLiteral("web"), web}});
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(web)}));
    EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/repos/else/where/issues/4")).size(), 1);

    // Keys of the wrong type count as absent: only the web page is left.
    browser.opened.clear();
    // Here the number is the string "4". The page opens within the call, with no wait, and the
    // request count stays at 1, which shows that no second fetch was tried.
    clicks.open({{QStringLiteral("repo"), QStringLiteral("else/where")},
        {QStringLiteral("number"), QStringLiteral("4")}, {QStringLiteral("web"), web}});
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(web)}));
    EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/repos/else/where/issues/4")).size(), 1);

    // A summary only brings the window forward.
    browser.opened.clear();
    clicks.open({});
    // Lets queued work run first, so that a page opened late would still be caught.
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser.opened.isEmpty());
}

}
}
