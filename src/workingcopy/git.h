#pragma once

#include "process/shell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

// The runner of every git command in the user's own clone. Unlike the
// missions' git (gitIn), it keeps the clone as the user's git sees it: hooks,
// aliases, credential helpers and configuration stay in force. It adds only
// "core.quotepath=false" and "color.ui=false", and an environment in which git
// never prompts, never opens an editor and takes no optional locks.
//
// Each run is a child of the process layer: argument list, its own process
// group, both pipes drained, SIGTERM at the time limit and SIGKILL after the
// grace. Await from the GUI thread or any thread with an event loop; no state
// is kept between runs and no lock is taken.
namespace Git {

// What a failed git operation in the user's clone says: one sentence for the
// user. The working copy's own refusals ("Wait for pushing to finish.") are
// this type too.
class Failure : public std::exception {
public:
    explicit Failure(QString message);

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// The time limit of a run that reads or changes only the clone itself.
inline constexpr double quickSeconds = 60;

// The environment variables every run gets, over the login shell's own.
Shell::Environment environment(Shell::Environment base);

// The arguments git gets: "-C", the folder, the two settings, then `arguments`.
QStringList arguments(const QString& folder, const QStringList& arguments);

// Runs git in `folder`; never fails: a run that could not start has status -1
// and the reason in err, one that passed its limit is marked timedOut.
QCoro::Task<Shell::Result> exec(QString folder, QStringList arguments, double timeoutSeconds);

// exec, then git's standard output unchanged; throws Failure when the run
// timed out ("git push took too long and was stopped.") or exited non-zero
// (failureMessage).
QCoro::Task<QString> run(QString folder, QStringList arguments, double timeoutSeconds);

// For reads that need no reason: run's output, or none when it failed.
QCoro::Task<std::optional<QString>> read(QString folder, QStringList arguments, double timeoutSeconds);

// The one line a failed run says: the first "error: " or "fatal: " line of
// err then out (without that word, first letter upper-cased), else their last
// line, hints and blank lines left out; "git failed (<status>)." when nothing
// is left. Pure.
QString failureMessage(int status, const QString& out, const QString& err);

// The sentence of a run that passed its limit.
QString timeoutMessage(const QStringList& arguments);

}
