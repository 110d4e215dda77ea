/*
 * Reuses buttons for the rows that scroll past instead of making one for each. A placing pass
 * calls place() for the rows wanted, then spareUnplaced(), which hides the other chips and keeps
 * them for takeChip(). Spares are matched by agent and sent state, and a chip's row is looked up
 * only when it is pressed, so a chip can change rows freely. Widths are kept by the same pair
 * until the next startLayout().
 */
#include "ui/timeline/timeline_chips.h"

#include "ui/timeline/send_to_agent_chip.h"

#include <QRect>

#include <algorithm>

TimelineChips::TimelineChips(QWidget* viewport)
    : QObject(viewport)
    , m_viewport(viewport)
{
}

// After true no row has a chip until it is placed again, so a placing pass must follow.
bool TimelineChips::setStates(QHash<QString, TimelineChipState> chips)
{
    if (chips == m_chipStates)
        return false;
    m_chipStates = std::move(chips);
    // Each row takes a chip of its new state from the spares.
    for (SendToAgentChip* chip : std::as_const(m_chips))
        spareChip(chip);
    m_chips.clear();
    return true;
}

std::optional<double> TimelineChips::widthOf(const QString& messageId)
{
    const auto chip = m_chipStates.constFind(messageId);
    if (chip == m_chipStates.cend())
        return std::nullopt;
    return chipWidth(*chip);
}

void TimelineChips::place(const QString& id, const QRect& frame)
{
    m_wanted.insert(id);
    SendToAgentChip* chip = m_chips.value(id);
    if (!chip) {
        // An id without a state would get a chip with an empty agent name; widthOf() tells which
        // ids have one.
        chip = takeChip(m_chipStates.value(id));
        // Spares are kept unhovered, so a chip placed in the row already under the pointer has to
        // be told.
        chip->setRowHovered(id == m_hoveredRow);
        m_chips.insert(id, chip);
    }
    chip->setGeometry(frame);
    chip->show();
}

void TimelineChips::spareUnplaced()
{
    const QSet<QString> wantedChips = std::exchange(m_wanted, {});
    for (auto chip = m_chips.begin(); chip != m_chips.end();) {
        if (wantedChips.contains(chip.key())) {
            ++chip;
            continue;
        }
        spareChip(chip.value());
        chip = m_chips.erase(chip);
    }
}

double TimelineChips::chipWidth(const TimelineChipState& state)
{
    const std::pair<QString, bool> key(state.agent, state.sent);
    const auto known = m_chipWidths.constFind(key);
    if (known != m_chipWidths.cend())
        return *known;
    // Measuring makes a button: once per state and layout, not once per row.
    return *m_chipWidths.insert(key, SendToAgentChip::widthFor(state.agent, state.sent));
}

SendToAgentChip* TimelineChips::takeChip(const TimelineChipState& state)
{
    const auto spare = std::find_if(m_spareChips.begin(), m_spareChips.end(),
        [&](const SendToAgentChip* chip) { return chip->agent() == state.agent && chip->sent() == state.sent; });
    if (spare != m_spareChips.end()) {
        SendToAgentChip* chip = *spare;
        m_spareChips.erase(spare);
        return chip;
    }
    auto* chip = new SendToAgentChip(state.agent, state.sent, m_viewport);
    // A chip moves between rows as they scroll: it asks for the row it sits on now.
    connect(chip, &SendToAgentChip::sendRequested, this, [this, chip] {
        // A spare is not in m_chips: its key comes back empty and nothing is sent.
        if (const QString id = m_chips.key(chip); !id.isEmpty())
            Q_EMIT sendToAgentRequested(id);
    });
    return chip;
}

void TimelineChips::spareChip(SendToAgentChip* chip)
{
    chip->hide();
    chip->setRowHovered(false);
    m_spareChips.append(chip);
}

void TimelineChips::hoverRow(const QString& messageId)
{
    if (messageId == m_hoveredRow)
        return;
    if (SendToAgentChip* chip = m_chips.value(m_hoveredRow))
        chip->setRowHovered(false);
    // The id is kept even when the row has no chip now, so place() can apply the hover later.
    m_hoveredRow = messageId;
    if (SendToAgentChip* chip = m_chips.value(m_hoveredRow))
        chip->setRowHovered(true);
}
