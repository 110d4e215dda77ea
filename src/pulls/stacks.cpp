/*
 * Fetches a repository's pull requests and works out from their branch names which are stacked on
 * which. loadPulls() answers from the shared cache or sends pullsQuery(), and it writes the cache
 * only after a reply that contains the repository. chain() takes such a list and walks down and
 * then up from one number, and findStackPull() reads the neighbour below from the finished chain.
 * Those two use only their arguments, so they can run on any list.
 */
#include "pulls/stacks.h"

#include "github/github_error.h"
#include "github/repo_name.h"
#include "model/model_clock.h"
#include "pulls/stack_log.h"

#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

struct StackNodes {
    SparseList<StackPull> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&StackNodes::nodes)}; }
};

struct StackRepo {
    StackNodes open;
    StackNodes merged;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"open">(&StackRepo::open), jsonField<"merged">(&StackRepo::merged)};
    }
};

struct StackData {
    // Empty when the reply has no such repository; loadPulls() then falls back on the cache.
    std::optional<StackRepo> repository;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"repository">(&StackData::repository)}; }
};

constexpr qint64 freshForMs = 60 * 1000;

bool isMerged(const StackPull& pull) { return pull.state == u"MERGED"; }

// Does not look at the entry's age: after a failure an old list is preferred to an empty one.
QList<StackPull> cachedOrEmpty(const QString& fullName)
{
    const auto it = Stacks::cache().constFind(fullName);
    return it == Stacks::cache().cend() ? QList<StackPull>{} : it->pulls;
}

}

QHash<QString, Stacks::CacheEntry>& Stacks::cache()
{
    // Built on first use and kept until the program ends. An iterator into it must not be held
    // across a wait, because another load may insert meanwhile.
    static QHash<QString, CacheEntry> entries;
    return entries;
}

QString Stacks::pullsQuery()
{
    // These names must match the keys in StackPull::jsonFields(), and the aliases "open" and
    // "merged" below must match those of StackRepo, or decoding finds no values.
    const QString fields =
        QStringLiteral("number title isDraft headRefName baseRefName reviewDecision state isCrossRepository");
    return QStringLiteral("query($owner: String!, $name: String!) { repository(owner: $owner, name: $name) {\n")
        + QStringLiteral(
            "  open: pullRequests(states: OPEN, first: 100, orderBy: {field: UPDATED_AT, direction: DESC}) { nodes { ")
        + fields + QStringLiteral(" } }\n")
        + QStringLiteral(
            "  merged: pullRequests(states: MERGED, first: 30, orderBy: {field: UPDATED_AT, direction: DESC}) { nodes { ")
        + fields + QStringLiteral(" } }\n} }");
}

QCoro::Task<QList<StackPull>> Stacks::loadPulls(GitHub gh, QString fullName, bool refresh)
{
    return loadPulls(std::move(gh), std::move(fullName), refresh, ModelClock::system());
}

// The client and the name are taken by value so that they live in the coroutine's frame while the
// request is out. The clock is only a reference, so it is read before the wait and not after.
QCoro::Task<QList<StackPull>> Stacks::loadPulls(GitHub gh, QString fullName, bool refresh, ModelClock& clock)
{
    if (!refresh) {
        const auto it = cache().constFind(fullName);
        if (it != cache().cend() && it->fetched.msecsTo(clock.now()) < freshForMs)
            co_return it->pulls;
    }
    const QStringList parts = fullName.split(u'/', Qt::SkipEmptyParts);
    // Empty parts are dropped, so "acme/app/" still splits into two, while "acme" and "a/b/c" end
    // here with an empty list and no request.
    if (parts.size() != 2 || !isNameSegment(parts[0]) || !isNameSegment(parts[1]))
        co_return QList<StackPull>{};

    const QString document = pullsQuery();
    const QJsonObject variables{{QStringLiteral("owner"), parts[0]}, {QStringLiteral("name"), parts[1]}};
    // Read before the wait: the clock may not outlive a request still out.
    const QDateTime asked = clock.now();
    std::optional<StackData> data;
    try {
        QCoro::Task<StackData> querying = gh.query<StackData>(document, variables);
        data = co_await std::move(querying);
    } catch (...) {
        qCWarning(lcStacks).noquote() << QStringLiteral("The pull requests of %1 could not be listed for stacks: %2")
                                             .arg(fullName, errorSentence(std::current_exception()));
        co_return cachedOrEmpty(fullName);
    }
    if (!data->repository)
        co_return cachedOrEmpty(fullName);
    const QList<StackPull> pulls = data->repository->open.nodes + data->repository->merged.nodes;
    // The age counts from the sending of the request: a reply that took 5 seconds is served from
    // the cache for 55 more.
    cache().insert(fullName, CacheEntry{asked, pulls});
    co_return pulls;
}

