/*
 * Turns a control's enter, leave and hide events into calls on a TipRegion covering the whole
 * control, and gives the same text to screen readers. The region does the waiting and showing; the
 * filter only watches, so the control still gets its events.
 */
#include "ui/kit/tip_hover.h"

#include "ui/kit/tip_region.h"

#include <QEvent>
#include <QWidget>

TipHover::TipHover(QWidget* control, QString text, std::optional<QString> shortcut, bool names)
    : QObject(control)
    , m_control(control)
    , m_region(new TipRegion(control))
    , m_shortcut(std::move(shortcut))
    , m_names(names)
{
    control->installEventFilter(this);
    setText(text);
}

void TipHover::setText(const QString& text)
{
    // The region was handed the text at the last Enter, so a change here reaches the tip at the
    // next one.
    m_text = text;
    if (m_names)
        m_control->setAccessibleName(text);
    else
        m_control->setAccessibleDescription(text);
}

bool TipHover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Enter:
            // A fresh wait on every entry, even over the same frame.
            m_region->leave();
            m_region->hover(m_control->rect(), m_text, m_shortcut);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            m_region->leave();
            break;
        default:
            break;
        }
    }
    return false;
}

TipHover* attachTip(QWidget* control, const QString& text, const std::optional<QString>& shortcut, bool names)
{
    return new TipHover(control, text, shortcut, names);
}
