/*
 * Checks the switch that opens the app at login, from the row's state down to the entry on disk.
 * LoginRowState asks a LoginItem to make the change and then shows what came of it, with the
 * reason if it was refused. The entries go into a temporary folder, so the user's own autostart
 * folder is not touched.
 */
#include "onboarding/login_row_state.h"
#include "platform/login_item.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace login_row_state_test {

class LoginRowStateTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Built from folder, which therefore has to be declared first.
    QString autostart = folder.path() + QStringLiteral("/autostart");
};

// Without a program path the item refuses to switch on. If the row kept the state asked for, the
// second click would ask for off and bring no error.
TEST_F(LoginRowStateTest, ARefusedSwitchOnShowsOffWithTheReason)
{
    LoginItem notInstalled(autostart, std::nullopt);
    LoginRowState row(notInstalled);
    QSignalSpy changed(&row, &LoginRowState::changed);
    row.toggle();
    EXPECT_FALSE(row.on());
    EXPECT_EQ(row.error(), QStringLiteral("Only the installed app can open at login."));
    EXPECT_EQ(changed.count(), 1);
    // The next click asks again for on, not for off.
    row.toggle();
    EXPECT_FALSE(row.on());
    EXPECT_TRUE(row.error().has_value());
}

TEST_F(LoginRowStateTest, SwitchesTheEntryOnAndOffAndClearsTheError)
{
    LoginItem installed(autostart, QStringLiteral("/usr/bin/quillmore"));
    LoginRowState row(installed);
    EXPECT_FALSE(row.on());
    row.toggle();
    EXPECT_TRUE(row.on());
    EXPECT_FALSE(row.error().has_value());
    EXPECT_TRUE(QFile::exists(installed.entryPath()));
    row.toggle();
    EXPECT_FALSE(row.on());
    EXPECT_FALSE(QFile::exists(installed.entryPath()));
}

TEST_F(LoginRowStateTest, StartsFromTheEntryOnDiskAndReadsItAgainOnReset)
{
    LoginItem installed(autostart, QStringLiteral("/usr/bin/quillmore"));
    ASSERT_FALSE(installed.setEnabled(true).has_value());
    LoginRowState row(installed);
    EXPECT_TRUE(row.on());
    // The entry is changed past the row, which learns of it through reset().
    ASSERT_FALSE(installed.setEnabled(false).has_value());
    row.reset();
    EXPECT_FALSE(row.on());
}

}
}
