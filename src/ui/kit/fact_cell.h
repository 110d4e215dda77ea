#pragma once

#include <QWidget>

class KitLabel;

// A caption above a value, 5 points apart, both on one line: the caption in
// capitals, tracked by 1, 10.5 points in dim grey (a blank one keeps its
// line, so cells side by side stay level); the content at least 18 points
// high and centred there, given 12-point monospaced type as its font (views
// with a font of their own keep it). GUI thread only.
class FactCell : public QWidget {
    Q_OBJECT
public:
    FactCell(const QString& label, QWidget* content, QWidget* parent = nullptr);

    KitLabel* caption() const { return m_caption; }
    QWidget* content() const { return m_content; }

private:
    KitLabel* m_caption;
    QWidget* m_content;
};
