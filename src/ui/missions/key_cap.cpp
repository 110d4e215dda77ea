#include "ui/missions/key_cap.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"

#include <QPainter>

QWidget* keyCap(const QString& key, int width)
{
    auto* cap = new PlainButton(
        [key, width] { return width > 0 ? QSize(width, 20) : paddedTextSize(key, monoFont(11), 6, 20); },
        [key](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 5, Palette::white(0.04));
            painter.setFont(monoFont(11));
            painter.setPen(Palette::faint);
            painter.drawText(frame, Qt::AlignCenter, key);
        },
        [] {});
    cap->setCursor(Qt::ArrowCursor);
    return cap;
}
