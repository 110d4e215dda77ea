#pragma once

#include <QWidget>

class KitLabel;

// A caption above a value, 5 points apart, both on one line: the caption in
// capitals, tracked by 1, 10.5 points in dim grey (a blank one keeps its
// line); the content at least 18 points high, centred there. A plain text
// content is given 12-point monospaced type. GUI thread only.
class FactCell : public QWidget {
    Q_OBJECT
public:
    FactCell(const QString& label, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
};
