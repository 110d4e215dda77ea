/*
 * Turns the view's laid-out entries into the rows a screen reader walks. The view calls laidOut at
 * the end of each layout, which collects the indexes of the entries to read; text and rectangle
 * are then looked up through that list on demand, so a row number holds only until the next
 * layout. A hash of what was last told keeps an unchanged layout quiet.
 */
#include "ui/timeline/timeline_reader_rows.h"

#include "ui/timeline/timeline_entry_text.h"
#include "ui/timeline/timeline_look.h"
#include "ui/timeline/timeline_view.h"

#include <QScrollBar>

TimelineReaderRows::TimelineReaderRows(TimelineView* view)
    : AccessibleRows(view)
    , m_view(view)
{
}

QString TimelineReaderRows::accessibleRowText(qsizetype row) const
{
    using Entry = TimelineEntry;
    const Entry& entry = m_view->m_entries[m_read[row]];
    switch (entry.kind) {
    case Entry::Kind::need:
        return timelineNeedText(m_view->m_needs[entry.index]);
    case Entry::Kind::description:
    case Entry::Kind::message:
        return timelineRowText(m_view->m_rows[entry.index], m_view->m_records.me);
    case Entry::Kind::agent: {
        const AgentEntry& item = m_view->m_agent.at(entry.index);
        if (item.kind == AgentEntry::Kind::asked) {
            // What the line shows: the person asked, not the agent.
            const TimelineLook::AskedLine line = TimelineLook::askedLine(item, m_view->m_now);
            // A label "asked Bot", a quote "why" and an age "2m" read as "you asked Bot why, 2m".
            const QString asked = QStringLiteral("you ") + line.label;
            return (line.quote.isEmpty() ? asked : asked + u' ' + line.quote) + QStringLiteral(", ") + line.age;
        }
        return item.agent + QStringLiteral(": ") + item.text;
    }
    case Entry::Kind::loadError:
        return m_view->m_records.loadError.value_or(QString());
    case Entry::Kind::title:
    case Entry::Kind::titleRow:
    case Entry::Kind::headRow:
        break;
    }
    return {};
}

QRect TimelineReaderRows::accessibleRowRect(qsizetype row) const
{
    const TimelineEntry& entry = m_view->m_entries[m_read[row]];
    const double room = m_view->contentsRect().width();
    const QRectF frame(TimelineLook::columnLeft(room), entry.top - m_view->verticalScrollBar()->value(),
        TimelineLook::columnWidth(room), entry.height);
    // The frame is relative to the viewport; adding the viewport's position makes it relative to
    // the view.
    return frame.translated(QPointF(m_view->viewport()->pos())).toAlignedRect();
}

void TimelineReaderRows::laidOut()
{
    using Entry = TimelineEntry;
    m_read.clear();
    size_t told = 0;
    for (qsizetype i = 0; i < m_view->m_entries.size(); ++i) {
        const Entry& entry = m_view->m_entries[i];
        // The title and the host's rows are widgets a reader finds on its own.
        if (entry.kind == Entry::Kind::title || entry.kind == Entry::Kind::titleRow
            || entry.kind == Entry::Kind::headRow)
            continue;
        // Shell and work items are shown by widgets of their own.
        if (entry.kind == Entry::Kind::agent && m_view->m_agent.at(entry.index).kind != AgentEntry::Kind::answer
            && m_view->m_agent.at(entry.index).kind != AgentEntry::Kind::asked)
            continue;
        // Appended before the hash is taken, because accessibleRowText finds the entry through
        // m_read.
        m_read.append(i);
        told = qHashMulti(told, int(entry.kind), entry.index, accessibleRowText(m_read.size() - 1));
    }
    // Positions are not hashed, so rows that merely moved are not announced.
    if (told == m_told)
        return;
    m_told = told;
    rowsChanged();
}
