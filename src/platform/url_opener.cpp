/*
 * Checks an address by its scheme and parts before the desktop's handler gets it through
 * OwnLaunch::start.
 */
#include "platform/url_opener.h"

#include "platform/own_launch.h"

#include <QDesktopServices>

namespace UrlOpener {

bool open(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return false;
    return OwnLaunch::start([&url] { return QDesktopServices::openUrl(url); });
}

bool openMail(const QUrl& url)
{
    // The path holds the recipient: "mailto:?subject=Hi" has none and is refused.
    if (!url.isValid() || url.scheme().toLower() != u"mailto" || url.path().isEmpty())
        return false;
    return OwnLaunch::start([&url] { return QDesktopServices::openUrl(url); });
}

}
