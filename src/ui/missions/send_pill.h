#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// The small send button: the label and the key cap "⌘↩" side by side in
// monospaced medium type, 28 points high. Ready: near-black on a rounded
// fill of the given colour; otherwise grey on white at 7 %. It can be
// pressed either way: callers check readiness themselves. GUI thread only.
class SendPill : public QWidget {
    Q_OBJECT
public:
    SendPill(QString label, bool ready, QColor colour, std::function<void()> action, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setReady(bool ready);
    QString label() const { return m_label; }
    bool ready() const { return m_ready; }
    void click() { m_action(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_label;
    bool m_ready;
    QColor m_colour;
    std::function<void()> m_action;
};
