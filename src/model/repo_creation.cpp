/*
 * Creates a repository on GitHub, reloads the list, then opens the new one and reports on the
 * toast line. The result is true only when the request and the reload both went through.
 */
#include "model/opener.h"

#include "core/spawn.h"
#include "github/gh_repo.h"
#include "github/github_error.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"

#include <QPointer>

QCoro::Task<bool> Opener::createRepo(QString name, QString description, bool isPrivate)
{
    if (!m_session.gh())
        co_return false;
    QPointer<Opener> self(this);
    const GitHub gh = *m_session.gh();
    m_overlays.beginWrite();
    const QJsonObject body {
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), description},
        {QStringLiteral("private"), isPrivate},
        {QStringLiteral("auto_init"), true},
    };
    std::optional<GHRepo> created;
    // Kept for after the try block, so success and failure share the one endWrite that matches
    // beginWrite above. Only a destroyed opener skips it, as the overlays may not be touched then.
    std::exception_ptr failure;
    try {
        created = co_await gh.request<GHRepo>("POST", QStringLiteral("user/repos"), body);
        if (self)
            co_await m_repositories.loadRepos();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    m_overlays.endWrite();
    if (failure) {
        m_overlays.showToast(errorSentence(failure));
        co_return false;
    }
    // Not awaited: the section and the toast change without waiting for the repository's threads
    // to load.
    spawn(openRepo(created->fullName), this, QStringLiteral("opening the new repository"));
    const bool codeShows = m_codeShows && !m_navigation.isComingSoon(AppSection::code);
    m_navigation.setSection(codeShows ? AppSection::code : AppSection::inbox);
    m_overlays.showToast(QStringLiteral("Created ") + created->fullName + QStringLiteral(" on GitHub"));
    co_return true;
}
