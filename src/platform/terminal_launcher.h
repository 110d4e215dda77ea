#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Opens a terminal window for a program the user must talk to (an agent's
// sign-in). The terminal is $TERMINAL when that is set and not empty, else
// "x-terminal-emulator" (the desktop's chosen terminal on Debian), started as
// "<terminal> -e <program> <arguments…>": the command travels as an argument
// list, never as text for a shell to read, and nothing is written to disk.
namespace TerminalLauncher {

// The terminal program named by the environment (a name or a path).
QString terminalProgram(const QMap<QString, QString>& environment);

// Starts the terminal detached with the environment, looking it up on the
// environment's PATH unless it is a path. False when there is no command, no
// such terminal, or it could not be started. Any thread.
bool open(const QStringList& command, const QMap<QString, QString>& environment);

}
