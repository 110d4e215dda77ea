#pragma once

#include <QWidget>

#include <functional>

// A button that is only its picture: `look` paints the whole frame, the
// frame takes the click, and `size` gives the natural size (asked again at
// every layout, so a changing label can grow). GUI thread only.
class PaintedButton : public QWidget {
    Q_OBJECT
public:
    using Look = std::function<void(QPainter&, const QRectF&)>;

    PaintedButton(std::function<QSize()> size, Look look, std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_size(); }
    void click() { m_action(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<QSize()> m_size;
    Look m_look;
    std::function<void()> m_action;
};

// The natural size of a text in `font` with `sides` points left and right.
QSize paddedTextSize(const QString& text, const QFont& font, double sides, int height);
