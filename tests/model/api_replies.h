#pragma once

#include "support/github_stand_in.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

// GitHub's JSON for the records the model loads, as the stand-in serves it.
namespace ApiReplies {

inline QJsonObject repo(const QString& fullName, qint64 id, const QString& pushedAt = {}, bool archived = false,
    bool isPrivate = false)
{
    QJsonObject object = QJsonDocument::fromJson(StandIn::repo(fullName, id).body).object();
    object.insert(QStringLiteral("archived"), archived);
    object.insert(QStringLiteral("private"), isPrivate);
    if (!pushedAt.isEmpty())
        object.insert(QStringLiteral("pushed_at"), pushedAt);
    return object;
}

inline QJsonObject user(const QString& login)
{
    return {{QStringLiteral("login"), login},
        {QStringLiteral("avatar_url"), QStringLiteral("https://avatars.example.test/") + login}};
}

// The same shape serves issues and pull requests, as GitHub's issue lists hold both; html_url
// keeps its /issues/ form in either case.
inline QJsonObject issue(qint64 number, const QString& state, const QString& updatedAt, const QString& fullName,
    bool pull = false)
{
    QJsonObject object {
        {QStringLiteral("number"), number},
        {QStringLiteral("title"), QStringLiteral("Item %1").arg(number)},
        {QStringLiteral("body"), QStringLiteral("Body")},
        {QStringLiteral("user"), user(QStringLiteral("hubot"))},
        {QStringLiteral("state"), state},
        {QStringLiteral("comments"), 0},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
        {QStringLiteral("updated_at"), updatedAt},
        {QStringLiteral("html_url"), QStringLiteral("https://github.com/%1/issues/%2").arg(fullName).arg(number)},
        {QStringLiteral("labels"), QJsonArray {}},
        {QStringLiteral("repository_url"), QStringLiteral("https://api.github.com/repos/") + fullName},
    };
    // The key's presence is what marks a pull request in GitHub's issue JSON, so an empty object
    // is enough and plain issues must not have the key.
    if (pull)
        object.insert(QStringLiteral("pull_request"), QJsonObject {});
    return object;
}

// Every thread points at issue 1 of octo/app; threads differ only in id, title, unread flag and
// time.
inline QJsonObject notification(const QString& id, bool unread, const QString& updatedAt)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("unread"), unread},
        {QStringLiteral("reason"), QStringLiteral("mention")},
        {QStringLiteral("updated_at"), updatedAt},
        {QStringLiteral("subject"),
            QJsonObject {{QStringLiteral("title"), QStringLiteral("Thread ") + id},
                {QStringLiteral("url"), QStringLiteral("https://api.github.com/repos/octo/app/issues/1")},
                {QStringLiteral("type"), QStringLiteral("Issue")}}},
        {QStringLiteral("repository"),
            QJsonObject {{QStringLiteral("full_name"), QStringLiteral("octo/app")},
                {QStringLiteral("name"), QStringLiteral("app")},
                {QStringLiteral("html_url"), QStringLiteral("https://github.com/octo/app")}}},
    };
}

// The query item `name` of a recorded request, or null.
inline QString queryItem(const RecordedRequest& request, const QString& name)
{
    // Works on the raw query, so values come back still percent-encoded. The first item of that
    // name wins.
    for (const QString& pair : QString::fromUtf8(request.rawQuery).split(u'&')) {
        // Only the first '=' separates name from value: "after=abc==" gives "abc==".
        if (pair.section(u'=', 0, 0) == name)
            return pair.section(u'=', 1);
    }
    return {};
}

}

// Takes the API stand-in off the network while it lives: it stops listening
// and drops the connections it holds, so the client's next request finds the
// port closed (a transfer failure, which counts as offline). end() brings it
// back on the same port. Test thread only.
class StandInOutage {
public:
    StandInOutage()
    {
        // close() only ends listening; connections already accepted stay open. The sockets are
        // children of their server, so they are found there and aborted one by one.
        for (QTcpServer* server : apiStandIn().servers()) {
            server->close();
            for (QTcpSocket* socket : server->findChildren<QTcpSocket*>())
                socket->abort();
        }
    }
    ~StandInOutage() { end(); }
    StandInOutage(const StandInOutage&) = delete;
    StandInOutage& operator=(const StandInOutage&) = delete;

    void end()
    {
        // Lets a test end the outage early; the destructor's call then does nothing.
        if (m_ended)
            return;
        m_ended = true;
        for (QTcpServer* server : apiStandIn().servers()) {
            // Skips a server that is listening already, on which another listen() would fail. A
            // failure is added to the test's result and not thrown, as this also runs from the
            // destructor.
            if (!server->isListening() && !server->listen(QHostAddress::LocalHost, apiStandIn().port()))
                ADD_FAILURE() << "The stand-in could not listen again: " << server->errorString().toStdString();
        }
    }

private:
    bool m_ended = false;
};
