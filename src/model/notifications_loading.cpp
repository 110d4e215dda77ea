#include "model/app_model.h"

#include "system/notifier.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

QCoro::Task<> AppModel::loadNotifications()
{
    if (!m_gh || isShowcase())
        co_return;
    QPointer<AppModel> self(this);
    const GitHub gh = *m_gh;
    const QString path = QStringLiteral("notifications");

    QList<GHNotification> unread;
    try {
        const GitHub::Query unreadQuery {{QStringLiteral("all"), QStringLiteral("false")}};
        unread = co_await gh.getAllPages<GHNotification>(path, unreadQuery, 5);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    QList<GHNotification> recent;
    try {
        const GitHub::Query recentQuery {{QStringLiteral("all"), QStringLiteral("true")},
            {QStringLiteral("per_page"), QStringLiteral("30")}};
        recent = co_await gh.get<QList<GHNotification>>(path, recentQuery);
    } catch (...) {
        // Only the unread threads this time; the next load brings the rest.
    }
    if (!self)
        co_return;

    QSet<QString> unreadIds;
    for (const GHNotification& thread : unread)
        unreadIds.insert(thread.id);
    QList<GHNotification> merged = unread;
    for (const GHNotification& thread : recent) {
        if (!unreadIds.contains(thread.id))
            merged.append(thread);
    }
    std::stable_sort(merged.begin(), merged.end(),
        [](const GHNotification& a, const GHNotification& b) { return a.updatedAt > b.updatedAt; });
    setNotifications(merged);
    Notifier::shared().notifyNew(unread);
}
