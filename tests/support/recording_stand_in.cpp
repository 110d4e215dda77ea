#include "recording_stand_in.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

namespace {

// A count rather than a flag, so scopes can nest: with two alive, the end of one leaves 1 and
// recording stays off.
int unrecordedScopes = 0;

void appendToRecord(const QHttpServerRequest& request)
{
    const QString folder = qEnvironmentVariable("QUILLMORE_REST_RECORD");
    if (folder.isEmpty() || unrecordedScopes > 0)
        return;
    QDir().mkpath(folder);
    // The process id gives each running test program its own file, so parallel programs don't mix
    // their lines.
    QFile file(folder + QStringLiteral("/%1.jsonl").arg(QCoreApplication::applicationPid()));
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly)) {
        qWarning("The REST record %s can't be written", qPrintable(file.fileName()));
        return;
    }
    const QUrl url = request.url();
    const QJsonObject line{
        {QStringLiteral("method"),
            QString::fromLatin1(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method())))
                .toUpper()},
        {QStringLiteral("path"), url.path(QUrl::FullyEncoded)},
        {QStringLiteral("query"), url.query(QUrl::FullyEncoded)},
        {QStringLiteral("body"), QString::fromUtf8(request.body())},
    };
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

}

bool RecordingStandIn::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Recorded first, so the line exists whatever the base class returns.
    appendToRecord(request);
    return GitHubStandIn::handleRequest(request, socket);
}

UnrecordedRequests::UnrecordedRequests() { ++unrecordedScopes; }

UnrecordedRequests::~UnrecordedRequests() { --unrecordedScopes; }
