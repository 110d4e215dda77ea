#include "maker/github_status.h"

#include "github/github_status_hook.h"
#include "support/test_section_switches.h"
#include "platform/defaults.h"
#include "platform/managed_defaults.h"
#include "standin/github_stand_in.h"
#include "support/manual_clock.h"
#include "support/task_wait.h"
#include "support/write_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace github_status_integration_test {

const QString summaryPath = QStringLiteral("/api/v2/summary.json");

QJsonObject component(const char* name, const char* status) { return QJsonObject{{"name", name}, {"status", status}}; }

// Both lists are written even when empty, because a summary without its incidents counts as a
// failed read.
StandInReply summary(const QJsonArray& components, const QJsonArray& incidents = {})
{
    return StandIn::json(200, QJsonObject{{"components", components}, {"incidents", incidents}});
}

// One component in trouble beside a healthy one, which must not show up among the troubles.
const QJsonArray gitDown{component("Git Operations", "major_outage"), component("Actions", "operational")};

// The watcher reading a stand-in of the status page on loopback.
class GitHubStatusTest : public ::testing::Test {
protected:
    GitHubStatusTest() { switches.read = true; }

    // Writes the managed settings, loads them and replaces the watcher. Leaving the argument out
    // leaves the key out, which is a different case from a key set to false. A reference returned
    // earlier dangles once this is called again.
    GitHubStatus& made(std::optional<QJsonValue> managedKey = std::nullopt)
    {
        QJsonObject keys;
        if (managedKey)
            keys.insert(QStringLiteral("DisableGitHubStatus"), *managedKey);
        writeFile(folder.filePath(QStringLiteral("managed.json")), QJsonDocument(keys).toJson());
        managed = ManagedDefaults(folder.filePath(QStringLiteral("managed.json")));
        // Destroys the old watcher first; the assignment alone would build the new one while the
        // old still exists.
        status.reset();
        // The short time-out keeps the test of a held reply quick. appActive is asked through the
        // fixture, so changing active takes effect on a running watcher.
        status = std::make_unique<GitHubStatus>(defaults, managed, switches, clock,
            GitHubStatus::Source{.root = root(), .timeoutMs = 400, .appActive = [this] { return active; }});
        return *status;
    }

    QUrl root() const { return QUrl(server.baseUrl()); }
    // Counts the requests recorded since the last clearRequests(), whether or not they were
    // answered.
    qsizetype fetches() const { return server.requestsTo(summaryPath).size(); }

    // The order matters at both ends: the folder must exist before defaults takes a path in it,
    // and status comes last so that it is destroyed before the clock, switches and server it works
    // with.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    ManagedDefaults managed;
    TestSectionSwitches switches;
    ManualClock clock;
    GitHubStandIn server;
    bool active = true;
    std::unique_ptr<GitHubStatus> status;
};

TEST_F(GitHubStatusTest, AReadSummaryGivesTheTroublesAndTheFeaturedIncident)
{
    server.route("GET", summaryPath,
        summary({component("Actions", "partial_outage")},
            {QJsonObject{{"name", "Delayed runs"}, {"status", "investigating"},
                {"shortlink", "https://status.example.com/i/x1"},
                {"incident_updates", QJsonArray{QJsonObject{{"body", "We are looking into it."}}}}}}));
    GitHubStatus& s = made();
    // With no incident read yet, the link falls back to the status page itself.
    EXPECT_EQ(s.link(), root());
    EXPECT_EQ(s.latest(), std::nullopt);
    QSignalSpy changed(&s, &GitHubStatus::changed);
    finish(s.fetch());
    // One signal for the whole read, although troubles, link and text all changed.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s.trouble(), (QList<StatusTrouble>{{"Actions", "partly down"}}));
    EXPECT_EQ(s.troubleText(),
        QStringLiteral(
            "GitHub is having trouble: Actions is partly down. Things here may be late or missing until it's fixed."));
    EXPECT_EQ(s.actionsNote(), QStringLiteral("GitHub Actions is having an outage right now"));
    EXPECT_TRUE(s.actionsAffected());
    EXPECT_EQ(s.link(), QUrl(QStringLiteral("https://status.example.com/i/x1")));
    EXPECT_EQ(s.latest(), QStringLiteral("Delayed runs\n\nWe are looking into it."));
    // The request must not carry cookies.
    EXPECT_TRUE(server.lastRequest().header("Cookie").isNull());

    finish(s.fetch());
    EXPECT_EQ(changed.count(), 1) << "an unchanged page changes nothing";

    server.route("GET", summaryPath, summary({component("Actions", "operational")}));
    finish(s.fetch());
    EXPECT_TRUE(s.trouble().isEmpty());
    EXPECT_EQ(s.troubleText(), std::nullopt);
    EXPECT_EQ(s.link(), root()) << "no open incident: the status page's home";
    EXPECT_EQ(s.latest(), std::nullopt);
}

