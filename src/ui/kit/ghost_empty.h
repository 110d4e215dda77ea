#pragma once

#include <QWidget>

#include <array>

// The empty state of a boxed list: a box of grey placeholder rows that fade
// out row by row, with a title and a message under it. GUI thread only.
class GhostEmpty : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<double, 4> barWidths{220, 170, 240, 190};

    GhostEmpty(const QString& title, const QString& message, int rows = 3, QWidget* parent = nullptr);

    // The opacity of placeholder row i: 1 − 0.22 × i, never below 0.
    static double rowOpacity(int row);
};

// The box of placeholder rows.
class GhostBox : public QWidget {
    Q_OBJECT
public:
    GhostBox(int rows, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_rows;
};
