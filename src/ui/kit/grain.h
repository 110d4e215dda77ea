#pragma once

#include <QImage>
#include <QRandomGenerator>

class QColor;
class QPainter;
class QRect;
class QRectF;
class QWidget;

// The still film grain laid over the dark surfaces: one noise tile made once
// per run and tiled, pixel for pixel, wherever a surface asks for it. The
// settings key "grainOn" (true when absent) switches it off; showcase mode
// never shows it. GUI thread, but for prepare().
namespace Grain {

// A new noise tile: 256 × 256 pixels shown as 128 × 128 points. Each pixel is
// a white speck (mean of three draws above zero) or a black one, its opacity
// |mean| × 154 truncated; the colour is premultiplied by it.
QImage makeImage(QRandomGenerator& random);

// Starts making the run's tile on a worker thread, so that the first frame
// finds it made. Any thread; later calls do nothing.
void prepare();

// The run's tile, from the system's random source; waits for prepare()'s.
const QImage& image();

// The opacity the grain is drawn at for a surface that asks for `strength`.
double opacity(double strength);

// Tiles the grain over `area` at opacity(strength), without smoothing.
void paint(QPainter& painter, const QRectF& area, double strength);

// Replaces `area` with `colour` under the grain at opacity(strength): the
// pixels of a fill in CompositionMode_Source and paint() over it, in one pass
// over them instead of two.
void fill(QPainter& painter, const QRectF& area, const QColor& colour, double strength);

// The floating panels' card over `rect`: the panel fill under grain inside a
// 10-point rounded shape, and a faint outline around it.
void paintPanel(QPainter& painter, const QRect& rect);

// Repaints `widget` whenever "grainOn" changes, so the setting shows at once.
void follow(QWidget* widget);

}
