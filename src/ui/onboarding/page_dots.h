#pragma once

#include <QWidget>

#include <functional>

// The welcome screen's page dots: one per page, 6 points apart. The current
// one is a 16-point capsule in the primary colour, the others 6-point dots
// of faint white; none is current while the current page lies past the last.
// A click within 4 points of a dot picks its page. GUI thread only.
class PageDots : public QWidget {
    Q_OBJECT
public:
    explicit PageDots(std::function<void(int)> pick, QWidget* parent = nullptr);

    void setPages(int count, int current);
    int count() const { return m_count; }
    int current() const { return m_current; }
    // The dot of page `index`, in the widget's coordinates.
    QRectF dotRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(int)> m_pick;
    int m_count = 0;
    int m_current = 0;
};
