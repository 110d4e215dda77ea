/*
 * Finds the message each agent entry follows by comparing their times. The search goes from the
 * last message back and stops at the first one that is not later than the entry, so it relies on
 * messages being ordered oldest first.
 */
#include "pulls/timeline/agent_placement.h"

#include "records/relative_time.h"

QHash<QString, QList<QString>> agentItemsByMessage(
    const QList<TimelineMessage>& messages, const QList<AgentEntry>& entries)
{
    QHash<QString, QList<QString>> placed;
    if (messages.isEmpty() || entries.isEmpty())
        return placed;
    QList<std::optional<QDateTime>> times;
    times.reserve(messages.size());
    for (const TimelineMessage& message : messages)
        times.append(isoDateParser(message.when));
    for (const AgentEntry& entry : entries) {
        // Stays 0 when every message is later than the entry. With messages at 10:00 and 10:05, an
        // entry at 10:03 passes over the second and follows the first.
        qsizetype after = 0;
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            // An unreadable time is the distant past: every entry is after it.
            if (!times.at(i) || *times.at(i) <= entry.at) {
                after = i;
                break;
            }
        }
        placed[messages.at(after).id].append(entry.id);
    }
    return placed;
}
