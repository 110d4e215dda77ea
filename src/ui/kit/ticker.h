#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

class QWidget;

// Calls `tick` with the time now, at once and then every `periodMs`, while
// `view` is shown, on the model clock of the view's window (the system clock
// outside one). Owned by the view. GUI thread only.
class Ticker : public QObject {
    Q_OBJECT
public:
    Ticker(QWidget* view, qint64 periodMs, std::function<void(const QDateTime&)> tick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(quint64 chain);

    QWidget* m_view;
    qint64 m_periodMs;
    std::function<void(const QDateTime&)> m_tick;
    quint64 m_chain = 0; // bumps when the view shows or hides, so a stale chain stops
};
