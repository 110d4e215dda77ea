#include "ui/kit/sheet_card.h"

#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QPainter>

namespace {
constexpr double radius = 14;
}

void SheetCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), radius, Palette::faded(Palette::sheet, 0.94));
    Surfaces::outline(painter, rect(), radius, Palette::white(0.08));
}
