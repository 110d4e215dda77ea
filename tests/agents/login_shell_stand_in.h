#pragma once

#include "agents/shell_env.h"

#include "support/fake_programs.h"

#include <QByteArray>
#include <QFile>

// Points the shared login-shell environment at a fake login shell that reports
// the test's own PATH (on which the fake programs come first), so runs through
// Shell::exec see the fakes and no start-up file of the machine runs. Restores
// SHELL and drops the cached environment when it goes. Test thread only.
class LoginShellStandIn {
public:
    explicit LoginShellStandIn(FakePrograms& fakes)
        : m_hadShell(qEnvironmentVariableIsSet("SHELL"))
        , m_previousShell(qgetenv("SHELL"))
    {
        const QString shell = fakes.add(
            {.name = QStringLiteral("login-shell"), .script = R"(printf '\n__QUILLMORE_PATH__%s__END__\n' "$PATH")"});
        qputenv("SHELL", QFile::encodeName(shell));
        ShellEnv::shared().forgetForTesting();
    }

    ~LoginShellStandIn()
    {
        if (m_hadShell)
            qputenv("SHELL", m_previousShell);
        else
            qunsetenv("SHELL");
        ShellEnv::shared().forgetForTesting();
    }

    LoginShellStandIn(const LoginShellStandIn&) = delete;
    LoginShellStandIn& operator=(const LoginShellStandIn&) = delete;

private:
    bool m_hadShell;
    QByteArray m_previousShell;
};
