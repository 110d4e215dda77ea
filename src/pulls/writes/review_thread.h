#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// One review thread of a pull request as GitHub's GraphQL API reports it, with
// what the signed-in user may do to it. A plain value; any thread.
//
// Only `isResolved` and `resolvedBy` change after a thread is read (a resolve
// or reopen done here); the other fields are fixed.
struct ReviewThread {
    QString id; // the GraphQL node id, the argument of the resolve mutations
    bool isResolved = false;
    bool isOutdated = false; // its lines changed since it was written
    std::optional<QString> resolvedBy; // login; absent when nobody did or GitHub doesn't say
    bool canResolve = false;
    bool canUnresolve = false;
    bool canReply = false;
    QList<qint64> commentIDs; // REST ids of its comments, in reply order, at most 100

    friend bool operator==(const ReviewThread&, const ReviewThread&) = default;
    friend size_t qHash(const ReviewThread& t, size_t seed = 0)
    {
        return qHashMulti(seed, t.id, t.isResolved, t.isOutdated, t.resolvedBy.value_or(QString()),
            t.resolvedBy.has_value(), t.canResolve, t.canUnresolve, t.canReply, t.commentIDs);
    }
};
