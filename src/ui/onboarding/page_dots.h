#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

// The welcome screen's page dots: one per page, 6 points apart. The current
// one is a 16-point capsule in the primary colour, the others 6-point dots
// of faint white; none is current while the current page lies past the last.
// A move from one page to the next slides the capsule's width and colour over
// from the old dot to the new one. A click within 4 points of a dot picks its
// page. GUI thread only.
class PageDots : public QWidget {
    Q_OBJECT
public:
    explicit PageDots(std::function<void(int)> pick, QWidget* parent = nullptr);

    void setPages(int count, int current);
    int count() const { return m_count; }
    int current() const { return m_current; }
    // The dot of page `index` as drawn now, in the widget's coordinates.
    QRectF dotRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // How far dot `index` has grown into the capsule: 0 a dot, 1 the capsule.
    double weight(int index) const;

    std::function<void(int)> m_pick;
    int m_count = 0;
    int m_current = 0;
    int m_previous = -1; // the page the capsule is leaving
    double m_progress = 1;
    QVariantAnimation* m_move;
};
