#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until the condition holds or the deadline passes; returns
// whether it held. Tests wait with this, never with sleeps. Between checks the
// thread sleeps until an event comes, so that a waiting test leaves the
// processors to the programs it waits for; a short tick wakes it for conditions
// no event announces, such as a file another process writes.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(20);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the coalesced changes of the turn so far reach the views: a state
// object's change comes out after its turn, a view drawn from several objects
// redraws one turn after that, and what a redraw writes back (a first row
// becoming the remembered selection) takes two turns more.
inline void settleChanges()
{
    for (int turn = 0; turn < 6; ++turn)
        QCoreApplication::sendPostedEvents();
}
