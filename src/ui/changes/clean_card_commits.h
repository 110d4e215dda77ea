#pragma once

#include <QWidget>

class CleanCardState;
class TipRegion;

// The newest commits of a clean clone, painted: short id, subject and age per
// 30-point row, on the grained grey; rows only on this computer show their id
// in amber and "not pushed" instead of the age. A click on a pushed row opens
// the commit in the Code section. GUI thread; the state outlives it.
class CleanCardCommits final : public QWidget {
    Q_OBJECT
public:
    explicit CleanCardCommits(CleanCardState& state, QWidget* parent = nullptr);

    // Where row `row` lies, in the list's coordinates.
    QRect rowRect(int row) const;
    // The row under `point`, or -1.
    int rowAt(const QPoint& point) const;
    // The hover tip of row `row`.
    QString tipOf(int row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(int row);

    CleanCardState& m_state;
    TipRegion* m_tips;
    int m_hovered = -1;
};
