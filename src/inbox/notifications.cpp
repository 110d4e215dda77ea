#include "inbox/notifications.h"

#include "core/property.h"
#include "core/spawn.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "inbox/inbox_log.h"
#include "model/session.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// One marking request; its outcome is nobody's business: a failure leaves
// the entries read here until the next load of the notifications.
QCoro::Task<> sendUnobserved(GitHub gh, QByteArray method, QString path, std::optional<QJsonObject> body)
{
    try {
        co_await gh.request(method, path, body);
    } catch (...) {
    }
}

} // namespace

Notifications::Notifications(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
}

void Notifications::setNotifications(const QList<GHNotification>& value)
{
    if (!assignProperty(this, m_notifications, value, &Notifications::notificationsChanged))
        return;
    const int count = int(std::count_if(
        m_notifications.cbegin(), m_notifications.cend(), [](const GHNotification& n) { return n.unread; }));
    assignProperty(this, m_unreadCount, count, &Notifications::unreadCountChanged);
}

QCoro::Task<> Notifications::load()
{
    if (!m_session.gh() || m_session.isShowcase())
        co_return;
    QPointer<Notifications> self(this);
    const GitHub gh = *m_session.gh();
    const QString path = QStringLiteral("notifications");

    QList<GHNotification> unread;
    try {
        // GitHub serves at most 50 threads a page here: 10 pages read the 500
        // unread threads a load takes.
        const GitHub::Query unreadQuery{
            {QStringLiteral("all"), QStringLiteral("false")}, {QStringLiteral("per_page"), QStringLiteral("50")}};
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
        const GitHub::Query recentQuery{
            {QStringLiteral("all"), QStringLiteral("true")}, {QStringLiteral("per_page"), QStringLiteral("30")}};
        recent = co_await gh.get<QList<GHNotification>>(path, recentQuery);
    } catch (...) {
        // Only the unread threads this time; the next load brings the rest.
        qCWarning(lcNotifications).noquote()
            << QStringLiteral("The recent notifications didn't load: ") + errorSentence(std::current_exception());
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
    Q_EMIT unreadLoaded(unread);
}

void Notifications::markRead(const GHNotification& notification)
{
    if (!notification.unread || !m_session.gh())
        return;
    // By id: the row clicked may be older than the list a later load stored.
    const auto entry = std::find_if(m_notifications.cbegin(), m_notifications.cend(),
        [&](const GHNotification& shown) { return shown.id == notification.id; });
    if (entry != m_notifications.cend()) {
        QList<GHNotification> marked = m_notifications;
        marked[entry - m_notifications.cbegin()].unread = false;
        setNotifications(marked);
    }
    // The id becomes a path segment; one that is no name is not sent.
    if (!isNameSegment(notification.id))
        return;
    spawn(sendUnobserved(
              *m_session.gh(), "PATCH", QStringLiteral("notifications/threads/") + notification.id, std::nullopt),
        this, QStringLiteral("marking a notification read"));
}

void Notifications::markAllRead()
{
    if (!m_session.gh() || m_unreadCount == 0)
        return;
    QList<GHNotification> marked = m_notifications;
    for (GHNotification& n : marked)
        n.unread = false;
    setNotifications(marked);
    spawn(sendUnobserved(
              *m_session.gh(), "PUT", QStringLiteral("notifications"), QJsonObject{{QStringLiteral("read"), true}}),
        this, QStringLiteral("marking every notification read"));
}
