#include "process/process_group.h"
#include "process/process_tree.h"
#include "process/run_ledger.h"
#include "support/fake_programs.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace run_ledger_integration_test {

// Processes the test starts, each in a session of its own (as a run's leader
// is), all killed and reaped at the end whatever happened.
class Started {
public:
    ~Started()
    {
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_pids) {
            ::waitpid(pid, nullptr, WNOHANG);
            ProcessTree::reaped(pid);
        }
    }

    // /bin/sh running the script, with `environment`; with `prints`, the pids
    // it prints on its first line are kept for the clean-up too.
    pid_t shell(const QString& script, const QMap<QString, QString>& environment = {}, bool prints = false)
    {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_t pid = 0;
        EXPECT_FALSE(
            ProcessGroup::spawn({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, environment, std::nullopt},
                -1, ends[1], nothing, pid));
        ::close(ends[1]);
        ::close(nothing);
        m_pids.append(pid);
        m_shells.insert(pid);
        QByteArray line;
        char c = 0;
        while (prints && ::read(ends[0], &c, 1) == 1 && c != '\n')
            line.append(c);
        ::close(ends[0]);
        for (const QByteArray& word : line.split(' ')) {
            if (word.toInt() > 0)
                m_pids.append(static_cast<pid_t>(word.toInt()));
        }
        return pid;
    }

    QList<pid_t> printed(pid_t leader) const
    {
        const qsizetype at = m_pids.indexOf(leader);
        QList<pid_t> pids;
        for (qsizetype i = at + 1; i < m_pids.size() && !m_shells.contains(m_pids[i]); ++i)
            pids.append(m_pids[i]);
        return pids;
    }

private:
    QList<pid_t> m_pids;
    QSet<pid_t> m_shells;
};

quint64 startOf(pid_t pid) { return ProcessTree::startTime(pid).value_or(0); }

// Clock ticks since boot, as start times count.
quint64 ticksNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return quint64(now.tv_sec) * perSecond + quint64(now.tv_nsec) / (1000000000 / perSecond);
}

// An instance's record, as RunLedger writes it, under the instance's name.
void writeRecord(const QString& owner, const QList<QJsonObject>& runs)
{
    QDir().mkpath(RunLedger::folderPath());
    QJsonArray array;
    for (const QJsonObject& run : runs)
        array.append(run);
    QFile file(RunLedger::folderPath() + u'/' + owner + QStringLiteral(".json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("runs"), array}}).toJson());
}

QJsonObject runRecord(pid_t leader, quint64 started, const QString& marker, const QString& folder)
{
    return {{QStringLiteral("leader"), qint64(leader)}, {QStringLiteral("started"), QString::number(started)},
        {QStringLiteral("marker"), marker}, {QStringLiteral("folder"), folder}};
}

// The name of an instance that has gone: a process started and reaped.
QString deadOwner()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    const quint64 started = startOf(pid);
    ::waitpid(pid, nullptr, 0);
    return QStringLiteral("%1.%2").arg(pid).arg(started);
}

TEST(RunLedger, AStartEndsWhatADeadInstancesRunsLeftAndNothingElse)
{
    QTemporaryDir folder;
    Started started;
    // An older process that carries the run's marker: it began before the run.
    const QString marker = QStringLiteral("4242.77.1");
    const pid_t older = started.shell(QStringLiteral("exec /bin/sleep 300"),
        {{ProcessTree::markerVariable(), marker}, {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}});
    ASSERT_TRUE(waitUntil([&] { return ticksNow() > startOf(older) + 1; }));
    // The run: its leader with a member of its group, a grandchild in a
    // session of its own that kept the marker, and a child of that one that
    // dropped its environment.
    const pid_t leader = started.shell(
        QStringLiteral("/bin/sleep 300 & member=$!; setsid /bin/sh -c 'env -i /bin/sleep 300 & echo $$ $!; wait' "
                       "> \"$RUN_PIDS\" & while [ ! -s \"$RUN_PIDS\" ]; do /bin/sleep 0.01; done; "
                       "echo $member $(cat \"$RUN_PIDS\"); exec /bin/sleep 300"),
        {{ProcessTree::markerVariable(), marker}, {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
            {QStringLiteral("RUN_PIDS"), folder.filePath(QStringLiteral("run-pids"))}},
        true);
    const QList<pid_t> ofTheRun = started.printed(leader);
    ASSERT_EQ(ofTheRun.size(), 3) << "the member, the grandchild and its environment-less child";
    // Another program, whose number the record of a second dead run names
    // with another start time: it took over the number of a leader long gone.
    const pid_t reuser = started.shell(QStringLiteral("exec /bin/sleep 300"));
    // A live instance's run: a live process as its owner.
    const pid_t liveRun = started.shell(QStringLiteral("exec /bin/sleep 300"));

    const QString dead = deadOwner();
    writeRecord(dead,
        {runRecord(leader, startOf(leader), marker, QStringLiteral("/missions/one")),
            runRecord(reuser, startOf(reuser) - 1, QStringLiteral("4242.77.2"), QStringLiteral("/missions/two"))});
    const QString live = QStringLiteral("%1.%2").arg(reuser).arg(startOf(reuser));
    writeRecord(live, {runRecord(liveRun, startOf(liveRun), QStringLiteral("4243.78.1"), QStringLiteral("/live"))});

    RunLedger::endLeftovers();

    QList<pid_t> ended = ofTheRun;
    ended.prepend(leader);
    for (const pid_t pid : ended)
        EXPECT_TRUE(waitUntil([pid] { return !FakePrograms::isRunning(pid); })) << pid;
    EXPECT_TRUE(FakePrograms::isRunning(older)) << "it began before the run";
    EXPECT_TRUE(FakePrograms::isRunning(reuser)) << "its number was a leader's, but it is not that leader";
    EXPECT_TRUE(FakePrograms::isRunning(liveRun)) << "its instance is alive";
    EXPECT_TRUE(RunLedger::endedAtStart(QStringLiteral("/missions/one")));
    EXPECT_FALSE(RunLedger::endedAtStart(QStringLiteral("/missions/two")));
    EXPECT_FALSE(RunLedger::endedAtStart(QStringLiteral("/live")));
    EXPECT_FALSE(QFileInfo::exists(RunLedger::folderPath() + u'/' + dead + QStringLiteral(".json")));
    EXPECT_TRUE(QFileInfo::exists(RunLedger::folderPath() + u'/' + live + QStringLiteral(".json")));
}

} // namespace run_ledger_integration_test
} // namespace
