#include "model/app_model.h"

#include "model/model_clock.h"

// The fade of a toast belongs to the toast view; the model only sets and
// clears the text.

void AppModel::toast(const QString& text, std::function<void()> undo)
{
    const bool hasUndo = bool(undo);
    setToast(text);
    setToastUndo(std::move(undo));
    // The clear leaves a newer toast with another text alone, but clears the
    // same text shown again in the meantime, with whatever undo it has now.
    m_clock->callAfter(hasUndo ? 6000 : 3000, this, [this, text] {
        if (m_toast == text)
            dismissToast();
    });
}

void AppModel::dismissToast()
{
    setToast(std::nullopt);
    setToastUndo({});
}
