#include "support/mission_fixture.h"
#include "agents/mission_record.h"
#include "process/run_ledger.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>

#include <csignal>
#include <sys/prctl.h>

namespace {
namespace killed_application_integration_test {

// The variable that makes this program the application the test kills, and
// names the folder where it says what it started.
constexpr const char* roleVariable = "QUILLMORE_KILLED_APP_FOLDER";

// The application's side: a mission whose agent ignores SIGTERM, keeps a
// grandchild in its group and one in a session of its own, and works on.
// Skipped unless the test below started this program for it.
class KilledApplicationRole : public MissionFixture { };

TEST_F(KilledApplicationRole, RunsAMissionUntilKilled)
{
    const QString folder = qEnvironmentVariable(roleVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only as the application the next test kills";
    addAgent({.standardOutput = R"({"type":"system","subtype":"init","model":"opus"})"
                                "\n",
        .sleepAfterOutputSeconds = 600,
        .ignoreSigterm = true,
        .startSleepingGrandchild = true,
        .script = "setsid /bin/sh -c 'trap \"\" TERM; echo $$ > \"$FAKE_DIR/escapee\"; exec sleep 600' "
                  "</dev/null >/dev/null 2>&1 &"});
    Mission* mission = makeMission();
    finish(mission->start());
    const QString escapeeFile = fakes.path() + QStringLiteral("/escapee");
    ASSERT_TRUE(waitUntil([&] {
        return mission->process() && fakes.grandchildPid(QStringLiteral("claude")) && QFileInfo(escapeeFile).size() > 0;
    }));
    QFile escapee(escapeeFile);
    ASSERT_TRUE(escapee.open(QIODevice::ReadOnly));
    QSaveFile report(folder + QStringLiteral("/started.json"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write(QJsonDocument(QJsonObject{
                                   {QStringLiteral("agent"), mission->process()->pid()},
                                   {QStringLiteral("grandchild"), *fakes.grandchildPid(QStringLiteral("claude"))},
                                   {QStringLiteral("escapee"), escapee.readAll().trimmed().toLongLong()},
                                   {QStringLiteral("worktree"), mission->worktree().value_or(QString())},
                                   {QStringLiteral("runtime"), qEnvironmentVariable("XDG_RUNTIME_DIR")},
                               })
                     .toJson());
    ASSERT_TRUE(report.commit());
    waitUntil([] { return false; }, 600000);
}

struct Started {
    qint64 agent = 0;
    qint64 grandchild = 0;
    qint64 escapee = 0;
    QString worktree;
    QString runtime;
};

// Whatever the killed application left is killed here too, and its runs'
// records swept, whether the test passed or not.
struct Leftovers {
    Started started;
    ~Leftovers()
    {
        // The agent's group and the escapee's own.
        for (const qint64 group : {started.agent, started.escapee}) {
            if (group > 0)
                ::kill(-pid_t(group), SIGKILL);
        }
        for (const qint64 pid : {started.agent, started.grandchild, started.escapee}) {
            if (pid > 0 && FakePrograms::isRunning(pid))
                ::kill(pid_t(pid), SIGKILL);
        }
    }
};

// The application killed while a mission runs: its agent ends with it, and
// the next start ends what the agent left (in its group and outside it)
// before the mission shows, stopped, with a line that says so.
TEST(KilledApplication, NothingOfARunningMissionOutlivesTheNextStartWhichSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(roleVariable), folder.path());
    environment.insert(QStringLiteral("TMPDIR"), folder.path());
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setProcessChannelMode(QProcess::ForwardedChannels);
    // Should this test die, the application it started goes with it.
    application.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    application.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=KilledApplicationRole.RunsAMissionUntilKilled")});
    ASSERT_TRUE(application.waitForStarted(10000));
    Leftovers left;
    const QString reportPath = folder.filePath(QStringLiteral("started.json"));
    const bool reported =
        waitUntil([&] { return QFileInfo::exists(reportPath) || application.state() == QProcess::NotRunning; }, 120000);
    QFile report(reportPath);
    if (!reported || !report.open(QIODevice::ReadOnly)) {
        application.kill();
        application.waitForFinished(10000);
        FAIL() << "the application's mission never ran";
    }
    const QJsonObject pids = QJsonDocument::fromJson(report.readAll()).object();
    left.started = {pids.value(u"agent").toInteger(), pids.value(u"grandchild").toInteger(),
        pids.value(u"escapee").toInteger(), pids.value(u"worktree").toString(), pids.value(u"runtime").toString()};
    ASSERT_GT(left.started.agent, 0);
    ASSERT_GT(left.started.grandchild, 0);
    ASSERT_GT(left.started.escapee, 0);

    application.kill();
    ASSERT_TRUE(application.waitForFinished(10000));
    EXPECT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(left.started.agent); }))
        << "the agent outlived the application";

    // The next start, in the killed application's folders.
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", left.started.runtime.toLocal8Bit());
    RunLedger::endLeftovers();
    qputenv("XDG_RUNTIME_DIR", ownRuntime);
    for (const qint64 pid : {left.started.grandchild, left.started.escapee})
        EXPECT_TRUE(waitUntil([pid] { return !FakePrograms::isRunning(pid); })) << pid << " outlived the next start";

    MissionRecord record;
    record.id = QStringLiteral("5B1E0C7A-3F0B-4E7C-9D3A-0A6E2C9B8F11");
    record.prompt = QStringLiteral("Fix the login page");
    record.agent = QStringLiteral("claude");
    record.repo = QStringLiteral("octo/site");
    record.slug = QStringLiteral("fix-login");
    record.branch = QStringLiteral("mission/fix-login-3f2a");
    record.status = QStringLiteral("running");
    record.startedAt = QStringLiteral("2026-01-02T03:04:05Z");
    record.worktree = left.started.worktree;
    const std::unique_ptr<Mission> restored(Mission::restore(
        record, Agent::find(QStringLiteral("claude")).value(), Records::repo(QStringLiteral("octo/site"))));
    EXPECT_TRUE(restored->status().is(Mission::Status::Kind::stopped));
    QStringList texts;
    for (const Mission::Line& line : restored->log())
        texts.append(line.text);
    EXPECT_EQ(texts,
        (QStringList{QStringLiteral("stopped: Quillmore was closed while it ran"),
            QStringLiteral("what its agent left running was ended at this start")}));
}

} // namespace killed_application_integration_test
} // namespace
