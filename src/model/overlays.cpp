/*
 * Keeps the state of the overlay layer and derives from it whether something takes the keyboard.
 * Setters store through assignProperty; a change to one of the derived value's inputs leads to
 * updateOverlayShowing, by signal or by direct call. Write actions are counted to give the busy
 * flag, and toasts are cleared by a delayed call on the clock.
 */
#include "model/overlays.h"

#include "core/property.h"
#include "model/model_clock.h"

Overlays::Overlays(ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
    // These four inputs announce their changes by signal. The composer focus and the form flag
    // have none, so their setters call updateOverlayShowing themselves; a new input needs one way
    // or the other.
    for (auto signal : {&Overlays::showSearchChanged, &Overlays::showNewRepoChanged, &Overlays::showFeedbackChanged,
             &Overlays::dropdownChanged})
        connect(this, signal, this, &Overlays::updateOverlayShowing);
}

void Overlays::setShowSearch(bool value) { assignProperty(this, m_showSearch, value, &Overlays::showSearchChanged); }
void Overlays::setShowNewRepo(bool value) { assignProperty(this, m_showNewRepo, value, &Overlays::showNewRepoChanged); }
void Overlays::setShowFeedback(bool value)
{
    assignProperty(this, m_showFeedback, value, &Overlays::showFeedbackChanged);
}
void Overlays::setBusy(bool value) { assignProperty(this, m_busy, value, &Overlays::busyChanged); }

void Overlays::beginWrite()
{
    ++m_writes;
    setBusy(true);
}

void Overlays::endWrite()
{
    // Two writes count to 2; the first end leaves 1 and busy on, the second gives 0 and turns it
    // off. The floor at 0 keeps an end without a beginning from swallowing the next beginWrite.
    m_writes = qMax(0, m_writes - 1);
    setBusy(m_writes > 0);
}

void Overlays::setDropdown(const std::shared_ptr<const DropState>& value)
{
    assignProperty(this, m_dropdown, value, &Overlays::dropdownChanged);
}
void Overlays::setConfirm(const std::shared_ptr<const ConfirmRequest>& value)
{
    assignProperty(this, m_confirm, value, &Overlays::confirmChanged);
}
void Overlays::setTip(const std::shared_ptr<const TipState>& value)
{
    assignProperty(this, m_tip, value, &Overlays::tipChanged);
}
void Overlays::setToast(const std::optional<QString>& value)
{
    assignProperty(this, m_toast, value, &Overlays::toastChanged);
}
void Overlays::setToastUndo(const std::function<void()>& value)
{
    assignProperty(this, m_toastUndo, value, &Overlays::toastUndoChanged);
}

void Overlays::setComposerFocused(bool value)
{
    m_composerFocused = value;
    updateOverlayShowing();
}

void Overlays::setFormShowing(bool value)
{
    m_formShowing = value;
    updateOverlayShowing();
}

void Overlays::updateOverlayShowing()
{
    const bool showing =
        m_showSearch || m_showNewRepo || m_showFeedback || m_formShowing || m_dropdown || m_composerFocused;
    assignProperty(this, m_overlayShowing, showing, &Overlays::overlayShowingChanged);
}

// The fade of a toast belongs to the toast view; the model only sets and
// clears the text.
void Overlays::showToast(const QString& text, std::function<void()> undo)
{
    // Read before the move below, after which the content of undo is unspecified.
    const bool hasUndo = bool(undo);
    setToast(text);
    setToastUndo(std::move(undo));
    // The clear leaves a newer toast with another text alone, but clears the
    // same text shown again in the meantime, with whatever undo it has now.
    m_clock.callAfter(hasUndo ? 6000 : 3000, this, [this, text] {
        if (m_toast == text)
            dismissToast();
    });
}

void Overlays::dismissToast()
{
    setToast(std::nullopt);
    setToastUndo({});
}
