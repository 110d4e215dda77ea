#include "maker/switches.h"

#include "platform/defaults.h"
#include "standin/github_stand_in.h"
#include "support/manual_clock.h"
#include "support/task_wait.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace switches_integration_test {

const QString flags = QStringLiteral("/flags.json");

// Switches reading the file from a stand-in of the maker's service on loopback.
class SwitchesFetchTest : public ::testing::Test {
protected:
    SwitchesFetchTest()
    {
        // Tests begin with merge off and noted, so a table that was kept can be told from one that
        // was replaced.
        defaults.set(QStringLiteral("switches.off"), QJsonObject{{"merge", "*"}});
        defaults.set(QStringLiteral("switches.notes"), QJsonObject{{"merge", "Merges wait."}});
        defaults.set(QStringLiteral("switches.read"), true);
    }

    // The read flag has to be in defaults before construction, because the new object takes it up
    // from there. A further call destroys the previous Switches once the new one is built, so
    // references from earlier calls must not be used after it.
    Switches& made(bool read = true)
    {
        defaults.set(QStringLiteral("switches.read"), read);
        switches = std::make_unique<Switches>(
            defaults, clock, Switches::Source{QUrl(server.baseUrl() + QStringLiteral("flags.json")), 400});
        return *switches;
    }

    qsizetype fetches() const { return server.requestsTo(flags).size(); }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    ManualClock clock;
    GitHubStandIn server;
    // Last of the members and therefore destroyed first, while the defaults and the clock it was
    // given still exist.
    std::unique_ptr<Switches> switches;
};

TEST_F(SwitchesFetchTest, AReadTableReplacesTheStoredOneAndIsKept)
{
    // Entries that are not texts are dropped one by one: the 2 for missions and the true for
    // merge's note vanish, and the rest still counts. soon-code is stored although it names no
    // feature.
    server.route("GET", flags,
        StandIn::json(200,
            QJsonObject{{"off", QJsonObject{{"release", "*"}, {"missions", 2}, {"soon-code", "<0.1"}}},
                {"notes", QJsonObject{{"release", "Releases wait."}, {"merge", true}}}, {"extra", 1}}));
    Switches& s = made(false);
    QSignalSpy changed(&s, &Switches::changed);
    finish(s.fetch());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(s.hasRead());
    EXPECT_EQ(s.offFeatures(), QList<Feature>{Feature::release});
    EXPECT_EQ(s.notes(), (QMap<QString, QString>{{QStringLiteral("release"), QStringLiteral("Releases wait.")}}));
    EXPECT_EQ(defaults.object(QStringLiteral("switches.off")), (QJsonObject{{"release", "*"}, {"soon-code", "<0.1"}}));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("switches.read")));
    const RecordedRequest request = server.lastRequest();
    EXPECT_TRUE(request.header("Cookie").isNull());
    EXPECT_TRUE(request.header("Authorization").isNull());

    finish(s.fetch());
    EXPECT_EQ(changed.count(), 1) << "the same table again changes nothing";
}

TEST_F(SwitchesFetchTest, AnEmptyOffTableClearsEverySwitch)
{
    // An empty table and one whose only entry is no text both count as a successful read with
    // nothing off. Neither reply has a notes member, which empties the stored notes as well.
    for (const QJsonValue& off : {QJsonValue(QJsonObject{}), QJsonValue(QJsonObject{{"merge", 3}})}) {
        server.route("GET", flags, StandIn::json(200, QJsonObject{{"off", off}}));
        Switches& s = made(false);
        finish(s.fetch());
        EXPECT_TRUE(s.off().isEmpty());
        EXPECT_TRUE(s.notes().isEmpty());
        EXPECT_TRUE(s.hasRead());
        // The fetch has overwritten the stored table, so merge is put back to give the second pass
        // something to clear.
        defaults.set(QStringLiteral("switches.off"), QJsonObject{{"merge", "*"}});
    }
}

