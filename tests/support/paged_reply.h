#pragma once

#include "standin/recorded_request.h"
#include "standin/stand_in_reply.h"

#include <QJsonArray>
#include <QUrlQuery>

// The page of `all` that the request asks for, as GitHub pages a list:
// "per_page" items (30 unless asked, at most 100) of page "page" (from 1),
// with a "Link" naming the next and the last page while items are left.
inline StandInReply pagedJson(const QJsonArray& all, const RecordedRequest& request, const QString& baseUrl)
{
    const QString perPage = request.queryItem(QStringLiteral("per_page"));
    const qsizetype size = perPage.isEmpty() ? 30 : qBound(1, perPage.toInt(), 100);
    const qsizetype page = qMax(1, request.queryItem(QStringLiteral("page")).toInt());
    QJsonArray items;
    for (qsizetype i = (page - 1) * size; i < qMin(all.size(), page * size); ++i)
        items.append(all.at(i));
    HttpHeaderList headers;
    if (page * size < all.size()) {
        const auto pageUrl = [&](qsizetype number) {
            QUrlQuery query(QString::fromUtf8(request.rawQuery));
            query.removeAllQueryItems(QStringLiteral("page"));
            query.addQueryItem(QStringLiteral("page"), QString::number(number));
            return baseUrl + request.path.mid(1) + u'?' + query.toString(QUrl::FullyEncoded);
        };
        const qsizetype last = (all.size() + size - 1) / size;
        headers.append({"Link",
            StandIn::linkHeader(
                {{QStringLiteral("next"), pageUrl(page + 1)}, {QStringLiteral("last"), pageUrl(last)}})});
    }
    return StandIn::json(200, items, headers);
}
