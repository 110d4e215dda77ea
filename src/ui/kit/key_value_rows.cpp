/*
 * Sizes and paints name and value pairs as rows of a boxed list. height() and paint() wrap the
 * name in the same font and column width, so a row is high enough for the name drawn in it. Row
 * numbers index the pairs directly and must lie below count().
 */
#include "ui/kit/key_value_rows.h"

#include "ui/kit/boxed_list.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double keyValueRowHeight = 36;
constexpr double keyColumn = 96;
constexpr double columnGap = 12;
constexpr double textSize = TypeScale::primary.size;
constexpr double keyPadY = 6;

QRectF keyBounds(const QString& key)
{
    // The height of 1e6 leaves room for any number of wrapped lines, so the bounds give the name's
    // full height.
    return QFontMetricsF(monoFont(textSize))
        .boundingRect(QRectF(0, 0, keyColumn, 1e6), Qt::AlignLeft | Qt::TextWordWrap, key);
}

}

KeyValueRows::KeyValueRows(QList<Pair> pairs)
    : m_pairs(std::move(pairs))
{
}

// The width is unused because the name column is fixed and the value stays on one line. A name 51
// high gives 51 + 12 = 63, and one 17 high gives max(36, 29) = 36.
double KeyValueRows::height(qsizetype row, double) const
{
    // A key that wraps makes its row higher.
    return std::max(keyValueRowHeight, std::ceil(keyBounds(m_pairs[row].key).height()) + 2 * keyPadY);
}

void KeyValueRows::paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const
{
    BoxedList::paintRowFrame(painter, context, false, row == m_pairs.size() - 1);
    const Pair& pair = m_pairs[row];
    const QRectF inner = context.rect.adjusted(BoxedList::padX, 0, -BoxedList::padX, 0);
    const QFont font = monoFont(textSize);
    painter.setFont(font);
    painter.setPen(Palette::faint);
    painter.drawText(QRectF(inner.left(), inner.top(), keyColumn, inner.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, pair.key);
    // In a very narrow row this width turns negative, hence the floor of 0 when the value is
    // elided.
    const QRectF value = inner.adjusted(keyColumn + columnGap, 0, 0, 0);
    painter.setPen(Palette::soft);
    painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(pair.value, Qt::ElideRight, std::max(0.0, value.width())));
}

RowAccess KeyValueRows::access(qsizetype row, const QDateTime&) const
{
    return {m_pairs[row].key + QStringLiteral(": ") + m_pairs[row].value};
}
