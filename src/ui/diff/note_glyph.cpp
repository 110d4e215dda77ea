/*
 * Draws small symbols and a button that carries one. `strokes` gives an outline for the symbols
 * drawn here and an empty path for any other, which sends `NoteGlyph::paint` to the icon set.
 * `GlyphButton` picks a colour from its plate or pointer state, then paints through the same
 * function, so a symbol looks alike on a button and in plain painting.
 */
#include "ui/diff/note_glyph.h"

#include "ui/kit/icons.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The drawn shapes on a 24-unit grid with 2 units free on each side.
QPainterPath strokes(const QString& symbol)
{
    QPainterPath path;
    if (symbol == QLatin1String("chevron.up")) {
        path.moveTo(6, 15);
        path.lineTo(12, 9);
        path.lineTo(18, 15);
    } else if (symbol == QLatin1String("checkmark.circle")) {
        // The circle spans 2 to 22 on the grid. The `moveTo` after it starts a separate piece, so
        // no line joins the ring to the tick.
        path.addEllipse(QPointF(12, 12), 10, 10);
        path.moveTo(8, 12.5);
        path.lineTo(11, 15.5);
        path.lineTo(16.5, 9);
    } else if (symbol == QLatin1String("pencil")) {
        path.moveTo(17, 3);
        path.lineTo(21, 7);
        path.lineTo(8, 20);
        path.lineTo(3, 21);
        path.lineTo(4, 16);
        path.closeSubpath();
        path.moveTo(14, 6);
        path.lineTo(18, 10);
    } else if (symbol == QLatin1String("wand.and.stars")) {
        path.moveTo(3, 21);
        path.lineTo(15, 9);
        path.moveTo(13, 7);
        path.lineTo(17, 11);
        for (const QPointF star : {QPointF(18, 4), QPointF(8, 5), QPointF(19, 15)}) {
            path.moveTo(star.x() - 2, star.y());
            path.lineTo(star.x() + 2, star.y());
            path.moveTo(star.x(), star.y() - 2);
            path.lineTo(star.x(), star.y() + 2);
        }
    }
    return path;
}

}

void NoteGlyph::paint(
    QPainter& painter, const QRectF& box, const QString& symbol, double side, const QColor& colour, bool bold)
{
    const QPainterPath path = strokes(symbol);
    if (path.isEmpty()) {
        Icons::paint(painter, box, symbol, side, colour, bold ? QFont::Bold : QFont::Normal);
        return;
    }
    // The grid is fitted to 1.2 times `side` and centred in the box. For a side of 10 it covers 12
    // pixels at scale 0.5, so the pen of 2 grid units comes out 1 pixel wide, or 1.375 when bold.
    const double drawn = side * 1.2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - drawn / 2, box.center().y() - drawn / 2);
    painter.scale(drawn / 24, drawn / 24);
    QPen pen(colour, bold ? 2.75 : 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // A leftover brush would fill the open shapes, the chevron for one.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

GlyphButton::GlyphButton(Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard where it was, so the composer's range arrows do not interrupt
    // typing.
    setFocusPolicy(Qt::NoFocus);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        updateGeometry();
        update();
    });
}

double GlyphButton::side() const { return m_look.scaled ? scaleFontSize(m_look.side) : m_look.side; }

QSize GlyphButton::sizeHint() const
{
    if (m_look.plate)
        return {26, int(MiniButtonStyle{}.look({}).height)};
    // A side of 10 gives 12 + 4 = 16 pixels square.
    const int edge = int(std::ceil(side() * 1.2)) + 4;
    return {edge, edge};
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = m_look.colour;
    if (m_look.plate) {
        const ButtonLook look = MiniButtonStyle{}.look({m_hover, isDown(), isEnabled()});
        painter.setOpacity(look.opacity);
        Surfaces::fill(painter, rect(), look.radius, look.fill);
        // A plate brings its own label colour, so `m_look.colour` counts only without one. The
        // opacity set above applies to the symbol too.
        colour = look.label;
    } else if (m_hover) {
        colour = Palette::text;
    }
    NoteGlyph::paint(painter, rect(), m_look.symbol, side(), colour, m_look.bold);
}

void GlyphButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlyphButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
