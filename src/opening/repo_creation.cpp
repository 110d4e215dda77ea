/*
 * Creates a GitHub repository and brings it on screen. createRepo packs the request into a
 * callable for runWrite and suspends; createInto, run through that callable, writes the answer
 * into createRepo's local and reloads the list, and createRepo then reads that local to open the
 * repository.
 */
#include "opening/opener.h"

#include "core/spawn.h"
#include "github/gh_repo.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/write_run.h"

#include <QPointer>

namespace {

// Creates the repository, then lists the person's repositories again so that
// it is among them when it opens.
QCoro::Task<> createInto(
    std::optional<GHRepo>& created, GitHub gh, QJsonObject body, QPointer<Repositories> repositories)
{
    // The parameters are held by value, so they last across the awaits. `repositories` is tested
    // after the request because it may be destroyed meanwhile.
    QCoro::Task<GHRepo> posting = gh.request<GHRepo>("POST", QStringLiteral("user/repos"), body);
    created = co_await std::move(posting);
    if (repositories) {
        QCoro::Task<> loading = repositories->loadRepos();
        co_await std::move(loading);
    }
}

}

QCoro::Task<bool> Opener::createRepo(QString name, QString description, bool isPrivate)
{
    if (!m_session.gh())
        co_return false;
    const GitHub gh = *m_session.gh();
    const QJsonObject body{
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), description},
        {QStringLiteral("private"), isPrivate},
        {QStringLiteral("auto_init"), true},
    };
    std::optional<GHRepo> created;
    // `created` is captured by reference and lives in this suspended coroutine; the rest is
    // copied.
    std::function<QCoro::Task<>()> send = [&created, gh, body, repositories = QPointer<Repositories>(&m_repositories)] {
        return createInto(created, gh, body, repositories);
    };
    QCoro::Task<WriteEnd> writing = runWrite(m_overlays, this, std::move(send));
    // On another end `created` may still be empty, so nothing below may read it.
    if (co_await std::move(writing) != WriteEnd::done)
        co_return false;
    spawn(openRepo(created->fullName), this, QStringLiteral("opening the new repository"));
    const bool codeShows = m_codeShows && !m_navigation.isComingSoon(AppSection::code);
    m_navigation.setSection(codeShows ? AppSection::code : AppSection::inbox);
    m_overlays.showToast(QStringLiteral("Created ") + created->fullName + QStringLiteral(" on GitHub"));
    co_return true;
}
