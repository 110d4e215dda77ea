/*
 * Finds, adopts or makes the user's local clone of one repository and holds the open working copy
 * with its screen state. A search, a picked folder and a finished clone all end in openCopy, which
 * takes back a parked copy or creates one and then starts its first refresh. Searches carry a
 * generation number, so one that has been overtaken drops its result. An old copy is offered to
 * the parked copies when replaced or when this object goes, and setCopy deletes it when they don't
 * take it.
 */
#include "changes/changes_clone.h"

#include "changes/changes_screen_state.h"
#include "agents/clone_finder.h"
#include "changes/folder_chooser.h"
#include "changes/parked_copies.h"
#include "core/spawn.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"
#include "platform/defaults.h"
#include "process/shell.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace {

const QString cloneRootKey = QStringLiteral("changes.cloneRoot");
constexpr double cloneSeconds = 900;
constexpr double topLevelSeconds = 60;
constexpr qint64 copiedMs = 1600;

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

}

ChangesClone::ChangesClone(const Services& services, GHRepo repo, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_parked(&services.parked)
    , m_repo(std::move(repo))
{
}

ChangesClone::~ChangesClone()
{
    // Leaving the repository keeps what the clone holds that can't be given up.
    if (m_parked)
        m_parked->park({m_copy, m_screen});
}

QStringList ChangesClone::rootCandidates()
{
    const QString home = QDir::homePath();
    QStringList folders;
    for (const char* name : {"Developer", "Projects", "code", "src", "Desktop"})
        folders.append(home + QLatin1Char('/') + QLatin1String(name));
    return folders;
}

QString ChangesClone::abbreviated(QString path) { return path.replace(QDir::homePath(), QStringLiteral("~")); }

// Raising m_search makes any search still waiting out of date, so the latest call decides.
void ChangesClone::findCopy() { spawn(search(++m_search), this, QStringLiteral("looking for the user's clone")); }

QCoro::Task<> ChangesClone::search(int generation)
{
    QPointer<ChangesClone> self(this);
    // Must come before setCopy, which clears m_copy and would leave nothing to stop.
    stopWatching();
    // Looking first, so that dropping the copy shows the looking state, not the card.
    setLooking(true);
    setCopy(nullptr);
    const std::optional<QString> found = co_await findClone(m_repo, true);
    // A newer search or an openCopy in the meantime has raised m_search. The looking state then
    // belongs to that call, so it isn't touched here.
    if (!self || generation != m_search)
        co_return;
    if (found)
        openCopy(*found);
    setLooking(false);
}

void ChangesClone::openCopy(const QString& path)
{
    // A clone opened now is newer than any search still running.
    ++m_search;
    // Taking the copy back from the parked ones also brings its screen state, so what the user had
    // there is kept. The path has to be the one it was parked under for this repository.
    const std::optional<ParkedCopies::Parked> parked = m_parked ? m_parked->take(m_repo.fullName, path) : std::nullopt;
    WorkingCopy* copy = parked ? parked->copy : new WorkingCopy(m_repo, path, m_services.clock);
    // Makes this object the owner of a new or returned copy, so both kinds are destroyed with it
    // unless they are parked first.
    copy->setParent(this);
    copy->watch(WorkingCopy::folderWatcher(m_services.clock));
    setCopy(copy, parked ? parked->screen : nullptr);
    setLooking(false);
    spawn(prepare(copy), copy, QStringLiteral("reading the user's clone"));
}

// Refreshes first, then looks up the pull request, then fetches, one after another. The copy can
// be replaced and deleted during each wait, so the QPointer is tested before every further use.
QCoro::Task<> ChangesClone::prepare(WorkingCopy* opened)
{
    QPointer<WorkingCopy> copy(opened);
    co_await copy->coalescedRefresh();
    if (!copy)
        co_return;
    const std::optional<GitHub>& gh = m_services.session.gh();
    QCoro::Task<> pull = copy->findPull(gh ? &*gh : nullptr);
    co_await std::move(pull);
    if (!copy)
        co_return;
    co_await copy->fetchInBackground();
}

void ChangesClone::stopWatching()
{
    if (m_copy)
        m_copy->stopWatching();
}

void ChangesClone::refreshOnActivate()
{
    if (m_copy)
        spawn(refreshAndFetch(m_copy), m_copy, QStringLiteral("refreshing the user's clone"));
}

// The pull request lookup of prepare is left out here; a return to the application only refreshes
// and fetches.
QCoro::Task<> ChangesClone::refreshAndFetch(WorkingCopy* opened)
{
    QPointer<WorkingCopy> copy(opened);
    co_await copy->coalescedRefresh();
    if (copy)
        co_await copy->fetchInBackground();
}

void ChangesClone::adoptFolder(const QString& path)
{
    spawn(adopt(path), this, QStringLiteral("using a picked clone"));
}

QCoro::Task<> ChangesClone::adopt(QString path)
{
    QPointer<ChangesClone> self(this);
    QString top;
    try {
        // Turns a folder inside the clone into its top level: picking "code/app/src" gives the
        // path of "code/app". Git's output ends in a line break, which trimmed removes.
        const QStringList arguments{QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")};
        QCoro::Task<QString> run = Git::run(path, arguments, topLevelSeconds);
        top = (co_await std::move(run)).trimmed();
    } catch (const Git::Failure&) {
        // A folder outside any repository makes git fail. The empty path then leads to the same
        // refusal as a clone of something else.
        top.clear();
    }
    if (!self)
        co_return;
    if (top.isEmpty()) {
        refuseFolder();
        co_return;
    }
    const bool matches = co_await originMatches(top, m_repo);
    if (!self)
        co_return;
    if (!matches) {
        refuseFolder();
        co_return;
    }
    // Reached only after the origin matched, so a refused folder is neither stored nor opened.
    remember(top);
    openCopy(top);
}

void ChangesClone::refuseFolder()
{
    m_services.overlays.showToast(QStringLiteral("That folder isn't a clone of ") + m_repo.fullName);
}

void ChangesClone::remember(const QString& path)
{
    // One entry per repository, such as "checkout.octo/app"; a later choice replaces the earlier
    // one.
    Defaults::shared().set(QStringLiteral("checkout.") + m_repo.fullName, path);
}

void ChangesClone::useExistingClone()
{
    const std::optional<QString> folder =
        m_services.chooser.choose({.message = QStringLiteral("Choose your clone of ") + m_repo.fullName,
            .prompt = QStringLiteral("Use This Clone"),
            .start = cloneRoot(),
            .canCreate = false});
    if (folder && !folder->isEmpty())
        adoptFolder(*folder);
}

void ChangesClone::cloneHere()
{
    // An existing target, even a plain file, stops the clone before it starts, as does one already
    // running.
    if (m_cloning || targetExists())
        return;
    setCloning(true);
    spawn(clone(target()), this, QStringLiteral("cloning for the Changes screen"));
}

// The target is passed by value and stays fixed: choosing another root during the clone changes
// neither where it goes nor which path is remembered and opened.
QCoro::Task<> ChangesClone::clone(QString target)
{
    QPointer<ChangesClone> self(this);
    const QStringList command{
        QStringLiteral("gh"), QStringLiteral("repo"), QStringLiteral("clone"), m_repo.fullName, target};
    QCoro::Task<Shell::Result> run = Shell::exec(command, std::nullopt, cloneSeconds);
    const Shell::Result result = co_await std::move(run);
    if (!self)
        co_return;
    // Cleared before the result is examined, so success and failure both make cloning possible
    // again.
    setCloning(false);
    if (result.status != 0 || result.timedOut) {
        m_services.overlays.showToast(
            QStringLiteral("Couldn't clone: ") + Git::failureMessage(result.status, result.out, result.err));
        // A clone that failed may have left the target behind.
        Q_EMIT cloneRootChanged();
        co_return;
    }
    remember(target);
    m_services.overlays.showToast(
        QStringLiteral("Cloned ") + m_repo.name + QStringLiteral(" into ") + abbreviated(target));
    openCopy(target);
}

QStringList ChangesClone::cloneCommands() const
{
    return {QStringLiteral("cd ") + abbreviated(cloneRoot()), QStringLiteral("gh repo clone ") + m_repo.fullName};
}

void ChangesClone::copyCommands()
{
    // Joined with "&&", the clone runs only if the cd worked, as in "cd ~/code && gh repo clone
    // octo/app".
    QGuiApplication::clipboard()->setText(cloneCommands().join(QStringLiteral(" && ")));
    setCopied(true);
    // A later copy keeps "copied" for its own full time.
    const int copy = ++m_copies;
    // With copies at 0 and 1000 ms, the first timer fires at 1600 with number 1 while m_copies is
    // 2 and does nothing; the second clears the state at 2600.
    m_services.clock.callAfter(copiedMs, this, [this, copy] {
        if (copy == m_copies)
            setCopied(false);
    });
}

QString ChangesClone::cloneRoot() const
{
    // The root picked in this object comes before the stored one. If the one used is empty or no
    // longer a folder, the first existing candidate is taken, and the home folder when there is
    // none.
    const std::optional<QString> candidate = m_pickedRoot ? m_pickedRoot : Defaults::shared().string(cloneRootKey);
    if (candidate && !candidate->isEmpty() && isFolder(*candidate))
        return *candidate;
    for (const QString& folder : rootCandidates()) {
        if (isFolder(folder))
            return folder;
    }
    return QDir::homePath();
}

QString ChangesClone::target() const { return cloneRoot() + QLatin1Char('/') + m_repo.name; }

bool ChangesClone::targetExists() const { return QFileInfo::exists(target()); }

QList<DropItem> ChangesClone::rootItems()
{
    const QString root = cloneRoot();
    QStringList folders;
    for (const QString& folder : rootCandidates()) {
        if (isFolder(folder))
            folders.append(folder);
    }
    // A root chosen by hand may not be among the candidates. It is put first, so the list still
    // has a row to tick.
    if (!folders.contains(root))
        folders.prepend(root);
    QPointer<ChangesClone> self(this);
    QList<DropItem> items;
    for (const QString& folder : folders) {
        DropItem item;
        item.title = abbreviated(folder);
        item.checked = folder == root;
        item.action = [self, folder] {
            if (self)
                self->chooseRoot(folder);
        };
        items.append(item);
    }
    DropItem other;
    other.title = QStringLiteral("other folder…");
    other.separatorAbove = true;
    other.action = [self] {
        if (self)
            self->chooseOtherRoot();
    };
    items.append(other);
    return items;
}

void ChangesClone::chooseRoot(const QString& folder)
{
    // Kept here for cloneRoot and stored for later objects. The signal tells views to read the
    // root and the target again, as both are computed on demand.
    m_pickedRoot = folder;
    Defaults::shared().set(cloneRootKey, folder);
    Q_EMIT cloneRootChanged();
}

void ChangesClone::chooseOtherRoot()
{
    const std::optional<QString> folder =
        m_services.chooser.choose({.message = QStringLiteral("Choose where to clone ") + m_repo.fullName
                + QStringLiteral(". It goes in a folder called ") + m_repo.name + QStringLiteral(" there."),
            .prompt = QStringLiteral("Clone Here"),
            .start = cloneRoot(),
            .canCreate = true});
    // No folder, or an empty one, leaves the current root as it was.
    if (folder && !folder->isEmpty())
        chooseRoot(*folder);
}

void ChangesClone::setCopy(WorkingCopy* copy, ChangesScreenState* screen)
{
    // Without this test, setting the same copy again would park or delete the one in use.
    if (copy == m_copy)
        return;
    // Views of the old copy drop it on copyChanged; it goes after them.
    if (m_copy && !(m_parked && m_parked->park({m_copy, m_screen})))
        m_copy->deleteLater();
    m_copy = copy;
    // A returned screen state is used as it is, a copy without one gets a new state, and no copy
    // means none. The new state is a child of its copy and is destroyed with it.
    m_screen = screen ? screen : copy ? new ChangesScreenState(*copy, copy) : nullptr;
    Q_EMIT copyChanged();
}

void ChangesClone::setLooking(bool looking)
{
    // The signal is sent only on a real change, so repeated calls, as from openCopy and then
    // search, don't redraw the views twice.
    if (looking == m_looking)
        return;
    m_looking = looking;
    Q_EMIT lookingChanged();
}

void ChangesClone::setCloning(bool cloning)
{
    if (cloning == m_cloning)
        return;
    m_cloning = cloning;
    Q_EMIT cloningChanged();
}

void ChangesClone::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    Q_EMIT copiedChanged();
}
