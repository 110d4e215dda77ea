#pragma once

#include "onboarding/topo_gen.h"

#include <QDateTime>
#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class BackdropFrames;

// The contour backdrop: a fresh random contour map per view whose lines draw
// themselves one after another (line i from 0.03·i s, each over 2.6 s, eased)
// once the view is first shown, and then stand still; hiding the view ends
// the drawing. With reduced motion (ReduceMotion) every line shows complete
// at once, and stays so when motion is allowed again. It fills its parent's
// space as laid out, stretches the map to its shape, takes no clicks and
// repaints at most 30 times a second, only while drawing and seen.
// GUI thread only.
class TopoMap : public QWidget {
    Q_OBJECT
public:
    // A map from a new secure random seed.
    explicit TopoMap(QWidget* parent = nullptr);
    // The map of `seed`, for pictures that must repeat.
    explicit TopoMap(quint64 seed, QWidget* parent = nullptr);
    ~TopoMap() override;

    const TopoGen::Map& map() const;
    bool still() const;
    // The drawing has run its course.
    bool done() const { return m_done; }
    bool animating() const;

    // How much of line `i` shows `t` seconds after the drawing began, 0…1, eased.
    static double drawnFraction(double t, int i);
    // How long the drawing of `lineCount` lines runs, in seconds.
    static double drawingSeconds(int lineCount);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Trace;

    void frame(const QDateTime& now);
    void setDone();
    double elapsed() const;
    void layOut(const QSize& pixels, double ratio);
    QRectF drawUpTo(double t);

    quint64 m_seed;
    // Made at the first use: a view never shown costs no map.
    mutable std::optional<TopoGen::Map> m_map;
    // When the drawing began: the view's first showing.
    std::optional<QDateTime> m_drawnAt;
    double m_elapsed = 0; // seconds since m_drawnAt at the last frame
    bool m_done = false;
    BackdropFrames* m_frames;
    // The lines as flattened in the view's pixels, and what of them the
    // canvas already holds; remade when the size changes.
    std::vector<Trace> m_traces;
    QImage m_canvas;
};
