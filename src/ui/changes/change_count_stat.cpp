/*
 * Lays out a word and two signed numbers on one line, measured with the font and gaps they are
 * painted with. The two counts are the whole state: the size hint and the painting both build
 * their texts from them afresh.
 */
#include "ui/changes/change_count_stat.h"

#include "ui/kit/palette.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

namespace {

struct Parts {
    QString word = QStringLiteral("changes");
    QString adds;
    QString dels;
};

// parts(12, 3) gives "changes", "+12" and "−3", the last with the true minus sign, not a hyphen;
// zero counts give "+0" and "−0".
Parts parts(qint64 adds, qint64 dels)
{
    return {QStringLiteral("changes"), u'+' + QString::number(adds), QChar(0x2212) + QString::number(dels)};
}

}

ChangeCountStat::ChangeCountStat(qint64 adds, qint64 dels, QWidget* parent)
    : QWidget(parent)
    , m_adds(adds)
    , m_dels(dels)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("changes +%1 −%2").arg(adds).arg(dels));
    // A new text size changes the hint too, so a repaint alone would leave the old width.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] {
        updateGeometry();
        update();
    });
}

void ChangeCountStat::setCounts(qint64 adds, qint64 dels)
{
    if (adds == m_adds && dels == m_dels)
        return;
    m_adds = adds;
    m_dels = dels;
    setAccessibleName(QStringLiteral("changes +%1 −%2").arg(adds).arg(dels));
    updateGeometry();
    update();
}

QSize ChangeCountStat::sizeHint() const
{
    const QFontMetricsF metrics(TypeScale::primary.font());
    const Parts p = parts(m_adds, m_dels);
    // The gaps of 8 and 6 must stay those paintEvent draws with, or the last number no longer
    // fits.
    const double width = metrics.horizontalAdvance(p.word) + 8 + metrics.horizontalAdvance(p.adds) + 6
        + metrics.horizontalAdvance(p.dels);
    return {int(std::ceil(width)), int(std::ceil(metrics.height()))};
}

void ChangeCountStat::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = TypeScale::primary.font();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const Parts p = parts(m_adds, m_dels);
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    double x = 0;
    const auto draw = [&](const QString& text, const QColor& colour, double after) {
        painter.setPen(colour);
        painter.drawText(QPointF(x, baseline), text);
        x += metrics.horizontalAdvance(text) + after;
    };
    draw(p.word, Palette::dim, 8);
    draw(p.adds, Palette::good, 6);
    draw(p.dels, Palette::danger, 0);
}
