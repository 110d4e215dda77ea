#pragma once

#include "changes/changes_command.h"

#include <QString>
#include <QtCore/qnamespace.h>

#include <optional>

// The Changes screen's single keys, decided from what the window knows at the
// press. The main window's key monitor asks changesKey() for every press
// after the inbox keys and publishes what it gives as a fresh ChangesCommand.
// Pure.

// What the window shows and holds at the press.
struct ChangesKeyGate {
    bool ready = false; // start-up has finished
    bool inChanges = false; // the Changes section shows
    bool comingSoon = false; // the Changes section is held back
    bool welcome = false; // the welcome screen
    bool search = false; // the search palette
    bool newRepo = false; // the new-repository sheet
    bool feedback = false; // the feedback panel
    bool newThread = false; // a new issue or pull request (or another covering form)
    bool confirm = false; // a confirmation card
    bool dropdown = false; // a dropdown
};

struct ChangesKeyPress {
    bool keyDown = true;
    Qt::KeyboardModifiers modifiers;
    bool textHasFocus = false; // a text field or text box has the keyboard
    QString text; // the characters typed
    int key = 0; // Qt::Key
};

// The command of the press, or none: not a key press, before start-up ends,
// outside the Changes section or while it is held back, while anything covers
// the window, with Ctrl, Alt or Meta held (Shift and the keypad flag don't
// count), while typing into a text box, or a key not in the table. The down
// and up arrows give next and previous; Shift+J gives next like j.
std::optional<ChangesKey> changesKey(const ChangesKeyPress& press, const ChangesKeyGate& gate);
