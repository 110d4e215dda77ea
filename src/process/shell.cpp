/*
 * Runs a command in stages: stream settles the environment and the program's path, runInBackground
 * queues the run on a pool of its own, and runBlocking waits there for ProcessGroup::run and turns
 * its outcome into a Result. exec is stream with an empty sink. An empty command or an unknown
 * name is answered before any child starts.
 */
#include "process/shell.h"

#include "process/git_environment.h"
#include "process/process_group.h"
#include "process/shell_env.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Shell {
namespace {

std::chrono::milliseconds milliseconds(double seconds)
{
    // Beyond a year is no limit anyone means; the clamp keeps the clock arithmetic finite.
    constexpr double longest = 365.0 * 24 * 3600 * 1000;
    // NaN has to be caught first, because clamp would let it through to the integer cast. Negative
    // limits become 0, and rounding up keeps a tiny one above zero: 0.0004 s is 0.4 ms and gives 1
    // ms.
    const double ms = std::isnan(seconds) ? 0 : std::clamp(seconds * 1000, 0.0, longest);
    return std::chrono::milliseconds(static_cast<qint64>(std::ceil(ms)));
}

}

QThreadPool& threadPool()
{
    struct RunnerPool : QThreadPool {
        // Further runs queue for a free thread. Their time limit starts only once runBlocking
        // does, so the wait doesn't count against it.
        RunnerPool() { setMaxThreadCount(128); }
    };
    static RunnerPool pool;
    return pool;
}

Result runBlocking(QString executable, QStringList arguments, Environment environment, std::optional<QString> folder,
    double timeoutSeconds, ProcessGroup::OutputSink output)
{
    const ProcessGroup::Outcome outcome =
        ProcessGroup::run({std::move(executable), std::move(arguments), std::move(environment), std::move(folder)},
            milliseconds(timeoutSeconds), milliseconds(killGraceSeconds), output);
    if (outcome.launchError)
        return {-1, QString(), *outcome.launchError, false};
    return {outcome.status, QString::fromUtf8(outcome.out), QString::fromUtf8(outcome.err), outcome.timedOut};
}

namespace {

QCoro::Task<Result> awaitRun(QFuture<Result> run) { co_return co_await run; }

}

// Not a coroutine itself: GCC 12 may destroy the temporaries of a call inside a
// co_await twice, so the coroutines here take only named values.
QCoro::Task<Result> runInBackground(QString executable, QStringList arguments, Environment environment,
    std::optional<QString> folder, double timeoutSeconds, ProcessGroup::OutputSink output)
{
    // The run is queued by this call itself, before anyone awaits the returned task.
    return awaitRun(QtConcurrent::run(&threadPool(), runBlocking, std::move(executable), std::move(arguments),
        std::move(environment), std::move(folder), timeoutSeconds, std::move(output)));
}

QCoro::Task<Result> exec(
    QStringList args, std::optional<QString> folder, double timeoutSeconds, Environment extraEnvironment)
{
    return stream(std::move(args), std::move(folder), timeoutSeconds, std::move(extraEnvironment), {});
}

QCoro::Task<Result> stream(QStringList args, std::optional<QString> folder, double timeoutSeconds,
    Environment extraEnvironment, ProcessGroup::OutputSink output)
{
    // takeFirst below needs a non-empty list.
    if (args.isEmpty())
        co_return Result{-1, QString(), QStringLiteral("no command"), false};
    const QString tool = args.takeFirst();
    Environment environment = co_await ShellEnv::shared().environment();
    // The caller's values replace those of the same name. A PATH given here reaches the child but
    // doesn't steer the lookup below, which uses ShellEnv's own.
    environment.insert(extraEnvironment);
    if (tool == u"git" || tool == u"gh")
        environment = gitEnvironment(std::move(environment));

    QString executable = tool;
    if (!tool.startsWith(u'/')) {
        const std::optional<QString> found = co_await ShellEnv::shared().which(tool);
        if (!found)
            co_return Result{127, QString(), QStringLiteral("command not found: ") + tool, false};
        executable = *found;
    }
    co_return co_await runInBackground(executable, args, environment, folder, timeoutSeconds, output);
}

}
