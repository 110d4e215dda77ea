#pragma once

#include "batches/batch.h"
#include "batches/batch_state.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>

class MissionFace;

// What the batch list and the batch page show of a batch, its items and
// their states, without widgets. Plain functions; GUI thread (missions live
// there).
namespace BatchTexts {

// How a state is drawn: its glyph (empty: the spinner), the colour of the
// glyph and label, the item's bar in the progress strip and its tally group.
enum class Group { done, working, needYou, failed, waiting };
struct Look {
    QString glyph;
    QColor colour;
    QColor segment;
    Group group = Group::waiting;
};
Look look(BatchState::Kind kind);
// "done", "working", "need you", "failed", "waiting".
QString groupWord(Group group);
// The text at the top of an item's open area, or empty.
QString openText(const BatchState& state);
// Whether the open area offers "leave it".
bool offersLeave(BatchState::Kind kind);

// Busy, finished, or neither, for a batch row's mark.
bool busy(BatchState::Kind kind);
bool finished(BatchState::Kind kind);

// "3 pull requests · 1 ready · 2 merged"; the mark "✓", "●" or empty for the spinner.
struct RowSummary {
    QString mark;
    QString summary;
};
RowSummary rowSummary(const QList<BatchState>& states);
// "1 pull request", "3 pull requests".
QString pullRequests(qsizetype count);

// An item the person may tick, and whether it is ticked now.
bool tickable(BatchState::Kind kind);
bool ticked(const Batch::Item& item, const BatchState& state);
// The tick box's tip.
QString tickTip(const Batch::Item& item, const BatchState& state);

// The item's detail column; `changes` gets the "+added −removed" tail of an
// ended mission, or stays empty.
QString detail(const Batch::Item& item, const BatchState& state, const MissionFace* mission, QString* changes);
// "mm:ss" run time of the mission at `now`; "—" without one.
QString elapsed(const MissionFace* mission, const QDateTime& now);

// The finish bar.
struct Finish {
    QString selected; // "2 selected" or "tick the ones to merge"
    bool showsStop = false;
    QString push; // "push 2, don't merge"
    QString merge; // "merge 2"
    bool enabled = false; // both finish buttons
};
Finish finish(const Batch& batch, const QHash<QString, BatchState>& states);

}
