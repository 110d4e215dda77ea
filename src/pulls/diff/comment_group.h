#pragma once

#include "github/gh_review.h"
#include "pulls/writes/review_thread.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The review comments of one thread at one anchor. `id` is the thread's id, or
// "c" and the comment id for a comment of no known thread (which always stands
// alone). Comments keep the order of the pull request's comment list. A plain
// value; any thread.
struct CommentGroup {
    QString id;
    std::optional<ReviewThread> thread;
    QList<GHReviewComment> comments;

    friend bool operator==(const CommentGroup&, const CommentGroup&) = default;
};

// Comment id to its thread; when two threads list one id, the later wins.
using ThreadMap = QHash<qint64, ReviewThread>;
ThreadMap threadMap(const QList<ReviewThread>& threads);

// The comments found at one anchor grouped by thread, groups in the order of
// their first comments.
QList<CommentGroup> threadGroups(const QList<GHReviewComment>& comments, const ThreadMap& threads);

// A comment navigation stops at: one of no known thread, or of a thread that
// is neither resolved nor outdated.
bool isOpenComment(const GHReviewComment& comment, const ThreadMap& threads);
