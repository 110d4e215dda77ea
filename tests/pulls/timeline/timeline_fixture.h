/*
 * Builds timeline records with fixed times and few arguments, so a test states just what it is
 * about. A test starts from records(), then fills in comments, reviews and line comments and
 * derives messages from the result.
 */
#pragma once

#include "pulls/timeline/timeline_records.h"
#include "support/records.h"

#include <QString>

// Small builders for the timeline's records: a conversation of one repository
// whose times are "2026-01-0<day>T<hh>:00:00Z".
namespace TimelineFixture {

// Hour and day are padded to two digits, so comparing the texts orders them by time: at(4) is
// "2026-01-05T04:00:00Z".
inline QString at(int hour, int day = 5)
{
    return QStringLiteral("2026-01-%1T%2:00:00Z").arg(day, 2, 10, QLatin1Char('0')).arg(hour, 2, 10, QLatin1Char('0'));
}

// Created on day 1 and updated on day 9, while at() defaults to day 5. Messages on the default day
// thus fall between the two, and one that falls back to the update time comes last.
inline TimelineRecords records(bool pull = true)
{
    TimelineRecords made;
    made.item = pull ? Records::pull(QStringLiteral("octo/site"), 7) : Records::issue(QStringLiteral("octo/site"), 7);
    made.item.body = QStringLiteral("The description.");
    made.item.created = at(1, 1);
    made.item.updated = at(23, 9);
    made.me = QStringLiteral("me");
    return made;
}

// An id of 0 stands for a comment without an id.
inline GHComment comment(const QString& login, const QString& body, const QString& when, qint64 id = 0)
{
    GHComment made;
    made.id = id ? std::optional<qint64>(id) : std::nullopt;
    made.user = Records::user(login);
    made.body = body;
    made.createdAt = when;
    return made;
}

// Without a value for when, the review has no submission time.
inline GHReview review(
    qint64 id, const QString& login, const QString& state, const QString& body, std::optional<QString> when)
{
    GHReview made;
    made.id = id;
    made.user = Records::user(login);
    made.state = state;
    made.body = body;
    made.submittedAt = std::move(when);
    return made;
}

// Created at hour 3 unless the test changes it afterwards. Without a reviewId the comment belongs
// to no review.
inline GHReviewComment lineComment(qint64 id, std::optional<qint64> reviewId, const QString& path,
    std::optional<qint64> line, const QString& body = QStringLiteral("look here"),
    const QString& login = QStringLiteral("ann"))
{
    GHReviewComment made;
    made.id = id;
    made.user = Records::user(login);
    made.body = body;
    made.path = path;
    made.line = line;
    made.createdAt = at(3);
    made.pullRequestReviewId = reviewId;
    return made;
}

}
