#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

// The boxed cards and widget rows of the repository screens: a rounded,
// faintly filled box of full-width widgets separated by hairlines, with an
// optional header band. Rows that only show and react to a click belong in a
// BoxedList; these are for rows that hold controls of their own or unfold
// views below them, and for cards. GUI thread only.

// The box. Rows are added to content().
class RowBox : public QWidget {
    Q_OBJECT
public:
    // `header` (optional) goes in a 40-point band above a rule.
    explicit RowBox(QWidget* header = nullptr, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_content;
};

// A full-width row: its children left to right, 12 apart, at least `height`
// points high, a hairline under it unless it is the last. With an action the
// whole row is a button that lights up under the pointer, that Tab reaches
// with the kit's ring and that Return, Enter or Space presses.
class BoxRow : public QWidget {
    Q_OBJECT
public:
    BoxRow(bool last, double height, std::function<void()> action = {}, QWidget* parent = nullptr);

    QHBoxLayout* content() const { return m_content; }
    // A row that unfolds something below it stops being the box's last.
    void setLast(bool last);
    bool lit() const { return m_hover && m_action; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_last;
    std::function<void()> m_action;
    QHBoxLayout* m_content;
    bool m_hover = false;
    bool m_pressed = false;
};
