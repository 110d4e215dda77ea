#pragma once

#include <QWidget>

class OutlineOverlay;

// The rounded card of a panel: a faint white wash and a 1-point outline of
// radius 14 around its content when on; nothing drawn when off. Hover tips of
// controls inside stay inside it, on or off. GUI thread only.
class PanelCard : public QWidget {
    Q_OBJECT
public:
    explicit PanelCard(QWidget* content, bool on = true, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on;
    OutlineOverlay* m_outline;
};
