/*
 * Turns a failure's kind and Qt's error code into one fixed sentence. The sentence is made once,
 * while the error is constructed, and kept as UTF-8 so that what() only hands out a pointer and
 * can stay noexcept. description() works it out again from the same two fields, so both texts
 * agree.
 */
#include "github/network_error.h"

namespace {

QString sentence(NetworkError::Kind kind, QNetworkReply::NetworkError code)
{
    // The kind outranks the code: only `failed` goes on to the second switch. A `failed` error
    // carrying TimeoutError still reads "GitHub didn't answer in time.", yet isTimedOut() is false
    // for it.
    switch (kind) {
    case NetworkError::Kind::cancelled:
        return QStringLiteral("The request to GitHub was cancelled.");
    case NetworkError::Kind::timedOut:
        return QStringLiteral("GitHub didn't answer in time.");
    case NetworkError::Kind::failed:
        break;
    }
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("GitHub refused the connection.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("GitHub closed the connection early.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("GitHub couldn't be found. Check your internet connection.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("GitHub didn't answer in time.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to GitHub couldn't be made.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The network connection was lost.");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("GitHub redirected the request too many times.");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("GitHub redirected the request to an address that isn't secure.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("The network proxy failed.");
    default:
        return QStringLiteral("The connection to GitHub failed.");
    }
}

}

// description() reads m_kind and m_code, and members are initialised in the order of their
// declaration, so m_what has to stay declared after both.
NetworkError::NetworkError(Kind kind, QNetworkReply::NetworkError code)
    : m_kind(kind)
    , m_code(code)
    , m_what(description().toUtf8())
{
}

QString NetworkError::description() const { return sentence(m_kind, m_code); }

bool isCallerCancellation(const std::exception_ptr& error)
{
    try {
        // An exception_ptr shows its type only by being rethrown and caught. It must not be null
        // here.
        std::rethrow_exception(error);
    } catch (const NetworkError& network) {
        return network.isCancelled();
    } catch (...) {
        return false;
    }
}