TEST_F(SwitchesFetchTest, AFailedReadKeepsTheLastStateSilently)
{
    // This gate is not opened in the test, so the reply held on it cannot arrive and the fetch has
    // to end by its own time limit.
    StandInGate never;
    struct Case {
        const char* name;
        std::function<void()> serve;
    };
    // The 500 and the time-out carry a well-formed body with an empty off table; taking either one
    // would clear merge and fail the checks below.
    const Case cases[] = {
        {"304", [&] { server.route("GET", flags, StandIn::statusOnly(304)); }},
        {"500",
            [&] {
                server.route("GET", flags, StandIn::json(500, QJsonObject{{"off", QJsonObject{}}}));
            }},
        {"404", [&] { server.route("GET", flags, StandIn::errorReply(404, QStringLiteral("Not Found"))); }},
        {"not JSON", [&] { server.route("GET", flags, StandIn::json(200, "off: {}")); }},
        {"an array", [&] { server.route("GET", flags, StandIn::json(200, "[{\"off\": {}}]")); }},
        {"notes without off",
            [&] {
                server.route("GET", flags, StandIn::json(200, QJsonObject{{"notes", QJsonObject{}}}));
            }},
        {"off not an object",
            [&] {
                server.route("GET", flags, StandIn::json(200, QJsonObject{{"off", "merge"}}));
            }},
        {"a time-out",
            [&] {
                server.route("GET", flags, StandIn::json(200, QJsonObject{{"off", QJsonObject{}}})).holdUntil(never);
            }},
        {"no connection", [&] { server.setDroppingConnections(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        // The stored off table and notes are not reset between cases, so each case also relies on
        // the one before having written nothing over them.
        Switches& s = made(false);
        QSignalSpy changed(&s, &Switches::changed);
        finish(s.fetch());
        EXPECT_EQ(changed.count(), 0);
        EXPECT_FALSE(s.hasRead());
        EXPECT_TRUE(s.isOff(Feature::merge));
        EXPECT_EQ(s.note(QStringLiteral("merge")), QStringLiteral("Merges wait."));
        EXPECT_FALSE(defaults.boolValue(QStringLiteral("switches.read")));
        EXPECT_TRUE(s.lastFetch().has_value()) << "the attempt counts for the timers";
        server.setDroppingConnections(false);
    }
}

TEST_F(SwitchesFetchTest, ReadsAtLaunchHourlyAndOnActivationAfterTenMinutes)
{
    // Each reply carries its number as a note, so a test sees each read end.
    int served = 0;
    server.route("GET", flags, [&](const RecordedRequest&) {
        return StandIn::json(
            200, QJsonObject{{"off", QJsonObject{}}, {"notes", QJsonObject{{"n", QString::number(++served)}}}});
    });
    Switches& s = made();
    const auto readsEnded = [&](int count) {
        return waitUntil([&] { return s.note(QStringLiteral("n")) == QString::number(count); });
    };
    s.activated();
    ASSERT_TRUE(readsEnded(1)) << "activation before any read";

    // Launch reads at once, even though the clock has not moved since the read above; the
    // ten-minute gap holds back activation only.
    s.start();
    ASSERT_TRUE(readsEnded(2)) << "right after launch";
    // A second start must not bring another read: served is still 2 below.
    s.start();
    // One second short of ten minutes, so activation is too early. The further 1'000 ms makes
    // exactly 600'000, which is already enough.
    clock.advance(599'000);
    s.activated();
    QCoreApplication::processEvents();
    EXPECT_EQ(served, 2);
    clock.advance(1'000);
    s.activated();
    ASSERT_TRUE(readsEnded(3)) << "activation ten minutes after the last read began";
    // Now 599 + 1 + 2999 = 3599 seconds after the launch read. The hourly read is due one second
    // later, so the activation read at 600 seconds has not pushed it back.
    clock.advance(2'999'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(served, 3);
    clock.advance(1'000);
    ASSERT_TRUE(readsEnded(4)) << "an hour after the launch read";
}

TEST_F(SwitchesFetchTest, AHiddenBannerComesBackForTheNextProblemOnceTheSwitchesClear)
{
    Switches& s = made();
    s.dismiss();
    ASSERT_EQ(s.bannerText(), std::nullopt);

    server.route("GET", flags,
        StandIn::json(200,
            QJsonObject{{"off", QJsonObject{{"merge", "*"}, {"other", "*"}}},
                {"notes", QJsonObject{{"merge", "Merges wait."}}}}));
    finish(s.fetch());
    EXPECT_EQ(s.bannerText(), std::nullopt) << "a key that is no feature changes nothing shown";

    // With no feature off, the hidden mark is erased from the object and from defaults. If it
    // stayed, the table served next would match the trouble dismissed at the start and its banner
    // would remain hidden.
    server.route("GET", flags, StandIn::json(200, QJsonObject{{"off", QJsonObject{}}}));
    finish(s.fetch());
    EXPECT_TRUE(s.dismissed().isEmpty());
    EXPECT_FALSE(defaults.contains(QStringLiteral("switches.dismissed")));

    server.route("GET", flags,
        StandIn::json(
            200, QJsonObject{{"off", QJsonObject{{"merge", "*"}}}, {"notes", QJsonObject{{"merge", "Merges wait."}}}}));
    finish(s.fetch());
    EXPECT_EQ(s.bannerText(), QStringLiteral("Merges wait.")) << "the same trouble later shows again";
}

} // namespace switches_integration_test
} // namespace
