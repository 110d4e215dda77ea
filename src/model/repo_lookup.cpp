#include "model/app_model.h"

#include "github/repo_name.h"

#include <QPointer>

std::optional<GHRepo> AppModel::repoNamed(const QString& fullName) const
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

std::optional<GHRepo> AppModel::userRepoIgnoringCase(const QString& fullName) const
{
    const QString wanted = fullName.toLower();
    for (const GHRepo& repo : m_repos) {
        if (repo.fullName.toLower() == wanted)
            return repo;
    }
    return std::nullopt;
}

std::optional<GHRepo> AppModel::currentRepo() const
{
    if (m_repos.isEmpty())
        return std::nullopt;
    if (m_selectedRepo) {
        for (const GHRepo& repo : m_repos) {
            if (repo.fullName == *m_selectedRepo)
                return repo;
        }
    }
    return m_repos.first();
}

QCoro::Task<> AppModel::loadExtraRepo(QString fullName)
{
    if (repoNamed(fullName) || !m_gh || !isFullName(fullName))
        co_return;
    QPointer<AppModel> self(this);
    const GitHub gh = *m_gh;
    const QString path = QStringLiteral("repos/") + fullName;
    std::optional<GHRepo> repo;
    try {
        repo = co_await gh.get<GHRepo>(path);
    } catch (...) {
        // A repository that can't be fetched is simply not offered.
        co_return;
    }
    if (!self)
        co_return;
    QMap<QString, GHRepo> extra = m_extraRepos;
    extra.insert(fullName, *repo);
    setExtraRepos(extra);
}
