#include "support/application_home.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {
namespace termination_app_ui_test {

// The signals that ask a program to end quit the application as its own Quit
// does: it leaves through the event loop and its destructors (the instance
// socket goes with them) and ends with 0, where the signal's default would
// have killed it on the spot.
TEST(Termination, TheSignalsThatAskAProgramToEndQuitItAsQuitDoes)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        const QProcessEnvironment env = applicationHome(home, runtime);
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(QUILLMORE_PROGRAM), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        const QString socket = QDir(runtime).filePath(QStringLiteral("quillmore.socket"));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(socket); }, 30000)) << "it never listened";

        ASSERT_EQ(::kill(pid_t(app.processId()), number), 0);
        ASSERT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(socket));
    }
}

} // namespace termination_app_ui_test
} // namespace
