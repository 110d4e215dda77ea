/*
 * Computes everything the diff view looks up while drawing, in one pass over the blocks and then
 * over the comments. The per-block lists are filled in block order, so a block's id indexes them.
 * Comments reach rows through equal anchor strings.
 */
#include "pulls/diff/diff_view_model.h"

#include "pulls/diff/diff_anchor.h"

DiffViewModel DiffViewModel::build(const Inputs& inputs)
{
    DiffViewModel model;
    model.blocks = diffFileBlocks(inputs.lines);
    model.severalFiles = hasSeveralFiles(model.blocks);
    model.rowAnchors.reserve(model.blocks.size());
    model.filePositions.reserve(model.blocks.size());
    int position = 0;
    for (const DiffFileBlock& block : model.blocks) {
        QStringList anchors;
        anchors.reserve(block.rows.size());
        // Hunk rows get an empty string rather than being skipped, so that a row's index stays
        // valid in the anchor list.
        for (const DiffLine& row : block.rows)
            anchors.append(row.kind == DiffKind::hunk ? QString() : rowAnchor(block.path, row));
        model.rowAnchors.append(anchors);
        if (block.path.isEmpty()) {
            model.filePositions.append(-1);
            continue;
        }
        model.filePositions.append(position);
        // A file at position 0 with 3 rows takes 0 to 3, so the next file gets 4.
        position += 1 + int(block.rows.size());
    }

    // The thread map has to be ready first, because both the grouping and the open check below
    // read it.
    model.threads = threadMap(inputs.threads);
    const QHash<QString, QList<GHReviewComment>> comments = commentsByAnchor(inputs.reviewComments);
    for (auto it = comments.cbegin(); it != comments.cend(); ++it)
        model.groups.insert(it.key(), threadGroups(it.value(), model.threads));
    for (const GHReviewComment& comment : inputs.reviewComments) {
        if (isOpenComment(comment, model.threads))
            model.openAnchors.insert(commentAnchor(comment));
    }
    model.pending = pendingByAnchor(inputs.pending);
    return model;
}

const DiffFileBlock* DiffViewModel::block(const QString& path) const
{
    for (const DiffFileBlock& b : blocks) {
        if (b.path == path)
            return &b;
    }
    return nullptr;
}
