/*
 * Assembles a PlainButton from callables that measure it, paint it and carry out its action, all
 * built around the same word.
 */
#include "ui/kit/wash_button.h"

#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

PlainButton* washButton(const QString& word, const QColor& colour, std::function<void()> action)
{
    // The font is fetched inside the callables and not captured, so each measure and paint uses
    // the current text-size level.
    auto* button = new PlainButton([word] { return paddedTextSize(word, TypeScale::body.font(), 12, 28); },
        [word, colour](QPainter& painter, const QRectF& frame) {
            painter.setRenderHint(QPainter::Antialiasing);
            Surfaces::fill(painter, frame, 6, Palette::white(0.035));
            painter.setFont(TypeScale::body.font());
            painter.setPen(colour);
            painter.drawText(frame, Qt::AlignCenter, word);
        },
        std::move(action));
    // The callables only measure and draw the word, so assistive technology gets it from here.
    button->setAccessibleName(word);
    return button;
}
