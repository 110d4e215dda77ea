#pragma once

#include <QAbstractButton>

#include <functional>

class QHBoxLayout;

// A button without chrome of its own, in two forms: a row of the caller's
// labels, or only a picture. Either way the whole rectangle takes the click
// and an optional painter draws it from the hover state. The labels never
// take the mouse. Tab reaches it (a click does not take the focus), Space or
// Return presses it, and a ring shows only while the keyboard brought the
// focus. GUI thread only.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    using Background = std::function<void(QPainter&, const QRectF&, bool hover)>;
    using Look = std::function<void(QPainter&, const QRectF&)>;

    // A row of labels: `spacing` between them; `paddingX` on both sides; a
    // fixed `height` when above 0.
    explicit PlainButton(int spacing, int paddingX = 0, int height = 0, QWidget* parent = nullptr);
    // Only a picture: `look` paints the whole frame and `size` gives the
    // natural size (asked again at every layout, so a changing label can
    // grow); `action` runs on every click.
    PlainButton(std::function<QSize()> size, Look look, std::function<void()> action, QWidget* parent = nullptr);

    // Adds a label (or any view) to the row of the first form; it stops
    // taking the mouse.
    void add(QWidget* label, int stretch = 0);
    void addStretch(int minimum);
    QHBoxLayout* row() const { return m_row; }
    void setBackground(Background background);
    bool hovered() const { return m_hover; }
    // The selected trait a screen reader tells of: the current one of tabs.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void hoverChanged(bool hover);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void setHover(bool hover);

    QHBoxLayout* m_row = nullptr; // the first form's
    std::function<QSize()> m_size; // the second form's
    Background m_background;
    bool m_hover = false;
    bool m_selected = false;
    bool m_keyboardFocus = false;
};

// The natural size of a text in `font` with `sides` points left and right.
QSize paddedTextSize(const QString& text, const QFont& font, double sides, int height);

// A plain-style button of one text in the fixed-pitch font: no chrome, the
// pointing hand over it.
PlainButton* plainTextButton(const QString& text, const QColor& colour, double size, QWidget* parent = nullptr);
