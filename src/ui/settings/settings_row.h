#pragma once

#include <QWidget>

#include <functional>

class KitLabel;

// What every row of the settings list shares: the wash behind the row that
// holds the cursor, and a click anywhere outside the row's own buttons
// running `tap`. GUI thread only.
class SettingsRow : public QWidget {
public:
    SettingsRow(bool current, std::function<void()> tap, QWidget* parent = nullptr);

    // The cursor marker: "›" on the current row, else a space, centred in a
    // column 10 points wide.
    static KitLabel* marker(bool current);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_current;
    std::function<void()> m_tap;
};
