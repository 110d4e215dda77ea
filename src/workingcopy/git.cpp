/*
 * Runs git as a child process and turns its outcome into output, an empty optional or a sentence
 * for the user. exec gathers the environment, the executable and the arguments and awaits the
 * process. run and read both build on it and differ on a timeout or non-zero status: run throws a
 * Failure worded by the message functions, while read drops the reason.
 */
#include "workingcopy/git.h"

#include "process/shell_env.h"

namespace Git {

// m_what is built from the member, as the parameter has been moved from by then; this needs
// m_message declared before m_what. Keeping the bytes lets what() return a pointer that lasts as
// long as the exception.
Failure::Failure(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

Shell::Environment environment(Shell::Environment base)
{
    base.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    // The command "true" succeeds at once without touching the file, so git goes on with the
    // message it prepared.
    base.insert(QStringLiteral("GIT_EDITOR"), QStringLiteral("true"));
    base.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    base.insert(QStringLiteral("GCM_INTERACTIVE"), QStringLiteral("never"));
    return base;
}

QStringList arguments(const QString& folder, const QStringList& arguments)
{
    // These are options of git itself and must stand before the subcommand, so the caller's
    // arguments come last.
    return QStringList{QStringLiteral("-C"), folder, QStringLiteral("-c"), QStringLiteral("core.quotepath=false"),
               QStringLiteral("-c"), QStringLiteral("color.ui=false")}
    + arguments;
}

QCoro::Task<Shell::Result> exec(QString folder, QStringList arguments, double timeoutSeconds)
{
    const Shell::Environment base = co_await ShellEnv::shared().environment();
    const std::optional<QString> found = co_await ShellEnv::shared().which(QStringLiteral("git"));
    const QString executable = found.value_or(QStringLiteral("/usr/bin/git"));
    const QStringList all = Git::arguments(folder, arguments);
    const Shell::Environment childEnvironment = environment(base);
    auto pending = Shell::runInBackground(executable, all, childEnvironment, std::nullopt, timeoutSeconds);
    co_return co_await std::move(pending);
}

QCoro::Task<QString> run(QString folder, QStringList arguments, double timeoutSeconds)
{
    auto pending = exec(folder, arguments, timeoutSeconds);
    const Shell::Result result = co_await std::move(pending);
    // Tested before the status, so a stopped run is reported as too slow and not by the status it
    // ended with.
    if (result.timedOut)
        throw Failure(timeoutMessage(arguments));
    if (result.status != 0)
        throw Failure(failureMessage(result.status, result.out, result.err));
    co_return result.out;
}

QCoro::Task<std::optional<QString>> read(QString folder, QStringList arguments, double timeoutSeconds)
{
    auto pending = exec(folder, arguments, timeoutSeconds);
    const Shell::Result result = co_await std::move(pending);
    if (result.timedOut || result.status != 0)
        co_return std::nullopt;
    co_return result.out;
}

QString timeoutMessage(const QStringList& arguments)
{
    // value(0) yields an empty string for an empty list, where indexing would be invalid.
    return QStringLiteral("git ") + arguments.value(0) + QStringLiteral(" took too long and was stopped.");
}

namespace {

// Blanks and tabs only: a carriage return stays part of its line.
QString trimBlanksAndTabs(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    return line.mid(start, end - start);
}

}

QString failureMessage(int status, const QString& out, const QString& err)
{
    QStringList lines;
    // err goes first, so its error lines win over those in out. The line feed between them keeps
    // err's last line from running into out's first.
    const QStringList pieces = (err + u'\n' + out).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const QString line = trimBlanksAndTabs(piece);
        if (!line.isEmpty() && !line.startsWith(QLatin1String("hint:")))
            lines.append(line);
    }
    if (lines.isEmpty())
        return QStringLiteral("git failed (") + QString::number(status) + QStringLiteral(").");
    for (const QString& line : std::as_const(lines)) {
        // The first match wins, even when other lines precede it: "remote: denied" followed by
        // "fatal: unable to access" gives "Unable to access".
        if (line.startsWith(QLatin1String("error: ")) || line.startsWith(QLatin1String("fatal: "))) {
            QString rest = line.mid(line.indexOf(u' ') + 1);
            if (!rest.isEmpty())
                rest[0] = rest[0].toUpper();
            return rest;
        }
    }
    return lines.last();
}

}
