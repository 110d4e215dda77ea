/*
 * Checks which desktop notices a Notifier posts for GitHub threads, ended missions and finished
 * checks, and what they say. The tests hand it events directly, and the fixture gathers what its
 * posted signal carries. Whether a notice appears depends on the switches in a Defaults store and
 * on `active`, which tells whether the user is in the application. For threads it also depends on
 * earlier calls: the first notifyNew() just records what is there, so tests about fresh threads
 * begin with an empty call.
 */
#include "desktop/notifier.h"

#include "agents/mission.h"
#include "platform/defaults.h"
#include "support/mission_access.h"
#include "support/records.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace notifier_test {

// The fixed default for updatedAt matters: passing the same id twice without another time means
// the same update, which is not news.
GHNotification thread(const QString& id, const QString& reason, bool unread = true,
    const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00Z"), const QString& type = QStringLiteral("Issue"))
{
    GHNotification made;
    made.id = id;
    made.unread = unread;
    made.reason = reason;
    made.updatedAt = updatedAt;
    made.subject.title = QStringLiteral("Subject ") + id;
    made.subject.type = type;
    made.subject.url = QStringLiteral("https://api.github.com/repos/octo/site/issues/12");
    made.repository = {
        QStringLiteral("octo/site"), QStringLiteral("site"), QStringLiteral("https://github.com/octo/site")};
    return made;
}

// A notifier over a store of its own, the user away from the application,
// catching what it posts.
class NotifierTest : public ::testing::Test {
protected:
    // The master switch counts as off until it is set, so without this line the fixture's notifier
    // would stay silent. The switches of the groups work the other way round and count as on while
    // absent.
    NotifierTest()
    {
        defaults.set(QStringLiteral("notify.on"), true);
        // The signal is delivered directly, within the call that posts, so the tests can read
        // `posted` right after it without waiting.
        QObject::connect(&notifier, &Notifier::posted, &notifier, [this](const DesktopNotice& n) { posted.append(n); });
    }

    QStringList titles() const
    {
        QStringList out;
        for (const DesktopNotice& n : posted)
            out.append(n.title);
        return out;
    }

    QTemporaryDir dir;
    Defaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    // The notifier asks for this through the lambda below, so a test can change it at any time
    // without building a new notifier. It stands before the notifier, as does the store, because
    // members are built in this order.
    bool active = false;
    Notifier notifier{defaults, [this] { return active; }};
    QList<DesktopNotice> posted;
};

TEST(NotifierTitlesTest, TitlesAndGroupsFollowTheReason)
{
    struct Case {
        const char* reason;
        const char* type;
        const char* title;
        // Empty for a reason that belongs to no group. Such a thread still has a title but is not
        // posted, as the "subscribed" thread in the switches test shows.
        std::optional<Notifier::Group> group;
    };
    // For most of these reasons the title depends on the reason alone. The "Activity on" titles
    // look at the type too: "author" gives "your pull request" for a PullRequest and "your issue"
    // for an Issue.
    const QList<Case> cases{
        {"review_requested", "PullRequest", "Review requested", Notifier::Group::reviews},
        {"mention", "Issue", "Mentioned you", Notifier::Group::mentions},
        {"team_mention", "PullRequest", "Mentioned you", Notifier::Group::mentions},
        {"comment", "Issue", "New comment", Notifier::Group::mentions},
        {"assign", "Issue", "Assigned to you", Notifier::Group::mentions},
        {"ci_activity", "CheckSuite", "Checks failed", Notifier::Group::yours},
        {"state_change", "PullRequest", "Closed or merged", Notifier::Group::yours},
        {"author", "PullRequest", "Activity on your pull request", Notifier::Group::yours},
        {"author", "Issue", "Activity on your issue", Notifier::Group::yours},
        {"subscribed", "Issue", "Activity on your issue", std::nullopt},
        {"approval_requested", "PullRequest", "Activity on your pull request", std::nullopt},
        {"security_alert", "RepositoryVulnerabilityAlert", "Activity on your issue", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " " + c.type);
        const GHNotification t = thread(QStringLiteral("1"), QString::fromLatin1(c.reason), true,
            QStringLiteral("2026-01-01T00:00:00Z"), QString::fromLatin1(c.type));
        EXPECT_EQ(Notifier::titleFor(t), QString::fromLatin1(c.title));
        EXPECT_EQ(Notifier::groupOf(t.reason), c.group);
    }
}

TEST(NotifierTitlesTest, AThreadsBannerNamesItsRepositoryAndNumberAndCarriesWhereAClickLeads)
{
    const DesktopNotice issue = Notifier::noticeFor(thread(QStringLiteral("77"), QStringLiteral("author")));
    EXPECT_EQ(issue.title, QStringLiteral("Activity on your issue"));
    EXPECT_EQ(issue.subtitle, QStringLiteral("octo/site #12"));
    EXPECT_EQ(issue.body, QStringLiteral("Subject 77"));
    EXPECT_TRUE(issue.sound);
    // The web address and the number come from the subject's API URL: repos/octo/site/issues/12
    // becomes the page octo/site/issues/12 and the number 12. These are the keys that NoticeClicks
    // reads when the notice is clicked.
    EXPECT_EQ(issue.userInfo,
        (QVariantMap{{"repo", QStringLiteral("octo/site")},
            {"web", QStringLiteral("https://github.com/octo/site/issues/12")}, {"id", QStringLiteral("77")},
            {"number", qint64(12)}}));

    GHNotification release = thread(QStringLiteral("78"), QStringLiteral("subscribed"), true,
        QStringLiteral("2026-01-01T00:00:00Z"), QStringLiteral("Release"));
    // This URL ends in a number too, but 5 is the release's id and not that of an issue or pull
    // request. It must appear neither in the subtitle nor in the map.
    release.subject.url = QStringLiteral("https://api.github.com/repos/octo/site/releases/5");
    const DesktopNotice plain = Notifier::noticeFor(release);
    EXPECT_EQ(plain.subtitle, QStringLiteral("octo/site"));
    EXPECT_FALSE(plain.userInfo.contains(QStringLiteral("number")));
}

TEST_F(NotifierTest, TheFirstFetchOnlyTakesStockAndAThreadIsNewsOncePerUpdate)
{
    QList<GHNotification> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(thread(QString::number(i), QStringLiteral("review_requested")));
    // The first call records all ten threads, and the second finds nothing changed, so neither
    // posts.
    notifier.notifyNew(ten);
    notifier.notifyNew(ten);
    EXPECT_TRUE(posted.isEmpty());

    // An update of an unread thread is news again; a read thread never is.
    ten[3].updatedAt = QStringLiteral("2026-01-02T00:00:00Z");
    // Thread 3 moves from 1 to 2 January and is posted once. The second thread is new and has a
    // reason that would be posted, but it is already read.
    notifier.notifyNew({ten[3], thread(QStringLiteral("r"), QStringLiteral("mention"), false)});
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].item, QStringLiteral("thread-3"));
    // The same update again is no longer news, so the count stays at 1.
    notifier.notifyNew({ten[3]});
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(NotifierTest, FourBannersThenOneSummaryOfTheRest)
{
    // Uses up the call that only takes stock; without it the first case would post nothing.
    notifier.notifyNew({});
    struct Case {
        int fresh;
        QStringList titles;
    };
    const QString review = QStringLiteral("Review requested");
    // Up to four threads get a banner each. Beyond that the summary counts what is left over: 5
    // fresh threads give four banners and "1 more", 6 give "2 more".
    const QList<Case> cases{
        {3, {review, review, review}},
        {4, {review, review, review, review}},
        {5, {review, review, review, review, QStringLiteral("1 more on GitHub")}},
        {6, {review, review, review, review, QStringLiteral("2 more on GitHub")}},
    };
    // Runs on through the cases so that no id comes twice. A repeated id with the same time would
    // count as seen and post nothing.
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fresh);
        posted.clear();
        QList<GHNotification> fetched;
        for (int i = 0; i < c.fresh; ++i)
            fetched.append(thread(QString::number(next++), QStringLiteral("review_requested")));
        notifier.notifyNew(fetched);
        EXPECT_EQ(titles(), c.titles);
    }
    // Left over from the last case, where the fifth notice is the summary. It stands for no single
    // thread, so it has no item and its map holds nothing but the summary key.
    const DesktopNotice summary = posted.last();
    EXPECT_EQ(summary.body, QStringLiteral("Open Quillmore to see them."));
    EXPECT_FALSE(summary.sound);
    EXPECT_TRUE(summary.item.isEmpty());
    EXPECT_EQ(summary.userInfo, (QVariantMap{{"summary", true}}));
}