QList<StackPull> Stacks::chain(qint64 number, const QList<StackPull>& pulls, const QString& defaultBranch)
{
    // A fork's branch can have the same name as a branch here and would match a base it has
    // nothing to do with. Asking for the chain of a fork pull request therefore gives an empty
    // list too.
    QList<StackPull> candidates;
    std::copy_if(pulls.cbegin(), pulls.cend(), std::back_inserter(candidates),
        [](const StackPull& p) { return !p.isCrossRepository; });
    const auto current =
        std::find_if(candidates.cbegin(), candidates.cend(), [&](const StackPull& p) { return p.number == number; });
    if (current == candidates.cend())
        return {};
    QList<StackPull> live;
    std::copy_if(candidates.cbegin(), candidates.cend(), std::back_inserter(live),
        [](const StackPull& p) { return !isMerged(p); });

    // Shared by both walks, so a number enters the chain at most once. This is what ends a cycle:
    // if 5 is based on 6 and 6 on 5, the walk down from 5 takes 6 and then finds nothing unplaced.
    QSet<qint64> placed{number};
    const auto unplaced = [&](const StackPull& p) { return !placed.contains(p.number); };

    // Collected from the nearest downwards. With main as the default branch, 1 from a into main, 2
    // from b into a and 3 from c into b, the walk from 2 finds 1 on base a and stops at main; the
    // walk up finds 3 on head b, giving 1, 2, 3.
    QList<StackPull> below;
    QString base = current->baseRefName;
    while (base != defaultBranch) {
        const auto next = std::find_if(
            live.cbegin(), live.cend(), [&](const StackPull& p) { return p.headRefName == base && unplaced(p); });
        if (next == live.cend()) {
            // Reached only when no open pull request has this head. A merged one is taken as the
            // bottom and the walk ends there, whatever its own base is.
            const auto merged = std::find_if(candidates.cbegin(), candidates.cend(),
                [&](const StackPull& p) { return isMerged(p) && p.headRefName == base && unplaced(p); });
            if (merged != candidates.cend()) {
                below.append(*merged);
                placed.insert(merged->number);
            }
            break;
        }
        below.append(*next);
        placed.insert(next->number);
        base = next->baseRefName;
    }

    QList<StackPull> above;
    QString head = current->headRefName;
    // Follows a single line upwards: if 8 and 11 are both built on this head, 8 is taken and the
    // next pass looks only at what is built on 8. Each pass places one more pull request, so the
    // loop must end.
    for (;;) {
        std::optional<StackPull> smallest;
        for (const StackPull& p : live) {
            if (p.baseRefName == head && unplaced(p) && (!smallest || p.number < smallest->number))
                smallest = p;
        }
        if (!smallest)
            break;
        above.append(*smallest);
        placed.insert(smallest->number);
        head = smallest->headRefName;
    }

    // Puts the part below into bottom-first order before the current one and the part above are
    // added.
    std::reverse(below.begin(), below.end());
    const QList<StackPull> whole = below + QList<StackPull>{*current} + above;
    return whole.size() < 2 ? QList<StackPull>{} : whole;
}

std::optional<StackPull> Stacks::findStackPull(qint64 number, const QList<StackPull>& chain)
{
    // Starts at 1 because the bottom has nothing below it. In 1, 2, 3 the number 3 gives 2, and 1
    // gives none; an empty chain skips the loop.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (chain[i].number == number)
            return chain[i - 1];
    }
    return std::nullopt;
}
