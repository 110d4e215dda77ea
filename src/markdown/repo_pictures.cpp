#include "markdown/repo_pictures.h"

#include <algorithm>

namespace {

// What follows `root` in `url`, decoded; none when `url` is not under it.
std::optional<QString> under(const QUrl& root, const QUrl& url)
{
    const QString inside = url.toString(QUrl::FullyEncoded);
    const QString prefix = root.toString(QUrl::FullyEncoded);
    if (root.isEmpty() || !inside.startsWith(prefix) || inside.size() == prefix.size())
        return std::nullopt;
    return QUrl::fromPercentEncoding(inside.mid(prefix.size()).toUtf8());
}

// The request for a file's contents puts its path among the API's own: a
// dot segment there would climb out of the repository.
bool climbs(const QString& path)
{
    const QStringList pieces = path.split(u'/');
    return std::any_of(pieces.cbegin(), pieces.cend(),
        [](const QString& piece) { return piece == QLatin1String(".") || piece == QLatin1String(".."); });
}

}

std::optional<RepoPictures::File> RepoPictures::fileOf(const QUrl& url) const
{
    if (url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (const std::optional<QString> path = under(folder, url))
        return climbs(*path) ? std::nullopt : std::optional<File>(File{ref, *path});
    // The raw address names its ref as one piece; a ref with a slash in it
    // reads as a shorter ref and a longer path, which the contents then lack.
    const std::optional<QString> raw =
        page.isEmpty() ? std::nullopt : under(QUrl(page.toString() + QStringLiteral("/raw/")), url);
    if (!raw)
        return std::nullopt;
    const qsizetype slash = raw->indexOf(u'/');
    if (slash <= 0 || slash + 1 == raw->size() || climbs(*raw))
        return std::nullopt;
    return File{raw->left(slash), raw->mid(slash + 1)};
}
