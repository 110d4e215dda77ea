/*
 * Builds a button from two callbacks, one that measures the chip and one that paints it, which
 * share the spacing constants below so that size and drawing agree. The chip stores no chosen
 * state of its own; it holds copies of the caller's functions.
 */
#include "ui/kit/choice_chip.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

namespace {

constexpr double fontSize = TypeScale::body.size;
constexpr double leading = 10;
constexpr double dot = 5;
constexpr double gap = 7;
constexpr double trailing = 12;

}

PlainButton* choiceChip(const QString& word, std::function<bool()> chosen, std::function<void()> choose)
{
    auto* chip = new PlainButton(
        [word] {
            const QSize text = paddedTextSize(word, monoFont(fontSize), 0, 28);
            // The dot's room is 10 + 5 + 7 = 22 points whether or not the dot shows, so choosing a
            // chip neither shifts the word nor changes the width; 12 more points follow the word.
            return QSize(int(leading + dot + gap + trailing) + text.width(), text.height());
        },
        [word, chosen](QPainter& painter, const QRectF& frame) {
            const bool on = chosen();
            painter.setRenderHint(QPainter::Antialiasing);
            Surfaces::fill(painter, frame, 6, Palette::white(on ? 0.07 : 0.025));
            if (on) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(Palette::text);
                painter.drawEllipse(QRectF(frame.left() + leading, frame.center().y() - dot / 2, dot, dot));
            }
            painter.setFont(monoFont(fontSize));
            painter.setPen(on ? Palette::text : Palette::faint);
            painter.drawText(frame.adjusted(leading + dot + gap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, word);
        },
        std::move(choose));
    chip->setAccessibleName(word);
    return chip;
}
