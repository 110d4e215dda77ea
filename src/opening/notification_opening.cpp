/*
 * Routes a notification to the Code section, to its web page or to a conversation in the
 * application. The choice is made at once from the notification and the user's repository list,
 * while openings inside the application run as spawned tasks, so the notification is marked read
 * without waiting for their outcome. The conversation tasks own copies of their arguments and hold
 * the opener weakly across awaits; both fall back to the web address worked out beforehand.
 */
#include "opening/opener.h"

#include "core/spawn.h"
#include "inbox/notifications.h"
#include "model/repositories.h"
#include "model/showcase.h"
#include "model/notification_links.h"

#include <QPointer>

void Opener::openNotification(const GHNotification& notification)
{
    const QString fullName = notification.repository.fullName;
    const std::optional<CodeTarget> target = codeTargetOf(notification);
    const std::optional<qint64> number = notification.number();

    // A target in a repository the user doesn't have falls through to the number check. When one
    // matches, its listed spelling is passed on, because openInCode compares names exactly.
    if (target) {
        if (const std::optional<GHRepo> repo = m_repositories.userRepoIgnoringCase(fullName)) {
            spawn(openInCode(repo->fullName, *target), this, QStringLiteral("opening a notification in Code"));
            m_notifications.markRead(notification);
            return;
        }
    }

    if (!number) {
        openExternal(webURLOf(notification));
        m_notifications.markRead(notification);
        return;
    }

    const QList<GHRepo>& repos = m_repositories.repos();
    // Letter case counts here, so "Ann/Tool" against a listed "ann/tool" takes the fetching path.
    const bool mine =
        std::any_of(repos.cbegin(), repos.cend(), [&fullName](const GHRepo& r) { return r.fullName == fullName; });
    if (mine)
        spawn(openListedNotification(fullName, *number, webURLOf(notification)), this,
            QStringLiteral("opening a notification's conversation"));
    else
        spawn(openFetchedNotification(fullName, *number, webURLOf(notification)), this,
            QStringLiteral("opening a notification's conversation"));
    m_notifications.markRead(notification);
}

// A conversation of one of the user's repositories, as listed: the
// repository opens, a sync brings a conversation the list lacks, else the
// web page.
QCoro::Task<> Opener::openListedNotification(QString fullName, qint64 number, QString webURL)
{
    QPointer<Opener> self(this);
    const std::optional<GHRepo> shown = m_repositories.currentRepo();
    if (!shown || shown->fullName != fullName) {
        co_await openRepo(fullName);
        if (!self)
            co_return;
    }
    const QList<Conversation>& list = m_repositories.conversations();
    const bool listed =
        std::any_of(list.cbegin(), list.cend(), [number](const Conversation& c) { return c.number == number; });
    if (!listed) {
        co_await m_repositories.sync();
        if (!self)
            co_return;
    }
    // selectThread looks the number up again, so false means the list still lacks it after the
    // sync.
    if (!selectThread(number))
        openExternal(webURL);
}

// A conversation of another repository, or of the user's under another
// spelling: fetched, then opened, else the web page.
QCoro::Task<> Opener::openFetchedNotification(QString fullName, qint64 number, QString webURL)
{
    QPointer<Opener> self(this);
    const std::optional<Conversation> item = co_await fetchConversation(fullName, number);
    if (!self)
        co_return;
    if (!item)
        openExternal(webURL);
    else
        co_await openConversation(*item);
}
