#pragma once

#include <QAbstractButton>

#include <functional>

class QHBoxLayout;

// A button without chrome of its own: a row of the caller's labels whose whole
// rectangle takes the click. An optional painter draws its background from the
// hover state. The labels never take the mouse. GUI thread only.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    using Background = std::function<void(QPainter&, const QRectF&, bool hover)>;

    // `spacing` between the labels; `paddingX` on both sides; a fixed
    // `height` when above 0.
    explicit PlainButton(int spacing, int paddingX = 0, int height = 0, QWidget* parent = nullptr);

    // Adds a label (or any view) to the row; it stops taking the mouse.
    void add(QWidget* label, int stretch = 0);
    void addStretch(int minimum);
    QHBoxLayout* row() const { return m_row; }
    void setBackground(Background background);
    bool hovered() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void hoverChanged(bool hover);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void setHover(bool hover);

    QHBoxLayout* m_row;
    Background m_background;
    bool m_hover = false;
};
