#pragma once

#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/changes_screen_fixture.h"

#include "agents/agent.h"
#include "changes/review/agent_edit.h"

#include <QDirIterator>
#include <QMap>

#include <memory>

// The user's clone and its screen state (ChangesScreenFixture) and a fake "claude" on the login shell's
// PATH: a script the test writes, run in the clone as the agent would be.
class AgentEditFixture : public ChangesScreenFixture {
protected:
    AgentEditFixture()
        : shell(fakes)
    {
    }

    // The fake agent: `script` runs in the clone; it then prints Claude
    // Code's result envelope with `answer` and exits with `exitCode`.
    void agentDoes(const QByteArray& script, const QByteArray& answer = "Done.", int exitCode = 0,
        const QByteArray& errorOutput = {})
    {
        fakes.add(FakeProgram{
            .name = QStringLiteral("claude"),
            .standardError = errorOutput,
            .recordArguments = true,
            .exitCode = exitCode,
            .script = script + "\nprintf '%s' '{\"type\":\"result\",\"result\":\"" + answer
                + "\",\"total_cost_usd\":0.25}'\n",
        });
    }

    static Agent claude() { return *Agent::find(QStringLiteral("claude")); }

    // Every file of the clone but git's own, path to bytes; a link as "-> target".
    QMap<QString, QByteArray> tree() const { return treeOf(clonePath); }
    static QMap<QString, QByteArray> treeOf(const QString& root)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(
            root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(root).relativeFilePath(path);
            if (relative == u".git" || relative.startsWith(QStringLiteral(".git/")))
                continue;
            const QFileInfo info(path);
            if (info.isSymLink()) {
                files.insert(relative, "-> " + QFile::encodeName(info.symLinkTarget()));
            } else if (info.isFile()) {
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                files.insert(relative, file.readAll());
            }
        }
        return files;
    }

    // Runs one agent edit with `prompt` to its end.
    AgentEdit::Outcome runEdit(std::unique_ptr<AgentEdit>& edit, const QString& prompt = QStringLiteral("Fix it."))
    {
        edit = std::make_unique<AgentEdit>(claude(), clonePath, prompt);
        return finish(edit->run());
    }

    std::optional<QString> undo(const AgentEdit& edit, const QStringList& paths)
    {
        return finish(Snapshot::restoreGuarded(*copy, QStringLiteral("undoing the fix"), paths, *edit.snapshot()));
    }

    FakePrograms fakes;
    FakeLoginShell shell;
};
