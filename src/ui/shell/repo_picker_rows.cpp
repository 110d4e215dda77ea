/*
 * Builds the label texts, the tip and the menu rows of the repository picker. Owner and tip share
 * one choice of full name, pending before current; the name text makes that choice itself, because
 * it uses the current repository's own short name. The recent rows come from matching names
 * against the given repositories, so a name without a match gives no row. The callbacks are stored
 * in the rows and not called here.
 */
#include "ui/shell/repo_picker_rows.h"

#include "core/text_shortening.h"

namespace {

std::optional<QString> shownName(const std::optional<QString>& pending, const std::optional<GHRepo>& current)
{
    if (pending)
        return pending;
    if (current)
        return current->fullName;
    return std::nullopt;
}

}

namespace RepoPicker {

QString ownerText(
    const std::optional<QString>& pending, const std::optional<GHRepo>& current, const std::optional<QString>& login)
{
    QString owner;
    if (const std::optional<QString> name = shownName(pending, current)) {
        // Empty pieces are skipped, so "/octo" gives "octo"; a name of slashes alone leaves the
        // owner empty and falls to the login.
        const QStringList pieces = name->split(u'/', Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            owner = pieces.first();
    }
    if (owner.isEmpty())
        owner = login.value_or(QString());
    return keepEnds(owner, 14, 13, 0);
}

QString nameText(const std::optional<QString>& pending, const std::optional<GHRepo>& current)
{
    QString name = QStringLiteral("github");
    // A pending name without a slash is taken whole.
    if (pending)
        name = pending->section(u'/', -1);
    else if (current)
        name = current->name;
    return keepEnds(name, 24, 13, 10);
}

QString tipText(const std::optional<QString>& pending, const std::optional<GHRepo>& current)
{
    return shownName(pending, current).value_or(QString());
}

QList<DropItem> rows(const QList<GHRepo>& repos, const std::optional<QString>& current, const QStringList& recent,
    const QString& newRepositoryKeys, std::function<void()> newRepository,
    std::function<void(const QString& fullName)> open)
{
    // The current name goes in first, so a recent entry equal to it is passed over and doesn't
    // give a second row.
    QStringList names;
    if (current)
        names.append(*current);
    for (const QString& name : recent)
        if (!names.contains(name))
            names.append(name);
    QList<GHRepo> recentRepos;
    for (const QString& name : names) {
        const auto found =
            std::find_if(repos.cbegin(), repos.cend(), [&](const GHRepo& r) { return r.fullName == name; });
        if (found != repos.cend())
            recentRepos.append(*found);
    }
    // Cut to five only after unmatched names have dropped out, so they don't use up a place.
    recentRepos = recentRepos.mid(0, 5);

    QList<DropItem> items;
    DropItem create;
    create.title = QStringLiteral("+ new repository");
    create.detail = newRepositoryKeys;
    create.pinned = true;
    create.action = std::move(newRepository);
    items.append(create);

    const auto row = [&](const GHRepo& repo) {
        DropItem item;
        item.title = repo.name;
        if (repo.openIssuesCount >= 1)
            item.detail = QString::number(repo.openIssuesCount);
        item.checked = current == repo.fullName;
        item.detailAccent = true;
        item.keywords = repo.fullName;
        // Holds its own copies of the callback and the name, so it doesn't depend on the lists
        // passed in.
        item.action = [open, name = repo.fullName] { open(name); };
        return item;
    };
    for (const GHRepo& repo : std::as_const(recentRepos))
        items.append(row(repo));
    bool first = true;
    for (const GHRepo& repo : repos) {
        const bool listed = std::any_of(
            recentRepos.cbegin(), recentRepos.cend(), [&](const GHRepo& r) { return r.fullName == repo.fullName; });
        if (listed)
            continue;
        DropItem item = row(repo);
        // Only the first row outside the recent group can get the line, and just when that group
        // has rows.
        item.separatorAbove = first && !recentRepos.isEmpty();
        first = false;
        items.append(item);
    }
    return items;
}

}
