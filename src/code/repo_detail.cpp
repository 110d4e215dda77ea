/*
 * Holds the state of one repository's page and reports changes to it. The setters go through
 * assign, which stores a differing value and notes its flag on the change coalescer. Each setter
 * touches a single field, so callers that move the page to another folder or file have to update
 * the related fields themselves.
 */
#include "code/repo_detail.h"

#include "code/commit_history.h"
#include "code/file_links.h"
#include "model/session.h"
#include "model/showcase.h"

namespace {

// The showcase can open every page on its terminal tab.
QString firstTab()
{
    // Worked out once per process, at the first page made; the environment variable counts only
    // when there are showcase repositories.
    static const bool terminal = !showcaseRepos().isEmpty()
        && qEnvironmentVariable("QUILLMORE_SHOWCASE_OPEN") == QStringLiteral("code:terminal");
    return terminal ? QStringLiteral("terminal") : QStringLiteral("readme");
}

} // namespace

// The commit history is a child of this object, which deletes it. The first tab is set directly,
// so no change is noted for it.
RepoDetail::RepoDetail(GHRepo repo, CodeServices services, QObject* parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_services(services)
    , m_commitHistory(new CommitHistory(this))
    , m_tab(firstTab())
{
}

RepoDetail::~RepoDetail() = default;

// A record without permissions, or without a push entry, counts as no right to push.
bool RepoDetail::canPush() const { return m_repo.permissions && m_repo.permissions->push.value_or(false); }

// The value is stored before the flag is noted, so whoever reacts to the flag reads the new state.
template <class T>
void RepoDetail::assign(T& field, const T& value, Change flag)
{
    if (field == value)
        return;
    field = value;
    m_changes.note(flag);
}

void RepoDetail::setTab(const QString& value) { assign(m_tab, value, Change::tab); }
void RepoDetail::setReadme(const std::optional<QString>& value) { assign(m_readme, value, Change::readme); }
RepoPictures RepoDetail::readmePictures() const
{
    // Built afresh on each call, so it takes the client the session has at that moment, or a
    // default-made one when there is none.
    return RepoPictures{readmeImageBase(m_repo), m_services.session.gh().value_or(GitHub()), m_repo.fullName,
        m_repo.defaultBranch, QUrl(m_repo.htmlUrl)};
}

// Shares the readme flag, so a new name alone also counts as a README change.
void RepoDetail::setReadmeName(const QString& value) { assign(m_readmeName, value, Change::readme); }
void RepoDetail::setDir(const QString& value) { assign(m_dir, value, Change::dir); }
void RepoDetail::setEntries(const QList<GHContent>& value) { assign(m_entries, value, Change::entries); }
// Leaves m_picked as it is: a pick made in the earlier file stays until setPicked changes it.
void RepoDetail::setFile(const std::optional<FileText>& value) { assign(m_file, value, Change::file); }
void RepoDetail::setEditing(const std::optional<EditTarget>& value) { assign(m_editing, value, Change::editing); }
void RepoDetail::setCommitPath(const std::optional<QString>& value) { assign(m_commitPath, value, Change::commitPath); }
void RepoDetail::setOpenCommit(const std::optional<GHCommit>& value)
{
    assign(m_openCommit, value, Change::openCommit);
}
void RepoDetail::setReleases(const QList<GHRelease>& value) { assign(m_releases, value, Change::releases); }
void RepoDetail::setPickedRelease(const std::optional<qint64>& value)
{
    assign(m_pickedRelease, value, Change::pickedRelease);
}
void RepoDetail::setSecurityPackage(const std::optional<QString>& value)
{
    assign(m_securityPackage, value, Change::securityPackage);
}
void RepoDetail::setActionsRun(const std::optional<qint64>& value) { assign(m_actionsRun, value, Change::actionsRun); }
void RepoDetail::setSecurityCount(const std::optional<qint64>& value)
{
    assign(m_securityCount, value, Change::securityCount);
}
void RepoDetail::setEmpty(bool value) { assign(m_empty, value, Change::empty); }
void RepoDetail::setPicked(const std::optional<LineSpan>& value) { assign(m_picked, value, Change::picked); }
void RepoDetail::setLoaded(bool value) { assign(m_loaded, value, Change::loaded); }
void RepoDetail::setLoadError(const std::optional<QString>& value) { assign(m_loadError, value, Change::loadError); }
