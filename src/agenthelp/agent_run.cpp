/*
 * Runs one command to its end and returns its status and output as one result. It finds the
 * program through the shell environment, starts a child tied to the owner, and turns the child's
 * signals into a promise that the coroutine awaits. The handlers share the gathered output and the
 * promise through shared pointers. Status 127 means the program was not found, and -1 covers a
 * failed start or a lost owner.
 */
#include "agenthelp/agent_run.h"

#include "process/child_process.h"
#include "process/shell_env.h"

#include <QPromise>
#include <QTimer>

#include <QCoro/QCoroFuture>

#include <memory>

namespace {

constexpr int killGraceMs = 2'000;

// What the run wrote and how it ended, gathered while it runs.
struct Gathered {
    QByteArray out;
    QByteArray err;
    bool timedOut = false;
    bool finished = false;
};

}

QCoro::Task<Shell::Result> runAgent(QStringList command, QString folder, int limitSeconds, QPointer<QObject> owner,
    std::function<void()> abandoned, std::function<void(ChildProcess*)> started)
{
    QCoro::Task<Shell::Environment> probing = ShellEnv::shared().environment();
    const Shell::Environment environment = co_await std::move(probing);
    QCoro::Task<std::optional<QString>> finding = ShellEnv::shared().which(command.first());
    const std::optional<QString> program = co_await std::move(finding);
    if (!program)
        co_return Shell::Result{127, {}, QStringLiteral("command not found: ") + command.first()};
    // The owner may have died during the two waits above. Nothing has started yet, so `abandoned`
    // is not called.
    if (!owner)
        co_return Shell::Result{-1, {}, QStringLiteral("the run was ended")};
    QString error;
    ChildProcess* child = ChildProcess::start({*program, command.mid(1), environment, folder}, false, error, owner);
    if (!child)
        co_return Shell::Result{-1, {}, error};
    if (started)
        started(child);
    auto gathered = std::make_shared<Gathered>();
    // The run's end, or its owner's.
    auto ended = std::make_shared<QPromise<int>>();
    ended->start();
    QObject::connect(child, &ChildProcess::finished, child, [gathered, ended](int status, bool) {
        // Set first, so that the child's later destruction is not taken for an abandoned run and
        // the promise is not finished twice.
        gathered->finished = true;
        ended->addResult(status);
        ended->finish();
    });
    QObject::connect(child, &QObject::destroyed, [gathered, ended, abandoned] {
        if (gathered->finished)
            return;
        if (abandoned)
            abandoned();
        ended->addResult(-1);
        ended->finish();
    });
    QObject::connect(child, &ChildProcess::outputLines, child, [gathered](const QByteArrayList& lines) {
        // Each line gets its break back: "a" and "b" become "a\nb\n".
        for (const QByteArray& line : lines)
            gathered->out += line + '\n';
    });
    QObject::connect(
        child, &ChildProcess::errorOutput, child, [gathered](const QByteArray& chunk) { gathered->err += chunk; });
    // With a limit of 60 the child is asked to end after 60 seconds and killed 2 seconds later.
    // Both timers belong to the child and lapse with it. A timed-out run still ends through
    // `finished`, keeping its output.
    QTimer::singleShot(limitSeconds * 1000, child, [child, gathered] {
        gathered->timedOut = true;
        child->terminate();
        QTimer::singleShot(killGraceMs, child, &ChildProcess::kill);
    });
    QFuture<int> ending = ended->future();
    const int status = co_await ending;
    if (!gathered->finished)
        co_return Shell::Result{-1, {}, QStringLiteral("the run was ended")};
    co_return Shell::Result{
        status, QString::fromUtf8(gathered->out), QString::fromUtf8(gathered->err), gathered->timedOut};
}
