#pragma once

#include "opening_support.h"
#include "support/wait.h"

// Notifications as GitHub lists them, and a model that marks and opens them
// against the API stand-in.

inline GHNotification notification(const QString& id, const QString& type, const std::optional<QString>& url,
    const QString& fullName = QStringLiteral("octo/app"), bool unread = true)
{
    GHNotification n;
    n.id = id;
    n.unread = unread;
    n.reason = QStringLiteral("subscribed");
    n.updatedAt = QStringLiteral("2026-01-01T10:00:00Z");
    n.subject.title = QStringLiteral("Something happened");
    n.subject.url = url;
    n.subject.type = type;
    n.repository.fullName = fullName;
    n.repository.name = fullName.section(u'/', 1);
    n.repository.htmlUrl = QStringLiteral("https://github.com/") + fullName;
    return n;
}

inline GHNotification pullNotification(
    const QString& id, qint64 number, const QString& fullName = QStringLiteral("octo/app"))
{
    return notification(id, QStringLiteral("PullRequest"),
        QStringLiteral("https://api.github.com/repos/") + fullName + QStringLiteral("/pulls/")
            + QString::number(number),
        fullName);
}

class NotificationTest : public OpeningTest {
protected:
    NotificationTest()
    {
        apiStandIn().route("PATCH", QStringLiteral("/notifications/threads/11"), StandIn::statusOnly(205));
        apiStandIn().route(
            "PATCH", QStringLiteral("/notifications/threads/12"), StandIn::errorReply(500, QStringLiteral("boom")));
        apiStandIn().route("PUT", QStringLiteral("/notifications"), StandIn::statusOnly(205));
    }

    // Waits until `count` requests have reached the stand-in.
    bool requestsArrive(qsizetype count)
    {
        return waitUntil([this, count] { return requestLines().size() >= count; });
    }

    // True when, once everything sent has arrived, exactly `count` requests did.
    bool onlyRequests(qsizetype count)
    {
        settle();
        return requestLines().size() == count;
    }
};
