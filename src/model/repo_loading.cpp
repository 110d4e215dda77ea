#include "model/repositories.h"

#include "github/github_error.h"
#include "github/repo_name.h"
#include "model/session.h"

#include <QPointer>

#include <algorithm>

QCoro::Task<std::optional<QString>> Repositories::loadExtraRepo(QString fullName)
{
    if (repoNamed(fullName))
        co_return std::nullopt;
    if (!m_session.gh())
        co_return GitHubError::signedOut().description();
    if (!isFullName(fullName))
        co_return QStringLiteral("“") + fullName + QStringLiteral("” is not a repository name.");
    QPointer<Repositories> self(this);
    const GitHub gh = *m_session.gh();
    const QString path = QStringLiteral("repos/") + fullName;
    std::optional<GHRepo> repo;
    try {
        repo = co_await gh.get<GHRepo>(path);
    } catch (...) {
        // A repository that can't be fetched is simply not offered.
        co_return errorSentence(std::current_exception());
    }
    if (!self)
        co_return std::nullopt;
    QMap<QString, GHRepo> extra = m_extraRepos;
    extra.insert(fullName, *repo);
    setExtraRepos(extra);
    co_return std::nullopt;
}

QCoro::Task<> Repositories::loadRepos()
{
    if (!m_session.gh())
        co_return;
    QPointer<Repositories> self(this);
    const GitHub gh = *m_session.gh();

    if (m_session.isShowcase()) {
        const QStringList names = m_session.showcase();
        QList<GHRepo> shown;
        for (const QString& name : names) {
            // The list comes from the environment: a name that is no
            // repository is left out like one that does not load.
            if (!isFullName(name))
                continue;
            const QString path = QStringLiteral("repos/") + name;
            std::optional<GHRepo> repo;
            try {
                repo = co_await gh.get<GHRepo>(path);
            } catch (...) {
            }
            if (!self)
                co_return;
            if (repo && !repo->isPrivate)
                shown.append(*repo);
        }
        setRepos(shown);
        const bool listed = m_selectedRepo && std::any_of(shown.cbegin(), shown.cend(), [this](const GHRepo& repo) {
            return repo.fullName == *m_selectedRepo;
        });
        if (!listed)
            setSelectedRepo(shown.isEmpty() ? std::nullopt : std::optional<QString>(shown.first().fullName));
        co_return;
    }

    const QString path = QStringLiteral("user/repos");
    const GitHub::Query query{{QStringLiteral("sort"), QStringLiteral("pushed")},
        {QStringLiteral("affiliation"), QStringLiteral("owner,collaborator,organization_member")}};
    const QList<GHRepo> all = co_await gh.getAllPages<GHRepo>(path, query, 20);
    if (!self)
        co_return;
    QList<GHRepo> kept;
    for (const GHRepo& repo : all) {
        if (!repo.archived)
            kept.append(repo);
    }
    setRepos(kept);
    // A first run has nothing picked: take the first repository with open
    // work, so the shown lists (and the inbox cache, which needs a pick)
    // start from something.
    if (!m_selectedRepo && !kept.isEmpty()) {
        const auto withWork =
            std::find_if(kept.cbegin(), kept.cend(), [](const GHRepo& repo) { return repo.openIssuesCount > 0; });
        setSelectedRepo((withWork != kept.cend() ? *withWork : kept.first()).fullName);
    }
}
