#pragma once

#include "github/diff_line.h"
#include "github/gh_review.h"
#include "records/pending_comment.h"
#include "pulls/diff/comment_group.h"
#include "pulls/diff/diff_file_block.h"
#include "pulls/writes/review_thread.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the diff view draws, worked out once from its inputs: the file blocks,
// the anchor of every row, the comment groups and pending comments at each
// anchor, and the navigation position of every file and row. Built again
// whenever an input changes; the view then only looks things up, so drawing a
// row never scans a list. A plain value; build it on any thread.
//
// Positions number the diff for navigation: blocks with a path, in order, each
// file taking the next number and then each of its rows (hunk rows too). The
// first file is position 0; folding changes no position.
struct DiffViewModel {
    struct Inputs {
        QList<DiffLine> lines;
        QList<GHReviewComment> reviewComments;
        QList<ReviewThread> threads;
        QList<PendingComment> pending;
    };

    QList<DiffFileBlock> blocks;
    // Per block, per row: the row's anchor, empty for hunk rows.
    QList<QStringList> rowAnchors;
    // Per block: the position of its file, -1 for a block without a path.
    QList<int> filePositions;
    ThreadMap threads;
    QHash<QString, QList<CommentGroup>> groups;
    QHash<QString, QList<PendingComment>> pending;
    // Anchors that hold a comment navigation stops at (isOpenComment).
    QSet<QString> openAnchors;
    bool severalFiles = false;

    static DiffViewModel build(const Inputs& inputs);

    // The block of that path, or null.
    const DiffFileBlock* block(const QString& path) const;
    // Empty lists where nothing sits.
    QList<CommentGroup> groupsAt(const QString& anchor) const { return groups.value(anchor); }
    QList<PendingComment> pendingAt(const QString& anchor) const { return pending.value(anchor); }
};
