/*
 * Draws generated contour lines bit by bit onto an image kept between frames, so a frame costs
 * only the newly revealed pieces. The first show records the start time; frames then advance
 * m_elapsed and extend each line on the canvas, and painting copies the canvas to the view.
 * m_traces and m_canvas belong together: each trace remembers how much of it the canvas holds, so
 * layOut() remakes both. Dropping the canvas is the way to ask for that, and the next paint does
 * it.
 */
#include "ui/kit/topo_map.h"

#include "model/model_clock.h"
#include "platform/reduce_motion.h"
#include "ui/kit/backdrop_frames.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"

#include <QHideEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double lineDelay = 0.03;
constexpr double lineSeconds = 2.6;
constexpr double taskSlack = 0.1;
const QColor indexColour = Palette::rgb(74, 74, 78);
const QColor lineColour = Palette::rgb(51, 51, 55);
constexpr double indexWidth = 1.8;
constexpr double lineWidth = 1.0;

// A cubic ease in and out whose halves meet at 0.5: 0.25 gives 0.0625 and 0.75 gives 0.9375.
double eased(double p) { return p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2; }

// A line's path in the view: quadratic curves through the midpoints of its
// points, with the points as controls, ending straight on the last point.
QPolygonF flattened(const QList<QPointF>& points, const QSizeF& size)
{
    // Fewer than two points make no line; the empty polygon gives a trace of length 0, which
    // drawUpTo() skips.
    if (points.size() < 2)
        return {};
    const auto scaled = [&size](const QPointF& p) { return QPointF(p.x() * size.width(), p.y() * size.height()); };
    QPainterPath path(scaled(points.first()));
    for (qsizetype i = 1; i + 1 < points.size(); ++i) {
        const QPointF control = scaled(points[i]);
        path.quadTo(control, (control + scaled(points[i + 1])) / 2);
    }
    path.lineTo(scaled(points.last()));
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    return polygons.isEmpty() ? QPolygonF() : polygons.first();
}

QPen linePen(bool index)
{
    QPen pen(index ? indexColour : lineColour, index ? indexWidth : lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

}

// One line flattened in the view's points, with the length run up to each
// point, and how much of it the canvas holds.
struct TopoMap::Trace {
    QPolygonF points;
    std::vector<double> run;
    bool index = false;
    double drawn = 0;

    double length() const { return run.empty() ? 0 : run.back(); }

    // `segment` is the index of the segment's first point, so it must be at most the point count
    // less 2. Repeated points make a segment of length 0, where the division is avoided.
    QPointF at(double distance, std::size_t segment) const
    {
        const double span = run[segment + 1] - run[segment];
        const double f = span > 0 ? (distance - run[segment]) / span : 0;
        return points[qsizetype(segment)] + (points[qsizetype(segment) + 1] - points[qsizetype(segment)]) * f;
    }

    // The stretch from fraction `from` to fraction `to` of the length.
    QPolygonF piece(double from, double to) const
    {
        const double a = from * length();
        const double b = to * length();
        const auto after = [this](double distance) {
            const auto found = std::upper_bound(run.begin(), run.end(), distance);
            // The last point at or before the distance starts its segment. With runs 0, 3, 7 a
            // distance of 3 gives segment 1; a distance of 7 would give 2, which the clamp brings
            // back to 1, the last segment.
            return std::size_t(std::clamp<std::ptrdiff_t>(found - run.begin() - 1, 0, std::ptrdiff_t(run.size()) - 2));
        };
        const std::size_t first = after(a);
        const std::size_t last = after(b);
        QPolygonF part;
        part.reserve(qsizetype(last - first) + 2);
        part.append(at(a, first));
        for (std::size_t i = first + 1; i <= last; ++i)
            part.append(points[qsizetype(i)]);
        part.append(at(b, last));
        return part;
    }
};

TopoMap::TopoMap(QWidget* parent)
    : TopoMap(TopoGen::randomSeed(), parent)
{
}

TopoMap::TopoMap(quint64 seed, QWidget* parent)
    : QWidget(parent)
    , m_seed(seed)
{
    installKitAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames = new BackdropFrames(
        this, [this] { return m_drawnAt && !m_done && !still(); }, [this](const QDateTime& now) { frame(now); });
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this](bool on) {
        // A complete map stays complete: with motion back it is not drawn again.
        if (on && m_drawnAt)
            setDone();
        update();
    });
}

TopoMap::~TopoMap() = default;

const TopoGen::Map& TopoMap::map() const
{
    if (!m_map)
        m_map = TopoGen::generate(m_seed);
    return *m_map;
}

bool TopoMap::still() const { return ReduceMotion::shared().on(); }

bool TopoMap::animating() const { return m_frames->running(); }

double TopoMap::drawnFraction(double t, int i)
{
    const double p = (t - lineDelay * i) / lineSeconds;
    if (!(p < 1))
        return 1;
    if (p < 0)
        return 0;
    return eased(p);
}

double TopoMap::drawingSeconds(int lineCount) { return lineCount > 0 ? (lineCount - 1) * lineDelay + lineSeconds : 0; }

