#pragma once

#include "pulls/timeline/agent_placement.h"
#include "pulls/timeline/timeline_records.h"
#include "pulls/timeline/timeline_rows.h"
#include "ui/timeline/timeline_entry.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// What the timeline's entries are laid out from: the conversation, the fold
// choices, the time, and what only the view's children can measure (the
// Markdown bodies, the editor, the chips, the cards and the answer's views).
// Borrowed from the view for one layout.
struct TimelineLayoutInputs {
    const TimelineRecords& records;
    const TimelineFolds& folds;
    const QList<TimelineMessage>& messages;
    const QList<TimelineRow>& rows;
    const QList<AgentEntry>& agent;
    const QDateTime& now;
    // A Markdown body's height at `width`.
    std::function<double(const QString& key, const QString& text, bool chat, double width)> bodyHeight;
    // A suggested change's height at `width`.
    std::function<double(const QString& key, const QString& body, double width)> suggestionHeight;
    // The inline editor's height while it edits the own text with this page id, else 0.
    std::function<double(const QString& id)> editorHeight;
    // The width of the message's send-to-agent chip; none: it has none.
    std::function<std::optional<double>(const QString& messageId)> chipWidth;
    // A command's or a run's card's height when as wide as `width`; none: no card.
    std::function<std::optional<double>(const AgentEntry& item, double width)> cardHeight;
    // The actions at the foot of an answer's card; null: none.
    std::function<const QWidget*(const AgentEntry& answer)> answerActions;
    // The room under an answer's card its diff takes now, gap included.
    std::function<double(const QString& id)> answerDiffRoom;
};

// Lays out a message, or the description, at the column's `width`: its
// height, its bodies, menus, editor, chip and hit areas.
void layoutTimelineMessage(TimelineEntry& entry, double width, const TimelineLayoutInputs& inputs);
// Lays out an entry of the agent's work: an answer's card, an asked line, a
// command's or a run's card.
void layoutTimelineAgent(TimelineEntry& entry, double width, const TimelineLayoutInputs& inputs);
// The age texts `entry` shows at `now`.
QStringList timelineAges(
    const TimelineEntry& entry, const QList<TimelineRow>& rows, const QList<AgentEntry>& agent, const QDateTime& now);
