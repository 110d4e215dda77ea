#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Gives a text field its keyboard focus back when one of its own dropdowns
// closes (a menu with a search field takes the focus while open), if the
// field had the focus when that menu opened. One own menu replacing another
// keeps what was known; a foreign dropdown replacing an own one counts as a
// close. Owned by the field. GUI thread only.
class KeepsFocusThroughMenus : public QObject {
    Q_OBJECT
public:
    KeepsFocusThroughMenus(QWidget* field, std::function<bool(const QString&)> owns);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void react(const std::optional<QString>& before, const std::optional<QString>& now);

    QWidget* m_field;
    std::function<bool(const QString&)> m_owns;
    std::optional<QString> m_open;
    bool m_had = false;
    bool m_watching = false;
};

KeepsFocusThroughMenus* keepFocusThroughMenus(QWidget* field, std::function<bool(const QString&)> owns);
