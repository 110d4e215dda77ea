#pragma once

#include "github/gh_notification.h"
#include "platform/desktop_notice.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Defaults;
class Mission;

// Decides which desktop notifications to post, owned by the application
// model: new GitHub notification threads, the end of a mission run and a pull
// request's finished checks become DesktopNotices, emitted with `posted`; the
// desktop integration hands them to the desktop and reports whether anything
// there shows them (`available`).
//
// Every post needs the master switch "notify.on" (off until set) and the
// switch of its group ("notify." + the group's name, on unless stored false).
// Nothing is posted while the user is in the application: what arrives then
// is not news to them. GUI thread only.
class Notifier final : public QObject {
    Q_OBJECT
public:
    // The groups a person switches on and off, in the settings' order.
    enum class Group { reviews, mentions, yours, missions };

    // Reads its switches from `defaults` (the shared store when none) and
    // asks `active` whether the user is in the application (the
    // application's state when not given).
    explicit Notifier(QObject* parent = nullptr);
    Notifier(Defaults& defaults, std::function<bool()> active, QObject* parent = nullptr);

    // The application has the user's attention.
    static bool applicationActive();

    // The group a thread's reason belongs to; none for reasons never posted.
    static std::optional<Group> groupOf(const QString& reason);
    // The banner's title of a thread, by its reason (and subject type).
    static QString titleFor(const GHNotification& thread);
    // The banner of one thread: subtitle "owner/name #n", body the subject's
    // title, and what a click opens.
    static DesktopNotice noticeFor(const GHNotification& thread);
    // A group's switch: on unless stored as false.
    bool groupOn(Group group) const;

    // Something on this desktop shows the notifications posted.
    bool available() const { return m_available; }
    void setAvailable(bool value);

    // `fetched`: the unread threads of a fetch, in fetched order. A thread is
    // news once per change of its `updatedAt`. The first call only records
    // what is there; later ones post the news of the switched-on groups, at
    // most four, then one summary of the rest. What is not posted (switches
    // off, the user in the application) stays seen and is never posted later.
    void notifyNew(const QList<GHNotification>& fetched);
    // A mission's run ended (the model leaves out batches' missions).
    void notifyMissionEnded(const Mission* mission);
    // A pull request's running checks have all finished; posted in the
    // group of the user's own items, with `failed` saying which banner.
    void checksFailed(const QString& repo, qint64 number, const QString& title, bool failed);

Q_SIGNALS:
    void posted(const DesktopNotice& notice);
    void availableChanged();

private:
    void deliver(const DesktopNotice& notice);

    Defaults* m_defaults;
    std::function<bool()> m_active;
    QSet<QString> m_seen;
    bool m_tookStock = false;
    bool m_available = false;
};
