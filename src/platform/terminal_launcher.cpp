/*
 * Finds the terminal from the given environment and starts it detached through OwnLaunch::start,
 * with each part of the command as its own argument.
 */
#include "platform/terminal_launcher.h"

#include "platform/own_launch.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace TerminalLauncher {

QString terminalProgram(const QMap<QString, QString>& environment)
{
    const QString chosen = environment.value(QStringLiteral("TERMINAL"));
    return chosen.isEmpty() ? QStringLiteral("x-terminal-emulator") : chosen;
}

bool open(const QStringList& command, const QMap<QString, QString>& environment)
{
    if (command.isEmpty())
        return false;
    const QString terminal = terminalProgram(environment);
    QString executable;
    // A slash makes it a path, which must itself be an executable file; a bare name is searched
    // for instead.
    if (terminal.contains(QLatin1Char('/'))) {
        const QFileInfo info(terminal);
        if (info.isFile() && info.isExecutable())
            executable = info.absoluteFilePath();
    } else {
        // Without a PATH in the map the list is empty, and Qt then searches the application's own
        // PATH.
        executable = QStandardPaths::findExecutable(
            terminal, environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts));
    }
    if (executable.isEmpty())
        return false;

    QProcessEnvironment childEnvironment;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        childEnvironment.insert(it.key(), it.value());
    // Only carries the settings: a detached child is not tied to this object, which ends when the
    // function returns.
    QProcess process;
    process.setProgram(executable);
    process.setArguments(QStringList{QStringLiteral("-e")} + command);
    process.setProcessEnvironment(childEnvironment);
    process.setStandardInputFile(QProcess::nullDevice());
    // The terminal is the person's: it outlives runs and the application.
    return OwnLaunch::start([&process] { return process.startDetached(); });
}

}
