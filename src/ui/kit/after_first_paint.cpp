#include "ui/kit/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(QWidget* window, int delayMs, std::function<void()> then)
    : QObject(window)
    , m_delayMs(delayMs)
    , m_then(std::move(then))
{
    window->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(m_delayMs, watched, m_then);
        deleteLater();
    }
    return false;
}
