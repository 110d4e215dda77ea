/*
 * Grows two lists side by side, one with the language and one without, and pairs the fuller one
 * with the visibility word; lacking both language and push time, the last three forms all hold
 * just the branch.
 */
#include "code/repo_page_stats.h"

QList<RepoStatsForm> repoStatsForms(const GHRepo& repo, const std::optional<QString>& pushed)
{
    using Stat = RepoStatsForm::Stat;
    const Stat branch{QStringLiteral("branch"), repo.defaultBranch};
    QList<Stat> all{branch};
    if (repo.language && !repo.language->isEmpty())
        all.append({QStringLiteral("lang"), repo.language->toLower()});
    QList<Stat> branchAndPush{branch};
    if (pushed) {
        all.append({QStringLiteral("pushed"), *pushed});
        branchAndPush.append({QStringLiteral("pushed"), *pushed});
    }
    const QString visibility = repo.isPrivate ? QStringLiteral("private") : QStringLiteral("public");
    return {
        {all, visibility},
        {all, std::nullopt},
        {branchAndPush, std::nullopt},
        {{branch}, std::nullopt},
    };
}
