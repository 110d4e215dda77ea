/*
 * Loads the notifications with two requests, the unread threads and then the recent ones, and
 * merges them into a single list, newest first. If the unread request fails, the list stays as it
 * was; if the recent one fails, the unread threads are shown alone.
 */
#include "model/app_model.h"

#include "github/github_error.h"
#include "inbox/inbox_log.h"
#include "system/notifier.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

QCoro::Task<> AppModel::loadNotifications()
{
    if (!m_gh || isShowcase())
        co_return;
    QPointer<AppModel> self(this);
    // A copy that lives in the coroutine's frame, so a change of m_gh during the waits doesn't
    // touch it.
    const GitHub gh = *m_gh;
    const QString path = QStringLiteral("notifications");

    QList<GHNotification> unread;
    try {
        // GitHub serves at most 50 threads a page here: 10 pages read the 500
        // unread threads a load takes.
        const GitHub::Query unreadQuery {{QStringLiteral("all"), QStringLiteral("false")},
            {QStringLiteral("per_page"), QStringLiteral("50")}};
        unread = co_await gh.getAllPages<GHNotification>(path, unreadQuery, 10);
    } catch (...) {
        qCWarning(lcNotifications).noquote()
            << QStringLiteral("The unread notifications didn't load: ") + errorSentence(std::current_exception());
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
        qCWarning(lcNotifications).noquote()
            << QStringLiteral("The recent notifications didn't load: ") + errorSentence(std::current_exception());
    }
    if (!self)
        co_return;

    // A thread in both answers keeps its copy from the unread request: unread 1, 2 and recent 2, 3
    // merge to 1, 2, 3.
    QSet<QString> unreadIds;
    for (const GHNotification& thread : unread)
        unreadIds.insert(thread.id);
    QList<GHNotification> merged = unread;
    for (const GHNotification& thread : recent) {
        if (!unreadIds.contains(thread.id))
            merged.append(thread);
    }
    // Stable, so threads with equal times keep the merged order, unread before recent.
    std::stable_sort(merged.begin(), merged.end(),
        [](const GHNotification& a, const GHNotification& b) { return a.updatedAt > b.updatedAt; });
    setNotifications(merged);
    Notifier::shared().notifyNew(unread);
}
