#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

// The frame of a main window that draws its own title bar: no system frame,
// a translucent background for the window's own backdrop, the minimum size
// of 1140 × 700 points, and resize edges 6 points wide along every side that
// hand the resize to the window system (startSystemResize). Moving the window
// is the drag strip's (WindowDragArea). GUI thread; installed on the window,
// which owns it.
class WindowFrame final : public QObject {
    Q_OBJECT
public:
    static constexpr QSize minimumSize{1140, 700};
    static constexpr int edgeWidth = 6;

    // Configures `window` and watches its presses and pointer moves.
    explicit WindowFrame(QWidget* window);

    // The window edges under `point` of a window of `size`; none inside.
    static Qt::Edges edgesAt(const QPoint& point, const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_edgeCursor = false;
};
