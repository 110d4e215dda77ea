/*
 * Decides which base address requests may use, falling back to the public one, and words the
 * refusal of any other.
 */
#include "github/api_root.h"

#include <QHostAddress>

namespace {

bool isLoopbackHost(const QString& host)
{
    // Text that is no IP address gives a null QHostAddress, which is not loopback; no name is
    // looked up.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

}

std::optional<QUrl> acceptedApiRoot(const QByteArray& value)
{
    if (value.isEmpty())
        return QUrl(QStringLiteral("https://api.github.com/"));
    const QUrl url = QUrl::fromEncoded(value.endsWith('/') ? value : value + '/', QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host())))
        return url;
    return std::nullopt;
}

QString apiRootRefusal()
{
    return QStringLiteral(
        "QUILLMORE_API_ROOT was refused: the sign-in token goes only to an https address, or to an "
        "http one on this machine (127.0.0.1, ::1, localhost), with no user name, query or fragment.");
}
