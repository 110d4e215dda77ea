/*
 * Turns whatever error stopped a start-up or a sync into one of six kinds, and gives each kind its
 * words, commands and button label. The classify overload for exception pointers unwraps the error
 * and passes it to the other, which tells the error types apart by dynamic cast; GitHub errors go
 * on to fromGitHub and network errors to meansOffline. What matches no special kind becomes other
 * and carries its own sentence in text. The kind also picks the wait in retryDelaySeconds, so a
 * change in classification changes the retry timing too.
 */
#include "model/start_failure.h"

#include "core/date_labels.h"
#include "core/text_cutting.h"
#include "github/gh_auth.h"
#include "github/github_error.h"
#include "github/json_codec.h"
#include "github/network_error.h"

namespace {

constexpr int hintLimit = 90;

// The transfer failures that mean the network or GitHub is out of reach, as
// Qt names them: no route or no session, a lost connection, a time-out, a host
// that cannot be found or refuses, and a failed secure handshake.
bool meansOffline(const NetworkError& error)
{
    // Only a plain failure needs its Qt code looked at. A cancelled transfer says nothing about
    // the connection, so classify reports it as other.
    switch (error.kind()) {
    case NetworkError::Kind::cancelled:
        return false;
    case NetworkError::Kind::timedOut:
        return true;
    case NetworkError::Kind::failed:
        break;
    }
    switch (error.code()) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError: // Qt's word for "network is unreachable"
    case QNetworkReply::SslHandshakeFailedError:
        return true;
    default:
        return false;
    }
}

StartFailure fromGitHub(const GitHubError& error)
{
    if (const auto* limited = error.as<GitHubError::RateLimited>())
        return StartFailure::rateLimited(limited->reset, limited->retryAfter);
    if (error.as<GitHubError::NoCLI>())
        return StartFailure::noCLI();
    if (error.as<GitHubError::SignedOut>())
        return StartFailure::signedOut();
    // Among HTTP statuses only 401 has a kind of its own. A 403 or 500 that arrives as Http ends
    // as other, with the error's description.
    if (const auto* http = error.as<GitHubError::Http>(); http && http->status == 401)
        return StartFailure::tokenRejected();
    return StartFailure::other(error.description());
}

}

StartFailure StartFailure::classify(const std::exception& error)
{
    if (const auto* gitHub = dynamic_cast<const GitHubError*>(&error))
        return fromGitHub(*gitHub);
    // An offline failure drops the error's own description, since its title and hint are fixed;
    // other network errors keep theirs as the hint.
    if (const auto* network = dynamic_cast<const NetworkError*>(&error))
        return meansOffline(*network) ? offline() : other(network->description());
    if (const auto* decoding = dynamic_cast<const JsonDecodingError*>(&error))
        return other(decoding->description());
    return other(QString::fromUtf8(error.what()));
}

StartFailure StartFailure::classify(std::exception_ptr error)
{
    try {
        // Rethrowing a null pointer is undefined, so null skips the throw and shares the closing
        // sentence with exceptions not derived from std::exception. The catch by reference keeps
        // the error's real type, which the casts in the other overload need.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return classify(e);
    } catch (...) {
    }
    return other(QStringLiteral("Something went wrong."));
}

QString StartFailure::title() const
{
    switch (kind) {
    case Kind::rateLimited:
        return QStringLiteral("github rate limit reached");
    case Kind::other:
        return QStringLiteral("couldn't connect to github");
    case Kind::noCLI:
        return QStringLiteral("the github cli isn't installed");
    case Kind::signedOut:
        return QStringLiteral("not signed in to github");
    case Kind::offline:
        return QStringLiteral("can't reach ") + GhOptions::defaultGhHost();
    case Kind::tokenRejected:
        return QStringLiteral("github rejected the sign-in");
    }
    return {};
}

QString StartFailure::hint() const
{
    switch (kind) {
    case Kind::rateLimited:
        // A wait given in seconds wins over a reset time, the same order as in retryDelaySeconds,
        // so hint and retry rest on the same value. With neither, the hint reads "too many
        // requests, try again soon."
        if (retryAfter)
            return QStringLiteral("too many requests, try again in ") + secondsText(*retryAfter) + u'.';
        return QStringLiteral("too many requests")
            + (reset ? QStringLiteral(", resets at ") + hourAndMinute(*reset) : QStringLiteral(", try again soon"))
            + u'.';
    case Kind::other:
        return text;
    case Kind::noCLI:
        return QStringLiteral("install gh and sign in, quillmore continues on its own.");
    case Kind::signedOut:
        return QStringLiteral("sign in with gh, quillmore continues on its own.");
    case Kind::offline:
        return QStringLiteral("check your connection, quillmore reconnects on its own.");
    case Kind::tokenRejected:
        return QStringLiteral("your gh token expired. sign in again in terminal.");
    }
    return {};
}

QString StartFailure::shortHint() const { return cutToCharacters(hint(), hintLimit, hintLimit - 1); }

QStringList StartFailure::commands() const
{
    // Only failures that a terminal command can mend list one; the order matters for noCLI, as gh
    // has to be installed before it can sign in.
    switch (kind) {
    case Kind::noCLI:
        return {QStringLiteral("sudo apt install gh"), QStringLiteral("gh auth login")};
    case Kind::signedOut:
    case Kind::tokenRejected:
        return {QStringLiteral("gh auth login")};
    case Kind::rateLimited:
    case Kind::other:
    case Kind::offline:
        break;
    }
    return {};
}

QString StartFailure::retryLabel() const
{
    // A missing gh or sign-in is mended outside the application, so the button offers to check for
    // it; a rejected token gets "try now" like the rest.
    return kind == Kind::noCLI || kind == Kind::signedOut ? QStringLiteral("check now") : QStringLiteral("try now");
}

bool operator==(const StartFailure& a, const StartFailure& b)
{
    if (a.kind != b.kind)
        return false;
    // Only the fields that belong to the kind count: two offline failures are equal, while two
    // rate limits with different reset times are not. Session::Phase compares its failure through
    // this operator, so a field added for a kind needs its case here.
    switch (a.kind) {
    case StartFailure::Kind::rateLimited:
        return a.reset == b.reset && a.retryAfter == b.retryAfter;
    case StartFailure::Kind::other:
        return a.text == b.text;
    default:
        return true;
    }
}
