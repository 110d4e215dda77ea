/*
 * Maps a key press to a list key in three stages: guards that let the press through, named keys by
 * their code, then letters by their text.
 */
#include "settings/settings_key_filter.h"

std::optional<ListKey> settingsListKey(
    int key, Qt::KeyboardModifiers modifiers, const QString& text, bool textFieldFocused, bool elsewhere)
{
    if (textFieldFocused || elsewhere)
        return std::nullopt;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ListKey::enter;
    case Qt::Key_Space:
        return ListKey::space;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return ListKey::del;
    case Qt::Key_Left:
        return ListKey::left;
    case Qt::Key_Right:
        return ListKey::right;
    case Qt::Key_Down:
        return ListKey::down;
    case Qt::Key_Up:
        return ListKey::up;
    default:
        break;
    }
    // Matching the text rather than Qt::Key_J tells "j" from "J", which share that key code.
    if (text == QLatin1String("j"))
        return ListKey::down;
    if (text == QLatin1String("k"))
        return ListKey::up;
    return std::nullopt;
}
