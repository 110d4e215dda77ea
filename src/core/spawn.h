#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <utility>

// Detached work: a task that nobody awaits. spawn() awaits it inside a
// catch-all, so what it throws ends there, logged under "quillmore.tasks"
// with `what` (a few words: "the poll", "loading the emoji list"), and never
// reaches the event loop. The task itself checks its own object (a QPointer
// or its Cancellation) after every wait; spawn only keeps `context` weakly
// for the log and never touches it once it is gone.
//
// GUI thread only. Returns at once; the task may already have run to its
// first wait.
Q_DECLARE_LOGGING_CATEGORY(lcTasks)

void spawn(QCoro::Task<> task, QObject* context, QString what);

template <class T>
void spawn(QCoro::Task<T> task, QObject* context, QString what)
{
    // The value is nobody's; only the ending counts.
    spawn([](QCoro::Task<T> valued) -> QCoro::Task<> { co_await std::move(valued); }(std::move(task)), context,
        std::move(what));
}
