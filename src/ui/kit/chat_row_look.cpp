/*
 * Lays out and paints the fixed parts of a chat row: the name at the left, an optional mark after
 * it and the `when` text flush right. The width helpers split the row into a name column, a
 * content span and a trailing span, and the content span is what lies between `contentLeft` and
 * `contentRight`. Painting uses the same fonts and widths as the measuring, so the two must change
 * together.
 */
#include "ui/kit/chat_row_look.h"

#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>

// Adds up the login's code points and takes the remainder by five, so a login keeps its colour
// between runs. For "abc" the sum is 294, the remainder 4 and the colour the last one; an empty
// login gets the first.
QColor loginColour(const QString& login)
{
    static const std::array<QColor, 5> colours{Palette::rgb(0x7F, 0xD4, 0xDB), Palette::rgb(0x8F, 0xC1, 0xF0),
        Palette::rgb(0x8F, 0xE0, 0xAE), Palette::rgb(0xC9, 0xA8, 0xF0), Palette::rgb(0xD8, 0xD4, 0x7A)};
    quint64 sum = 0;
    for (const char32_t scalar : login.toUcs4())
        sum += scalar;
    return colours[sum % colours.size()];
}

QFont chatNameFont() { return TypeScale::primary.font(); }

QFont chatWhenFont() { return TypeScale::secondary.font(); }

QFont chatMarkFont() { return TypeScale::symbol.font(); }

namespace {

const QString markGlyph = QStringLiteral("✦");

}

std::optional<QString> ChatRowLook::aiBy() const
{
    // The flag is tested first, so a row with `ai` set is described by its name whatever its
    // login.
    if (ai)
        return name + QStringLiteral(", on this computer");
    // The hosted reviewer's accounts, as the diff's notes name them.
    if (login == QLatin1String("copilot-pull-request-reviewer[bot]")
        || login == QLatin1String("copilot-pull-request-reviewer") || login == QLatin1String("Copilot"))
        return QStringLiteral("Copilot");
    return std::nullopt;
}

std::optional<QRectF> ChatRowLook::aiMarkRect(const QRectF& row, double firstBaseline) const
{
    if (!aiBy())
        return std::nullopt;
    const QFontMetricsF names(chatNameFont());
    // Measures the name as elided, so the mark follows the text that is really painted.
    const double nameRoom = names.horizontalAdvance(names.elidedText(name, Qt::ElideMiddle, nameWidth()));
    const QFontMetricsF marks(chatMarkFont());
    const double width = marks.horizontalAdvance(markGlyph);
    // The mark keeps inside the name column, before its gap.
    const double left = std::min(row.left() + nameRoom + markGap, row.left() + nameWidth() + nameGap - width);
    return QRectF(left, firstBaseline - marks.ascent(), width, marks.height());
}

QColor ChatRowLook::nameColour() const
{
    // An explicit tint wins over the row being one's own, which wins over quiet; the login's
    // colour comes last.
    if (tint)
        return *tint;
    if (mine)
        return Palette::text;
    return quiet ? Palette::faint : loginColour(login);
}

// Scales the column with the text: if 13 points become 15.6, a column of 100 becomes 120.
double ChatRowLook::nameWidth() const { return column * scaleFontSize(13) / 13; }

double ChatRowLook::contentLeft() const { return nameWidth() + nameGap; }

double ChatRowLook::trailingLeft(double width) const
{
    // The gap counts only when there is trailing room. With a width of 600, a `when` text of 40,
    // trailing 20 and a gap of 6, the result is 534; without trailing it is 560.
    return width - QFontMetricsF(chatWhenFont()).horizontalAdvance(when) - (trailing > 0 ? trailingGap + trailing : 0);
}

double ChatRowLook::contentRight(double width) const { return trailingLeft(width) - whenGap; }

void ChatRowLook::paint(QPainter& painter, const QRectF& row, double firstBaseline) const
{
    const QFont nameFont = chatNameFont();
    painter.setFont(nameFont);
    painter.setPen(nameColour());
    // The elision must match the one in `aiMarkRect`, or the mark would drift from the name's end.
    painter.drawText(
        QPointF(row.left(), firstBaseline), QFontMetricsF(nameFont).elidedText(name, Qt::ElideMiddle, nameWidth()));
    if (const std::optional<QRectF> mark = aiMarkRect(row, firstBaseline)) {
        painter.setFont(chatMarkFont());
        painter.setPen(Palette::dim);
        painter.drawText(QPointF(mark->left(), firstBaseline), markGlyph);
    }
    const QFont whenFont = chatWhenFont();
    const QFontMetricsF metrics(whenFont);
    painter.setFont(whenFont);
    painter.setPen(Palette::faint);
    // The text is placed by its own width, so its right end meets the row's edge whatever its
    // length.
    painter.drawText(QPointF(row.right() - metrics.horizontalAdvance(when), firstBaseline), when);
}