double TopoMap::elapsed() const
{
    // Infinity stands for "everything complete", also for a view painted without having been
    // shown.
    if (still() || m_done || !m_drawnAt)
        return std::numeric_limits<double>::infinity();
    return m_elapsed;
}

void TopoMap::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing starts the drawing. A spontaneous event comes from the window system,
    // such as when a minimised window returns.
    if (m_drawnAt || event->spontaneous())
        return;
    m_drawnAt = OverlayLayer::clockFor(this).now();
    if (still()) {
        setDone();
        return;
    }
    // Ends the drawing even if no frame arrives to do it. It allows one line delay more than the
    // drawing needs, plus the slack: about 4.2 s for 50 lines against 4.07 s, so running frames
    // get there first.
    const auto sleepMs = qint64(std::ceil((map().lines.size() * lineDelay + lineSeconds + taskSlack) * 1000));
    OverlayLayer::clockFor(this).callAfter(sleepMs, this, [this] { setDone(); });
}

void TopoMap::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Leaving the screen ends the drawing; a minimised window only pauses it.
    if (m_drawnAt && !event->spontaneous())
        setDone();
}

void TopoMap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A null canvas never matches the size of a view that has one, so the next paint lays the
    // lines out for the new size.
    m_canvas = QImage();
}

void TopoMap::setDone()
{
    if (m_done)
        return;
    m_done = true;
    // Drawn afresh, whole: the pieces laid down frame by frame overlap at their ends.
    m_canvas = QImage();
    update();
}

void TopoMap::frame(const QDateTime& now)
{
    // m_drawnAt is read unchecked: frames are wanted only once it is set, as the condition given
    // to BackdropFrames says.
    m_elapsed = double(m_drawnAt->msecsTo(now)) / 1000;
    if (m_elapsed >= drawingSeconds(int(map().lines.size()))) {
        setDone();
        return;
    }
    // Without a canvas the traces may still be those of the old size, so painting has to lay out
    // first.
    if (m_canvas.isNull()) {
        update();
        return;
    }
    // Drawing goes to the image, which is allowed outside a paint event; the view then repaints
    // only the part that changed.
    const QRectF dirty = drawUpTo(elapsed());
    if (!dirty.isEmpty())
        update(dirty.toAlignedRect());
}

void TopoMap::layOut(const QSize& pixels, double ratio)
{
    // New traces start with nothing drawn, to match the transparent canvas made below.
    m_traces.clear();
    m_traces.reserve(map().lines.size());
    for (const TopoGen::Line& line : map().lines) {
        Trace trace;
        trace.points = flattened(line.points, size());
        trace.index = line.index;
        trace.run.reserve(std::size_t(trace.points.size()));
        double run = 0;
        for (qsizetype i = 0; i < trace.points.size(); ++i) {
            if (i > 0)
                run += std::hypot(
                    trace.points[i].x() - trace.points[i - 1].x(), trace.points[i].y() - trace.points[i - 1].y());
            trace.run.push_back(run);
        }
        m_traces.push_back(std::move(trace));
    }
    m_canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting on the canvas uses the view's coordinates, in which the traces
    // are kept.
    m_canvas.setDevicePixelRatio(ratio);
    m_canvas.fill(Qt::transparent);
}

// Brings the canvas up to time `t` and returns the area touched, empty when nothing was added.
// Needs the canvas and traces from layOut().
QRectF TopoMap::drawUpTo(double t)
{
    QPainter painter(&m_canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF dirty;
    for (std::size_t i = 0; i < m_traces.size(); ++i) {
        const double fraction = drawnFraction(t, int(i));
        // Later lines start later: none after this one has begun.
        if (fraction <= 0)
            break;
        Trace& trace = m_traces[i];
        // The canvas already holds this much, so a repaint between frames adds nothing.
        if (fraction <= trace.drawn)
            continue;
        if (trace.length() > 0) {
            const QPolygonF part = trace.piece(trace.drawn, fraction);
            const QPen pen = linePen(trace.index);
            painter.setPen(pen);
            painter.drawPolyline(part);
            // Half the pen's width would cover the stroke itself; the full width and 1 more leave
            // room for the soft antialiased edge.
            const double reach = pen.widthF() + 1;
            dirty |= part.boundingRect().adjusted(-reach, -reach, reach, reach);
        }
        trace.drawn = fraction;
    }
    return dirty;
}

void TopoMap::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The view may be rendered into a picture whose pixel ratio differs from the screen's, so the
    // ratio comes from the device actually painted on.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const double ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_canvas.size() != pixels || m_canvas.devicePixelRatioF() != ratio)
        layOut(pixels, ratio);
    // After a new layout this draws every line again up to the last frame's time; otherwise it
    // adds only what is missing.
    drawUpTo(elapsed());
    // The source rectangle is in canvas pixels: at ratio 2, a 20 by 8 area at (10, 5) is read from
    // 40 by 16 pixels at (20, 10).
    painter.drawImage(event->rect(), m_canvas,
        QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
    m_frames->resume();
}
