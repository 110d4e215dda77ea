#pragma once

#include <QStringList>

#include <qcoro/qcorotask.h>

// The log cleaners of log_lines.h run on the thread pool: an 8 MiB log would
// hold the GUI thread for a noticeable moment. Awaited from the GUI thread,
// they resume there with the lines; the text is copied into the work, so the
// caller may go away meanwhile (check your own QPointer after the await).
QCoro::Task<QStringList> splitLogLinesInBackground(QString text);
QCoro::Task<QStringList> cleanCheckLogInBackground(QString text, int maxLines);
