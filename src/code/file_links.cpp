/*
 * Builds addresses by encoding each piece between slashes on its own, so the slashes survive; a
 * branch such as "fix/a b" becomes "fix/a%20b".
 */
#include "code/file_links.h"

#include "markdown/image_address.h"

#include <QStringList>

QString encodedRepoPath(const QString& path)
{
    QStringList pieces = path.split(u'/');
    for (QString& piece : pieces)
        piece = QString::fromLatin1(QUrl::toPercentEncoding(piece));
    return pieces.join(u'/');
}

namespace {

QString branchAddress(const GHRepo& repo, QLatin1String kind, const QString& path)
{
    return repo.htmlUrl + kind + encodedRepoPath(repo.defaultBranch) + u'/' + encodedRepoPath(path);
}

} // namespace

QString treeAddress(const GHRepo& repo, const QString& dir)
{
    return branchAddress(repo, QLatin1String("/tree/"), dir);
}

QString editAddress(const GHRepo& repo, const QString& path)
{
    return branchAddress(repo, QLatin1String("/edit/"), path);
}

QUrl readmeImageBase(const GHRepo& repo)
{
    // Resolving a relative address replaces what follows the last slash, so without the final one
    // the branch's last piece would be lost.
    return QUrl(QStringLiteral("https://") + rawContentHost + u'/' + encodedRepoPath(repo.fullName) + u'/'
            + encodedRepoPath(repo.defaultBranch) + u'/',
        QUrl::StrictMode);
}
