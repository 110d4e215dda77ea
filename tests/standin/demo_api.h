#pragma once

#include "standin/demo_github.h"
#include "support/wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

// What the demo answered: the status and the body.
struct DemoReply {
    int status = 0;
    QByteArray body;
};

// Sends `verb` to `url` with the demo's token and `body` as JSON (none when
// empty), and waits for the answer.
inline DemoReply demoApi(
    QNetworkAccessManager& network, const QString& url, const QByteArray& verb, const QJsonObject& body = {})
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Authorization", QByteArray("Bearer ") + DemoGitHub::token);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray sent = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, sent));
    EXPECT_TRUE(waitUntil([&reply] { return reply->isFinished(); })) << verb.constData() << ' ' << url.toStdString();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}
