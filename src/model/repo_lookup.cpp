/*
 * Finds repositories by name in the user's list, and in repoNamed also among the extra ones.
 * Results are copies, so they outlast a reload.
 */
#include "model/repositories.h"

std::optional<GHRepo> Repositories::repoNamed(const QString& fullName) const
{
    for (const GHRepo& repo : m_repos) {
        if (repo.fullName == fullName)
            return repo;
    }
    const auto extra = m_extraRepos.constFind(fullName);
    if (extra != m_extraRepos.cend())
        return *extra;
    return std::nullopt;
}

std::optional<GHRepo> Repositories::userRepoIgnoringCase(const QString& fullName) const
{
    const QString wanted = fullName.toLower();
    for (const GHRepo& repo : m_repos) {
        if (repo.fullName.toLower() == wanted)
            return repo;
    }
    return std::nullopt;
}

std::optional<GHRepo> Repositories::currentRepo() const
{
    if (m_repos.isEmpty())
        return std::nullopt;
    if (m_selectedRepo) {
        for (const GHRepo& repo : m_repos) {
            if (repo.fullName == *m_selectedRepo)
                return repo;
        }
    }
    // A selected name that isn't in the list, such as an extra repository's, also ends here, with
    // the first one.
    return m_repos.first();
}
