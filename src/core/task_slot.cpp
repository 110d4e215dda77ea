/*
 * Ties each start to a fresh Run, shared by the slot and the coroutine awaiting the work, so the
 * end can be marked even after the slot has let go.
 */
#include "core/task_slot.h"

#include "core/spawn.h"

TaskSlot::TaskSlot(QObject* owner, QString what)
    : m_owner(owner)
    , m_what(std::move(what))
{
}

TaskSlot::~TaskSlot() { cancel(); }

void TaskSlot::start(const Work& work)
{
    cancel();
    auto run = std::make_shared<Run>();
    // Held before the work is called: its coroutine runs to its first wait inside that call and
    // may already use this slot.
    m_run = run;
    spawn(tracked(work(run->token), run), m_owner, m_what);
}

void TaskSlot::cancel()
{
    if (m_run)
        m_run->token.cancel();
    m_run.reset();
}

void TaskSlot::reset() { m_run.reset(); }

bool TaskSlot::isRunning() const { return m_run && !m_run->ended && !m_run->token.isCancelled(); }

QCoro::Task<> TaskSlot::tracked(QCoro::Task<> task, std::shared_ptr<Run> run)
{
    // Marks the end however the task ends, a throw included.
    struct EndMark {
        std::shared_ptr<Run> run;
        ~EndMark() { run->ended = true; }
    } mark{std::move(run)};
    co_await std::move(task);
}
