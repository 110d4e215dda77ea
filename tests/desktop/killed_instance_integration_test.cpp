#include "process/process_group.h"
#include "process/process_tree.h"
#include "support/application_home.h"
#include "support/fake_programs.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace killed_instance_integration_test {

// The real program, started where an instance of it was killed while a run
// worked, ends the run's leader, the member of its group and the grandchild
// that left for a session of its own, and drops the dead instance's record.
TEST(KilledInstance, TheNextStartOfTheProgramEndsWhatItsRunLeft)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    const QString records = runtime + QStringLiteral("/Quillmore/runs");
    ASSERT_TRUE(QDir().mkpath(records));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // What the killed instance's run left: its leader, with a member of its
    // group and a grandchild in a session of its own, which prints their pids.
    const QString marker = QStringLiteral("4242.77.1");
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    pid_t leader = 0;
    ASSERT_FALSE(ProcessGroup::spawn(
        {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
                QStringLiteral("/bin/sleep 300 </dev/null >/dev/null & echo $!; "
                               "setsid /bin/sleep 300 </dev/null >/dev/null & echo $!; "
                               "exec /bin/sleep 300 >/dev/null")},
            {{ProcessTree::markerVariable(), marker}, {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}},
            std::nullopt},
        -1, ends[1], ends[1], leader));
    ::close(ends[1]);
    QList<pid_t> left{leader};
    QByteArray printed;
    char c = 0;
    while (left.size() < 3 && ::read(ends[0], &c, 1) == 1) {
        if (c != '\n') {
            printed.append(c);
            continue;
        }
        left.append(static_cast<pid_t>(printed.toInt()));
        printed.clear();
    }
    ::close(ends[0]);
    const auto cleanUp = qScopeGuard([&] {
        for (const pid_t pid : left) {
            if (FakePrograms::isRunning(pid))
                ::kill(pid, SIGKILL);
        }
        ::waitpid(leader, nullptr, 0);
        ProcessTree::reaped(leader);
    });
    ASSERT_EQ(left.size(), 3);

    // The killed instance: a process that has gone.
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(gone.waitForFinished(10000));
    QFile record(records + QStringLiteral("/%1.1.json").arg(gone.processId()));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(QJsonDocument(
        QJsonObject{{QStringLiteral("runs"),
            QJsonArray{QJsonObject{{QStringLiteral("leader"), qint64(leader)},
                {QStringLiteral("started"), QString::number(ProcessTree::startTime(leader).value_or(0))},
                {QStringLiteral("marker"), marker}, {QStringLiteral("folder"), QStringLiteral("/missions/one")}}}}})
                     .toJson());
    record.close();

    const QProcessEnvironment env = applicationHome(home, runtime);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(QUILLMORE_PROGRAM), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    const QString socket = QDir(runtime).filePath(QStringLiteral("quillmore.socket"));
    const bool listened = waitUntil([&] { return QFile::exists(socket); }, 30000);
    for (const pid_t pid : left)
        EXPECT_TRUE(waitUntil([pid] { return !FakePrograms::isRunning(pid); }, 30000))
            << pid << " outlived the next start";
    EXPECT_TRUE(waitUntil([&] { return !record.exists(); })) << "the dead instance's record stayed";
    ::kill(pid_t(app.processId()), SIGTERM);
    EXPECT_TRUE(app.waitForFinished(30000));
    EXPECT_TRUE(listened) << "it never listened";
}

} // namespace killed_instance_integration_test
} // namespace
