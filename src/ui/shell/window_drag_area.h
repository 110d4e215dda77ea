#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <optional>

class Defaults;

// The strip that moves the window where the system title bar would: a drag
// hands the move to the window system (startSystemMove, on X11 and Wayland);
// where it refuses, the window follows the pointer by hand once it has moved
// more than 3 points. A double click runs the title-bar double-click action of
// the settings key "titleBarDoubleClick": "maximize" (the default, also for an
// unknown value) toggles maximised, "minimize", or "none"; a double click
// that turns into a drag, or whose window moved meanwhile, only drags. In
// full screen it does nothing. Draws nothing; the top bar lays it behind its
// controls, the root view along the top 42 points while the top bar is not
// shown. GUI thread only.
class WindowDragArea : public QWidget {
    Q_OBJECT
public:
    enum class DoubleClick { maximize, minimize, none };

    explicit WindowDragArea(QWidget* parent = nullptr);

    static DoubleClick doubleClickAction(const Defaults& defaults);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Press {
        QPointF mouse; // global
        QPoint origin; // the window's position then
    };
    void startMove(const QPointF& mouse);

    std::optional<Press> m_manual; // a move the window system refused
    bool m_following = false; // the manual move has begun
    std::optional<Press> m_doubleClick; // waits for the release
};
