/*
 * Hands keyboard focus back to a field after one of its own dropdowns closes. The event filter
 * waits for a Show of the field to find the overlay layer of its window, then connects to the
 * layer's state. From there each change of the open dropdown's id goes to react(), which notes on
 * opening whether the field had focus and restores it on closing.
 */
#include "ui/kit/keeps_focus_through_menus.h"

#include "model/drop_state.h"
#include "model/overlays.h"
#include "ui/kit/overlay_layer.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

KeepsFocusThroughMenus::KeepsFocusThroughMenus(QWidget* field, std::function<bool(const QString&)> owns)
    : QObject(field)
    , m_field(field)
    , m_owns(std::move(owns))
{
    field->installEventFilter(this);
}

bool KeepsFocusThroughMenus::eventFilter(QObject* watched, QEvent* event)
{
    // The window's overlays are known once the field is shown in it.
    if (watched == m_field && event->type() == QEvent::Show && !m_watching) {
        if (OverlayLayer* layer = OverlayLayer::of(m_field)) {
            // Set only once a layer is found: a Show without one leaves the next Show to try
            // again, and later Shows do not connect twice.
            m_watching = true;
            Overlays& state = layer->state();
            auto openId = [&state]() -> std::optional<QString> {
                return state.dropdown() ? std::optional<QString>(state.dropdown()->id) : std::nullopt;
            };
            m_open = openId();
            connect(&state, &Overlays::dropdownChanged, this, [this, openId] {
                const std::optional<QString> now = openId();
                if (now == m_open)
                    return;
                const std::optional<QString> before = std::exchange(m_open, now);
                react(before, now);
            });
        }
    }
    return false;
}

void KeepsFocusThroughMenus::react(const std::optional<QString>& before, const std::optional<QString>& now)
{
    const bool ownBefore = before && m_owns(*before);
    if (now && m_owns(*now)) {
        // Moving between two own menus must not sample the focus again, because the first menu's
        // search field may hold it by then and m_had would turn false.
        if (!ownBefore)
            m_had = m_field->hasFocus();
        return;
    }
    if (!ownBefore || !m_had)
        return;
    m_had = false;
    // On the next turn, once the closing click or key has been handled.
    QMetaObject::invokeMethod(
        m_field,
        [field = QPointer<QWidget>(m_field)] {
            if (field)
                field->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

KeepsFocusThroughMenus* keepFocusThroughMenus(QWidget* field, std::function<bool(const QString&)> owns)
{
    return new KeepsFocusThroughMenus(field, std::move(owns));
}
