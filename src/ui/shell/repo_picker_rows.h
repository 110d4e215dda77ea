#pragma once

#include "github/gh_repo.h"
#include "model/drop_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The texts and rows of the top bar's repository picker, from plain values.
// The current repository is the one the bar shows (Repositories::currentRepo);
// a pending one (an opening under way) wins over it. Pure.
namespace RepoPicker {

// The owner part of the label: the first "/" piece of the pending or current
// full name, else the signed-in login, else empty; over 14 characters, the
// first 13 and "…".
QString ownerText(
    const std::optional<QString>& pending, const std::optional<GHRepo>& current, const std::optional<QString>& login);
// The name part: the pending name's last piece, else the current repository's
// name, else "github"; over 24 characters, the first 13, "…" and the last 10.
QString nameText(const std::optional<QString>& pending, const std::optional<GHRepo>& current);
// The tip: the pending or current full name, else empty.
QString tipText(const std::optional<QString>& pending, const std::optional<GHRepo>& current);

// "+ new repository" (pinned, with the New Repository keys as detail), then
// up to five recent repositories (the current one first), then the rest in
// list order, a hairline between the two groups when both have rows.
QList<DropItem> rows(const QList<GHRepo>& repos, const std::optional<QString>& current, const QStringList& recent,
    const QString& newRepositoryKeys, std::function<void()> newRepository,
    std::function<void(const QString& fullName)> open);

}
