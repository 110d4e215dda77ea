#include "stand_in_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace StandIn {

StandInReply json(int status, const QJsonValue& body, const HttpHeaderList& extraHeaders)
{
    QByteArray text;
    // An object or array is written as it stands. A scalar such as 5 first becomes [5], and
    // cutting the first and last byte leaves 5.
    if (body.isObject())
        text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else
        // QJsonDocument holds only objects and arrays; wrap and cut out a scalar.
        text = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return json(status, text, extraHeaders);
}

StandInReply json(int status, const QByteArray& body, const HttpHeaderList& extraHeaders)
{
    StandInReply reply{status, {{"Content-Type", "application/json; charset=utf-8"}}, body};
    reply.headers.append(extraHeaders);
    return reply;
}

// A string literal matches this overload exactly, so it goes out as JSON text and isn't turned
// into a quoted JSON string.
StandInReply json(int status, const char* body, const HttpHeaderList& extraHeaders)
{
    return json(status, QByteArray(body), extraHeaders);
}

StandInReply errorReply(int status, const QString& message)
{
    return json(status, QJsonObject{{QStringLiteral("message"), message}});
}

StandInReply statusOnly(int status, const QByteArray& body) { return {status, {{"Content-Type", "text/html"}}, body}; }

StandInReply redirect(int status, const QString& location) { return {status, {{"Location", location.toUtf8()}}, {}}; }

QByteArray linkHeader(const QList<std::pair<QString, QString>>& relations)
{
    QByteArrayList parts;
    // Neither the url nor the relation is escaped, and an empty list gives an empty value.
    for (const auto& [rel, url] : relations)
        parts.append('<' + url.toUtf8() + ">; rel=\"" + rel.toUtf8() + '"');
    return parts.join(", ");
}

HttpHeaderList rateLimitHeaders(qint64 remaining, qint64 limit, qint64 resetEpoch)
{
    return {
        {"x-ratelimit-remaining", QByteArray::number(remaining)},
        {"x-ratelimit-limit", QByteArray::number(limit)},
        {"x-ratelimit-reset", QByteArray::number(resetEpoch)},
    };
}

// Name and owner are cut from fullName at the first slash: octo/app gives app and octo. Without a
// slash the name is empty and the whole text becomes the login.
StandInReply repo(const QString& fullName, qint64 id)
{
    return json(200,
        QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), fullName.section(u'/', 1)},
            {QStringLiteral("full_name"), fullName},
            {QStringLiteral("owner"), QJsonObject{{QStringLiteral("login"), fullName.section(u'/', 0, 0)}}},
            {QStringLiteral("private"), false},
            {QStringLiteral("fork"), false},
            {QStringLiteral("archived"), false},
            {QStringLiteral("default_branch"), QStringLiteral("main")},
            {QStringLiteral("html_url"), QStringLiteral("https://github.com/") + fullName},
            {QStringLiteral("clone_url"), QStringLiteral("https://github.com/") + fullName + QStringLiteral(".git")},
            {QStringLiteral("ssh_url"), QStringLiteral("git@github.com:") + fullName + QStringLiteral(".git")},
            {QStringLiteral("open_issues_count"), 0},
        });
}

} // namespace StandIn
