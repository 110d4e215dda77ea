#pragma once

#include <QDateTime>
#include <QRegion>
#include <QWidget>

class BackdropFrames;

// The particles backdrop: 80 faint white dots drifting, wobbling and
// twinkling across the view, wrapping round beyond its edges. The picture is
// a function of the clock and the size alone (Particles::dots); with reduced
// motion (ReduceMotion) it stands at the moment 40 s. It takes no clicks and
// repaints at most 30 times a second, only while moving and seen.
// GUI thread only.
class ParticlesBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit ParticlesBackdrop(QWidget* parent = nullptr);

    bool still() const;
    bool animating() const;
    // The moment the picture shows, in seconds (Particles::timeAt).
    double shownTime() const { return m_time; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void frame(const QDateTime& now);
    // Where the dots now shown lie, each grown by a point.
    QRegion dotsRegion() const;

    BackdropFrames* m_frames;
    double m_time = -1;
};
