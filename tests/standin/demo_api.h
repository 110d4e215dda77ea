#pragma once

#include "github/json_codec.h"
#include "standin/demo_github.h"
#include "standin/demo_sample.h"
#include "standin/github_stand_in.h"
#include "support/wait.h"

#include <QDateTime>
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

// The demo's GitHub served in the test, so that what a test writes stays in
// it, with calls to the sample's own repository.
class DemoRepoTest : public ::testing::Test {
protected:
    // `path` under the repository, with the demo's token.
    DemoReply api(const QByteArray& verb, const QString& path, const QJsonObject& body = {})
    {
        return demoApi(network, server.baseUrl() + QStringLiteral("repos/") + tidewater + path, verb, body);
    }

    // A GET of `path`, decoded; any answer but 200 fails the test.
    template <class T>
    T read(const QString& path)
    {
        const DemoReply reply = api("GET", path);
        EXPECT_EQ(reply.status, 200) << path.toStdString();
        return decodeJson<T>(reply.body);
    }

    const QString tidewater = QStringLiteral("juniper-hale/tidewater");
    GitHubStandIn server;
    DemoGitHub demo{server, DemoSample::make(), QDateTime(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC)};
    QNetworkAccessManager network;
};
