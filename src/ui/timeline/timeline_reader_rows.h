#pragma once

#include "ui/kit/accessible_rows.h"

#include <QList>

class TimelineView;

// A TimelineView's entries as a screen reader reads them: one row per painted
// entry (needs, messages, the agent's answers and asked lines, a load error),
// not the title and the host's rows, which are widgets a reader finds on its
// own. Owned by its view. GUI thread only.
class TimelineReaderRows final : public AccessibleRows {
public:
    explicit TimelineReaderRows(TimelineView* view);

    qsizetype accessibleRowCount() const override { return m_read.size(); }
    QString accessibleRowText(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;

    // The view laid its entries out again: finds the ones read, and tells the
    // reader to read them again when they or their texts changed.
    void laidOut();

private:
    TimelineView* m_view;
    QList<qsizetype> m_read; // by index into the view's entries
    size_t m_told = 0; // what the reader was last told of them, hashed
};
