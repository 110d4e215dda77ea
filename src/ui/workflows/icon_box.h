#pragma once

#include <QWidget>

class QHBoxLayout;

// A small rounded box that groups icon buttons in a row, on a faint wash; it
// keeps its ideal size and never stretches. GUI thread only.
class IconBox final : public QWidget {
    Q_OBJECT
public:
    explicit IconBox(QWidget* parent = nullptr);

    // Puts `content` at the end of the row; the box takes it over.
    void add(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
};
