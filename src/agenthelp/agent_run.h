#pragma once

#include "process/shell.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class ChildProcess;

// Runs an agent program (`command`: its name on the login-shell PATH, then its
// arguments) in `folder` with the login shell's environment, as a child of
// `owner`: deleting the owner ends the run and everything it started (its
// process group) at once, and the run then gives status -1. After
// `limitSeconds` the run gets SIGTERM, SIGKILL after a grace, and is marked
// timedOut. `abandoned` is called, synchronously, when the owner ended a run
// that had not finished, for the caller's cleanup that can't wait for the
// event loop (the application quitting). `started` is handed the child as
// soon as it runs, for a caller that stops it itself. Await it from the GUI
// thread.
QCoro::Task<Shell::Result> runAgent(QStringList command, QString folder, int limitSeconds, QPointer<QObject> owner,
    std::function<void()> abandoned = {}, std::function<void(ChildProcess*)> started = {});
