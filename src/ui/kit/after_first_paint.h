#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs `then` `delayMs` after `window` is first painted, and goes. The
// window's children paint in the same frame, after it; a delay lets the
// first keys and clicks go before the work.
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
};
