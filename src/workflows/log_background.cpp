/*
 * Runs the log cleaners through QtConcurrent and awaits their futures, so the calling thread stays
 * free; each task owns the text moved into it.
 */
#include "workflows/log_background.h"

#include "workflows/log_lines.h"

#include <QtConcurrent>

#include <QCoro/QCoroFuture>

QCoro::Task<QStringList> splitLogLinesInBackground(QString text)
{
    QFuture<QStringList> work = QtConcurrent::run([text = std::move(text)] { return splitLogLines(text); });
    co_return co_await work;
}

QCoro::Task<QStringList> cleanCheckLogInBackground(QString text, int maxLines)
{
    QFuture<QStringList> work =
        QtConcurrent::run([text = std::move(text), maxLines] { return cleanCheckLog(text, maxLines); });
    co_return co_await work;
}