TEST_F(NotifierTest, SwitchesDecideWhatIsPostedAndWhatIsSeenIsNeverPostedLater)
{
    notifier.notifyNew({});
    struct Case {
        const char* name;
        // Undefined means that the key is absent from the store, which is a different case from
        // false.
        QJsonValue on;
        QJsonValue mentions;
        bool appActive;
        QStringList posts; // of a new "comment", "assign", "review_requested" and "subscribed" thread
    };
    // The "subscribed" thread appears in none of the expected lists, as its reason has no group.
    // The number 0 doesn't switch mentions off: a value that isn't a boolean counts as if the
    // switch were not set.
    const QList<Case> cases{
        {"all on", true, QJsonValue::Undefined, false, {"New comment", "Assigned to you", "Review requested"}},
        {"mentions off", true, false, false, {"Review requested"}},
        {"mentions stored as a number", true, 0, false, {"New comment", "Assigned to you", "Review requested"}},
        {"master switch never set", QJsonValue::Undefined, true, false, {}},
        {"user in the application", true, true, true, {}},
    };
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, value] :
            {std::pair{QStringLiteral("notify.on"), c.on}, std::pair{QStringLiteral("notify.mentions"), c.mentions}}) {
            // Removing the key matters, because the end of the previous round stored true under
            // both.
            if (value.isUndefined())
                defaults.remove(key);
            else
                defaults.set(key, value);
        }
        active = c.appActive;
        posted.clear();
        QList<GHNotification> fetched;
        for (const char* reason : {"comment", "assign", "review_requested", "subscribed"})
            fetched.append(thread(QString::number(next++), QString::fromLatin1(reason)));
        notifier.notifyNew(fetched);
        EXPECT_EQ(titles(), c.posts);

        // Switching everything on afterwards posts none of them.
        defaults.set(QStringLiteral("notify.on"), true);
        defaults.set(QStringLiteral("notify.mentions"), true);
        active = false;
        posted.clear();
        // The very same threads once more: those held back by a switch or by the user's presence
        // were recorded as seen all the same, so they can't arrive late.
        notifier.notifyNew(fetched);
        EXPECT_TRUE(posted.isEmpty());
    }
}

