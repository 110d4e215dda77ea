/*
 * Chooses, orders and words the rows of the repository list. The functions keep no state: each
 * works from its arguments alone and returns new values. currentName settles which name counts as
 * current, and pageRepo builds on it to find the record itself, with fallbacks for a name the list
 * doesn't hold.
 */
#include "code/repos_listing.h"

#include <algorithm>

namespace ReposListing {

QList<GHRepo> shownRepos(const QList<GHRepo>& repos, const QString& filter)
{
    const QString query = filter.trimmed().toLower();
    QList<GHRepo> shown;
    for (const GHRepo& repo : repos) {
        if (query.isEmpty() || repo.fullName.toLower().contains(query)
            || repo.description.value_or(QString()).toLower().contains(query))
            shown.append(repo);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const GHRepo& a, const GHRepo& b) {
        // The times compare as text, which matches time order because GitHub writes them in one
        // fixed form with the year first. A missing time becomes the empty string, which sorts
        // below the others.
        return a.pushedAt.value_or(QString()) > b.pushedAt.value_or(QString());
    });
    return shown;
}

std::optional<QString> currentName(
    const QList<GHRepo>& repos, const std::optional<QString>& selected, const std::optional<QString>& pending)
{
    // Returned without looking it up, so the name may belong to no listed repository.
    if (pending)
        return pending;
    for (const GHRepo& repo : repos) {
        if (selected && repo.fullName == *selected)
            return repo.fullName;
    }
    if (repos.isEmpty())
        return std::nullopt;
    return repos.first().fullName;
}

std::optional<GHRepo> pageRepo(
    const QList<GHRepo>& repos, const std::optional<QString>& selected, const std::optional<QString>& pending)
{
    if (repos.isEmpty())
        return std::nullopt;
    // A pending name may not be listed, so the selected one is tried next: with "a/x" pending but
    // unlisted and "a/y" selected and listed, the answer is "a/y".
    for (const std::optional<QString>& name : {currentName(repos, selected, pending), selected}) {
        for (const GHRepo& repo : repos) {
            if (name && repo.fullName == *name)
                return repo;
        }
    }
    return repos.first();
}

std::optional<QString> openWorkNote(const QList<GHRepo>& repos)
{
    const auto open =
        std::count_if(repos.cbegin(), repos.cend(), [](const GHRepo& r) { return r.openIssuesCount > 0; });
    if (open == 0)
        return std::nullopt;
    return QString::number(open) + QStringLiteral(" with open work");
}

QString rowName(const GHRepo& repo, const std::optional<QString>& myLogin)
{
    return myLogin && repo.owner.login == *myLogin ? repo.name : repo.fullName;
}

QString countText(qint64 open)
{
    if (open < 1)
        return {};
    if (open < 1000)
        return QString::number(open);
    // One decimal, dropped when it is zero: 1234 gives "1.2k" and 1000 gives "1k". 9999 rounds up
    // to "10.0k" and so reads "10k", which meets the next range without a gap.
    if (open < 10000) {
        QString text = QString::asprintf("%.1fk", double(open) / 1000);
        text.replace(QStringLiteral(".0k"), QStringLiteral("k"));
        return text;
    }
    // Whole division drops the rest, so 12999 gives "12k".
    return QString::number(open / 1000) + u'k';
}

QString rowTip(const GHRepo& repo)
{
    QStringList parts{repo.isPrivate ? QStringLiteral("private") : QStringLiteral("public")};
    if (repo.language && !repo.language->isEmpty())
        parts.append(repo.language->toLower());
    const qint64 open = repo.openIssuesCount;
    if (open >= 1)
        parts.append(QString::number(open) + QStringLiteral(" open issue")
            + (open == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" and pull requests"));
    return parts.join(QStringLiteral(" · "));
}

} // namespace ReposListing
