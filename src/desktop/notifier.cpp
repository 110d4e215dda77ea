/*
 * Turns three kinds of events, fetched threads, ended missions and finished checks, into
 * DesktopNotices. Each path checks the master switch and its group's switch, builds the notice and
 * passes it to `deliver`, which drops it while the application is active. For threads, the set of
 * seen keys and the flag for the first fetch decide what is news. The user info written here is
 * what NoticeClicks reads after a click, so keys and value types must agree between the two.
 */
#include "desktop/notifier.h"

#include "agents/mission.h"
#include "model/notification_links.h"
#include "platform/defaults.h"

#include <QGuiApplication>
#include <QUuid>

namespace {

// Banners shown for one fetch before the rest is summed up in one.
constexpr qsizetype bannerLimit = 4;

// The update time is part of the key, so new activity on a thread gives a new key, while fetching
// it again unchanged gives the old one.
QString keyOf(const GHNotification& thread) { return thread.id + u'@' + thread.updatedAt; }

// The name completes the settings key, as in "notify.reviews", so changing one would lose the
// user's stored choice.
QString groupName(Notifier::Group group)
{
    switch (group) {
    case Notifier::Group::reviews:
        return QStringLiteral("reviews");
    case Notifier::Group::mentions:
        return QStringLiteral("mentions");
    case Notifier::Group::yours:
        return QStringLiteral("yours");
    case Notifier::Group::missions:
        break;
    }
    return QStringLiteral("missions");
}

// Carries none of the keys a click looks for, so clicking it only raises the window. It makes no
// sound, as the banners before it already do.
DesktopNotice summaryNotice(qsizetype more)
{
    return {.item = {},
        .title = QString::number(more) + QStringLiteral(" more on GitHub"),
        .subtitle = {},
        .body = QStringLiteral("Open Quillmore to see them."),
        .sound = false,
        .userInfo = {{QStringLiteral("summary"), true}}};
}

}

Notifier::Notifier(QObject* parent)
    : Notifier(Defaults::shared(), applicationActive, parent)
{
}

// Keeps a pointer to `defaults`, which must outlive the notifier. `active` must be callable, since
// `deliver` calls it unchecked.
Notifier::Notifier(Defaults& defaults, std::function<bool()> active, QObject* parent)
    : QObject(parent)
    , m_defaults(&defaults)
    , m_active(std::move(active))
{
}

bool Notifier::applicationActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

// A reason without a group, such as "subscribed", gives none, and `notifyNew` then drops the
// thread whatever the switches say.
std::optional<Notifier::Group> Notifier::groupOf(const QString& reason)
{
    if (reason == QLatin1String("review_requested"))
        return Group::reviews;
    for (const char* word : {"mention", "team_mention", "comment", "assign"}) {
        if (reason == QLatin1String(word))
            return Group::mentions;
    }
    for (const char* word : {"author", "ci_activity", "state_change"}) {
        if (reason == QLatin1String(word))
            return Group::yours;
    }
    return std::nullopt;
}

QString Notifier::titleFor(const GHNotification& thread)
{
    const QString& reason = thread.reason;
    if (reason == QLatin1String("review_requested"))
        return QStringLiteral("Review requested");
    if (reason == QLatin1String("mention") || reason == QLatin1String("team_mention"))
        return QStringLiteral("Mentioned you");
    if (reason == QLatin1String("comment"))
        return QStringLiteral("New comment");
    if (reason == QLatin1String("assign"))
        return QStringLiteral("Assigned to you");
    if (reason == QLatin1String("ci_activity"))
        return QStringLiteral("Checks failed");
    if (reason == QLatin1String("state_change"))
        return QStringLiteral("Closed or merged");
    // Of the reasons that have a group, only "author" gets this far, which is why the wording
    // speaks of the user's own item.
    return thread.subject.type == QLatin1String("PullRequest") ? QStringLiteral("Activity on your pull request")
                                                               : QStringLiteral("Activity on your issue");
}

DesktopNotice Notifier::noticeFor(const GHNotification& thread)
{
    const QString& repo = thread.repository.fullName;
    const std::optional<qint64> number = thread.number();
    QVariantMap info{
        {QStringLiteral("repo"), repo},
        {QStringLiteral("web"), webURLOf(thread)},
        {QStringLiteral("id"), thread.id},
    };
    // A thread without a number leaves the key out, so a click can't take the repository and
    // number route and goes by thread or web page. The subtitle is then the repository alone.
    if (number)
        info.insert(QStringLiteral("number"), *number);
    return {.item = QStringLiteral("thread-") + thread.id,
        .title = titleFor(thread),
        .subtitle = number ? repo + QStringLiteral(" #") + QString::number(*number) : repo,
        .body = thread.subject.title,
        .sound = true,
        .userInfo = info};
}

