// The main of every test program: an offscreen QApplication, and every folder a
// program may write to moved into a fresh temporary folder, so that no test
// touches the files of the person running it.

#include "standin/github_stand_in.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quillmore-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QString root = home.path();
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"XDG_CONFIG_DIRS", "etc-xdg"},
        {"XDG_DATA_DIRS", "usr-share"},
    };
    for (const auto& f : folders) {
        const QString path = root + QLatin1Char('/') + QLatin1String(f.folder);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(f.variable, path.toLocal8Bit());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches the maker's service or GitHub's status page unless it
    // points them at a stand-in of its own.
    qputenv("QUILLMORE_SERVICE_ROOT", "");
    qputenv("QUILLMORE_STATUS_ROOT", "");
    // No test reaches the person's desktop bus: nothing listens here unless
    // a test starts a bus of its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
        (QStringLiteral("unix:path=") + root + QStringLiteral("/runtime/bus")).toLocal8Bit());

    GitHubStandIn::setProblemReporter([](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });

    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
