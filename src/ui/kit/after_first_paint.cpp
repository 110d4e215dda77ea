/*
 * Waits for whichever comes first, the window's first paint or a fallback timer; m_gone lets just
 * one of them start the work, and the holder then deletes itself.
 */
#include "ui/kit/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Longer than any first frame takes to come.
constexpr int unseenMs = 1000;

}

AfterFirstPaint::AfterFirstPaint(QWidget* window, int delayMs, std::function<void()> then)
    : QObject(window)
    , m_delayMs(delayMs)
    , m_then(std::move(then))
{
    window->installEventFilter(this);
    QTimer::singleShot(unseenMs, this, [this, window] {
        if (m_gone)
            return;
        m_gone = true;
        window->removeEventFilter(this);
        m_then();
        deleteLater();
    });
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_gone) {
        m_gone = true;
        watched->removeEventFilter(this);
        // The window is the timer's context, as this holder may be deleted before the delay ends.
        QTimer::singleShot(m_delayMs, watched, m_then);
        deleteLater();
    }
    return false;
}
