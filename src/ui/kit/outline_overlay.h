#pragma once

#include <QColor>
#include <QWidget>

// A 1-point outline of a rounded rectangle drawn over all of its host's
// content, following the host's size; clicks pass through. GUI thread.
class OutlineOverlay : public QWidget {
    Q_OBJECT
public:
    OutlineOverlay(QWidget* host, double radius, QColor colour);

    void setColour(const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    QColor m_colour;
};
