#pragma once

#include "github/gh_repo.h"

#include <QList>
#include <QString>

#include <optional>

// The repository page's stats line, widest form first: (1) branch, language,
// last push and the visibility word; (2) without the word; (3) branch and
// last push; (4) branch alone. Items the record lacks are left out, so forms
// may repeat. Any thread.
struct RepoStatsForm {
    struct Stat {
        QString label;
        QString value;
        friend bool operator==(const Stat&, const Stat&) = default;
    };
    QList<Stat> stats;
    std::optional<QString> visibility; // "private" or "public"
    friend bool operator==(const RepoStatsForm&, const RepoStatsForm&) = default;
};

// `pushed` is the record's last push as the page words it; none when the
// record has no push time.
QList<RepoStatsForm> repoStatsForms(const GHRepo& repo, const std::optional<QString>& pushed);
