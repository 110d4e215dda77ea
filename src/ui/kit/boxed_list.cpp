/*
 * Draws a list as a rounded box that grows with its rows and leaves scrolling to the page around
 * it. Each change of content height fixes the widget's height anew, and each move of the selection
 * asks the enclosing scroll area to show the row. Painting goes in layers: the card's face and the
 * header's rule first, then the base list over them.
 */
#include "ui/kit/boxed_list.h"

#include "ui/kit/box_card.h"
#include "ui/kit/outline_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"

#include <QPainter>
#include <QScrollArea>

BoxedList::BoxedList(QWidget* header, QWidget* parent)
    : PaintedList(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setSelectionRing(true);
    // Its rows open something rather than stay selected: the keys stop on them all the same.
    setKeysOnPressableRows(true);
    // The header sits over the rule the list paints under it.
    if (header)
        setHeader(BoxCard::headerBand(header, 1));
    new OutlineOverlay(this, BoxCard::radius, Palette::rule);
    connect(this, &PaintedList::contentHeightChanged, this, &BoxedList::followContentHeight);
    connect(this, &PaintedList::selectionMoved, this, &BoxedList::revealRow);
    followContentHeight();
}

// Rounded up so a fractional height does not cut the last row: 120.4 becomes 121.
QSize BoxedList::sizeHint() const { return {2 * int(padX), int(std::ceil(contentHeight()))}; }

QSize BoxedList::minimumSizeHint() const { return sizeHint(); }

void BoxedList::followContentHeight()
{
    setFixedHeight(int(std::ceil(contentHeight())));
    updateGeometry();
}

void BoxedList::revealRow(qsizetype row)
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QRect rect = rowRect(row).toAlignedRect().translated(viewport()->pos());
        const QPoint centre = mapTo(area->widget(), rect.center());
        // The margin reaches from the row's centre past its edges, so the whole row comes into
        // view: a row 40 high gets 21 each way.
        area->ensureVisible(centre.x(), centre.y(), 0, rect.height() / 2 + 1);
        return;
    }
}

void BoxedList::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints on the same viewport.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        BoxCard::fill(painter, viewport()->rect());
        // The band is one point higher than its header area, and `bottom()` is its last pixel row:
        // a band 41 high at the top puts the rule at 40.
        if (QWidget* band = header(); band && !band->isHidden())
            painter.fillRect(QRectF(0, band->geometry().bottom(), viewport()->width(), 1), Palette::rule);
    }
    PaintedList::paintEvent(event);
}

void BoxedList::focusInEvent(QFocusEvent* event)
{
    // A list that already has a selected row keeps it when focus returns.
    PaintedList::focusInEvent(event);
    // The keys start on the first row.
    if (!selectedRow())
        moveSelection(1);
}

void BoxedList::paintRowFrame(QPainter& painter, const RowPaintContext& context, bool lit, bool last)
{
    const QRectF& rect = context.rect;
    if (lit && context.hovered)
        painter.fillRect(rect, Palette::white(0.035));
    if (!last)
        painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), Palette::rule);
}
