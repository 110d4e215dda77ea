#pragma once

#include <QKeySequence>
#include <QString>

// The keys of the window's commands, as pressed here (Ctrl where the design
// has ⌘, Alt for ⌥; Shift for the sidebar's second modifier, since Ctrl is
// taken twice otherwise). The menus bind them; the tips name them with text().
namespace ShellShortcuts {
inline const QKeySequence closeWindow{Qt::CTRL | Qt::Key_W};
inline const QKeySequence minimize{Qt::CTRL | Qt::Key_M};
inline const QKeySequence sidebar{Qt::CTRL | Qt::SHIFT | Qt::Key_S};
inline const QKeySequence switchRepository{Qt::CTRL | Qt::Key_P};
inline const QKeySequence missions{Qt::CTRL | Qt::Key_J};
inline const QKeySequence settings{Qt::CTRL | Qt::Key_Comma};
inline const QKeySequence refresh{Qt::CTRL | Qt::Key_R};
inline const QKeySequence search{Qt::CTRL | Qt::Key_K};
inline const QKeySequence newRepository{Qt::CTRL | Qt::ALT | Qt::Key_N};
inline const QKeySequence newIssue{Qt::CTRL | Qt::Key_N};
inline const QKeySequence newPullRequest{Qt::CTRL | Qt::SHIFT | Qt::Key_N};

// "Ctrl+K": the key as the person presses it, for tips and key chips.
inline QString text(const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); }
}
