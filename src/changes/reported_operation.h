#pragma once

#include <qcoro/qcorotask.h>

class Overlays;

// Runs a working-copy operation started by a press, on its own: a failure
// becomes one toast of its own text; success says nothing (the operation's
// refresh redraws the panes). The task belongs to no view and runs to its
// end. GUI thread; `overlays` outlives it.
void runReporting(QCoro::Task<> operation, Overlays& overlays);
