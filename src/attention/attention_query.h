#pragma once

#include "attention/repo_attention.h"
#include "github/gh_repo.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>

// The one batched GraphQL question about the repositories that may need
// attention, and how its reply becomes the list the inbox shows. Pure.

// The repositories asked about: those the user can push to, not archived,
// pushed within the 60 days before `now`, the 15 pushed last (greatest
// `pushedAt` text first, ties in list order). A repository listed twice is
// asked about once.
QList<GHRepo> attentionRepos(const QList<GHRepo>& repos, const QDateTime& now);

// The query text and its variables ("o0", "n0", ...) for the candidates.
struct AttentionRequest {
    QString text;
    QJsonObject variables;
};
AttentionRequest attentionRequest(const QList<GHRepo>& candidates);

// The entries of a reply's "data" (alias → repository or null), in candidate
// order; repositories with neither failing checks nor alerts give none. A
// null repository with a message in `unreadable` (by alias: "r0", "r1", ...)
// gives an entry that says so. Throws JsonDecodingError when a repository's
// reply lacks a required field.
QList<RepoAttention> attentionEntries(
    const QJsonObject& data, const QList<GHRepo>& candidates, const QHash<QString, QString>& unreadable = {});
