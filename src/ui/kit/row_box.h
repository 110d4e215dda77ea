#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

// The boxed lists of the repository screens: a rounded, faintly filled box of
// full-width rows separated by hairlines, with an optional header band and
// optional group labels between rows. GUI thread only.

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
// whole row is a button that lights up under the pointer.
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

private:
    bool m_last;
    std::function<void()> m_action;
    QHBoxLayout* m_content;
    bool m_hover = false;
    bool m_pressed = false;
};

// The name of a group of rows, upper-case on a faint band.
class BoxGroupLabel : public QWidget {
    Q_OBJECT
public:
    explicit BoxGroupLabel(QString text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// A row of a name in a 96-point column and its value, cut to one line.
class KeyValueRow : public BoxRow {
    Q_OBJECT
public:
    KeyValueRow(const QString& key, const QString& value, bool last, QWidget* parent = nullptr);
};
