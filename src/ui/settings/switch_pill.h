#pragma once

#include <QWidget>

// The "on"/"off" pill of a setting's switch: two segments, the one that holds
// lit. It takes no clicks: a switch is flipped through its row. GUI thread only.
class SwitchPill : public QWidget {
public:
    explicit SwitchPill(bool on, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on;
};
