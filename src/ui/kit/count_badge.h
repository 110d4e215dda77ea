#pragma once

#include <QWidget>

class QPainter;

// A light pill with a number: at least 18 × 17 points. GUI thread.
class CountBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(int count, QWidget* parent = nullptr);

    void setCount(int count);
    QSize sizeHint() const override;

    // The badge's size and painting, for painted rows.
    static QSizeF size(int count);
    static void paint(QPainter& painter, QPointF topLeft, int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
};
