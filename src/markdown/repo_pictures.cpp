#include "markdown/repo_pictures.h"

std::optional<QString> RepoPictures::pathOf(const QUrl& url) const
{
    const QString inside = url.toString(QUrl::FullyEncoded);
    const QString root = folder.toString(QUrl::FullyEncoded);
    if (url.hasQuery() || url.hasFragment() || !inside.startsWith(root) || inside.size() == root.size())
        return std::nullopt;
    return QUrl::fromPercentEncoding(inside.mid(root.size()).toUtf8());
}
