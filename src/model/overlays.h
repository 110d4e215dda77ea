#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ModelClock;
struct ConfirmRequest; // model/confirm_request.h
struct DropState; // model/drop_state.h
struct TipState; // model/tip_state.h

// What the overlay layer above the main window's content shows: the toast
// with its undo, the confirmation card, the dropdown, the hover tip, and the
// sheets that take the keyboard. The records of cards, tips and dropdowns
// have headers of their own beside this one; here they are only present or
// absent (shared, so that this header needs none of their definitions). Each
// main window's OverlayLayer draws the card, the dropdown and the tip from
// this state.
//
// Every property is observed: a write of an equal value (records held by
// shared pointer compare by identity; the undo, a function, never does) is
// silent. Threads: GUI thread only; the toast clears itself on the
// ModelClock.
class Overlays final : public QObject {
    Q_OBJECT
public:
    explicit Overlays(ModelClock& clock, QObject* parent = nullptr);

    bool showSearch() const { return m_showSearch; }
    void setShowSearch(bool value);
    bool showNewRepo() const { return m_showNewRepo; }
    void setShowNewRepo(bool value);
    bool showFeedback() const { return m_showFeedback; }
    void setShowFeedback(bool value);
    // An action that reports on the toast line (creating a repository) is
    // running; views that start such actions hold their controls back.
    bool busy() const { return m_busy; }
    void setBusy(bool value);
    // A write action starts or ends: busy stays on while any of them runs,
    // so one that ends early gives no controls back to another.
    void beginWrite();
    void endWrite();
    const std::shared_ptr<const DropState>& dropdown() const { return m_dropdown; }
    void setDropdown(const std::shared_ptr<const DropState>& value);
    const std::shared_ptr<const ConfirmRequest>& confirm() const { return m_confirm; }
    void setConfirm(const std::shared_ptr<const ConfirmRequest>& value);
    const std::shared_ptr<const TipState>& tip() const { return m_tip; }
    void setTip(const std::shared_ptr<const TipState>& value);
    // Written by showToast and dismissToast.
    const std::optional<QString>& toast() const { return m_toast; }
    void setToast(const std::optional<QString>& value);
    const std::function<void()>& toastUndo() const { return m_toastUndo; }
    void setToastUndo(const std::function<void()>& value);

    // Whether the mission composer's text field has the keyboard; the root
    // keeps it equal to MissionComposer::focused.
    void setComposerFocused(bool value);
    // Whether a form that covers the window is open: a new issue or pull
    // request, or the bulk merge; the root keeps it equal to those features.
    bool formShowing() const { return m_formShowing; }
    void setFormShowing(bool value);

    // Derived and observed: true while something takes the keyboard: the
    // search palette, the new-repository sheet, the feedback panel, a form
    // (formShowing), a dropdown, or the composer's text field with the focus. The confirmation
    // card, the hover tip and the toast by themselves don't count.
    bool overlayShowing() const { return m_overlayShowing; }

    // The outcome line of a user action. Shows `text` (with `undo` when given)
    // at once, replacing any toast; it clears itself 3 seconds later, 6
    // seconds with an undo, but only while the same text (exact comparison)
    // still shows. Returns at once.
    void showToast(const QString& text, std::function<void()> undo = {});
    // Clears the toast and its undo at once.
    void dismissToast();

Q_SIGNALS:
    void showSearchChanged();
    void showNewRepoChanged();
    void showFeedbackChanged();
    void busyChanged();
    void dropdownChanged();
    void confirmChanged();
    void tipChanged();
    void toastChanged();
    void toastUndoChanged();
    void overlayShowingChanged();

private:
    void updateOverlayShowing();

    ModelClock& m_clock;
    bool m_showSearch = false;
    bool m_showNewRepo = false;
    bool m_showFeedback = false;
    bool m_busy = false;
    int m_writes = 0;
    std::shared_ptr<const DropState> m_dropdown;
    std::shared_ptr<const ConfirmRequest> m_confirm;
    std::shared_ptr<const TipState> m_tip;
    std::optional<QString> m_toast;
    std::function<void()> m_toastUndo;
    bool m_composerFocused = false;
    bool m_formShowing = false;
    bool m_overlayShowing = false;
};
