/*
 * Joins review comments to their threads by comment id: threadMap builds the index that the other
 * two functions look comments up in.
 */
#include "pulls/diff/comment_group.h"

ThreadMap threadMap(const QList<ReviewThread>& threads)
{
    ThreadMap map;
    for (const ReviewThread& thread : threads) {
        for (qint64 id : thread.commentIDs)
            map.insert(id, thread);
    }
    return map;
}

QList<CommentGroup> threadGroups(const QList<GHReviewComment>& comments, const ThreadMap& threads)
{
    QList<CommentGroup> groups;
    for (const GHReviewComment& comment : comments) {
        const auto thread = threads.constFind(comment.id);
        if (thread == threads.constEnd()) {
            groups.append(CommentGroup{u'c' + QString::number(comment.id), std::nullopt, {comment}});
            continue;
        }
        // Groups without a thread are passed over, so a lone comment's group never takes in
        // another. Comments of threads A, B, A give two groups: A with two comments, then B with
        // one.
        auto group = std::find_if(
            groups.begin(), groups.end(), [&](const CommentGroup& g) { return g.thread && g.id == thread->id; });
        if (group == groups.end())
            groups.append(CommentGroup{thread->id, *thread, {comment}});
        else
            group->comments.append(comment);
    }
    return groups;
}

bool isOpenComment(const GHReviewComment& comment, const ThreadMap& threads)
{
    const auto thread = threads.constFind(comment.id);
    return thread == threads.constEnd() || (!thread->isResolved && !thread->isOutdated);
}
