#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

// A long painted view set into an outer scroll area at its full height (the
// timeline and the diff inside a page): it builds and paints only the part
// the outer area shows, and learns which part that is through this.
class VisiblePart {
public:
    virtual ~VisiblePart() = default;
    // The outer area shows the view from `top`, `height` high, in the view's
    // own coordinates; a height of 0 shows nothing of it.
    virtual void setVisiblePart(double top, double height) = 0;
};

// Tells `part`, the view `view`, which part of it `outer` shows, now and after
// every scroll, resize or move of the view, of anything between it and the
// outer area's viewport, or of that viewport: so the part never lags a change
// of the layout above the view. Shows nothing while the view is not inside
// the outer area. Owned by the view. GUI thread only.
class VisiblePartFollower : public QObject {
    Q_OBJECT
public:
    VisiblePartFollower(QAbstractScrollArea* outer, QWidget* view, VisiblePart& part);

    // Tells the part again.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractScrollArea> m_outer;
    QWidget* m_view;
    VisiblePart& m_part;
};
