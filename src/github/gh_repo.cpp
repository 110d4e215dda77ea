/*
 * Turns a repository's optional merge flags into the list of methods to offer.
 */
#include "github/gh_repo.h"

QStringList GHRepoSettings::mergeMethods() const
{
    const std::pair<const char*, std::optional<bool>> methods[] = {
        {"merge", allowMergeCommit},
        {"squash", allowSquashMerge},
        {"rebase", allowRebaseMerge},
    };
    QStringList allowed;
    for (const auto& [name, flag] : methods) {
        // With squash false and the other two absent, the list is "merge", "rebase".
        if (flag.value_or(true))
            allowed.append(QLatin1String(name));
    }
    if (allowed.isEmpty())
        allowed.append(QStringLiteral("merge"));
    return allowed;
}
