#pragma once

#include "github/github.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <optional>

// A list read up to a cap of pages, with GitHub's count of the whole list
// when the cap left some of it unread.
template <class T>
struct PagedList {
    QList<T> items;
    // More than items.size(), or none: the list was read whole, or GitHub
    // gave no count.
    std::optional<qint64> total;
};

// GitHub's count of a whole list ("total_count"), when it is a whole number.
std::optional<qint64> wholeCount(const std::optional<QJsonValue>& total);

// "200 of 230 labels" for a list read in part; nothing for a whole one.
QString partOfList(qsizetype read, std::optional<qint64> total, const QString& noun);

// The number of items of the paged list at `path`: GitHub is asked for
// pages of one item, and the number of the last page in the reply's "Link"
// counts them (a list of one page: its items). None for a list paged by
// cursor, which names a next page and no last; failures throw as the
// client's do.
QCoro::Task<std::optional<qint64>> listCount(GitHub gh, QString path, GitHub::Query query);

// getAllPages, and when every page up to the cap came full, the list's count
// (listCount: one request more).
template <class T>
QCoro::Task<PagedList<T>> getCountedPages(GitHub gh, QString path, GitHub::Query query, int maxPages)
{
    PagedList<T> list;
    QCoro::Task<QList<T>> reading = gh.getAllPages<T>(path, query, maxPages);
    list.items = co_await std::move(reading);
    const qint64 perPage = query.value(QStringLiteral("per_page"), QStringLiteral("100")).toLongLong();
    if (list.items.size() >= qint64(std::max(maxPages, 1)) * perPage) {
        QCoro::Task<std::optional<qint64>> counting = listCount(gh, path, query);
        const std::optional<qint64> count = co_await std::move(counting);
        if (count && *count > list.items.size())
            list.total = count;
    }
    co_return list;
}
