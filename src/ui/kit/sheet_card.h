#pragma once

#include <QWidget>

// The card of a screen's centre message (the loading screen, a clean clone):
// the sheet colour nearly opaque in a radius-14 rectangle with a faint white
// outline inside its edge. GUI thread only.
class SheetCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
