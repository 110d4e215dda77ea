#pragma once

#include "model/app_section.h"

#include <QObject>

class AppModel;

// The application's one watcher of key and mouse presses, which sees each
// before any view: a left click may end text editing (typing_box_area.h), and
// "z" takes back the action of a toast that offers undo. Installed once, on
// the application, for the whole run.
//
// GUI thread; the model outlives the watcher.
class MainWindowKeys final : public QObject {
    Q_OBJECT
public:
    explicit MainWindowKeys(AppModel& model, QObject* parent = nullptr);

    // What decides the undo key, in the order it is tested.
    struct UndoKey {
        AppSection section = AppSection::inbox;
        bool undoOffered = false;    // the toast has an undo
        bool overlayShowing = false; // a sheet or dropdown takes the keyboard
        Qt::KeyboardModifiers modifiers;
        int key = 0;         // Qt::Key
        bool typing = false; // a text editor has the focus
    };
    // True when the press is the toast's undo: not in the inbox (it has its
    // own z), an undo offered, nothing open, no Ctrl, Alt or Meta (Shift is
    // allowed), the key z, and not typing.
    static bool isUndoKey(const UndoKey& press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& m_model;
};
