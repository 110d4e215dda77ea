#pragma once

#include <QObject>
#include <QString>

#include <optional>

class LoginItem;

// The "open at login" row of the welcome checklist: whether the application
// opens at login and the sentence of the last refused or failed change.
// After every change it shows the entry read back from the desktop, so a
// refused switch-on leaves the row off with the reason beneath it.
//
// GUI thread; `item` outlives the state.
class LoginRowState final : public QObject {
    Q_OBJECT
public:
    explicit LoginRowState(LoginItem& item, QObject* parent = nullptr);

    bool on() const { return m_on; }
    const std::optional<QString>& error() const { return m_error; }

    // Asks for the opposite of what shows, then shows what the desktop holds.
    void toggle();
    // Reads the entry again and forgets the last error: the row as new.
    void reset();

Q_SIGNALS:
    void changed();

private:
    LoginItem& m_item;
    bool m_on = false;
    std::optional<QString> m_error;
};
