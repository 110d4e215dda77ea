#include "ui/kit/key_focus_ring.h"

#include "ui/kit/palette.h"

#include <QAbstractButton>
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

}

void paintKeyFocusRing(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::white(0.55), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    painter.restore();
}

void keepKeyFocusRing(QWidget* control) { new KeyFocusRing(control); }
