#include "agents/mission.h"

#include "agents/worktree_diff.h"
#include "core/cancellation.h"
#include "github/diff_parser.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

#include <algorithm>

namespace {

constexpr qint64 liveDiffLineCap = 4000;

// The pause on the monotonic clock, cut short when the loop is cancelled.
QCoro::Task<> pauseUnlessCancelled(std::chrono::milliseconds pause, Cancellation cancel)
{
    if (cancel.isCancelled())
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    cancel.onCancel(&timer, [&timer] { timer.start(0); });
    timer.start(pause);
    co_await timer;
}

bool isActive(const Mission::Status& status)
{
    return status.is(Mission::Status::Kind::preparing) || status.is(Mission::Status::Kind::running);
}

}

std::chrono::milliseconds Mission::liveDiffPause(std::chrono::nanoseconds refresh)
{
    using namespace std::chrono_literals;
    const auto tenTimes = std::chrono::duration_cast<std::chrono::milliseconds>(refresh * 10);
    return std::min<std::chrono::milliseconds>(std::max<std::chrono::milliseconds>(tenTimes, 2s), 60s);
}

QCoro::Task<> Mission::followDiff(Cancellation cancel, LiveDiffPause pause)
{
    if (!pause)
        pause = [cancel](std::chrono::milliseconds length) { return pauseUnlessCancelled(length, cancel); };
    const QPointer<Mission> self(this);
    while (self && isActive(self->status()) && !cancel.isCancelled()) {
        QElapsedTimer took;
        took.start();
        co_await self->refreshLiveDiff(cancel);
        if (!self)
            co_return;
        co_await pause(liveDiffPause(std::chrono::nanoseconds(took.nsecsElapsed())));
    }
}

QCoro::Task<> Mission::refreshLiveDiff(Cancellation cancel)
{
    if (!m_process || !m_worktree)
        co_return;
    const QPointer<Mission> self(this);
    // Guarded, so that a new process object made at the address of a finished
    // one still counts as another run.
    const QPointer<ChildProcess> run = m_process;
    // What could be read shows; the run's end reports what could not.
    const WorktreeDiff read = co_await worktreeDiff(*m_worktree, baseBranch());
    if (!self || !read.text)
        co_return;
    // A named future: GCC 12 destroys a temporary lambda twice across co_await.
    QFuture<QList<DiffLine>> parsing =
        QtConcurrent::run([text = *read.text] { return parseDiff(text, liveDiffLineCap); });
    const QList<DiffLine> lines = co_await parsing;
    if (!self || !run || self->m_process.data() != run.data() || cancel.isCancelled())
        co_return;
    if (lines == self->m_diff)
        co_return;
    QStringList files;
    for (const DiffLine& line : lines) {
        if (line.kind == DiffKind::file)
            files.append(line.text);
    }
    self->setDiff(lines);
    self->setChangedFiles(files);
}
