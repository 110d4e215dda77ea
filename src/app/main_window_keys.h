#pragma once

#include "model/app_section.h"

#include <QObject>

class AppModel;
class QKeyEvent;

// The application's one watcher of key and mouse presses, which sees each
// before any view: while a step of the guided tour shows, Return, Enter and
// the arrows move it and Escape ends it, whatever the modifiers or the focus,
// and reach nothing else; a left click may end text editing (typing_box_area.h);
// Ctrl+Backspace removes the saved search selected in the search palette;
// "z" takes back the action of a toast that offers undo outside the inbox;
// and the inbox's and the Changes screen's single keys (inbox_key.h,
// changes_key_map.h) are published as commands, unless a focused text field
// or button has the press as its own; while the settings show,
// their digits pick a pane and the list takes its keys (settings_key_filter.h).
// Installed once, on the application, for the whole run.
//
// GUI thread; the model outlives the watcher.
class MainWindowKeys final : public QObject {
    Q_OBJECT
public:
    explicit MainWindowKeys(AppModel& model, QObject* parent = nullptr);

    // What decides the undo key, in the order it is tested.
    struct UndoKey {
        AppSection section = AppSection::inbox;
        bool undoOffered = false; // the toast has an undo
        bool overlayShowing = false; // a sheet or dropdown takes the keyboard
        Qt::KeyboardModifiers modifiers;
        int key = 0; // Qt::Key
        bool typing = false; // a text editor has the focus
    };
    // True when the press is the toast's undo: not in the inbox (it has its
    // own z), an undo offered, nothing open, no Ctrl, Alt or Meta (Shift is
    // allowed), the key z, and not typing.
    static bool isUndoKey(const UndoKey& press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `act`: carry the tour's key out (a key press), or only claim it (the
    // shortcut's question before it).
    bool tourKey(const QKeyEvent& key, bool act);
    bool removeSelectedSavedSearch(const QKeyEvent& key);
    bool undoToast(const QKeyEvent& key, bool typing);
    bool publishInboxKey(const QKeyEvent& key, bool typing);
    bool publishChangesKey(const QKeyEvent& key, bool typing);
    // While the settings show: 1 to 6 pick a pane, the list's keys move and act.
    bool settingsKey(const QKeyEvent& key, bool typing);

    AppModel& m_model;
};
