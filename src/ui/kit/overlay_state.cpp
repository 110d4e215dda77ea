/*
 * Stores each overlay before signalling, so slots read the new value; pointers are compared, not
 * contents, so an equal value in a new object still signals.
 */
#include "ui/kit/overlay_state.h"

void OverlayState::setDropdown(std::shared_ptr<const DropState> value)
{
    if (value == m_dropdown)
        return;
    m_dropdown = std::move(value);
    Q_EMIT dropdownChanged();
}

void OverlayState::setTip(std::shared_ptr<const TipState> value)
{
    if (value == m_tip)
        return;
    m_tip = std::move(value);
    Q_EMIT tipChanged();
}

void OverlayState::setConfirm(std::shared_ptr<const ConfirmRequest> value)
{
    if (value == m_confirm)
        return;
    m_confirm = std::move(value);
    Q_EMIT confirmChanged();
}
