#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class Overlays;

// How one write to GitHub ended.
enum class WriteEnd { done, failed, gone };

// Sends one write as the person sees it: Overlays::busy counts it while
// `send` runs, and a failure's sentence goes to the toast line (no undo).
// `owner` is asked after the wait: when it went away nothing more is touched
// and the end is `gone`. `send` is kept alive until its task has ended.
// GUI thread only; never throws.
QCoro::Task<WriteEnd> runWrite(Overlays& overlays, QPointer<QObject> owner, std::function<QCoro::Task<>()> send);
