#pragma once

#include "ui/kit/painted_selection.h"
#include "ui/timeline/timeline_entry.h"

#include <QMap>
#include <QPointF>

#include <optional>
#include <utility>

class QPainter;

// The timeline's painted lines as the last paint drew them, and the selection
// a drag makes in one of them: the paint records each line it draws, a press
// picks the line under it, a drag selects in that line and the selected part
// is copied. Every layout starts it anew. A plain value, GUI thread.
class TimelinePaintedRuns {
public:
    // Forgets the lines and the selection: the layout moved them.
    void clear();
    // A line drawn at `rect` (content coordinates; `local` is the same in the
    // painter's) as `shown`, cut from `whole`: kept, and its selected part painted.
    void record(QPainter& painter, const QFont& font, const QRectF& local, const QRectF& rect, const QString& shown,
        const QString& whole);

    // The left button went down at `content`: the selection starts in the line
    // there, or clears; whether there was a line.
    bool press(QPointF content);
    // A drag to `content`; false when no selection is being made.
    bool drag(QPointF content);
    void release() { m_selecting = false; }
    bool hasSelection() const { return !m_selection.isEmpty(); }

    // The top left of the line at `content`, when a line is there.
    std::optional<QPointF> runAt(QPointF content) const;
    QString selectedText() const;
    // Where the line showing `whole` stood, `offset` above the content's top.
    std::optional<QRectF> paintedLineFrame(const QString& whole, double offset) const;

private:
    qsizetype runColumn(QPointF key, QPointF content) const;

    QMap<std::pair<double, double>, TimelinePaintedRun> m_runs; // by top left
    std::optional<QPointF> m_selectedRun;
    PaintedSelection m_selection;
    bool m_selecting = false;
};
