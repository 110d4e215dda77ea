#include "ui/missions/mission_row_view.h"

#include "agents/mission.h"
#include "missions/mission_row_texts.h"
#include "model/model_clock.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/ticker.h"

#include <QBoxLayout>

namespace {

QColor toneColour(MissionRowTexts::Tone tone)
{
    switch (tone) {
    case MissionRowTexts::Tone::success: return Palette::good;
    case MissionRowTexts::Tone::failure: return Palette::danger;
    case MissionRowTexts::Tone::muted: break;
    }
    return Palette::faint;
}

KitLabel* label(double size, const QColor& colour, Qt::TextElideMode elide = Qt::ElideNone)
{
    auto* text = new KitLabel(QString(), {.size = size, .colour = colour, .elide = elide});
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    return text;
}

}

MissionRowView::MissionRowView(Mission& mission, bool sectioned, QWidget* parent)
    : PlainButton(10, 0, 46, parent)
    , m_mission(mission)
    , m_sectioned(sectioned)
    , m_glyph(label(12.5, Palette::faint))
    , m_title(label(12.5, Palette::soft, Qt::ElideRight))
    , m_time(label(12.5, Palette::faint))
    , m_meta(label(11, Palette::faint, Qt::ElideRight))
    , m_added(label(11, Palette::good))
    , m_removed(label(11, Palette::danger))
{
    setObjectName(QStringLiteral("missionRow"));
    // A button keeps its natural width by default; a row takes its column's
    // width and the title gives way with "…".
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row()->setContentsMargins(12, 0, 10, 0);
    m_glyph->setFixedWidth(14);
    m_glyph->setAlignment(Qt::AlignCenter);
    add(m_glyph);

    auto* lines = new QWidget;
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(m_title, 1);
    m_time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    first->addWidget(m_time);
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(m_meta, 1);
    auto* counts = new QHBoxLayout;
    counts->setSpacing(6);
    counts->addWidget(m_added);
    counts->addWidget(m_removed);
    second->addLayout(counts);
    column->addLayout(second);
    add(lines, 1);

    setBackground([this](QPainter& painter, const QRectF& rect, bool) { Surfaces::rowSelection(painter, rect, m_on); });

    m_title->setText(mission.title());
    using Change = Mission::Change;
    watch(this, mission.changes(),
        Change::status | Change::times | Change::diff | Change::pullRequest | Change::uncommitted | Change::plan
            | Change::agent,
        [this] { refresh(); });
    refresh();
    new Ticker(m_time, 1000, [this](const QDateTime& now) { m_time->setText(MissionRowTexts::timeText(m_mission, now)); });
}

void MissionRowView::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    m_title->setColour(on ? Palette::text : Palette::soft);
    update();
}

void MissionRowView::setSectioned(bool sectioned)
{
    if (m_sectioned == sectioned)
        return;
    m_sectioned = sectioned;
    refresh();
}

void MissionRowView::refresh()
{
    const std::optional<MissionRowTexts::Glyph> glyph = MissionRowTexts::glyph(m_mission);
    m_glyph->setText(glyph ? glyph->text : QString());
    if (glyph)
        m_glyph->setColour(toneColour(glyph->tone));
    m_meta->setText(MissionRowTexts::meta(m_mission, m_sectioned));
    const std::optional<MissionRowTexts::Counts> counts = MissionRowTexts::counts(m_mission);
    m_added->setVisible(counts.has_value());
    m_removed->setVisible(counts.has_value());
    if (counts) {
        m_added->setText(QStringLiteral("+%1").arg(counts->added));
        m_removed->setText(QStringLiteral("−%1").arg(counts->removed));
    }
    m_time->setText(MissionRowTexts::timeText(m_mission, OverlayLayer::clockFor(this).now()));
}

QString MissionRowView::glyphText() const { return m_glyph->givenText(); }

QString MissionRowView::shownTitle() const { return m_title->shownText(); }

QRect MissionRowView::timeGeometry() const { return QRect(m_time->mapTo(this, QPoint()), m_time->size()); }

QString MissionRowView::timeText() const { return m_time->givenText(); }

QString MissionRowView::metaText() const { return m_meta->givenText(); }

QString MissionRowView::countsText() const
{
    if (m_added->isHidden())
        return {};
    return m_added->givenText() + QLatin1Char(' ') + m_removed->givenText();
}
