// The "Terminal command" row over a real installer in temporary folders:
// where it sits, what it says before and after, and a failed install that
// shows its sentence as the row's error while the row still offers install.

#include "desktop/command_install.h"
#include "support/settings_fixture.h"
#include "support/task_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace settings_command_row_integration_test {

// Each test calls makeStore() first, which builds the installer and then the store that uses it.
// All paths lie in `dir`, which is removed with the fixture, so no real command folder is changed.
class SettingsCommandRowTest : public ::testing::Test {
protected:
    // The installer needs a helper program to link to, so an empty file with the execute bit
    // stands in for the app.
    SettingsCommandRowTest()
    {
        QDir().mkpath(bin());
        QFile helperFile(helper());
        // A constructor can't use the ASSERT macros, because they return from the function they
        // are in.
        EXPECT_TRUE(helperFile.open(QIODevice::WriteOnly));
        helperFile.close();
        helperFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString bin() const { return dir.path() + QStringLiteral("/bin"); }
    QString helper() const { return dir.path() + QStringLiteral("/quillmore-app"); }

    // The search path decides how the install goes. If it holds bin(), the command can be placed
    // there directly; otherwise the installer turns to the privileged program.
    void makeStore(const QString& searchPath)
    {
        // The privileged program is a path in the temporary folder where nothing exists, so a test
        // never asks for an administrator's password.
        install = std::make_unique<CommandInstall>(CommandInstall::Options{
            .helperPath = helper(),
            .commandName = QStringLiteral("quillmore"),
            .candidates = {bin()},
            .fallbackFolder = bin(),
            .searchPath = [searchPath]() -> QCoro::Task<QString> { co_return searchPath; },
            .privilegedProgram = dir.path() + QStringLiteral("/no-pkexec"),
        });
        SettingsServices services = s.bareServices(s.loginItem);
        services.commandInstall = install.get();
        s.store = std::make_unique<SettingsStore>(std::move(services));
    }

    // Activates the row and waits for its outcome.
    void activateRow()
    {
        // The spy is set up before the row is activated, so a change that is announced at once
        // isn't missed. A timeout ends just this helper; the test itself carries on.
        QSignalSpy done(s.store.get(), &SettingsStore::changed);
        activate(*s.item(QStringLiteral("command")));
        ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
    }

    QTemporaryDir dir;
    SettingsModel s;
    std::unique_ptr<CommandInstall> install;
};

TEST_F(SettingsCommandRowTest, InstallsThenOffersToUninstall)
{
    makeStore(bin());
    // The row appears because the store was given an installer. It sits between "menubar" and
    // "grain".
    EXPECT_EQ(s.ids(SettingsPane::general), (QStringList{"login", "menubar", "command", "grain", "motion"}));
    SettingItem row = *s.item(QStringLiteral("command"));
    EXPECT_EQ(row.title, QStringLiteral("Terminal command"));
    EXPECT_EQ(row.detail, QStringLiteral("Use Quillmore from any terminal."));
    EXPECT_EQ(row.control.text, QStringLiteral("install"));

    activateRow();
    row = *s.item(QStringLiteral("command"));
    EXPECT_EQ(row.detail, QStringLiteral("Type quillmore help in any terminal."));
    EXPECT_EQ(row.control.text, QStringLiteral("uninstall"));
    EXPECT_FALSE(row.error);
    // The store reports the full path of the installed link, which is how the row knows to offer
    // uninstall.
    EXPECT_EQ(s.store->command(), bin() + QStringLiteral("/quillmore"));

    // The same row now runs the other way. The last check looks at the disk, so the link itself
    // must be gone and not just the row's text changed.
    activateRow();
    EXPECT_EQ(s.item(QStringLiteral("command"))->control.text, QStringLiteral("install"));
    EXPECT_FALSE(QFileInfo(bin() + QStringLiteral("/quillmore")).isSymLink());
}

TEST_F(SettingsCommandRowTest, AFailureIsTheRowsErrorAndNothingCountsAsInstalled)
{
    // Not on the PATH: the administrator's way, whose program can't start.
    makeStore(QStringLiteral("/usr/bin"));
    activateRow();
    const SettingItem row = *s.item(QStringLiteral("command"));
    // The failure takes the place of the usual description, while the control keeps offering
    // install so that it can be tried again.
    EXPECT_EQ(row.detail, QStringLiteral("Couldn't install it."));
    EXPECT_TRUE(row.error);
    EXPECT_EQ(row.control.text, QStringLiteral("install"));
    // No path is reported after a failure; one would make the row offer to uninstall a command
    // that isn't there.
    EXPECT_EQ(s.store->command(), std::nullopt);
}

} // namespace settings_command_row_integration_test
} // namespace
