#pragma once

#include <QObject>

#include <memory>

struct ConfirmRequest;
struct DropState;
struct TipState;

// The overlays of a window as observable state: at most one dropdown, one
// hover tip and one confirmation card. A control opens one by storing a value;
// every way of closing it stores none; a new value replaces the old one. Each
// setter signals only when the value changes.
//
// GUI thread only.
class OverlayState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::shared_ptr<const DropState>& dropdown() const { return m_dropdown; }
    void setDropdown(std::shared_ptr<const DropState> value);
    const std::shared_ptr<const TipState>& tip() const { return m_tip; }
    void setTip(std::shared_ptr<const TipState> value);
    const std::shared_ptr<const ConfirmRequest>& confirm() const { return m_confirm; }
    void setConfirm(std::shared_ptr<const ConfirmRequest> value);

Q_SIGNALS:
    void dropdownChanged();
    void tipChanged();
    void confirmChanged();

private:
    std::shared_ptr<const DropState> m_dropdown;
    std::shared_ptr<const TipState> m_tip;
    std::shared_ptr<const ConfirmRequest> m_confirm;
};
