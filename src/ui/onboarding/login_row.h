#pragma once

#include <QWidget>

class KitLabel;
class LoginRowState;

// The checklist's "open at login" row: the label, then "[x]" or "[ ]" at the
// right edge; a click anywhere on it asks for the opposite. The sentence of
// a refused or failed change shows beneath it in red, cut to one line.
// GUI thread only; `state` outlives the row.
class LoginRow : public QWidget {
    Q_OBJECT
public:
    explicit LoginRow(LoginRowState& state, QWidget* parent = nullptr);

private:
    void refresh();

    LoginRowState& m_state;
    KitLabel* m_box;
    KitLabel* m_error;
};
