#pragma once

#include "http_header_list.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

// What the GitHub stand-in answers to one request: a status, header fields in
// the order given (names may repeat) and a body of any bytes. The stand-in adds
// Content-Length itself.
struct StandInReply {
    int status = 200;
    HttpHeaderList headers;
    QByteArray body;
};

// Builders for the replies and header fields GitHub gives.
namespace StandIn {

// A JSON reply with "Content-Type: application/json; charset=utf-8" first, then
// the extra fields. The QByteArray form sends the text as it is, valid or not.
StandInReply json(int status, const QJsonValue& body, const HttpHeaderList& extraHeaders = {});
StandInReply json(int status, const QByteArray& body, const HttpHeaderList& extraHeaders = {});
StandInReply json(int status, const char* body, const HttpHeaderList& extraHeaders = {});

// {"message": message} with the given status.
StandInReply errorReply(int status, const QString& message);

// A status with only its standard reason phrase and a body that is not JSON
// (empty by default), as a proxy or load balancer answers.
StandInReply statusOnly(int status, const QByteArray& body = {});

// A redirect with a Location field and no body.
StandInReply redirect(int status, const QString& location);

// A Link field value: <url>; rel="next", <url>; rel="last" in the order given.
QByteArray linkHeader(const QList<std::pair<QString, QString>>& relations);

// x-ratelimit-remaining, x-ratelimit-limit and x-ratelimit-reset, in that order.
HttpHeaderList rateLimitHeaders(qint64 remaining, qint64 limit, qint64 resetEpoch);

// The reply of "repos/<owner>/<name>": a repository record with every
// required field, for a repository now called fullName.
StandInReply repo(const QString& fullName, qint64 id = 7);

} // namespace StandIn
