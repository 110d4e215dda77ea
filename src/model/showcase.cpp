/*
 * Reads the showcase list from the environment and hands links to UrlOpener. Both open functions
 * drop text that strict parsing rejects; only openLinkExternally sends mail links to openMail.
 */
#include "model/showcase.h"

#include "core/text_cutting.h"
#include "platform/url_opener.h"

#include <QUrl>

QStringList parseShowcaseRepos(const QString& text)
{
    QStringList repos;
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
        // Spaces and tabs only: a line break stays part of the name.
        const QString name = trimBlanks(piece);
        // Splitting drops empty pieces, but a blank one is empty only after trimming: "a/b, ,c/d,"
        // gives "a/b" and "c/d".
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

void openExternal(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return;
    UrlOpener::open(url);
}

void openLinkExternally(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return;
    if (url.scheme().compare(QLatin1StringView("mailto"), Qt::CaseInsensitive) == 0)
        UrlOpener::openMail(url);
    else
        UrlOpener::open(url);
}
