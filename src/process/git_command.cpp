#include "process/git_command.h"

QStringList gitCommand(const QString& folder, const QStringList& arguments)
{
    return QStringList{QStringLiteral("git"), QStringLiteral("-C"), folder} + arguments;
}

// Not a coroutine: the command is built here, outside any co_await.
QCoro::Task<Shell::Result> gitIn(const QString& folder, const QStringList& arguments, double timeoutSeconds,
    const Shell::Environment& extraEnvironment)
{
    return Shell::exec(gitCommand(folder, arguments), std::nullopt, timeoutSeconds, extraEnvironment);
}
