/*
 * Chooses, widens, narrows and finishes the range of lines a new comment covers. The functions
 * share one optional range that the caller passes in, and an empty optional means no comment is
 * being written. Widening by click is checked against the line numbers the diff shows on that
 * side, so a range cannot jump over lines hidden between hunks. A range ends in add, which turns
 * it into a pending comment and clears it.
 */
#include "pulls/diff/diff_compose.h"

#include <algorithm>

namespace LineRange {

bool isContiguous(qint64 first, qint64 last, const QSet<qint64>& lines)
{
    // When first is past last the loop below does not run, so a non-empty set then gives true.
    if (lines.isEmpty())
        return false;
    for (qint64 n = first; n <= last; ++n) {
        if (!lines.contains(n))
            return false;
    }
    return true;
}

QSet<qint64> sideLines(const DiffFileBlock& block, const QString& side)
{
    const bool left = side == QLatin1String("LEFT");
    QSet<qint64> lines;
    for (const DiffLine& row : block.rows) {
        // A context row exists in both versions of the file and carries a number for each, so the
        // side decides which one counts.
        if (row.kind == DiffKind::ctx)
            lines.insert(left ? row.oldLine : row.newLine);
        else if (left && row.kind == DiffKind::del)
            lines.insert(row.oldLine);
        else if (!left && row.kind == DiffKind::add)
            lines.insert(row.newLine);
    }
    return lines;
}

namespace {

const DiffFileBlock* blockOf(const QList<DiffFileBlock>& blocks, const QString& path)
{
    // The result points into the caller's list and is valid while that list stays unchanged.
    for (const DiffFileBlock& block : blocks) {
        if (block.path == path)
            return &block;
    }
    return nullptr;
}

} // namespace

std::optional<QString> click(std::optional<DiffCompose>& composing, const DiffLine& row, const QString& path,
    bool shift, const QList<DiffFileBlock>& blocks)
{
    const bool del = row.kind == DiffKind::del;
    const QString side = del ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
    const qint64 n = del ? row.oldLine : row.newLine;
    // Without shift, or on another file, another side or the range's own last line, the click
    // falls through and starts a new single-line range.
    if (shift && composing && composing->path == path && composing->side == side && composing->line != n) {
        // The range grows but never shrinks here. With 10 to 12 chosen, a click on 8 gives 8 to
        // 12, one on 15 gives 10 to 15, and one on 11 leaves 10 to 12.
        const qint64 last = std::max(composing->line, n);
        const qint64 first = std::min(n, composing->start.value_or(composing->line));
        const DiffFileBlock* block = blockOf(blocks, path);
        if (block && isContiguous(first, last, sideLines(*block, side))) {
            composing = DiffCompose{path, side, last, first};
            return std::nullopt;
        }
        return notAdjacent;
    }
    composing = DiffCompose{path, side, n, std::nullopt};
    return std::nullopt;
}

bool canWidenUp(const DiffCompose& compose, const QList<DiffFileBlock>& blocks)
{
    const DiffFileBlock* block = blockOf(blocks, compose.path);
    return block
        && isContiguous(compose.start.value_or(compose.line) - 1, compose.line, sideLines(*block, compose.side));
}

void widenUp(std::optional<DiffCompose>& composing)
{
    if (composing)
        composing->start = composing->start.value_or(composing->line) - 1;
}

void narrow(std::optional<DiffCompose>& composing)
{
    if (!composing || !composing->start)
        return;
    // From 5 to 7 the first step gives 6 to 7. The next would give 7 to 7, so start is cleared
    // instead, which keeps start below line.
    const qint64 s = *composing->start + 1;
    if (s < composing->line)
        composing->start = s;
    else
        composing->start.reset();
}

std::optional<PendingComment> add(
    std::optional<DiffCompose>& composing, QList<PendingComment>* pending, const QString& body)
{
    if (!composing)
        return std::nullopt;
    std::optional<PendingComment> made;
    if (pending) {
        PendingComment comment;
        comment.path = composing->path;
        comment.line = int(composing->line);
        comment.side = composing->side;
        comment.body = body;
        if (composing->start)
            comment.startLine = int(*composing->start);
        pending->append(comment);
        made = comment;
    }
    // The range ends even when there was no list to append to.
    composing.reset();
    return made;
}

} // namespace LineRange
