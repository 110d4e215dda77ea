#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// One pane in the settings screen's sidebar: its key in a cap, its title and,
// at the end, its subtitle, on the row selection while it is the chosen
// pane. A click anywhere on it runs `choose`. GUI thread only.
class SettingsPaneButton : public QWidget {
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
    // What a screen reader hears of the pane: a row of the sidebar's list,
    // named by its title and subtitle, selected while chosen.
    void tellReaders();

    Values m_values;
};
