// The agent lines against fake package tools: a fake login shell reports a
// PATH made of the fake programs' folder and a few basic tools, so npm is
// exactly the fake a test adds. Nothing touches the network.
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "process/shell_env.h"
#include "support/settings_fixture.h"
#include "settings/settings_list.h"
#include "support/fake_programs.h"
#include "support/records.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_rows_integration_test {

// Puts a real ShellEnv and AgentInstaller on top of the fake programs, so the tests go through the
// actual lookup.
class AgentRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(basics.isValid());
        // Linked one by one, because putting their real folders on the PATH could bring in the
        // machine's own npm, uv or pipx.
        for (const char* tool : {"cat", "chmod", "bash", "sh", "pwd"})
            QFile::link(QStandardPaths::findExecutable(QLatin1String(tool)), basics.filePath(QLatin1String(tool)));
        // The shell expands $FAKE_DIR when the script runs, so a folder /tmp/f is printed as
        // __QUILLMORE_PATH__/tmp/f__END__ on a line of its own.
        const QString shell =
            fakes.add({.name = "login-shell", .script = "printf '\\n__QUILLMORE_PATH__%s__END__\\n' \"$FAKE_DIR\""});
        // The order follows what each step takes: env goes into the installer, the installer into
        // the settings model, and the store made there into the list.
        env = std::make_unique<ShellEnv>(ShellEnv::Options{.shell = shell, .fallbackFolders = {basics.path()}});
        installer = std::make_unique<AgentInstaller>(*env);
        s.installer = installer.get();
        s.makeStore();
        list = std::make_unique<SettingsList>(*s.store, SettingsPane::missions);
    }

    // Members are destroyed from the bottom up, so each one goes before those it was built from.
    FakePrograms fakes;
    QTemporaryDir basics;
    std::unique_ptr<ShellEnv> env;
    std::unique_ptr<AgentInstaller> installer;
    SettingsModel s;
    std::unique_ptr<SettingsList> list;
};

TEST_F(AgentRowsTest, AnAgentWithItsToolOnPathOffersAnInstallCardThatShowsTheCommand)
{
    // The fake has to exist before loadPaneExtras() looks for tools.
    fakes.add({.name = "npm"});
    s.model.missions().setAgents({Records::agent(QStringLiteral("claude"))});
    const Agent gemini = Records::agent(QStringLiteral("gemini"));
    const Agent aider = Records::agent(QStringLiteral("aider"));
    EXPECT_EQ(list->agentAction(gemini).label, std::nullopt) << "no step before the lookup";

    finish(list->loadPaneExtras());
    EXPECT_FALSE(installer->methods().contains(QStringLiteral("claude"))) << "installed agents are not looked up";

    const SettingsList::AgentStep install = list->agentAction(gemini);
    EXPECT_EQ(install.label, QStringLiteral("install"));
    ASSERT_TRUE(install.action);
    // The action only puts up a card. Running it must not start the install, which the check on
    // phase() below confirms.
    install.action();
    const std::shared_ptr<const ConfirmRequest> card = s.model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, QStringLiteral("Install Gemini CLI?"));
    EXPECT_EQ(card->subject, QStringLiteral("npm install -g @google/gemini-cli"));
    EXPECT_EQ(card->message,
        QStringLiteral("Runs this with npm, the way Gemini CLI's own docs install it. Afterwards you sign in once."));
    EXPECT_EQ(card->anchor, QStringLiteral("install:gemini"));
    EXPECT_EQ(card->confirm, QStringLiteral("install"));
    EXPECT_FALSE(installer->phase().contains(QStringLiteral("gemini"))) << "nothing runs before the card is confirmed";

    // npm is the one package tool added above, so aider gets a link to instructions instead of an
    // install step.
    const SettingsList::AgentStep howTo = list->agentAction(aider);
    EXPECT_EQ(howTo.label, QStringLiteral("how to install ↗")) << "no uv or pipx on the PATH";
    EXPECT_EQ(list->agentStatus(aider), QStringLiteral("not installed"));
}

}
}
