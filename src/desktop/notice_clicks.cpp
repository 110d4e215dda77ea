/*
 * Reads a clicked notice's user info and takes the first destination that works out. A mission id
 * decides alone; otherwise the listed thread, the repository with its number and the web address
 * are tried in turn. Openings that need a fetch run as spawned tasks, so `open` returns before
 * they are done.
 */
#include "desktop/notice_clicks.h"

#include "core/spawn.h"
#include "inbox/notifications.h"
#include "missions/mission_list.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/repositories.h"
#include "model/showcase.h"

#include <QUuid>

namespace {

// Checks the stored type instead of converting, since QVariant would turn a number into a string
// and make a wrongly typed key look present.
std::optional<QString> text(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Accepts both integer widths, as the number may be stored as either. A string such as "12" counts
// as absent.
std::optional<qint64> whole(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    const int type = value.typeId();
    if (type != QMetaType::LongLong && type != QMetaType::Int)
        return std::nullopt;
    return value.toLongLong();
}

}

NoticeClicks::NoticeClicks(Navigation& navigation, Repositories& repositories, Notifications& notifications,
    MissionList& missions, Opener& opener, QObject* parent)
    : QObject(parent)
    , m_navigation(navigation)
    , m_repositories(repositories)
    , m_notifications(notifications)
    , m_missions(missions)
    , m_opener(opener)
{
}

void NoticeClicks::open(const QVariantMap& userInfo)
{
    if (const std::optional<QString> mission = text(userInfo, QStringLiteral("mission"))) {
        openMission(*mission);
        return;
    }
    openTarget(text(userInfo, QStringLiteral("repo")), whole(userInfo, QStringLiteral("number")),
        text(userInfo, QStringLiteral("web")), text(userInfo, QStringLiteral("id")));
}

void NoticeClicks::openMission(const QString& id)
{
    Mission* mission = nullptr;
    for (Mission* each : m_missions.missions()) {
        // Notifier writes the id in this same form, upper case without braces. The comparison is
        // exact, so both sides have to change together.
        if (each->id().toString(QUuid::WithoutBraces).toUpper() == id) {
            mission = each;
            break;
        }
    }
    // A mission deleted since leaves the window where it is.
    if (!mission)
        return;
    m_navigation.bringMainWindowForward();
    const QString repo = mission->repo().fullName;
    const std::optional<GHRepo> current = m_repositories.currentRepo();
    // Opens the repository only when another one, or none, is current. The selection below does
    // not wait for this task.
    if (!current || current->fullName != repo)
        spawn(m_opener.openRepo(repo), this, QStringLiteral("opening a mission's repository"));
    m_missions.setSelectedMission(mission->id());
    m_navigation.setSection(AppSection::missions);
    m_navigation.setShowWelcome(false);
}

void NoticeClicks::openTarget(const std::optional<QString>& repo, std::optional<qint64> number,
    const std::optional<QString>& web, const std::optional<QString>& id)
{
    // Comes before any lookup, so the window is raised even when nothing below matches, as with a
    // summary.
    m_navigation.bringMainWindowForward();
    if (id) {
        for (const GHNotification& thread : m_notifications.notifications()) {
            if (thread.id == *id) {
                // A copy: opening it changes the list the thread lives in.
                const GHNotification found = thread;
                m_opener.openNotification(found);
                return;
            }
        }
    }
    if (repo && number) {
        if (m_repositories.userRepoIgnoringCase(*repo)) {
            const QUrl link(
                QStringLiteral("quillmore://") + *repo + QStringLiteral("/pulls/") + QString::number(*number),
                QUrl::StrictMode);
            if (link.isValid()) {
                m_opener.handleAppURL(link);
                return;
            }
        }
        spawn(openFetched(*repo, *number, web), this, QStringLiteral("opening a notification's conversation"));
        return;
    }
    if (web)
        openExternal(*web);
}

// Takes its arguments by value because the coroutine outlives the call, while the caller's
// references point at temporaries of `open`.
QCoro::Task<> NoticeClicks::openFetched(QString repo, qint64 number, std::optional<QString> web)
{
    QPointer<NoticeClicks> self(this);
    const std::optional<Conversation> item = co_await m_opener.fetchConversation(repo, number);
    // The object may have been destroyed during the fetch, so no member may be touched before this
    // check. The web page is used only when the fetch brought no conversation.
    if (!self)
        co_return;
    if (item)
        co_await m_opener.openConversation(*item);
    else if (web)
        openExternal(*web);
}
