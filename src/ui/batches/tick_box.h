#pragma once

#include <QWidget>

class QPainter;

// The small tick box in front of a batch's items and of the pull requests the
// new-batch form found: a green box with a tick when on, an outline when off,
// faded while it can't be used. It takes no clicks itself; its host does.
// GUI thread only.
class TickBox final : public QWidget {
    Q_OBJECT
public:
    static constexpr double side = 14;

    explicit TickBox(QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    bool isUsable() const { return m_usable; }
    void setUsable(bool usable);

    // Paints a box of `side` points at `topLeft`.
    static void paint(QPainter& painter, const QPointF& topLeft, bool on, bool usable);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
    bool m_usable = true;
};
