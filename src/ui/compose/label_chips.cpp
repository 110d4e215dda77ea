#include "ui/compose/label_chips.h"

#include "compose/label_color.h"
#include "ui/compose/wrap_layout.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double chipHeight = 24;
constexpr double sides = 9;
constexpr double dot = 6;
constexpr double gap = 6;

}

LabelChips::LabelChips(
    std::function<bool(const QString&)> picked, std::function<void(const QString&)> toggle, QWidget* parent)
    : QWidget(parent)
    , m_picked(std::move(picked))
    , m_toggle(std::move(toggle))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    followTextSize(this);
}

void LabelChips::setLabels(const QList<GHLabelInfo>& labels)
{
    m_labels = labels;
    updateGeometry();
    update();
}

QList<QRectF> LabelChips::framesAt(double width) const
{
    const QFontMetricsF metrics(monoFont(12));
    QList<QSizeF> sizes;
    for (const GHLabelInfo& label : m_labels)
        sizes.append({sides + dot + gap + metrics.horizontalAdvance(label.name) + sides, chipHeight});
    return wrapPlacements(sizes, width, 6, 6);
}

QList<QRectF> LabelChips::chipFrames() const { return framesAt(width()); }

int LabelChips::heightForWidth(int width) const
{
    const QList<QRectF> frames = framesAt(width);
    return frames.isEmpty() ? 0 : int(std::ceil(frames.last().bottom()));
}

QSize LabelChips::sizeHint() const { return {400, heightForWidth(std::max(width(), 400))}; }

void LabelChips::resizeEvent(QResizeEvent*) { updateGeometry(); }

void LabelChips::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRectF> frames = chipFrames();
    painter.setFont(monoFont(12));
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        const GHLabelInfo& label = m_labels[i];
        const bool picked = m_picked(label.name);
        const QRectF frame = frames[i].adjusted(0.5, 0.5, -0.5, -0.5);
        Surfaces::fill(painter, frame, 5, Palette::white(picked ? 0.09 : 0.03));
        if (picked)
            Surfaces::outline(painter, frame, 5, Palette::white(0.2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(labelColor(label.color));
        painter.drawEllipse(QRectF(frames[i].left() + sides, frames[i].center().y() - dot / 2, dot, dot));
        painter.setPen(picked ? Palette::text : Palette::dim);
        painter.drawText(frames[i].adjusted(sides + dot + gap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, label.name);
    }
}

void LabelChips::mouseReleaseEvent(QMouseEvent* event)
{
    const QList<QRectF> frames = chipFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (frames[i].contains(event->position())) {
            m_toggle(m_labels[i].name);
            return;
        }
    }
}
