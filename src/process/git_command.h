#pragma once

#include "process/shell.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// Every git run in a given folder goes through here, so the folder always
// travels as the value of "-C" and never among the arguments.

// "git", "-C", folder, then the arguments: a command for Shell::exec or
// Shell::stream.
QStringList gitCommand(const QString& folder, const QStringList& arguments);

// Shell::exec of gitCommand(folder, arguments): repository hooks off, the
// login shell's environment with `extraEnvironment` laid over it.
QCoro::Task<Shell::Result> gitIn(const QString& folder, const QStringList& arguments, double timeoutSeconds = 600,
    const Shell::Environment& extraEnvironment = {});
