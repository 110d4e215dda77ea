#pragma once

#include "standin/github_stand_in.h"
#include "standin/stand_in_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

// Answers the merge gate query with each pull request's merge state status
// by its number ("CLEAN" for the others): no review decision, no rule, no
// reviews, no queue and no checks.
inline GitHubStandIn::Handler mergeGateReplies(QMap<qint64, QString> states)
{
    return [states](const RecordedRequest& request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const qint64 number = body.value("variables").toObject().value("num").toInteger();
        const QJsonObject nodes{{"nodes", QJsonArray{}}};
        const QJsonObject pull{{"mergeStateStatus", states.value(number, "CLEAN")}, {"reviewDecision", QJsonValue()},
            {"viewerCanMergeAsAdmin", false}, {"baseRef", QJsonValue()}, {"latestOpinionatedReviews", nodes},
            {"isMergeQueueEnabled", false}, {"mergeQueueEntry", QJsonValue()}, {"timelineItems", nodes},
            {"commits", nodes}};
        return StandIn::json(
            200, QJsonObject{{"data", QJsonObject{{"repository", QJsonObject{{"pullRequest", pull}}}}}});
    };
}

// Answers the rules request of `repo`'s branch `base`: no rules.
inline void routeNoRules(GitHubStandIn& standIn, const QString& repo, const QString& base)
{
    standIn.route(
        "GET", QStringLiteral("/repos/%1/rules/branches/%2").arg(repo, base), StandIn::json(200, QJsonArray{}));
}
