#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <exception>

// A transfer to GitHub that failed below HTTP: no connection, TLS, a lost
// connection, the client's own time-out, a redirect the client refuses, or the
// caller's cancellation. Replies that arrived are never NetworkErrors (they
// become GitHubError). The description is a plain sentence of the client's own;
// it never quotes a URL, a header or the token.
class NetworkError : public std::exception {
public:
    enum class Kind {
        failed, // the network or the far end failed
        timedOut, // the client gave up waiting
        cancelled, // the caller's Cancellation stopped it
    };

    NetworkError(Kind kind, QNetworkReply::NetworkError code);

    static NetworkError cancelled() { return {Kind::cancelled, QNetworkReply::OperationCanceledError}; }
    static NetworkError timedOut() { return {Kind::timedOut, QNetworkReply::TimeoutError}; }

    Kind kind() const { return m_kind; }
    bool isCancelled() const { return m_kind == Kind::cancelled; }
    bool isTimedOut() const { return m_kind == Kind::timedOut; }
    // Qt's code for the failure: OperationCanceledError for a cancellation,
    // TimeoutError for the client's own time-out.
    QNetworkReply::NetworkError code() const { return m_code; }

    QString description() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QNetworkReply::NetworkError m_code;
    QByteArray m_what;
};

// Whether `error` holds a NetworkError of the caller's cancellation: the work
// was called off, nothing failed.
bool isCallerCancellation(const std::exception_ptr& error);
