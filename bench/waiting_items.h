#pragma once

// A large waiting inbox: items across 50 repositories, a tenth of them by
// bots, of every reason, spread over two months before `now`.

#include "inbox/inbox_item.h"

#include <QDateTime>

inline InboxItem benchWaitingItem(qint64 n, const QDateTime& now)
{
    Conversation c;
    c.number = n;
    c.title = QStringLiteral("Change %1").arg(n);
    c.author = n % 10 == 0 ? QStringLiteral("renovate[bot]") : QStringLiteral("user%1").arg(n % 60);
    c.state = QStringLiteral("open");
    c.isPR = n % 3 != 0;
    c.repo = QStringLiteral("octo/repo-%1").arg(n % 50);
    // Every minute to every few hours back, over about two months.
    c.updated = now.addSecs(-n * n * 7 % (60 * 86400)).toString(Qt::ISODate);
    c.url = QStringLiteral("https://github.com/%1/pull/%2").arg(c.repo).arg(n);
    return InboxItem{c, InboxReason(n % 8)};
}

inline QList<InboxItem> benchWaitingItems(qint64 count, const QDateTime& now)
{
    QList<InboxItem> items;
    for (qint64 n = 1; n <= count; ++n)
        items.append(benchWaitingItem(n, now));
    return items;
}
