#pragma once

#include "pulls/timeline/agent_placement.h"
#include "pulls/timeline/timeline_need.h"
#include "pulls/timeline/timeline_records.h"
#include "pulls/timeline/timeline_rows.h"
#include "ui/timeline/timeline_entry.h"

#include <QDateTime>
#include <QList>

#include <optional>

class QPainter;

// Everything the timeline's painters read besides the entry they paint: the
// conversation the entries were laid out from, the time, what the pointer
// rests on and the column's width. Borrowed from the view for one paint.
struct TimelinePaintContext {
    const TimelineRecords& records;
    const QList<TimelineMessage>& messages;
    const QList<TimelineNeed>& needs;
    const QList<TimelineRow>& rows;
    const QList<AgentEntry>& agent;
    const QDateTime& now;
    const std::optional<TimelineHit>& hovered;
    double width = 0;
};

// Paints `entry` with its top left at (x, y): a need row, a message, the
// description's foot, an agent's line or answer, or the load error. The
// title, the host's rows and the agent's cards are widgets and paint nothing here.
void paintTimelineEntry(
    QPainter& painter, const TimelinePaintContext& context, const TimelineEntry& entry, double x, double y);
