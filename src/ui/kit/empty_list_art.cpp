/*
 * Paints placeholder rows of three bars each, sized from the widths table.
 */
#include "ui/kit/empty_list_art.h"

#include "ui/kit/kit_accessibility.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QPainter>

namespace {

constexpr double emptyListArtRowHeight = 30, rowGap = 1, padX = 8, barHeight = 8;

}

EmptyListArt::EmptyListArt(QWidget* parent)
    : QWidget(parent)
{
    installKitAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize EmptyListArt::sizeHint() const
{
    // Uses the widest middle bar, 190, which gives 16 + 40 + 190 + 64 = 310; the height is 8 * 31
    // - 1 = 247.
    return {int(2 * padX + 40 + widths[2] + 64), int(widths.size() * (emptyListArtRowHeight + rowGap) - rowGap)};
}

void EmptyListArt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor wash = Palette::white(0.07);
    const double inner = width() - 2 * padX;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const double top = double(i) * (emptyListArtRowHeight + rowGap);
        const double barTop = top + (emptyListArtRowHeight - barHeight) / 2;
        // Dividing by 9 keeps the last row visible: the opacity falls from 1 to 1 - 7/9, about
        // 0.22.
        painter.setOpacity(1 - double(i) / 9);
        Surfaces::fill(painter, QRectF(padX, barTop, 22, barHeight), 4, wash);
        // In a narrow widget the middle bar shrinks, down to nothing, before it can reach the
        // right one.
        const double middle = std::max(0.0, inner - 40 - 64);
        Surfaces::fill(painter, QRectF(padX + 40, barTop, std::min(widths[i], middle), barHeight), 4, wash);
        Surfaces::fill(painter, QRectF(padX + inner - 26, barTop, 26, barHeight), 4, wash);
    }
}
