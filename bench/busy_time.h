#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Times `step` and what the event loop then has to do for it (layout, paint):
// how long the GUI thread was busy with one user action.
template <typename Step>
double busyMilliseconds(Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}
