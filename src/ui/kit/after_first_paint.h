#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs `then` `delayMs` after `window` is first painted, and goes. The
// window's children paint in the same frame, after it; a delay lets the
// first keys and clicks go before the work. A window the desktop does not
// show (minimised, on another workspace) paints no frame: `then` runs a
// second after the holder was made instead.
//
// GUI thread; owned by `window`.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget* window, int delayMs, std::function<void()> then);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_delayMs;
    std::function<void()> m_then;
    bool m_gone = false;
};
