#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

class QWidget;

// The frame timeline of a backdrop: calls `frame` with the time now at most
// 30 times a second, on the model clock of the view's window, while `moving`
// holds and the view can be seen. It stops, costing nothing, when `moving`
// turns false (checked at each frame), when the view is hidden or its window
// minimised, and when a frame finds the view covered or its window not
// exposed; a covered view restarts it from its next paint (painted() below).
// Owned by the view. GUI thread only.
class BackdropFrames : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 periodMs = 34; // just over 1/30 s

    BackdropFrames(QWidget* view, std::function<bool()> moving, std::function<void(const QDateTime&)> frame);

    // Starts the timeline when it should run and does not: after `moving`
    // may have turned true, and from the view's paint event.
    void resume();
    bool running() const { return m_running; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool seen() const;
    void step(quint64 chain);
    void stop();

    QWidget* m_view;
    std::function<bool()> m_moving;
    std::function<void(const QDateTime&)> m_frame;
    quint64 m_chain = 0; // bumps on every start and stop, so a stale chain ends
    bool m_running = false;
};
