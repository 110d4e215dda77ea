#pragma once

#include "github/diff_line.h"
#include "records/pending_comment.h"
#include "pulls/diff/diff_file_block.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The run of lines a new comment is being written for: one file, one side
// ("LEFT" old lines, "RIGHT" new lines), its last line and, for several
// lines, its first (`start` < `line`). A plain value; any thread.
struct DiffCompose {
    QString path;
    QString side;
    qint64 line = 0;
    std::optional<qint64> start;

    friend bool operator==(const DiffCompose&, const DiffCompose&) = default;
};

// The rules that choose and change the run; each works on the view's
// `composing` (absent while no comment is written).
namespace LineRange {

inline const QString notAdjacent = QStringLiteral("A comment can only cover lines next to each other");

// Every whole number from first to last is in `lines`; false for an empty set.
bool isContiguous(qint64 first, qint64 last, const QSet<qint64>& lines);

// The numbers of a file's lines on a side: old numbers of "del" and "ctx"
// rows for "LEFT", new numbers of "add" and "ctx" rows for "RIGHT".
QSet<qint64> sideLines(const DiffFileBlock& block, const QString& side);

// A click on a row's comment control. Shift on the run's file and side
// widens the run to the clicked line when the result has no gap, and
// otherwise keeps it and returns the toast to show; any other click starts a
// single-line run there.
std::optional<QString> click(std::optional<DiffCompose>& composing, const DiffLine& row, const QString& path,
    bool shift, const QList<DiffFileBlock>& blocks);

// Whether "Cover the line above too" is offered: the run widened by one line
// up still has no gap.
bool canWidenUp(const DiffCompose& compose, const QList<DiffFileBlock>& blocks);
// "Cover the line above too": the first line moves up by one (tested by
// canWidenUp before it is offered).
void widenUp(std::optional<DiffCompose>& composing);
// "One line fewer": the first line moves down; a run of two becomes its last line.
void narrow(std::optional<DiffCompose>& composing);

// Ends the run with the comment's text: appended to `pending` when the view
// takes comments (else the text is dropped). Returns the comment made.
std::optional<PendingComment> add(
    std::optional<DiffCompose>& composing, QList<PendingComment>* pending, const QString& body);

} // namespace LineRange
