#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QRectF;

// The system-symbol names the views use, drawn with the bundled icon set
// (resources/icons/, each icon tinted when painted). GUI thread; each shape is
// rendered once for all its tints.
namespace Icons {

// The resource path of the symbol's picture; empty for a name without one.
QString resourceFor(const QString& symbol);

// The symbol rendered in `colour` into a square image of `side` points at the
// device pixel ratio `ratio`; heavier weights draw thicker strokes. A null
// image for an unknown symbol. Rendered images are kept for reuse.
QImage tinted(
    const QString& symbol, double side, const QColor& colour, double ratio, QFont::Weight weight = QFont::Normal);

// Renders the symbol's shape for paint() at `side` points on a worker thread,
// for the screen's pixel ratio, so that the first paint of a view just made
// finds it made. A view that paints the symbol calls it as it is made.
void prepare(const QString& symbol, double side, QFont::Weight weight = QFont::Normal);

// Paints the symbol as a glyph of a `side`-point font would be, centred in `box`.
void paint(QPainter& painter, const QRectF& box, const QString& symbol, double side, const QColor& colour,
    QFont::Weight weight = QFont::Normal);

}
