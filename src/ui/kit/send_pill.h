#pragma once

#include <QAbstractButton>
#include <QColor>

// The small send button: the label and the key "Ctrl↵" side by side in
// medium fixed-pitch type, 28 points high; near-black on a capsule of its
// colour when ready, grey on a faint wash otherwise. It stays pressable
// either way: callers check readiness themselves. GUI thread only.
class SendPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit SendPill(QWidget* parent = nullptr);

    void setLook(const QString& label, const QColor& colour, bool ready);
    bool ready() const { return m_ready; }
    QColor colour() const { return m_colour; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    bool m_ready = false;
};
