/*
 * Shows the mission's figures on a status strip beside a chip that stops or discards it. Two
 * things drive the redraw: the watched changes of the mission, which also update the chip, and a
 * ticker that moves m_now on and refreshes the strip alone. The strip asks a callback for its
 * items, so no figures are stored here, only the time they are measured against. The mission is
 * held by a QPointer, and with it gone the strip has no items and a click on the chip does
 * nothing.
 */
#include "ui/missions/mission_header.h"

#include "agents/mission_face.h"
#include "missions/mission_list.h"
#include "missionpage/mission_page_actions.h"
#include "missions/mission_page_texts.h"
#include "ui/kit/bind.h"
#include "ui/kit/button_styles.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/status_strip.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/ticker.h"

#include <QBoxLayout>

namespace {

// Tones other than secondary and failure, including one added later, fall to the good colour.
QColor statusColour(MissionPageTexts::Tone tone)
{
    switch (tone) {
    case MissionPageTexts::Tone::secondary:
        return Palette::dim;
    case MissionPageTexts::Tone::failure:
        return Palette::danger;
    default:
        return Palette::good;
    }
}

}

MissionHeader::MissionHeader(MissionPageActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_mission(actions.mission())
    , m_now(QDateTime::currentDateTimeUtc())
    , m_stats(nullptr)
    , m_chip(new StyledButton(QString(), ChipButtonStyle{}))
{
    // Made in the body because the callback reads m_mission and m_now, which are set by then. The
    // compact form stops after the status; the full one has two items, or three when the mission
    // has a cost.
    m_stats = new StatusStrip([this](bool compact) {
        QList<StatusStrip::Item> items;
        if (!m_mission)
            return items;
        const MissionFace& mission = *m_mission;
        items.append({{{.label = QStringLiteral("status"),
                          .value = MissionPageTexts::statusValue(mission),
                          .colour = statusColour(MissionPageTexts::statusTone(mission))}},
            {}});
        if (compact)
            return items;
        items.append({{{.label = QStringLiteral("elapsed"),
                          .value = MissionPageTexts::runElapsed(mission, m_now),
                          .colour = Palette::text}},
            {}});
        if (const std::optional<QString> cost = MissionPageTexts::costValue(mission))
            items.append({{{.label = QStringLiteral("cost"), .value = *cost, .colour = Palette::text}}, {}});
        return items;
    });
    auto* chipBox = new QWidget;
    auto* chipRow = new QHBoxLayout(chipBox);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(m_chip);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelHeader(false, m_stats, chipBox));

    // Decided by the mission's state at the click, not by the chip's text, so a mission that has
    // just ended is not sent a stop.
    connect(m_chip, &QAbstractButton::clicked, this, [this] {
        if (!m_mission)
            return;
        if (MissionList::isActive(*m_mission))
            m_actions.stop();
        else
            m_actions.askDiscard();
    });
    if (m_mission) {
        confirmAnchor(m_chip, {MissionPageTexts::anchorId(QStringLiteral("discard"), *m_mission)});
        using Change = MissionFace::Change;
        // Covers what the chip and the strip's values are drawn from, so that a change of status
        // or working copy shows without waiting for the next tick. A new figure on the strip needs
        // its kind of change in this mask.
        watch(this, m_mission->changes(),
            Change::status | Change::worktree | Change::cost | Change::times | Change::plan | Change::diff
                | Change::pullRequest | Change::uncommitted,
            [this] {
                updateChip();
                m_stats->refresh();
            });
    }
    // The time is stored before the refresh, because the strip's callback works out the elapsed
    // time from m_now.
    new Ticker(this, 1000, [this](const QDateTime& now) {
        m_now = now;
        m_stats->refresh();
    });
    // The watch above reports later changes, so the chip's first state has to be set here.
    updateChip();
}

// Being active is tested first: a running mission with a working copy offers stop, and discard
// comes once it is no longer active. The click handler uses the same test, so text and action go
// together.
void MissionHeader::updateChip()
{
    if (!m_mission) {
        m_chip->hide();
        return;
    }
    if (MissionList::isActive(*m_mission)) {
        m_chip->setText(QStringLiteral("■ stop"));
        m_chip->show();
    } else if (m_mission->worktree()) {
        m_chip->setText(QStringLiteral("✕ discard"));
        m_chip->show();
    } else {
        m_chip->hide();
    }
    // The chip's width changes with its text, so the layout is told to measure it again.
    m_chip->updateGeometry();
}
