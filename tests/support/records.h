#pragma once

#include "standin/stand_in_reply.h"

#include "agents/agent.h"
#include "github/gh_repo.h"
#include "github/gh_user.h"
#include "records/conversation.h"
#include "records/pending_comment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The records tests build, each with the least a test needs and nothing it
// would have to unlearn: a test sets the fields its case is about on top.
namespace Records {

// The repository most tests work in.
inline const QString site = QStringLiteral("octo/site");

// A repository with its name, owner and "main" as the default branch.
inline GHRepo repo(const QString& fullName, qint64 id = 0)
{
    GHRepo made;
    made.id = id;
    made.fullName = fullName;
    made.name = fullName.section(u'/', 1);
    made.owner.login = fullName.section(u'/', 0, 0);
    made.defaultBranch = QStringLiteral("main");
    return made;
}

inline GHUser user(const QString& login)
{
    GHUser made;
    made.login = login;
    return made;
}

// The catalogue's agent, or an agent that only has the id when the catalogue
// has none of that name.
inline Agent agent(const QString& id) { return Agent::find(id).value_or(Agent{.id = id}); }

// An open issue "Item <number>" by hubot, with its page on GitHub.
inline Conversation issue(const QString& fullName, qint64 number)
{
    return Conversation{
        .number = number,
        .title = QStringLiteral("Item %1").arg(number),
        .author = QStringLiteral("hubot"),
        .state = QStringLiteral("open"),
        .url = QStringLiteral("https://github.com/%1/issues/%2").arg(fullName).arg(number),
        .repo = fullName,
    };
}

// The same as a pull request.
inline Conversation pull(const QString& fullName, qint64 number)
{
    Conversation made = issue(fullName, number);
    made.isPR = true;
    made.url = QStringLiteral("https://github.com/%1/pull/%2").arg(fullName).arg(number);
    return made;
}

// A comment on line 42 of the new src/app.cpp (lines startLine to 42 when a
// range is given), waiting to go out with a review.
inline PendingComment pendingComment(std::optional<int> startLine = std::nullopt)
{
    PendingComment made;
    made.path = QStringLiteral("src/app.cpp");
    made.line = 42;
    made.side = QStringLiteral("RIGHT");
    made.body = QStringLiteral("Could this be `const`?");
    made.startLine = startLine;
    return made;
}

// GitHub's JSON of the same records, as the stand-in serves it.

inline QJsonObject repoJson(
    const QString& fullName, qint64 id, const QString& pushedAt = {}, bool archived = false, bool isPrivate = false)
{
    QJsonObject object = QJsonDocument::fromJson(StandIn::repo(fullName, id).body).object();
    object.insert(QStringLiteral("archived"), archived);
    object.insert(QStringLiteral("private"), isPrivate);
    if (!pushedAt.isEmpty())
        object.insert(QStringLiteral("pushed_at"), pushedAt);
    return object;
}

inline QJsonObject userJson(const QString& login)
{
    return {{QStringLiteral("login"), login},
        {QStringLiteral("avatar_url"), QStringLiteral("https://avatars.example.test/") + login}};
}

// An issue, or a pull request in issue form (as the issue list and the search
// give it), by hubot.
inline QJsonObject issueJson(
    qint64 number, const QString& state, const QString& updatedAt, const QString& fullName, bool pull = false)
{
    QJsonObject object{
        {QStringLiteral("number"), number},
        {QStringLiteral("title"), QStringLiteral("Item %1").arg(number)},
        {QStringLiteral("body"), QStringLiteral("Body")},
        {QStringLiteral("user"), userJson(QStringLiteral("hubot"))},
        {QStringLiteral("state"), state},
        {QStringLiteral("comments"), 0},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
        {QStringLiteral("updated_at"), updatedAt},
        {QStringLiteral("html_url"),
            QStringLiteral("https://github.com/%1/%2/%3")
                .arg(fullName, pull ? QStringLiteral("pull") : QStringLiteral("issues"))
                .arg(number)},
        {QStringLiteral("labels"), QJsonArray{}},
        {QStringLiteral("repository_url"), QStringLiteral("https://api.github.com/repos/") + fullName},
    };
    if (pull)
        object.insert(QStringLiteral("pull_request"), QJsonObject{});
    return object;
}

// A notification thread about issue 1 of octo/app.
inline QJsonObject notificationJson(const QString& id, bool unread, const QString& updatedAt)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("unread"), unread},
        {QStringLiteral("reason"), QStringLiteral("mention")},
        {QStringLiteral("updated_at"), updatedAt},
        {QStringLiteral("subject"),
            QJsonObject{{QStringLiteral("title"), QStringLiteral("Thread ") + id},
                {QStringLiteral("url"), QStringLiteral("https://api.github.com/repos/octo/app/issues/1")},
                {QStringLiteral("type"), QStringLiteral("Issue")}}},
        {QStringLiteral("repository"),
            QJsonObject{{QStringLiteral("full_name"), QStringLiteral("octo/app")},
                {QStringLiteral("name"), QStringLiteral("app")},
                {QStringLiteral("html_url"), QStringLiteral("https://github.com/octo/app")}}},
    };
}

} // namespace Records