TEST_F(GitHubStatusTest, AFailedReadLeavesEverythingAsItWas)
{
    // Never opened, so the held reply ends in the watcher's time-out of 400 ms.
    StandInGate never;
    const std::function<void()> failures[] = {
        [&] { server.route("GET", summaryPath, StandIn::statusOnly(500)); },
        [&] { server.route("GET", summaryPath, StandIn::statusOnly(304)); },
        [&] {
            // A complete and valid summary under 201 still fails: only a 200 is taken as a
            // reading.
            server.route("GET", summaryPath,
                StandIn::json(201, QJsonObject{{"components", QJsonArray{}}, {"incidents", QJsonArray{}}}));
        },
        [&] { server.route("GET", summaryPath, StandIn::json(200, "{\"components\": [")); },
        [&] {
            server.route("GET", summaryPath, StandIn::json(200, QJsonObject{{"components", QJsonArray{}}}));
        },
        [&] { server.route("GET", summaryPath, summary({})).holdUntil(never); },
        [&] { server.setDroppingConnections(true); },
    };
    // A good read first, so there is a trouble that a failed read could wrongly clear.
    server.route("GET", summaryPath, summary(gitDown));
    GitHubStatus& s = made();
    finish(s.fetch());
    ASSERT_EQ(s.trouble(), (QList<StatusTrouble>{{"Git", "down"}}));
    int number = 0;
    for (const auto& fail : failures) {
        SCOPED_TRACE(++number);
        fail();
        // Moves the time on, so that lastFetch() equal to now can only come from this attempt and
        // not from the one before.
        clock.advance(1'000);
        finish(s.fetch());
        EXPECT_EQ(s.trouble(), (QList<StatusTrouble>{{"Git", "down"}}));
        EXPECT_EQ(s.lastFetch(), clock.now()) << "the attempt counts for the timers";
        server.setDroppingConnections(false);
    }
}

TEST_F(GitHubStatusTest, TheOrganisationOrTheMakerTurnsTheWatcherOff)
{
    server.route("GET", summaryPath, summary({component("Actions", "degraded_performance")}));
    // A true and a text both turn the watcher off, so the key needn't be a proper boolean to
    // count.
    for (const QJsonValue& off : {QJsonValue(true), QJsonValue(QStringLiteral("yes"))}) {
        GitHubStatus& s = made(off);
        finish(s.fetch());
        // Off means no request at all, not merely a hidden result.
        EXPECT_EQ(fetches(), 0);
        EXPECT_FALSE(s.isEnabled());
        EXPECT_EQ(s.troubleText(), std::nullopt);
        EXPECT_EQ(s.actionsNote(), std::nullopt);
        EXPECT_FALSE(s.actionsAffected());
    }

    GitHubStatus& s = made(QJsonValue(false));
    finish(s.fetch());
    EXPECT_EQ(s.actionsNote(), QStringLiteral("GitHub Actions is running slow right now")) << "present but false";
    // The switch hides the texts without a new read, while the troubles already read stay stored
    // until the next one.
    switches.off = {QStringLiteral("githubstatus")};
    EXPECT_EQ(s.troubleText(), std::nullopt) << "the remote switch, at once";
    EXPECT_FALSE(s.actionsAffected());
    // The read made while the watcher was on is in the record, so it is cleared before counting
    // again.
    server.clearRequests();
    finish(s.fetch());
    EXPECT_EQ(fetches(), 0);
    EXPECT_TRUE(s.trouble().isEmpty()) << "the next read empties the troubles without a request";
}

TEST_F(GitHubStatusTest, ABuildWithoutAStatusPageReadsNothing)
{
    // Built by hand because made() always supplies a root. Without one the watcher is off,
    // whatever the switches say.
    GitHubStatus s(defaults, managed, switches, clock, GitHubStatus::Source{});
    EXPECT_FALSE(s.isEnabled());
    finish(s.fetch());
    EXPECT_EQ(s.troubleText(), std::nullopt);
}

TEST_F(GitHubStatusTest, HidingHoldsUntilTheTroublesChangeAndIsForgottenOnceTheyClear)
{
    server.route("GET", summaryPath, summary(gitDown));
    GitHubStatus& s = made();
    finish(s.fetch());
    s.dismiss();
    EXPECT_EQ(s.troubleText(), std::nullopt);
    // What is stored is the trouble and its state, not a plain flag, which is how a later change
    // can be told from the same outage.
    EXPECT_EQ(defaults.string(QStringLiteral("githubstatus.dismissed")), QStringLiteral("Git=down"));
    // This replaces the watcher, so s is dangling from here on and the rest goes through status.
    EXPECT_EQ(made().troubleText(), std::nullopt) << "still hidden after a restart";

    // Git is still down as before, but a second trouble makes the set differ from the dismissed
    // one, so the text returns with both.
    server.route("GET", summaryPath,
        summary({component("Git Operations", "major_outage"), component("Pull Requests", "degraded_performance")}));
    finish(status->fetch());
    EXPECT_EQ(status->troubleText(),
        QStringLiteral("GitHub is having trouble: Git is down; pull requests are slow. Things here may be late or "
                       "missing until it's fixed."));
    status->dismiss();

    // Once a read finds no trouble the stored dismissal is emptied. The same two troubles then
    // show again below; had the record stayed, they would still be hidden.
    server.route("GET", summaryPath, summary({}));
    finish(status->fetch());
    EXPECT_TRUE(status->dismissed().isEmpty());
    server.route("GET", summaryPath,
        summary({component("Git Operations", "major_outage"), component("Pull Requests", "degraded_performance")}));
    finish(status->fetch());
    EXPECT_TRUE(status->troubleText().has_value()) << "the same outage later shows again";
}

TEST_F(GitHubStatusTest, ReadsOnItsTimersAndAfterTheClientsFailures)
{
    // Each reply names its number as the open incident, so a test sees each read end.
    int served = 0;
    bool troubled = false;
    // Answers at request time, so troubled can be changed between reads without setting the route
    // again.
    server.route("GET", summaryPath, [&](const RecordedRequest&) {
        const QJsonArray incidents{QJsonObject{{"name", QString::number(++served)}, {"status", "investigating"}}};
        return summary(troubled ? gitDown : QJsonArray{}, incidents);
    });
    GitHubStatus& s = made();
    // Waits for the number to appear in latest(), which happens once the reply has been taken in
    // and not merely served.
    const auto readsEnded = [&](int count) { return waitUntil([&] { return s.latest() == QString::number(count); }); };
    finish(s.checkSoon());
    EXPECT_EQ(served, 0) << "nothing before the start";

    s.start();
    ASSERT_TRUE(readsEnded(1)) << "at launch";
    // Counted from launch, the reads fall at 0, 60, 180, 300, 600 and 840 seconds. Each limit is
    // tried one second early first, where nothing may be read.
    clock.advance(59'000);
    finish(s.checkSoon());
    EXPECT_EQ(served, 1);
    clock.advance(1'000);
    GitHubStatusHook::poke();
    ASSERT_TRUE(readsEnded(2)) << "a failure 60 seconds after the last read began";

    // Activation is measured from the last read at 60 seconds, so 179 is too early and 180 is due.
    clock.advance(119'000);
    s.activated();
    QCoreApplication::processEvents();
    EXPECT_EQ(served, 2);
    clock.advance(1'000);
    s.activated();
    ASSERT_TRUE(readsEnded(3)) << "activation 120 seconds after";

    // The poll's first sleep ends 300 seconds after launch, now 180 seconds in.
    clock.advance(119'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(served, 3);
    clock.advance(1'000);
    ASSERT_TRUE(readsEnded(4));

    // In trouble it looks every 120 seconds, but only while the user is in the application.
    troubled = true;
    // The shorter interval can't apply yet: the watcher learns of the trouble only from this read,
    // so it still sleeps the full 300 seconds.
    clock.advance(300'000);
    ASSERT_TRUE(readsEnded(5));
    EXPECT_FALSE(s.trouble().isEmpty());
    active = false;
    // The 120-second sleep ends at 720 with the user away, so that turn is skipped. The next one,
    // at 840, reads again.
    clock.advance(120'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(served, 5);
    active = true;
    clock.advance(120'000);
    ASSERT_TRUE(readsEnded(6));
}

TEST_F(GitHubStatusTest, OneReadAtATime)
{
    StandInGate gate;
    server.route("GET", summaryPath, summary(gitDown)).holdUntil(gate);
    GitHubStatus& s = made();
    s.activated();
    ASSERT_TRUE(waitUntil([&] { return fetches() == 1; }));
    // Far past every interval, so that only the read still out can be what holds back a second
    // request.
    clock.advance(600'000);
    finish(s.fetch());
    EXPECT_EQ(fetches(), 1) << "returns at once while one is out";
    // The first read must still finish normally and deliver its troubles after the second call was
    // turned away.
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return !s.trouble().isEmpty(); }));
}

} // namespace github_status_integration_test
} // namespace
