#include "ui/kit/boxed_list.h"

#include "ui/kit/outline_overlay.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr double boxRadius = 10;
constexpr int bandHeight = 40;

// The header over the rule that the list paints under it.
QWidget* headerBand(QWidget* header)
{
    auto* band = new QWidget;
    band->setFixedHeight(bandHeight + 1);
    band->setFont(TypeScale::body.font());
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(int(BoxedList::padX), 0, int(BoxedList::padX), 1);
    header->setParent(band);
    row->addWidget(header, 1, Qt::AlignVCenter);
    return band;
}

}

BoxedList::BoxedList(QWidget* header, QWidget* parent)
    : PaintedList(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setKeyboardSelection(false);
    if (header)
        setHeader(headerBand(header));
    new OutlineOverlay(this, boxRadius, Palette::rule);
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
        Surfaces::fill(painter, viewport()->rect(), boxRadius, Palette::faded(Palette::sheet, 0.7));
        if (QWidget* band = header(); band && !band->isHidden())
            painter.fillRect(QRectF(0, band->geometry().bottom(), viewport()->width(), 1), Palette::rule);
    }
    PaintedList::paintEvent(event);
}

void BoxedList::paintRowFrame(QPainter& painter, const RowPaintContext& context, bool lit, bool last)
{
    const QRectF& rect = context.rect;
    if (lit && context.hovered)
        painter.fillRect(rect, Palette::white(0.035));
    if (!last)
        painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), Palette::rule);
}
