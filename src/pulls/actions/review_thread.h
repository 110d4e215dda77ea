#pragma once

#include <QHashFunctions>
#include <QString>

// A review thread of a pull request, as far as resolving it goes. A plain
// value; any thread.
struct ReviewThread {
    QString id;              // the thread's GraphQL node id
    bool isResolved = false;
    bool canResolve = false; // the signed-in user may resolve it

    friend bool operator==(const ReviewThread&, const ReviewThread&) = default;
    friend size_t qHash(const ReviewThread& t, size_t seed = 0) { return qHashMulti(seed, t.id, t.isResolved, t.canResolve); }
};
