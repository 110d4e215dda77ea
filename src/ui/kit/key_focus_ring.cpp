/*
 * Draws a rounded ring on controls that took the focus by Tab, using two kinds of event filter
 * that are children of their control. KeyFocusRing steps into the control's Paint event and draws
 * on top, while KeyFocusRingOver is a child widget that shows and hides with the focus. Both
 * decide on FocusIn through showsKeyFocusRing() and draw through paintKeyFocusRing(). The
 * functions at the end tell whether focus is inside a widget and move it into one.
 */
#include "ui/kit/key_focus_ring.h"

#include "ui/kit/palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Paints the ring after the control has painted itself.
class KeyFocusRing final : public QObject {
public:
    explicit KeyFocusRing(QWidget* control)
        : QObject(control)
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            // Only the focus event carries the reason, so the answer is kept for the paints that
            // follow.
            m_shown = showsKeyFocusRing(static_cast<QFocusEvent*>(event)->reason());
            control->update();
            return false;
        case QEvent::FocusOut:
            m_shown = false;
            control->update();
            return false;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QAbstractButton*>(control);
            // The keypad's Enter carries KeypadModifier, which is masked out so that it presses
            // too. With another modifier, as in Ctrl+Return, the key goes on to the control.
            if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !(key->modifiers() & ~Qt::KeypadModifier)) {
                button->click();
                return true;
            }
            return false;
        }
        case QEvent::Paint: {
            if (!m_shown || !control->hasFocus())
                return false;
            // The control's own painting first, then the ring over it.
            static_cast<QObject*>(control)->event(event);
            // Calling event() directly goes past this filter, where sending the event again would
            // enter it once more. The cast is needed because event() is public in QObject but
            // protected in QWidget. Returning true then stops the control from painting a second
            // time, over the ring.
            QPainter painter(control);
            paintKeyFocusRing(painter, QRectF(control->rect()));
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool m_shown = false;
};

// Paints the ring as a child raised over everything its control holds.
class KeyFocusRingOver final : public QWidget {
public:
    explicit KeyFocusRingOver(QWidget* control)
        : QWidget(control)
    {
        // This child covers the whole control, so clicks have to pass through it to what lies
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            if (showsKeyFocusRing(static_cast<QFocusEvent*>(event)->reason())) {
                // Size and stacking are renewed at each showing, since children added after this
                // one would otherwise lie above the ring.
                setGeometry(control->rect());
                raise();
                show();
            }
            return false;
        case QEvent::FocusOut:
            hide();
            return false;
        case QEvent::Resize:
            setGeometry(control->rect());
            return false;
        default:
            return false;
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintKeyFocusRing(painter, QRectF(rect()));
    }
};

}

void paintKeyFocusRing(QPainter& painter, const QRectF& rect)
{
    paintKeyFocusRing(painter, rect, Palette::white(0.55));
}

void paintKeyFocusRing(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Half of the 1.5 pen is 0.75, so this inset keeps the whole stroke inside the rectangle: 100
    // by 30 gives a path of 98.5 by 28.5.
    painter.drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    painter.restore();
}

void keepKeyFocusRing(QWidget* control) { new KeyFocusRing(control); }

void keepKeyFocusRingOver(QWidget* control) { new KeyFocusRingOver(control); }

bool holdsKeyFocus(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

bool giveKeyFocusWithin(QWidget* container)
{
    // The focus chain is a loop through the whole window, so the walk ends when it is back at the
    // container, and isAncestorOf() passes over widgets elsewhere. isVisibleTo() lets a control
    // count even while the container itself is not yet shown.
    for (QWidget* next = container->nextInFocusChain(); next != container; next = next->nextInFocusChain()) {
        if (container->isAncestorOf(next) && next->isVisibleTo(container) && next->isEnabled()
            && next->focusPolicy() & Qt::TabFocus) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}
