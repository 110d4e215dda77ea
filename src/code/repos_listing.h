#pragma once

#include "github/gh_repo.h"

#include <QList>
#include <QString>

#include <optional>

// What the Code section's repository list shows, as plain functions of the
// repositories the model loaded: which rows, in which order, and each row's
// texts. Any thread.
namespace ReposListing {

// The repositories whose lower-cased full name or description contains the
// trimmed, lower-cased filter (all of them for an empty one), last pushed
// first; never pushed ones last; equal times keep their order.
QList<GHRepo> shownRepos(const QList<GHRepo>& repos, const QString& filter);

// The repository the list marks and the page shows: the one being opened,
// else the selected one when it is listed, else the first; none without
// repositories.
std::optional<QString> currentName(
    const QList<GHRepo>& repos, const std::optional<QString>& selected, const std::optional<QString>& pending);
// The repository of the right panel: the current one, else the selected
// one, else the first.
std::optional<GHRepo> pageRepo(
    const QList<GHRepo>& repos, const std::optional<QString>& selected, const std::optional<QString>& pending);

// The header's note: "4 with open work", none when no repository has open
// issues or pull requests.
std::optional<QString> openWorkNote(const QList<GHRepo>& repos);

// A row's name: the short name for the signed-in user's own repositories,
// else owner/name (also while no user is known).
QString rowName(const GHRepo& repo, const std::optional<QString>& myLogin);
// The open count of a row: "", "7", "1.2k", "10k", "123k".
QString countText(qint64 open);
// "public · ruby · 3 open issues and pull requests".
QString rowTip(const GHRepo& repo);

} // namespace ReposListing
