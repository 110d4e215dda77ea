#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>
#include <variant>

// The GitHub client's own failures. Transport errors and JSON decoding errors
// are other types and pass through the client unchanged.
class GitHubError : public std::exception {
public:
    struct Message {
        QString text;
    };
    struct Http {
        int status = 0;
        QString message;
        // "message (status)", without the message's closing full stop.
        QString withStatus() const;
    };
    struct RateLimited {
        std::optional<QDateTime> reset; // when the exhausted hourly allowance comes back
        std::optional<qint64> retryAfter; // seconds GitHub asked to wait ("Retry-After"); wins over reset
    };
    struct NoCLI { };
    struct SignedOut { };
    using Case = std::variant<Message, Http, RateLimited, NoCLI, SignedOut>;

    explicit GitHubError(Case c);

    static GitHubError message(const QString& text) { return GitHubError(Message{text}); }
    static GitHubError http(int status, const QString& message) { return GitHubError(Http{status, message}); }
    static GitHubError rateLimited(std::optional<QDateTime> reset, std::optional<qint64> retryAfter = std::nullopt)
    {
        return GitHubError(RateLimited{std::move(reset), retryAfter});
    }
    static GitHubError noCLI() { return GitHubError(NoCLI{}); }
    static GitHubError signedOut() { return GitHubError(SignedOut{}); }

    const Case& which() const { return m_case; }
    template <class T>
    const T* as() const
    {
        return std::get_if<T>(&m_case);
    }

    // The sentence shown to the user.
    QString description() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Case m_case;
    QByteArray m_what;
};

// GitHub's message of a failed reply as one line: each line trimmed and its
// white space runs collapsed, blank lines dropped, and a line that ends
// without a stop run on after one (". ").
QString oneLineMessage(const QString& message);

// "1 second", "30 seconds".
QString secondsText(qint64 seconds);

// The sentence of the error being handled, for the warnings and logs: every
// error of the client and the decoder carries it as what(); nothing else
// about the exception is read.
QString errorSentence(const std::exception_ptr& error);
