/*
 * Works out what the branch bar shows from the working copy's current state, and runs the git
 * actions behind it. The label, the remote control and the pull request row are computed afresh on
 * each call, while the branch names in the menu come from the last loadBranches. Actions that
 * change the clone go through attempt, which turns a git failure into a toast and a false result,
 * so follow-up steps run only on success. Coroutines that use the object after a wait hold a
 * QPointer to it and test that first, since it may be destroyed meanwhile.
 */
#include "changes/branch_bar_state.h"

#include "agents/mission.h"
#include "compose/compose.h"
#include "compose/new_thread.h"
#include "core/spawn.h"
#include "core/text_shortening.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/showcase.h"
#include "workingcopy/git.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

constexpr int labelLength = 28;

QString plural(int count, const QString& noun)
{
    // Only adds an "s", so the noun must form its plural that way: 1 gives "1 commit", 0 gives "0
    // commits".
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// A folder with symbolic links resolved and dot parts removed, for comparing.
QString comparable(const QString& folder)
{
    // canonicalFilePath returns an empty string for a path that doesn't exist. The given text is
    // compared then, so a worktree whose folder is gone can still match.
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return QDir::cleanPath(resolved.isEmpty() ? folder : resolved);
}

}

BranchBarState::BranchBarState(WorkingCopy& copy, const ChangesServices& services, QObject* parent)
    : QObject(parent)
    , m_copy(copy)
    , m_services(services)
{
}

QString BranchBarState::cleanName(const QString& typed)
{
    qsizetype start = 0;
    qsizetype end = typed.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // The bounds are tested before each read, so empty or all-blank input ends with start equal to
    // end and gives an empty name, which the callers take as nothing to do. " my branch " becomes
    // "my-branch".
    while (start < end && blank(typed[start]))
        ++start;
    while (end > start && blank(typed[end - 1]))
        --end;
    return typed.mid(start, end - start).replace(u' ', u'-');
}

// The order of the tests is the priority: running work hides everything else, no current branch
// means no control, and pulling comes before publishing and pushing. With ahead 3 and behind 2 the
// button reads "pull ↓2"; with ahead 3 and behind 0 it reads "push ↑3".
BranchBarState::Remote BranchBarState::remoteFor(
    const GitStatus& status, const std::optional<QString>& busy, const QString& branchLabel)
{
    using Kind = Remote::Kind;
    if (busy)
        return {Kind::busy, *busy + QStringLiteral("…"), {}, false};
    if (!status.branch)
        return {};
    if (status.behind >= 1) {
        return {Kind::pull, QStringLiteral("pull ↓") + QString::number(status.behind),
            QStringLiteral("Bring in the new commits from ") + status.upstream.value_or(QStringLiteral("origin")),
            true};
    }
    if (!status.upstream)
        return {Kind::publish, QStringLiteral("publish branch"),
            QStringLiteral("Push ") + branchLabel + QStringLiteral(" to GitHub"), true};
    if (status.ahead >= 1)
        return {Kind::push, QStringLiteral("push ↑") + QString::number(status.ahead),
            QStringLiteral("Push to ") + *status.upstream, true};
    return {Kind::fetch, QStringLiteral("fetch"), QStringLiteral("Look for new commits on GitHub"), false};
}

BranchBarState::PullLine BranchBarState::pullLineFor(
    const GitStatus& status, const std::optional<WorkingCopy::Brief>& pull, const QString& defaultBranch)
{
    // The default branch has no pull request into itself, and a branch without an upstream is
    // still to be published, so neither gets a row.
    if (!status.branch || *status.branch == defaultBranch || !status.upstream)
        return {};
    if (pull)
        return {PullLine::Kind::link, pull->number, pull->title,
            QStringLiteral("Open the pull request from ") + *status.branch};
    // The offer waits until every commit is pushed: with ahead 2 and no known pull request the row
    // stays empty.
    if (status.ahead == 0)
        return {PullLine::Kind::open, 0, {},
            QStringLiteral("Into ") + defaultBranch + QStringLiteral(", from ") + *status.branch};
    return {};
}

QString BranchBarState::aheadTip(int count)
{
    return plural(count, QStringLiteral("commit")) + QStringLiteral(" to push");
}

QString BranchBarState::behindTip(int count)
{
    return plural(count, QStringLiteral("new commit")) + QStringLiteral(" to pull");
}

QString BranchBarState::buttonLabel() const { return truncatePath(labelLength, m_copy.branchLabel()); }

BranchBarState::Remote BranchBarState::remote() const
{
    return remoteFor(m_copy.status(), m_copy.busy(), m_copy.branchLabel());
}

BranchBarState::PullLine BranchBarState::pullLine() const
{
    return pullLineFor(m_copy.status(), m_copy.pull(), m_copy.repo().defaultBranch);
}

