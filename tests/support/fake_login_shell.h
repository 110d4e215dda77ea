#pragma once

#include "process/shell_env.h"
#include "support/fake_programs.h"

#include <QByteArray>
#include <QFile>

// Points the shared login-shell probe at a fake shell that reports the test's
// PATH, so that every child run through Shell::exec or a mission finds the fake
// programs first. Restores $SHELL and drops the cached environment on both
// ends. Create after the FakePrograms it serves; one at a time.
class FakeLoginShell {
public:
    explicit FakeLoginShell(FakePrograms& fakes)
        : m_previous(qgetenv("SHELL"))
        , m_hadShell(qEnvironmentVariableIsSet("SHELL"))
    {
        const QString shell = fakes.add(FakeProgram{
            .name = QStringLiteral("login-shell"),
            .script = R"(printf '\n__QUILLMORE_PATH__%s__END__\n' "$PATH")",
        });
        qputenv("SHELL", QFile::encodeName(shell));
        ShellEnv::shared().forgetForTesting();
    }
    ~FakeLoginShell()
    {
        if (m_hadShell)
            qputenv("SHELL", m_previous);
        else
            qunsetenv("SHELL");
        ShellEnv::shared().forgetForTesting();
    }
    FakeLoginShell(const FakeLoginShell&) = delete;
    FakeLoginShell& operator=(const FakeLoginShell&) = delete;

private:
    QByteArray m_previous;
    bool m_hadShell;
};
