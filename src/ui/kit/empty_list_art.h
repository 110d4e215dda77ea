#pragma once

#include <QWidget>

#include <array>

// The placeholder of an empty list: eight faint rows of bars that fade out
// from the first to the last. GUI thread only.
class EmptyListArt : public QWidget {
    Q_OBJECT
public:
    static constexpr std::array<double, 8> widths{160, 120, 190, 140, 100, 170, 130, 150};

    explicit EmptyListArt(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
