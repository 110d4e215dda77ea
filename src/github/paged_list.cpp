/*
 * Works out how long a GitHub list is and words a partly read one. listCount reads the count from
 * the reply's links where it can, and from the body only when no other page is named.
 */
#include "github/paged_list.h"

#include "github/next_page_url.h"

#include <QJsonObject>
#include <QUrlQuery>

std::optional<qint64> wholeCount(const std::optional<QJsonValue>& total)
{
    if (!total || !total->isDouble())
        return std::nullopt;
    // A fraction such as 2.5 yields the default of -1, so it is refused together with negative
    // numbers.
    const qint64 count = total->toInteger(-1);
    return count >= 0 ? std::optional(count) : std::nullopt;
}

QString partOfList(qsizetype read, std::optional<qint64> total, const QString& noun)
{
    if (!total || *total <= read)
        return QString();
    return QStringLiteral("%1 of %2 %3").arg(QString::number(read), QString::number(*total), noun);
}

QCoro::Task<std::optional<qint64>> listCount(GitHub gh, QString path, GitHub::Query query)
{
    // With one item to a page, page numbers count items: a list of 230 has 230 as its last page.
    query.insert(QStringLiteral("per_page"), QStringLiteral("1"));
    query.insert(QStringLiteral("page"), QStringLiteral("1"));
    GitHub::Request request = gh.build("GET", path, query);
    QCoro::Task<GitHub::Response> sending = gh.send(std::move(request));
    const GitHub::Response reply = co_await std::move(sending);
    if (const std::optional<QUrl> last = linkedPageURL(reply.header("Link"), "last")) {
        bool whole = false;
        const qint64 page = QUrlQuery(*last).queryItemValue(QStringLiteral("page")).toLongLong(&whole);
        co_return whole&& page > 0 ? std::optional(page) : std::nullopt;
    }
    // Without a last page, a list that goes on is paged by cursor and has no count.
    if (nextPageURL(reply.header("Link")))
        co_return std::nullopt;
    // No further page is linked, so this is 0 or 1.
    co_return decodeJson<QList<QJsonObject>>(reply.body).size();
}
