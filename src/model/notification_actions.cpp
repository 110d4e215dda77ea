/*
 * Opens a notification in the best place and marks entries read. An entry with a code target goes
 * to the code section if the user has the repository; one with a number becomes a conversation;
 * anything else goes to the browser. The list is changed here first and the server told
 * afterwards, without waiting. Work that waits on the network runs in dropped coroutines that
 * check whether the model still exists.
 */
#include "model/app_model.h"

#include "github/repo_name.h"
#include "model/showcase.h"

#include <QJsonObject>
#include <QPointer>

namespace {

// One marking request; its outcome is nobody's business: a failure leaves
// the entries read here until the next load of the notifications.
QCoro::Task<> sendUnobserved(GitHub gh, QByteArray method, QString path, std::optional<QJsonObject> body)
{
    // The parameters are taken by value, so the coroutine's frame owns the client, path and body
    // after the caller has dropped the task and gone on.
    try {
        co_await gh.request(method, path, body);
    } catch (...) {
    }
}

} // namespace

void AppModel::openNotification(const GHNotification& notification)
{
    const QString fullName = notification.repository.fullName;
    const std::optional<CodeTarget> target = notification.codeTarget();
    const std::optional<qint64> number = notification.number();

    if (target) {
        if (const std::optional<GHRepo> repo = userRepoIgnoringCase(fullName)) {
            // Passes the name as the user's list spells it, because openInCode and openRepo
            // compare names exactly.
            openInCode(repo->fullName, *target);
            markNotificationRead(notification);
            return;
        }
    }

    if (!number) {
        openExternal(notification.webURL());
        markNotificationRead(notification);
        return;
    }

    const bool mine = std::any_of(m_repos.cbegin(), m_repos.cend(),
        [&fullName](const GHRepo& r) { return r.fullName == fullName; });
    if (mine) {
        // The lambda captures nothing on purpose: its closure is a temporary that is gone after
        // this statement, while parameters are copied into the coroutine's frame. The QPointer
        // turns null when the model is destroyed, hence the check after each wait.
        [](QPointer<AppModel> self, QString fullName, qint64 number, QString webURL) -> QCoro::Task<> {
            const std::optional<GHRepo> shown = self->currentRepo();
            if (!shown || shown->fullName != fullName) {
                co_await self->openRepo(fullName);
                if (!self)
                    co_return;
            }
            const QList<Conversation>& threads = self->threads();
            const bool listed = std::any_of(threads.cbegin(), threads.cend(),
                [number](const Conversation& c) { return c.number == number; });
            // Syncs only when the number is missing from the list. selectThread then searches the
            // list afresh, and its false sends the user to the web page.
            if (!listed) {
                co_await self->sync();
                if (!self)
                    co_return;
            }
            if (!self->selectThread(number))
                openExternal(webURL);
        }(QPointer<AppModel>(this), fullName, *number, notification.webURL());
    } else {
        // The repository isn't in the user's list, so the one conversation is fetched by itself.
        [](QPointer<AppModel> self, QString fullName, qint64 number, QString webURL) -> QCoro::Task<> {
            const std::optional<Conversation> item = co_await self->fetchConversation(fullName, number);
            if (!self)
                co_return;
            if (!item)
                openExternal(webURL);
            else
                co_await self->openConversation(*item);
        }(QPointer<AppModel>(this), fullName, *number, notification.webURL());
    }
    markNotificationRead(notification);
}

void AppModel::markNotificationRead(const GHNotification& notification)
{
    if (!notification.unread || !m_gh)
        return;
    const auto entry = std::find(m_notifications.cbegin(), m_notifications.cend(), notification);
    if (entry != m_notifications.cend()) {
        // The copy keeps the order, so the entry's index fits both lists: the third entry found is
        // index 2 in the copy too. Without an equal entry the list stays as it is, but the request
        // below still goes out.
        QList<GHNotification> marked = m_notifications;
        marked[entry - m_notifications.cbegin()].unread = false;
        setNotifications(marked);
    }
    // The id becomes a path segment; one that is no name is not sent.
    if (!isNameSegment(notification.id))
        return;
    sendUnobserved(*m_gh, "PATCH", QStringLiteral("notifications/threads/") + notification.id, std::nullopt);
}

void AppModel::markAllNotificationsRead()
{
    if (!m_gh || unreadNotificationCount() == 0)
        return;
    QList<GHNotification> marked = m_notifications;
    for (GHNotification& n : marked)
        n.unread = false;
    setNotifications(marked);
    sendUnobserved(*m_gh, "PUT", QStringLiteral("notifications"), QJsonObject {{QStringLiteral("read"), true}});
}
