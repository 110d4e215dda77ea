/*
 * Sizes and paints a small keyboard cap from one fixed word, measuring and drawing it in the same
 * monospaced font.
 */
#include "ui/kit/escape_cap.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

namespace {

const QString word = QStringLiteral("esc");
constexpr double escapeCapFontSize = TypeScale::caption.size;

}

EscapeCap::EscapeCap(QWidget* parent)
    : QWidget(parent)
{
    // Clicks fall through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The font is made anew for each measure and paint, so a new text size needs only a fresh
    // layout and repaint.
    followTextSize(this);
}

QSize EscapeCap::sizeHint() const { return paddedTextSize(word, monoFont(escapeCapFontSize), 6, 20); }

void EscapeCap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), 5, Palette::white(0.04));
    painter.setFont(monoFont(escapeCapFontSize));
    painter.setPen(Palette::faint);
    painter.drawText(rect(), Qt::AlignCenter, word);
}
