#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// The invisible strip over the missions panel's leading edge by which the
// person drags the panel wider (to the left) or narrower; the width goes
// into the setting `missionPanelWidth` at every move, and a double click
// resets it to 360. The strip follows the panel's geometry and reaches 10
// points into the gap before it. GUI thread.
class PanelResizeHandle final : public QWidget {
    Q_OBJECT
public:
    // `limit` gives the widest panel the window allows at the time of a move.
    PanelResizeHandle(QWidget* panel, std::function<double()> limit, QWidget* parent);

    // The width a drag `translation` points to the right makes of a panel
    // that was `from` wide when the drag began: at least 300, at most
    // `limit`, rounded to whole points with halves away from zero.
    static int draggedWidth(double from, double translation, double limit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void follow();

    QPointer<QWidget> m_panel;
    std::function<double()> m_limit;
    std::optional<double> m_pressX; // where the button went down, in global points
    std::optional<double> m_dragFrom; // the panel's width when the running drag began
};
