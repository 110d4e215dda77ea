/*
 * Turns the release feed into the list of betas still worth showing. The loader awaits the
 * download, then hands the bytes to a pool thread, where parsing reads the items, drops overtaken
 * betas, sorts the rest and titles them. A missing address, a failed download and an unreadable
 * feed all end in the same empty list.
 */
#include "maker/beta_notes.h"

#include "maker/app_version.h"
#include "maker/feed_fetch.h"
#include "maker/app_release.h"
#include "maker/feed_item.h"

#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

namespace {

constexpr std::chrono::seconds feedTimeout{60};

// "Beta " and the last piece of the version after "-", without "beta.".
QString betaTitle(const QString& version)
{
    // "0.6.0-beta.2" splits into "0.6.0" and "beta.2" and becomes "Beta 2". A version without a
    // dash is its own last piece, so "0.6.0" becomes "Beta 0.6.0".
    const QStringList pieces = version.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("Beta");
    QString last = pieces.last();
    last.remove(QStringLiteral("beta."));
    return QStringLiteral("Beta ") + last;
}

}

QList<Release> BetaNotes::parse(const QByteArray& feed)
{
    const std::optional<QList<FeedItem>> items = readFeedItems(feed);
    if (!items)
        return {};
    QList<ParsedVersion> stable;
    // The stable versions are gathered in a pass of their own because a stable item may come after
    // the beta it overtakes.
    for (const FeedItem& item : *items)
        if (!item.beta)
            stable.append(parseVersion(item.version));
    QList<FeedItem> candidates;
    for (const FeedItem& item : *items) {
        if (!item.beta)
            continue;
        const ParsedVersion version = parseVersion(item.version);
        // A beta must be strictly newer than every stable item: 0.6.0-beta.2 survives 0.5.1 but
        // falls to 0.6.0. With no stable items, all betas stay.
        const bool superseded = std::any_of(
            stable.begin(), stable.end(), [&](const ParsedVersion& release) { return !isNewer(version, release); });
        if (!superseded)
            candidates.append(item);
    }
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const FeedItem& a, const FeedItem& b) { return a.build > b.build; });
    QList<Release> releases;
    for (const FeedItem& item : std::as_const(candidates))
        releases.append({item.version, item.day, betaTitle(item.version), item.notes, {}, {}});
    return releases;
}

QCoro::Task<QList<Release>> BetaNotes::load(std::optional<QUrl> feed)
{
    if (!feed)
        co_return QList<Release>{};
    const std::optional<QByteArray> body = co_await fetchFeed(*feed, feedTimeout);
    if (!body)
        co_return QList<Release>{};
    // A named future: GCC 12 destroys a temporary lambda twice across co_await.
    QFuture<QList<Release>> parsing = QtConcurrent::run([bytes = *body] { return parse(bytes); });
    co_return co_await parsing;
}