bool Notifier::groupOn(Group group) const
{
    const QJsonValue stored = m_defaults->value(QStringLiteral("notify.") + groupName(group));
    // Only a stored boolean false switches a group off; an absent value or one of another type,
    // even the string "false", leaves it on.
    return !stored.isBool() || stored.toBool();
}

void Notifier::setAvailable(bool value)
{
    // Repeated reports of the same state emit nothing.
    if (m_available == value)
        return;
    m_available = value;
    Q_EMIT availableChanged();
}

void Notifier::notifyNew(const QList<GHNotification>& fetched)
{
    QList<GHNotification> fresh;
    QSet<QString> keys;
    for (const GHNotification& thread : fetched) {
        if (!thread.unread)
            continue;
        const QString key = keyOf(thread);
        keys.insert(key);
        if (!m_seen.contains(key))
            fresh.append(thread);
    }
    // Recorded before every return below, so threads that arrive while the switch is off don't
    // come up as a backlog once it is turned on.
    m_seen.unite(keys);
    // The threads waiting when the application starts are not news.
    if (!m_tookStock) {
        // Set by the first call even when nothing was fetched; after an empty first fetch, the
        // threads of the second are already news.
        m_tookStock = true;
        return;
    }
    if (!m_defaults->boolValue(QStringLiteral("notify.on"), false))
        return;
    QList<GHNotification> toPost;
    for (const GHNotification& thread : std::as_const(fresh)) {
        const std::optional<Group> group = groupOf(thread.reason);
        if (group && groupOn(*group))
            toPost.append(thread);
    }
    // Six threads give four banners and a summary saying "2 more on GitHub".
    for (qsizetype i = 0; i < std::min(bannerLimit, toPost.size()); ++i)
        deliver(noticeFor(toPost[i]));
    // Exactly four fit without a summary.
    if (toPost.size() > bannerLimit)
        deliver(summaryNotice(toPost.size() - bannerLimit));
}

void Notifier::notifyMissionEnded(const Mission* mission)
{
    if (!mission || !m_defaults->boolValue(QStringLiteral("notify.on"), false) || !groupOn(Group::missions))
        return;
    const Mission::Status& status = mission->status();
    const QString name = mission->title();
    QString title;
    QString body;
    // The order decides the banner: a failure wins over a ready plan, and a ready plan over
    // changed files. A failed mission that also changed files is thus reported as failed.
    if (status.is(Mission::Status::Kind::failed)) {
        title = QStringLiteral("Mission failed");
        // Without a message the body is the name alone, with no empty second line.
        body = status.message.isEmpty() ? name : name + u'\n' + status.message;
    } else if (mission->planReady()) {
        title = QStringLiteral("Plan ready");
        body = name + QStringLiteral("\nRead it and say go.");
    } else if (const qsizetype files = mission->changedFiles().size(); files > 0) {
        title = QStringLiteral("Mission ready to review");
        body = name + u'\n' + QString::number(files) + (files == 1 ? QStringLiteral(" file") : QStringLiteral(" files"))
            + QStringLiteral(" changed");
    } else {
        title = QStringLiteral("Mission finished, no changes");
        body = name;
    }
    // NoticeClicks compares the id in exactly this form to find the mission again; in another case
    // or with braces, a click would find none.
    const QString id = mission->id().toString(QUuid::WithoutBraces).toUpper();
    deliver({.item = QStringLiteral("mission-") + id,
        .title = title,
        .subtitle = mission->repo().fullName,
        .body = body,
        .sound = true,
        .userInfo = {{QStringLiteral("mission"), id}}});
}

// Uses the switch of the "yours" group for both outcomes, so passed checks are posted under the
// same setting as failed ones.
void Notifier::checksFailed(const QString& repo, qint64 number, const QString& title, bool failed)
{
    if (!m_defaults->boolValue(QStringLiteral("notify.on"), false) || !groupOn(Group::yours))
        return;
    const QString place = repo + QStringLiteral(" #") + QString::number(number);
    // The item names the pull request and not the outcome, so a failed and a later passed run
    // carry the same one. There is no thread id in the user info, so a click goes by repository
    // and number.
    deliver({.item = QStringLiteral("checks-") + repo + u'#' + QString::number(number),
        .title = failed ? QStringLiteral("Checks failed") : QStringLiteral("Checks passed"),
        .subtitle = place,
        .body = title,
        .sound = true,
        .userInfo = {
            {QStringLiteral("repo"), repo},
            {QStringLiteral("number"), number},
            {QStringLiteral("web"),
                QStringLiteral("https://github.com/") + repo + QStringLiteral("/pull/") + QString::number(number)},
        }});
}

// The last gate for every banner. Activity is asked anew for each notice, and a notice dropped
// here is not kept for later.
void Notifier::deliver(const DesktopNotice& notice)
{
    // While the user is in the application the page or list shows it already.
    if (m_active())
        return;
    Q_EMIT posted(notice);
}
