#pragma once

#include "ui/kit/plain_button.h"

#include <QString>

#include <functional>

// One pane in the settings screen's sidebar: its key in a cap, its title and,
// at the end, its subtitle, on the row selection while it is the chosen
// pane. A click anywhere on it runs `choose`. A screen reader finds it as a
// button named by its title, selected while its pane is chosen; it never
// takes the keyboard, which stays with the settings keys. GUI thread only.
class SettingsPaneButton : public PlainButton {
public:
    struct Values {
        int key = 1;
        QString title;
        QString subtitle;
        bool chosen = false;
        std::function<void()> choose;
    };

    explicit SettingsPaneButton(Values values, QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    void setValues(Values values);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Values m_values;
};
