/*
 * Turns lists of threads, ended missions and finished checks into signals for whoever posts
 * desktop notifications. The thread path remembers what it has met in m_seen and m_recorded, while
 * the checks path asks the stored switches and the m_active callback anew on each call.
 */
#include "system/notifier.h"

#include "platform/defaults.h"

#include <QGuiApplication>

Notifier::Notifier(QObject* parent)
    : Notifier(Defaults::shared(), applicationActive, parent)
{
}

bool Notifier::applicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

Notifier::Notifier(Defaults& defaults, std::function<bool()> active, QObject* parent)
    : QObject(parent)
    , m_defaults(&defaults)
    , m_active(std::move(active))
{
}

void Notifier::notifyNew(const QList<GHNotification>& notifications)
{
    QList<GHNotification> fresh;
    for (const GHNotification& thread : notifications) {
        if (!thread.unread || m_seen.contains(thread.id))
            continue;
        // Recording the id before appending also drops a second copy within the same list. Ids are
        // not removed again, so a thread is announced at most once by one Notifier.
        m_seen.insert(thread.id);
        fresh.append(thread);
    }
    // The threads waiting when the application starts are not news.
    const bool firstLook = !m_recorded;
    m_recorded = true;
    if (!firstLook && !fresh.isEmpty())
        Q_EMIT newThreads(fresh);
}

void Notifier::notifyMissionEnded(Mission* mission) { Q_EMIT missionEnded(mission); }

void Notifier::checksFailed(const QString& repo, qint64 number, const QString& title, bool failed)
{
    // The master switch is off until set; a group is on unless stored false.
    if (!m_defaults->boolValue(QStringLiteral("notify.on"), false)
        || !m_defaults->boolValue(QStringLiteral("notify.yours"), true) || m_active())
        return;
    const QString place = repo + QStringLiteral(" #") + QString::number(number);
    // With repo "o/r" and number 12 the identifier is "checks-o/r#12" and the subtitle "o/r #12".
    Q_EMIT checksFinished({.identifier = QStringLiteral("checks-") + repo + u'#' + QString::number(number),
        .title = failed ? QStringLiteral("Checks failed") : QStringLiteral("Checks passed"),
        .subtitle = place,
        .body = title,
        .repo = repo,
        .number = number});
}
