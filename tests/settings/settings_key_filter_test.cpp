/*
 * Runs settingsListKey() over a table of key presses and checks which become a list key and which
 * pass on to the rest of the window. Each press is tried with the list free to act, and again with
 * each of the two flags that switch the mapping off.
 */
#include "settings/settings_key_filter.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace settings_key_filter_test {

// Keypad and Shift don't stop an arrow key, but Control, Alt and Meta let the key through. The
// letters are stricter: j moves down, while J with Shift passes on.
TEST(SettingsKeyFilterTest, MapsListKeysAndLetsEverythingElseThrough)
{
    // An empty optional is the answer for a key the list doesn't take.
    const std::optional<ListKey> through;
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        // The text the key types, given along with its code: Control with J types a line feed
        // rather than "j", and is let through.
        const char* text;
        std::optional<ListKey> mapped;
    } cases[] = {
        {Qt::Key_Down, Qt::NoModifier, "", ListKey::down},
        {Qt::Key_Up, Qt::KeypadModifier, "", ListKey::up},
        {Qt::Key_Left, Qt::NoModifier, "", ListKey::left},
        {Qt::Key_Right, Qt::ShiftModifier, "", ListKey::right},
        {Qt::Key_Return, Qt::NoModifier, "\r", ListKey::enter},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", ListKey::enter},
        {Qt::Key_Space, Qt::NoModifier, " ", ListKey::space},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", ListKey::del},
        {Qt::Key_Delete, Qt::NoModifier, "", ListKey::del},
        {Qt::Key_J, Qt::NoModifier, "j", ListKey::down},
        {Qt::Key_K, Qt::NoModifier, "k", ListKey::up},
        {Qt::Key_J, Qt::ShiftModifier, "J", through},
        {Qt::Key_K, Qt::ShiftModifier, "K", through},
        {Qt::Key_1, Qt::NoModifier, "1", through},
        {Qt::Key_6, Qt::NoModifier, "6", through},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", through},
        {Qt::Key_Tab, Qt::NoModifier, "\t", through},
        {Qt::Key_Down, Qt::ControlModifier, "", through},
        {Qt::Key_Down, Qt::AltModifier, "", through},
        {Qt::Key_Return, Qt::MetaModifier, "\r", through},
        {Qt::Key_J, Qt::ControlModifier, "\n", through},
    };
    // Adding a row covers all three situations at once, as the two blocked ones expect the same
    // empty answer for each key.
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(settingsListKey(c.key, c.modifiers, text, false, false), c.mapped) << c.key << " " << c.text;
        EXPECT_EQ(settingsListKey(c.key, c.modifiers, text, true, false), through)
            << "a focused text field takes every key: " << c.key;
        EXPECT_EQ(settingsListKey(c.key, c.modifiers, text, false, true), through)
            << "an overlay or another section takes every key: " << c.key;
    }
}

}
}
