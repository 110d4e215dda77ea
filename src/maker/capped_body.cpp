#include "maker/capped_body.h"

#include <QNetworkReply>

CappedBody::CappedBody(qint64 cap)
    : m_cap(cap)
{
}

std::shared_ptr<CappedBody> CappedBody::collect(QNetworkReply* reply, qint64 cap)
{
    std::shared_ptr<CappedBody> body(new CappedBody(cap));
    // The transfer waits while a piece is unread, so nothing much past the
    // cap comes in before the abort.
    reply->setReadBufferSize(64 * 1024);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > body->m_cap)
            body->refuse(reply);
    });
    // Qt decompresses what it asked to get compressed, and refuses a body
    // that inflates far past what came: with the error a broken compressed
    // body gets too, after which the reply waits for the transfer time-out
    // unless it is aborted.
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [reply, body](QNetworkReply::NetworkError error) {
        if (error == QNetworkReply::UnknownContentError && reply->hasRawHeader("Content-Encoding"))
            body->refuse(reply);
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, body] {
        if (body->m_tooLarge)
            return;
        body->m_bytes.append(reply->readAll());
        if (body->m_bytes.size() > body->m_cap)
            body->refuse(reply);
    });
    return body;
}

void CappedBody::refuse(QNetworkReply* reply)
{
    if (m_tooLarge)
        return;
    m_tooLarge = true;
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

std::optional<QByteArray> CappedBody::take(QNetworkReply* reply)
{
    if (m_tooLarge)
        return std::nullopt;
    m_bytes.append(reply->readAll());
    if (m_bytes.size() > m_cap)
        return std::nullopt;
    return std::move(m_bytes);
}
