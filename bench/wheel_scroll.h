#pragma once

#include "busy_time.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

struct WheelScroll {
    double longestStepMs = 0;
    double totalMs = 0;
    int steps = 0;
};

// Scrolls `list` from where it stands to its end one wheel notch at a time,
// each notch sent to its viewport and then painted: the longest stretch the
// GUI thread was busy with one notch, all of them together, and how many
// notches it took.
inline WheelScroll wheelToEnd(QAbstractScrollArea& list)
{
    QWidget* viewport = list.viewport();
    const QScrollBar* bar = list.verticalScrollBar();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    WheelScroll scroll;
    for (int last = -1; bar->value() < bar->maximum() && bar->value() != last; ++scroll.steps) {
        last = bar->value();
        const double busy = busyMilliseconds([&] {
            QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        });
        scroll.longestStepMs = std::max(scroll.longestStepMs, busy);
        scroll.totalMs += busy;
    }
    return scroll;
}
