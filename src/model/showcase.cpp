#include "model/showcase.h"

#include "agents/agent_steps.h"
#include "platform/url_opener.h"

#include <QUrl>

#include <algorithm>

QStringList parseShowcaseRepos(const QString& text)
{
    QStringList repos;
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
        // Spaces and tabs only: a line break stays part of the name.
        const QString name = trimBlanks(piece);
        if (!name.isEmpty())
            repos.append(name);
    }
    return repos;
}

const QStringList& showcaseRepos()
{
    static const QStringList repos = parseShowcaseRepos(qEnvironmentVariable("QUILLMORE_SHOWCASE"));
    return repos;
}

namespace {

void openIfScheme(const QString& address, std::initializer_list<QStringView> schemes)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return;
    const QString scheme = url.scheme().toLower();
    if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end())
        return;
    UrlOpener::open(url);
}

}

void openExternal(const QString& address)
{
    openIfScheme(address, {u"https", u"http"});
}

void openLinkExternally(const QString& address)
{
    openIfScheme(address, {u"https", u"http", u"mailto"});
}
