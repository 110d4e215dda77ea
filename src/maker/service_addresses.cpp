/*
 * Takes each setting from the environment or, if the variable is unset, from the bundle, at every
 * call. The web addresses then pass one shared test that answers none for a value it refuses; the
 * mail address is only trimmed.
 */
#include "maker/service_addresses.h"

#include "platform/bundle_info.h"

#include <QHostAddress>

namespace {

QString setting(const char* variable, const char* built)
{
    // Null means unset. A variable set to an empty text still replaces the built value, which
    // switches that address off.
    const QByteArray value = qgetenv(variable);
    return value.isNull() ? QString::fromUtf8(built) : QString::fromUtf8(value);
}

} // namespace

std::optional<QUrl> acceptedServiceAddress(const QString& value, bool folder)
{
    if (value.isEmpty())
        return std::nullopt;
    const QUrl url(folder && !value.endsWith(QLatin1Char('/')) ? value + QLatin1Char('/') : value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment())
        return std::nullopt;
    const bool loopback = url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
    if (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && loopback))
        return url;
    return std::nullopt;
}

std::optional<QUrl> serviceRoot()
{
    return acceptedServiceAddress(setting("QUILLMORE_SERVICE_ROOT", bundle::serviceRoot), true);
}

std::optional<QUrl> statusRoot()
{
    return acceptedServiceAddress(setting("QUILLMORE_STATUS_ROOT", bundle::statusRoot), true);
}

std::optional<QUrl> feedAddress()
{
    return acceptedServiceAddress(setting("QUILLMORE_FEED_URL", bundle::feedUrl), false);
}

QString feedbackEmail() { return setting("QUILLMORE_FEEDBACK_EMAIL", bundle::feedbackEmail).trimmed(); }
