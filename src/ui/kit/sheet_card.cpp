/*
 * Paints the card's fill first and its outline over it, with one shared radius so that the corners
 * of both match.
 */
#include "ui/kit/sheet_card.h"

#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QPainter>

namespace {
constexpr double sheetCardRadius = 14;
}

void SheetCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), sheetCardRadius, Palette::faded(Palette::sheet, 0.94));
    Surfaces::outline(painter, rect(), sheetCardRadius, Palette::white(0.08));
}
