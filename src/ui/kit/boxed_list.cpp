#include "ui/kit/boxed_list.h"

#include "ui/kit/box_card.h"
#include "ui/kit/outline_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"

#include <QPainter>

BoxedList::BoxedList(QWidget* header, QWidget* parent)
    : PaintedList(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setSelectionRing(true);
    // The header sits over the rule the list paints under it.
    if (header)
        setHeader(BoxCard::headerBand(header, 1));
    new OutlineOverlay(this, BoxCard::radius, Palette::rule);
    connect(this, &PaintedList::contentHeightChanged, this, &BoxedList::followContentHeight);
    followContentHeight();
}

QSize BoxedList::sizeHint() const { return {2 * int(padX), int(std::ceil(contentHeight()))}; }

QSize BoxedList::minimumSizeHint() const { return sizeHint(); }

void BoxedList::followContentHeight()
{
    setFixedHeight(int(std::ceil(contentHeight())));
    updateGeometry();
}

void BoxedList::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        BoxCard::fill(painter, viewport()->rect());
        if (QWidget* band = header(); band && !band->isHidden())
            painter.fillRect(QRectF(0, band->geometry().bottom(), viewport()->width(), 1), Palette::rule);
    }
    PaintedList::paintEvent(event);
}

void BoxedList::focusInEvent(QFocusEvent* event)
{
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
