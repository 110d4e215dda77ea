#pragma once

#include "busy_time.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <QList>

#include <algorithm>
#include <functional>

struct WheelScroll {
    double longestStepMs = 0;
    double totalMs = 0;
    int steps = 0;
    QList<double> stepMs; // each notch, in order
    double firstPaintMs = 0; // making the widget and its first frame, where measured

    // The 99th percentile of the notches, or the third-largest over fewer
    // than 300: what a person meets more than once, where the worst alone
    // may be the machine's.
    double highStepMs() const
    {
        if (stepMs.isEmpty())
            return 0;
        QList<double> sorted = stepMs;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        return sorted[std::min(std::max<qsizetype>(2, sorted.size() / 100), sorted.size() - 1)];
    }
    // Keeps the run of the higher 99th percentile, and the longest notch of both.
    // The slower first paint of both is kept too.
    void keepWorse(const WheelScroll& other)
    {
        const double longest = std::max(longestStepMs, other.longestStepMs);
        const double firstPaint = std::max(firstPaintMs, other.firstPaintMs);
        if (other.highStepMs() > highStepMs() || stepMs.isEmpty())
            *this = other;
        longestStepMs = longest;
        firstPaintMs = firstPaint;
    }
};

// Scrolls `list` from where it stands to its end one wheel notch at a time,
// each notch sent to its viewport and then painted: the longest stretch the
// GUI thread was busy with one notch, all of them together, and how many
// notches it took. With `most`, it stops after that many notches.
inline WheelScroll wheelToEnd(QAbstractScrollArea& list, int most = 0)
{
    QWidget* viewport = list.viewport();
    const QScrollBar* bar = list.verticalScrollBar();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    WheelScroll scroll;
    for (int last = -1; bar->value() < bar->maximum() && bar->value() != last && (most <= 0 || scroll.steps < most);
         ++scroll.steps) {
        last = bar->value();
        const double busy = busyMilliseconds([&] {
            QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        });
        scroll.longestStepMs = std::max(scroll.longestStepMs, busy);
        scroll.totalMs += busy;
        scroll.stepMs.append(busy);
    }
    return scroll;
}

// Scrolls `list` over its last `notches` wheel notches (all of them if it has
// fewer): a jump, not timed, to that many notches before the end, then the
// wheel to the end. Far from the top is where a cost that grows with the rows
// above shows, and a long list is wheeled in a bounded time.
inline WheelScroll wheelOverEnd(QAbstractScrollArea& list, int notches)
{
    QScrollBar* bar = list.verticalScrollBar();
    const int top = bar->value();
    // One notch, not counted, measures how far a notch goes.
    wheelToEnd(list, 1);
    const int notch = std::max(1, bar->value() - top);
    bar->setValue(std::max(top, bar->maximum() - notches * notch));
    QCoreApplication::processEvents();
    return wheelToEnd(list);
}