QCoro::Task<> BranchBarState::loadBranches()
{
    QPointer<BranchBarState> self(this);
    // Each call takes a new number. If a second call starts while the first waits, m_loadRun goes
    // from 1 to 2; the first then finds its 1 out of date and stops, so an old listing can't
    // overwrite a newer one.
    const quint64 run = ++m_loadRun;
    auto listing = m_copy.branches();
    QStringList names = co_await std::move(listing);
    // self is tested first because m_loadRun is a member of the object that may be gone.
    if (!self || run != m_loadRun)
        co_return;
    m_branches = std::move(names);
    // Sent before the worktrees are read, so the names can show without waiting for them. Until
    // the second signal m_elsewhere still holds what the previous load found.
    Q_EMIT changed();
    auto held = m_copy.worktreeBranches();
    QMap<QString, QString> elsewhere = co_await std::move(held);
    if (!self || run != m_loadRun)
        co_return;
    m_elsewhere = std::move(elsewhere);
    Q_EMIT changed();
}

const Mission* BranchBarState::missionIn(const QString& folder) const
{
    // Both sides go through comparable, so a worktree reached by a symbolic link still matches.
    // Null means that no mission works in the folder.
    const QString wanted = comparable(folder);
    for (const Mission* mission : m_services.missions.missions()) {
        if (mission->worktree() && comparable(*mission->worktree()) == wanted)
            return mission;
    }
    return nullptr;
}

// Builds the menu from the lists already loaded, without waiting for git. The actions run later,
// when a row is picked, so they capture names by value and the bar through a QPointer; a row
// picked after the bar is gone does nothing.
QList<DropItem> BranchBarState::menuItems()
{
    QPointer<BranchBarState> self(this);
    const GitStatus& status = m_copy.status();
    QList<DropItem> items;
    for (const QString& name : m_branches) {
        DropItem item;
        item.title = name;
        const auto held = m_elsewhere.constFind(name);
        // Git refuses to switch to a branch that another worktree has checked out, so such a row
        // leads to that place instead of switching.
        if (held != m_elsewhere.cend()) {
            const Mission* mission = missionIn(*held);
            item.detail = mission ? QStringLiteral("in a mission") : QStringLiteral("open elsewhere");
            QPointer<const Mission> owner(mission);
            const bool hadMission = mission != nullptr;
            item.action = [self, owner, hadMission, name, folder = *held] {
                // A mission deleted while the menu was open counts as none.
                if (self)
                    self->openElsewhere(hadMission ? owner.data() : nullptr, name, folder);
            };
        } else {
            if (name == m_copy.repo().defaultBranch)
                item.detail = QStringLiteral("default");
            item.checked = status.branch && name == *status.branch;
            item.action = [self, name] {
                if (self)
                    spawn(self->switchTo(name), self, QStringLiteral("switching branch"));
            };
        }
        items.append(item);
    }

    const qsizetype changed = status.staged.size() + status.unstaged.size();
    DropItem stashRow;
    stashRow.title = changed == 0
        ? QStringLiteral("stash changes")
        : QStringLiteral("stash ") + QString::number(changed) + QStringLiteral(" changed files");
    stashRow.detail = QStringLiteral("put them aside");
    stashRow.disabled = changed == 0;
    stashRow.separatorAbove = true;
    stashRow.action = [self] {
        if (self)
            spawn(self->stash(), self, QStringLiteral("stashing"));
    };
    items.append(stashRow);

    const int stashes = m_copy.stashes();
    // With no stash there is nothing to restore and the row is left out. The detail needs two or
    // more, as a single stash has no others to be told apart from.
    if (stashes >= 1) {
        DropItem restoreRow;
        restoreRow.title = QStringLiteral("restore stashed changes");
        if (stashes >= 2)
            restoreRow.detail = QStringLiteral("newest of ") + QString::number(stashes);
        restoreRow.action = [self] {
            if (self)
                spawn(self->restore(), self, QStringLiteral("restoring a stash"));
        };
        items.append(restoreRow);
    }
    return items;
}

// Static, with the overlays passed in, so the toast can still be shown when the bar is destroyed
// during the wait. Callers must test their own QPointer afterwards even when the result is true.
QCoro::Task<bool> BranchBarState::attempt(QCoro::Task<> work, Overlays& overlays)
{
    std::optional<QString> failure;
    try {
        co_await std::move(work);
    } catch (const Git::Failure& error) {
        failure = error.message();
    }
    if (failure)
        overlays.showToast(*failure);
    co_return !failure;
}

QCoro::Task<> BranchBarState::findPull()
{
    const std::optional<GitHub>& gh = m_services.session.gh();
    auto lookup = m_copy.findPull(gh ? &*gh : nullptr);
    co_await std::move(lookup);
}

// The pull request shown belongs to the current branch, so it is looked up again after a switch
// that worked. A failed switch has already been reported by attempt and ends here.
QCoro::Task<> BranchBarState::switchBranch(QString name, bool create)
{
    QPointer<BranchBarState> self(this);
    auto work = m_copy.switchBranch(name, create);
    auto attempted = attempt(std::move(work), m_services.overlays);
    const bool ok = co_await std::move(attempted);
    if (!ok || !self)
        co_return;
    auto lookup = self->findPull();
    co_await std::move(lookup);
}

