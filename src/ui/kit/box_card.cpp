/*
 * Paints the card's translucent face and builds the band that seats a header, both from the shared
 * card measures.
 */
#include "ui/kit/box_card.h"

#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QPainter>
#include <QWidget>

void BoxCard::fill(QPainter& painter, const QRectF& rect)
{
    Surfaces::fill(painter, rect, radius, Palette::faded(Palette::sheet, 0.7));
}

QWidget* BoxCard::headerBand(QWidget* header, int below)
{
    auto* band = new QWidget;
    band->setFixedHeight(bandHeight + below);
    band->setFont(TypeScale::body.font());
    auto* row = new QHBoxLayout(band);
    // The bottom margin equals the added height, so the header stays centred in the upper 40
    // points whatever `below` is.
    row->setContentsMargins(int(padX), 0, int(padX), below);
    header->setParent(band);
    row->addWidget(header, 1, Qt::AlignVCenter);
    return band;
}
