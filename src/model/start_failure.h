#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// Why start-up or a sync failed: the value Session keeps in its failed phase
// and Repositories in its sync failure, the back-off chooses its retry delay
// by, and the loading screen and the sync warning describe. A plain value, usable on any thread.
struct StartFailure {
    // In this order.
    enum class Kind {
        rateLimited, // GitHub's rate limit was reached; `retryAfter` or `reset` says when to try again, if known
        other, // any other failure; `text` is the error's own description
        noCLI, // gh is not on the login shell's search path
        signedOut, // gh is installed but not signed in
        offline, // the network or GitHub cannot be reached
        tokenRejected, // GitHub answered 401 to gh's token
    };

    Kind kind = Kind::other;
    std::optional<QDateTime> reset; // rateLimited only
    QString text; // other only
    std::optional<qint64> retryAfter; // rateLimited only: the seconds GitHub asked to wait

    static StartFailure rateLimited(std::optional<QDateTime> reset, std::optional<qint64> retryAfter = std::nullopt)
    {
        return {Kind::rateLimited, std::move(reset), {}, retryAfter};
    }
    static StartFailure other(QString text) { return {Kind::other, std::nullopt, std::move(text)}; }
    static StartFailure noCLI() { return {Kind::noCLI, std::nullopt, {}}; }
    static StartFailure signedOut() { return {Kind::signedOut, std::nullopt, {}}; }
    static StartFailure offline() { return {Kind::offline, std::nullopt, {}}; }
    static StartFailure tokenRejected() { return {Kind::tokenRejected, std::nullopt, {}}; }

    // Maps any error of a start-up or sync attempt to its kind: GitHubError's
    // own cases (401 is tokenRejected, any other status other), a NetworkError
    // that means the network or GitHub is out of reach is offline, and anything
    // else (a cancellation, a decoding error, an unknown exception) is other
    // with the error's description. Never throws.
    static StartFailure classify(const std::exception& error);
    static StartFailure classify(std::exception_ptr error);

    // The failure panel's headline, e.g. "not signed in to github".
    QString title() const;
    // One line saying what to do; for `other` the error's own text.
    QString hint() const;
    // The hint as the panel shows it: at most 90 characters as the reader
    // counts them (grapheme clusters), else the first 89 and "…".
    QString shortHint() const;
    // The shell commands that fix the failure, in the order to run them. gh
    // comes from the distribution's packages here, as GitHubError's own text says.
    QStringList commands() const;
    // The panel's main button: "check now" while waiting for gh, else "try now".
    QString retryLabel() const;

    // Same kind, and for rateLimited the same reset and wait (each both
    // absent or equal), for other the same text.
    friend bool operator==(const StartFailure& a, const StartFailure& b);
};
