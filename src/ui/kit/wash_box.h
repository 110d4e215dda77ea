#pragma once

#include <QWidget>

// A rounded field washed with white at a low opacity, behind the controls or
// texts laid out in it: a filter box, a line of header facts. GUI thread.
class WashBox final : public QWidget {
    Q_OBJECT
public:
    WashBox(double radius, double opacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    double m_opacity;
};
