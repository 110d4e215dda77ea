/*
 * Tests how the app sets itself to open at login through a desktop entry in an autostart folder.
 * The item is pointed at a folder inside a temporary home, and the entry on disk is the state the
 * tests work on: they switch it on and off, write it by hand and read it back. setEnabled()
 * returns nothing on success and a message on failure, so the checks compare with std::nullopt.
 * The quoting test needs no disk, as it looks at the generated text alone.
 */
#include "platform/login_item.h"
#include "support/write_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace login_item_test {

class LoginItemTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    // Built from home, and used in turn by item, so these three members must keep their order.
    QString folder = home.path() + QStringLiteral("/config/autostart");
    LoginItem item{folder, QStringLiteral("/opt/quillmore/quillmore")};

    // Gives empty bytes when the entry can't be opened, so a missing file fails the content
    // checks.
    QByteArray entry() const
    {
        QFile file(item.entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(LoginItemTest, SwitchingOnWritesTheAutostartEntryAndOffRemovesIt)
{
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(item.setEnabled(false), std::nullopt) << "off while off does nothing";

    EXPECT_EQ(item.setEnabled(true), std::nullopt) << "the folder is made on the way";
    EXPECT_EQ(item.entryPath(), folder + QStringLiteral("/quillmore.desktop"));
    EXPECT_TRUE(item.isEnabled());
    EXPECT_TRUE(entry().contains("\nExec=\"/opt/quillmore/quillmore\"\n")) << entry().toStdString();
    EXPECT_TRUE(entry().startsWith("[Desktop Entry]\nType=Application\n"));

    EXPECT_EQ(item.setEnabled(true), std::nullopt) << "on while on writes the entry again";
    EXPECT_TRUE(item.isEnabled());

    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    EXPECT_FALSE(item.isEnabled());
}

TEST_F(LoginItemTest, StateIsReadBackFromTheEntry)
{
    // An entry without either switch counts as on. The last case has Hidden=true in another group,
    // which must not switch the item off.
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=quillmore\n", true},
        {"[Desktop Entry]\nHidden=true\nExec=quillmore\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Action x]\nHidden=true\n[Desktop Entry]\nExec=quillmore\n", true},
    };
    for (const auto& c : cases) {
        writeFile(item.entryPath(), c.text);
        EXPECT_EQ(item.isEnabled(), c.enabled) << c.text;
    }
}

TEST_F(LoginItemTest, RefusalsSayWhyAndLeaveNoEntry)
{
    // Without a program path there is nothing to put in Exec, so switching on is refused.
    LoginItem notInstalled(folder, std::nullopt);
    EXPECT_EQ(notInstalled.setEnabled(true), QStringLiteral("Only the installed app can open at login."));
    EXPECT_FALSE(QFile::exists(notInstalled.entryPath()));

    // A file where the autostart folder should be: the folder can't be made.
    writeFile(home.path() + QStringLiteral("/blocked"), "x");
    LoginItem blocked(home.path() + QStringLiteral("/blocked/autostart"), QStringLiteral("/usr/bin/quillmore"));
    const std::optional<QString> error = blocked.setEnabled(true);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(blocked.isEnabled());
}

TEST_F(LoginItemTest, ExecQuotesPathsSoNoCharacterChangesTheCommand)
{
    // Two layers of escaping add up: quoting puts a backslash before $, and the entry's string
    // format doubles that backslash, giving two. A backslash in the path becomes two, then four. A
    // percent sign is doubled because Exec uses it for field codes.
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/my apps/quillmore", "Exec=\"/opt/my apps/quillmore\""},
        {"/opt/$HOME/q", "Exec=\"/opt/\\\\$HOME/q\""},
        {"/opt/a\"b/q", "Exec=\"/opt/a\\\\\"b/q\""},
        {"/opt/100%/q", "Exec=\"/opt/100%%/q\""},
        {"/opt/back\\slash", "Exec=\"/opt/back\\\\\\\\slash\""},
        {"/opt/`id`/q", "Exec=\"/opt/\\\\`id\\\\`/q\""},
    };
    for (const auto& c : cases) {
        const QByteArray text = LoginItem::entryText(QString::fromUtf8(c.program));
        EXPECT_TRUE(text.contains(QByteArray(c.exec) + '\n')) << c.program << "\n" << text.toStdString();
    }
}

}
}