QCoro::Task<> BranchBarState::switchTo(QString name)
{
    // Picking the branch that is already checked out starts no git command and no new lookup.
    if (m_copy.status().branch && name == *m_copy.status().branch)
        co_return;
    const QString cleaned = cleanName(name);
    if (cleaned.isEmpty())
        co_return;
    auto switching = switchBranch(cleaned, false);
    co_await std::move(switching);
}

QCoro::Task<> BranchBarState::useTypedName(QString text)
{
    const QString cleaned = cleanName(text);
    if (cleaned.isEmpty())
        co_return;
    // Compared once cleaned, so "my branch" finds an existing "my-branch"
    // instead of failing to create it again.
    const bool create = !m_branches.contains(cleaned);
    // Whether to create rests on m_branches, so it is only as fresh as the last loadBranches. A
    // name that is in the list is switched to, any other is created.
    auto switching = switchBranch(cleaned, create);
    co_await std::move(switching);
}

QCoro::Task<> BranchBarState::stash()
{
    auto work = m_copy.stash();
    auto attempted = attempt(std::move(work), m_services.overlays);
    co_await std::move(attempted);
}

QCoro::Task<> BranchBarState::restore()
{
    auto work = m_copy.popStash();
    auto attempted = attempt(std::move(work), m_services.overlays);
    co_await std::move(attempted);
}

// Serves both publish and push, which share one WorkingCopy operation. The lookup at the end lets
// the pull request row follow the pushed branch.
QCoro::Task<> BranchBarState::pushBranch()
{
    QPointer<BranchBarState> self(this);
    auto work = m_copy.push();
    auto attempted = attempt(std::move(work), m_services.overlays);
    const bool ok = co_await std::move(attempted);
    if (!ok || !self)
        co_return;
    self->m_copy.setPullFor(std::nullopt);
    auto lookup = self->findPull();
    co_await std::move(lookup);
}

QCoro::Task<> BranchBarState::runRemote()
{
    using Kind = Remote::Kind;
    QPointer<BranchBarState> self(this);
    // The kind is worked out again at this moment, so the action fits the current status and not
    // the label drawn earlier. While other work is reported as busy the call ends here, which
    // keeps a second click from starting another operation.
    switch (remote().kind) {
    case Kind::none:
    case Kind::busy:
        co_return;
    case Kind::pull: {
        auto work = m_copy.pullUpstream();
        auto attempted = attempt(std::move(work), m_services.overlays);
        co_await std::move(attempted);
        co_return;
    }
    case Kind::publish:
    case Kind::push: {
        auto pushing = pushBranch();
        co_await std::move(pushing);
        co_return;
    }
    case Kind::fetch: {
        auto work = m_copy.fetch();
        auto attempted = attempt(std::move(work), m_services.overlays);
        const bool ok = co_await std::move(attempted);
        // The time is recorded only after a fetch that worked, so a failed one doesn't count as
        // the latest.
        if (ok && self)
            self->m_copy.setLastFetch(self->m_services.clock.now());
        co_return;
    }
    }
}

void BranchBarState::openPull(qint64 number)
{
    // A true result means the conversation was selected in the application. Otherwise the
    // repository's web address is extended, for number 42 with "/pull/42", and opened outside.
    if (m_services.opener.selectThread(number))
        return;
    openExternal(m_copy.repo().htmlUrl + QStringLiteral("/pull/") + QString::number(number));
}

void BranchBarState::openNewPull()
{
    // Without a current branch there is nothing to propose, and the call does nothing.
    if (const std::optional<QString>& branch = m_copy.status().branch)
        m_services.compose.openNewThread(NewThread::pull(*branch));
}

void BranchBarState::openElsewhere(const Mission* mission, const QString& branch, const QString& folder)
{
    // A mission can be shown in the application, so the user is taken to it. For another folder a
    // toast names the place, with the home folder shortened to "~".
    if (mission) {
        showMission(*mission);
        return;
    }
    const QString shown = QString(folder).replace(QDir::homePath(), QStringLiteral("~"));
    m_services.overlays.showToast(
        branch + QStringLiteral(" is open in ") + shown + QStringLiteral(", so it can't be opened here too."));
}

void BranchBarState::showMission(const Mission& mission)
{
    const std::optional<GHRepo> current = m_services.repositories.currentRepo();
    const QString fullName = mission.repo().fullName;
    // openRepo is spawned, not awaited, so the mission is selected and the section changed while
    // the repository may still be opening. It is skipped when the mission's repository is already
    // the current one.
    if (!current || current->fullName != fullName)
        spawn(
            m_services.opener.openRepo(fullName), &m_services.opener, QStringLiteral("opening a mission's repository"));
    m_services.missions.setSelectedMission(mission.id());
    m_services.navigation.setSection(AppSection::missions);
    m_services.navigation.setShowWelcome(false);
}
