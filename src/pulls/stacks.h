#pragma once

#include "github/github.h"
#include "pulls/stack_pull.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class ModelClock;

// Stacked pull requests: a pull request is stacked on another of the same
// repository when its base branch is that one's head branch. The lists come
// from one GraphQL query per repository, kept for the run in a cache; the
// chain is worked out from them in memory.
//
// GUI thread only (the cache); chain and below are pure.
namespace Stacks {

struct CacheEntry {
    QDateTime fetched;
    QList<StackPull> pulls; // the open ones, then the merged ones, in reply order
};

// The program's one cache, by repository full name. Unbounded: one entry per
// repository whose pages were opened.
QHash<QString, CacheEntry>& cache();

// The repository's 100 most recently updated open pull requests followed by
// its 30 most recently updated merged ones. Without `refresh`, a cache entry
// younger than 60 seconds answers without a request. A name that does not
// split into owner and name gives an empty list and touches nothing; a failed
// request or decoding, or an unknown repository, gives the cached list of any
// age, else an empty one. Never throws, shows nothing.
QCoro::Task<QList<StackPull>> loadPulls(GitHub gh, QString fullName, bool refresh);
QCoro::Task<QList<StackPull>> loadPulls(GitHub gh, QString fullName, bool refresh, ModelClock& clock);

// The query loadPulls sends, with the variables "owner" and "name".
QString pullsQuery();

// The stack `number` belongs to, bottom (nearest the default branch) first:
// down along base branches through open pull requests, ending at most at one
// merged one; up through the open pull requests built on its head, the
// smallest number when several are. Fork pull requests never take part.
// Empty when there is no stack; never exactly one long. Ends on cycles.
QList<StackPull> chain(qint64 number, const QList<StackPull>& pulls, const QString& defaultBranch);

// The pull request directly below `number` in the chain: the one it is
// stacked on. None for the bottom one or a number not in the chain.
std::optional<StackPull> findStackPull(qint64 number, const QList<StackPull>& chain);

}
