/*
 * Orders the waiting items and names the group each falls under. A stamp is turned into an age
 * bucket from 0, the newest, to 5, and both the sort and the group names rest on that number.
 * Sorting a list works out each item's key once and then compares only keys; the pairwise
 * comparison builds the same keys for its two items, so both follow one order.
 */
#include "inbox/waiting_order.h"

#include "records/relative_time.h"

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 hour = 3600;
// Nothing this old lies on today's or yesterday's date, even across a clock
// change, so the local date need not be worked out.
constexpr qint64 olderThanYesterday = 50 * hour;
constexpr qint64 week = 7 * 24 * hour;
constexpr qint64 month = 30 * 24 * hour;

// What the order compares, worked out once per item.
struct SortKey {
    bool bot;
    int bucket;
    InboxReason reason;
    // Points into the item, which must outlive the key and not move meanwhile.
    const QString* updated;
};

// `today` is `now`'s local date, worked out once for a whole list.
int bucketOf(const QString& stamp, const QDateTime& now, const QDate& today)
{
    const std::optional<QDateTime> at = isoDateParser(stamp);
    // An unreadable stamp sorts with the oldest items.
    if (!at)
        return 5;
    const qint64 age = at->secsTo(now);
    // Stamps in the future have a negative age and land here too. The hour wins over the date:
    // 23:50 seen at 00:10 is bucket 0, not yesterday.
    if (age < hour)
        return 0;
    // At 00:30, a stamp from 23:00 is 5400 seconds old and falls in bucket 2 by its date, although
    // it is recent.
    if (age < olderThanYesterday) {
        const QDate day = at->toLocalTime().date();
        if (day == today)
            return 1;
        if (day == today.addDays(-1))
            return 2;
    }
    if (age < week)
        return 3;
    if (age < month)
        return 4;
    return 5;
}

SortKey sortKey(const InboxItem& item, const QDateTime& now, const QDate& today, const Senders& senders)
{
    return {isBotLogin(item.item.author, senders), bucketOf(item.item.updated, now, today), item.reason,
        &item.item.updated};
}

// People come before bots, then newer buckets, then reasons in the order their enum declares them.
bool before(const SortKey& a, const SortKey& b)
{
    if (a.bot != b.bot)
        return !a.bot;
    if (a.bucket != b.bucket)
        return a.bucket < b.bucket;
    if (a.reason != b.reason)
        return a.reason < b.reason;
    // Compares the stamps as text, newest first, which matches time order when they share one
    // format and offset.
    return *a.updated > *b.updated;
}

}

int ageBucket(const QString& stamp, const QDateTime& now) { return bucketOf(stamp, now, now.toLocalTime().date()); }

bool waitingOrder(const InboxItem& a, const InboxItem& b, const QDateTime& now, const Senders& senders)
{
    const QDate today = now.toLocalTime().date();
    return before(sortKey(a, now, today, senders), sortKey(b, now, today, senders));
}

QList<InboxItem> sortedWaiting(const QList<InboxItem>& items, const QDateTime& now, const Senders& senders)
{
    const QDate today = now.toLocalTime().date();
    // Each key travels with its item's index, so the sort moves small pairs and the items are
    // copied once, at the end.
    std::vector<std::pair<SortKey, qsizetype>> keyed;
    keyed.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keyed.emplace_back(sortKey(items[i], now, today, senders), i);
    // Items with equal keys keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return before(a.first, b.first); });
    QList<InboxItem> sorted;
    sorted.reserve(items.size());
    for (const auto& entry : keyed)
        sorted.append(items[entry.second]);
    return sorted;
}

QString inboxGroupName(const Conversation& item, const QDateTime& now, bool botsApart, const Senders& senders)
{
    if (botsApart && isBotLogin(item.author, senders))
        return QStringLiteral("bots");
    // Indexed by the bucket number, so the names must stay in step with the values bucketOf()
    // returns.
    static const QString names[] = {QStringLiteral("last hour"), QStringLiteral("today"), QStringLiteral("yesterday"),
        QStringLiteral("this week"), QStringLiteral("this month"), QStringLiteral("earlier")};
    return names[ageBucket(item.updated, now)];
}
