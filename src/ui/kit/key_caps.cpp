/*
 * Cuts a shortcut text into chords and caps, measures them and paints them from left to right.
 * chords() does the parsing, and measuring and painting share its result format, the same width
 * helpers and the same gaps, so the size hint matches what is drawn. The constructor keeps the
 * parsed chords for painting, while sizeHint() parses the text again through measure().
 */
#include "ui/kit/key_caps.h"

#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString dash = QStringLiteral("–");
constexpr double chordGap = 8;
constexpr double capGap = 3;
constexpr double capSide = 22;
constexpr double capInset = 5;

bool isModifier(QStringView name)
{
    static const QStringList names{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift"),
        QStringLiteral("Super"), QStringLiteral("Meta")};
    return names.contains(name);
}

QFont capFont() { return TypeScale::keyCap.font(); }
QFont dashFont() { return TypeScale::detail.font(); }

bool isDash(const QStringList& chord) { return chord.size() == 1 && chord.first() == dash; }

double capWidth(const QString& cap, const QFontMetricsF& metrics)
{
    // A cap is never narrower than it is high: a letter 9 wide gives max(22, 9 + 10) = 22, and a
    // word 27.3 wide gives 28 + 10 = 38.
    return std::max(capSide, std::ceil(metrics.horizontalAdvance(cap)) + 2 * capInset);
}

double chordWidth(const QStringList& chord, const QFontMetricsF& caps, const QFontMetricsF& dashes)
{
    if (isDash(chord))
        return std::ceil(dashes.horizontalAdvance(dash));
    // chords() puts at least one cap in each chord, so the number of gaps does not fall below
    // zero.
    double width = capGap * double(chord.size() - 1);
    for (const QString& cap : chord)
        width += capWidth(cap, caps);
    return width;
}

}

KeyCaps::KeyCaps(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_chords(chords(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followTextSize(this);
}

QList<QStringList> KeyCaps::chords(const QString& text)
{
    QList<QStringList> result;
    for (const QString& chord : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (chord == dash || chord == QStringLiteral("-")) {
            result.append({dash});
            continue;
        }
        QStringList caps;
        QStringView rest(chord);
        // "Ctrl++" is Ctrl and the plus key: a "+" ends a modifier only when a key follows it.
        for (qsizetype plus = rest.indexOf(QLatin1Char('+')); plus > 0 && plus < rest.size() - 1;
             plus = rest.indexOf(QLatin1Char('+'))) {
            // "Ctrl+Shift+N" loses Ctrl, then Shift, and leaves N. In "Ctrl++" the plus at 4 has a
            // character after it, so Ctrl is taken off; the remaining "+" has its plus at 0, which
            // ends the loop. A name that is no modifier stops the cutting, so "Foo+A" stays whole
            // in one cap.
            if (!isModifier(rest.left(plus)))
                break;
            caps.append(rest.left(plus).toString());
            rest = rest.mid(plus + 1);
        }
        caps.append(rest.size() == 1 ? rest.toString().toUpper() : rest.toString());
        result.append(caps);
    }
    return result;
}

QSize KeyCaps::measure(const QString& text)
{
    const QFontMetricsF caps(capFont());
    const QFontMetricsF dashes(dashFont());
    const QList<QStringList> cut = chords(text);
    // Gaps stand between chords only, and a text without chords gets width 0 instead of a negative
    // one.
    double width = chordGap * double(std::max<qsizetype>(0, cut.size() - 1));
    for (const QStringList& chord : cut)
        width += chordWidth(chord, caps, dashes);
    return {int(std::ceil(width)), int(std::max(capSide, std::ceil(caps.height())))};
}

QSize KeyCaps::sizeHint() const { return measure(m_text); }

void KeyCaps::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = capFont();
    const QFontMetricsF caps(font);
    const QFontMetricsF dashes(dashFont());
    // Caps keep their height of 22 at every text size and are centred when the widget is taller.
    const double top = (height() - capSide) / 2;
    double x = 0;
    for (const QStringList& chord : std::as_const(m_chords)) {
        if (isDash(chord)) {
            const double width = chordWidth(chord, caps, dashes);
            painter.setFont(dashFont());
            painter.setPen(Palette::faint);
            painter.drawText(QRectF(x, 0, width, height()), Qt::AlignCenter, dash);
            x += width + chordGap;
            continue;
        }
        painter.setFont(font);
        for (const QString& cap : chord) {
            const QRectF frame(x, top, capWidth(cap, caps), capSide);
            Surfaces::fill(painter, frame, 5, Palette::white(0.07));
            Surfaces::outline(painter, frame, 5, Palette::white(0.08));
            painter.setPen(Palette::bright);
            painter.drawText(frame, Qt::AlignCenter, cap);
            x = frame.right() + capGap;
        }
        // The last cap left x 3 past its right edge, so adding 8 - 3 = 5 makes the gap to the next
        // chord 8.
        x += chordGap - capGap;
    }
}