TEST_F(NotifierTest, AMissionsEndIsTitledByHowItEnded)
{
    // The notices name the mission by the first line of its prompt that has text: the leading
    // newline is skipped and "and more" is left out.
    Mission mission(Mission::Options{.prompt = QStringLiteral("\nTidy the parser\nand more"),
        .agent = Agent::find(QStringLiteral("claude")).value(),
        .repo = Records::repo(QStringLiteral("octo/site"))});
    // Sets the mission's state directly, so that no agent has to run.
    const MissionAccess access(mission);
    const QString id = mission.id().toString(QUuid::WithoutBraces).toUpper();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* title;
        const char* body;
    };
    // The cases share one mission and build on each other, so their order matters. "three files"
    // keeps the done status set by "plan ready", and "nothing changed" keeps the stopped status of
    // the case before it. Once planning is off and the mission hasn't failed, the number of
    // changed files decides the title, for done and stopped alike.
    const QList<Case> cases{
        {"failed", [&] { access.setStatus(Mission::Status::failed(QStringLiteral("agent crashed"))); },
            "Mission failed", "Tidy the parser\nagent crashed"},
        {"plan ready",
            [&] {
                access.setPlanning(true);
                access.setPlan(QStringLiteral("1. read"));
                access.setStatus(Mission::Status::of(Mission::Status::Kind::done));
            },
            "Plan ready", "Tidy the parser\nRead it and say go."},
        {"three files",
            [&] {
                access.setPlanning(false);
                access.setChangedFiles({"a", "b", "c"});
            },
            "Mission ready to review", "Tidy the parser\n3 files changed"},
        {"one file, stopped",
            [&] {
                access.setStatus(Mission::Status::of(Mission::Status::Kind::stopped));
                access.setChangedFiles({"a"});
            },
            "Mission ready to review", "Tidy the parser\n1 file changed"},
        {"nothing changed", [&] { access.setChangedFiles({}); }, "Mission finished, no changes", "Tidy the parser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        posted.clear();
        notifier.notifyMissionEnded(&mission);
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(posted[0].body, QString::fromUtf8(c.body));
        EXPECT_EQ(posted[0].subtitle, QStringLiteral("octo/site"));
        EXPECT_EQ(posted[0].item, QStringLiteral("mission-") + id);
        EXPECT_EQ(posted[0].userInfo, (QVariantMap{{"mission", id}}));
    }

    // Two reasons for silence, one at a time: first the missions switch is off while the user is
    // away, then the switch is absent, which counts as on, but the user is in the application.
    posted.clear();
    defaults.set(QStringLiteral("notify.missions"), false);
    notifier.notifyMissionEnded(&mission);
    active = true;
    defaults.remove(QStringLiteral("notify.missions"));
    notifier.notifyMissionEnded(&mission);
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(NotifierTest, FinishedChecksPostOnlyWithTheSwitchesOnAndTheUserAway)
{
    struct Case {
        const char* name;
        QJsonValue on;
        QJsonValue yours;
        bool appActive;
        bool posts;
    };
    // The master switch and the group have opposite defaults: with "notify.on" absent nothing is
    // posted, while an absent "notify.yours" lets the notice through. The user being in the
    // application outweighs both.
    const QList<Case> cases{
        {"master switch never set", QJsonValue::Undefined, QJsonValue::Undefined, false, false},
        {"master switch off", false, true, false, false},
        {"group absent counts as on", true, QJsonValue::Undefined, false, true},
        {"group switched off", true, false, false, false},
        {"user in the application", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, value] :
            {std::pair{QStringLiteral("notify.on"), c.on}, std::pair{QStringLiteral("notify.yours"), c.yours}}) {
            if (value.isUndefined())
                defaults.remove(key);
            else
                defaults.set(key, value);
        }
        active = c.appActive;
        posted.clear();
        // The last argument tells whether the checks failed; the call after the loop passes false
        // and gets "Checks passed".
        notifier.checksFailed(QStringLiteral("octo/site"), 12, QStringLiteral("Fix the build"), true);
        EXPECT_EQ(posted.size(), c.posts ? 1 : 0);
    }

    posted.clear();
    // The last case left both switches on, so clearing this is enough for the next notice to be
    // posted.
    active = false;
    notifier.checksFailed(QStringLiteral("octo/site"), 12, QStringLiteral("Fix the build"), false);
    ASSERT_EQ(posted.size(), 1);
    // Compares the whole notice at once. The item is built from repository and number without a
    // space, "checks-octo/site#12", while the subtitle has one, and the web address leads to the
    // pull request's page.
    EXPECT_EQ(posted[0],
        (DesktopNotice{.item = QStringLiteral("checks-octo/site#12"),
            .title = QStringLiteral("Checks passed"),
            .subtitle = QStringLiteral("octo/site #12"),
            .body = QStringLiteral("Fix the build"),
            .sound = true,
            .userInfo = {{"repo", QStringLiteral("octo/site")}, {"number", qint64(12)},
                {"web", QStringLiteral("https://github.com/octo/site/pull/12")}}}));
}

} // namespace notifier_test
} // namespace
