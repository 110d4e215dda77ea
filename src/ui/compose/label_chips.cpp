/*
 * Builds one button per label and places the buttons in wrapped lines. m_labels and m_chips run in
 * parallel, so the same index means the same label in both. The picked set lives outside: chips
 * ask `picked` whenever they paint, and a click just calls `toggle`, so the owner calls
 * refreshLooks after changing the set. One width calculation, framesAt, serves both the placing
 * and the height reported to the layout.
 */
#include "ui/compose/label_chips.h"

#include "compose/label_color.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wrap_layout.h"

#include <QFontMetricsF>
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
    followTextSize(this);
}

void LabelChips::setLabels(const QList<GHLabelInfo>& labels)
{
    // The same labels keep their chips, but the picked set may have changed meanwhile, so the
    // looks are refreshed.
    if (labels == m_labels) {
        refreshLooks();
        return;
    }
    m_labels = labels;
    // A click on a chip may be what changed the list: the old chips go once
    // it is handled.
    for (PlainButton* chip : std::as_const(m_chips)) {
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (const GHLabelInfo& label : labels) {
        // The copy lets the paint callback hold the function itself instead of a pointer to this
        // widget.
        const auto picked = m_picked;
        auto* chip = new PlainButton([] { return QSize(); },
            [label, picked](QPainter& painter, const QRectF& area) {
                const bool on = picked(label.name);
                const QRectF frame = area.adjusted(0.5, 0.5, -0.5, -0.5);
                Surfaces::fill(painter, frame, 5, Palette::white(on ? 0.09 : 0.03));
                if (on)
                    Surfaces::outline(painter, frame, 5, Palette::white(0.2));
                painter.setPen(Qt::NoPen);
                painter.setBrush(labelColor(label.color));
                painter.drawEllipse(QRectF(area.left() + sides, area.center().y() - dot / 2, dot, dot));
                painter.setFont(TypeScale::detail.font());
                painter.setPen(on ? Palette::text : Palette::dim);
                painter.drawText(
                    area.adjusted(sides + dot + gap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, label.name);
            },
            [toggle = m_toggle, name = label.name] { toggle(name); }, this);
        // The reader hears the label; its description is the hover tip's.
        chip->setAccessibleName(label.name);
        chip->setSelected(m_picked(label.name));
        if (label.description && !label.description->isEmpty())
            attachTip(chip, *label.description);
        chip->show();
        m_chips.append(chip);
    }
    // New chips need places now, and this widget's own size may stay the same, in which case no
    // resize event would come. The handler ignores its argument, so null is fine.
    resizeEvent(nullptr);
    updateGeometry();
}

void LabelChips::refreshLooks()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setSelected(m_picked(m_labels[i].name));
        m_chips[i]->update();
    }
}

QList<QRectF> LabelChips::framesAt(double width) const
{
    const QFontMetricsF metrics(TypeScale::detail.font());
    QList<QSizeF> sizes;
    // A name 40.2 wide gives 9 + 6 + 6 + 40.2 + 9 = 70.2, rounded up to 71 so the text isn't cut.
    for (const GHLabelInfo& label : m_labels)
        sizes.append({std::ceil(sides + dot + gap + metrics.horizontalAdvance(label.name) + sides), chipHeight});
    return wrapPlacements(sizes, width, 6, 6);
}

QList<QRectF> LabelChips::chipFrames() const { return framesAt(width()); }

int LabelChips::heightForWidth(int width) const
{
    const QList<QRectF> frames = framesAt(width);
    // All chips are equally high and fill line after line, so the last one marks the bottom.
    return frames.isEmpty() ? 0 : int(std::ceil(frames.last().bottom()));
}

QSize LabelChips::sizeHint() const { return {400, heightForWidth(std::max(width(), 400))}; }

void LabelChips::resizeEvent(QResizeEvent*)
{
    const QList<QRectF> frames = chipFrames();
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setGeometry(frames[i].toRect());
    // The size hint's height depends on the width, so the layout must ask again.
    updateGeometry();
}
