/*
 * Takes a mission from its prompt to a launched agent. start() checks for outside text, has
 * setUpWorktree() make a git worktree while holding the repository's gate, then builds the prompt
 * and arguments and launches; prepareIdle() does the set-up alone. These are coroutines, so the
 * mission can be stopped or destroyed during a wait: the code tests a QPointer to itself before
 * touching members again, and a run number tells a set-up that a newer one has begun.
 */
#include "agents/clone_finder.h"
#include "agents/mission.h"
#include "model/model_clock.h"
#include "agents/repo_gate.h"
#include "process/shell.h"
#include "github/github_error.h"
#include "process/git_command.h"

#include <QFileInfo>

namespace {

// Ends a set-up that was stopped, or whose mission is gone; never logged.
struct SetupStopped : std::exception {
    const char* what() const noexcept override { return "stopped"; }
};

QString describe(const std::exception& error) { return QString::fromUtf8(error.what()); }

}

QString Mission::planOnlyRequest()
{
    return QStringLiteral(
        "\n\nPlan only, this time: don't change any files. Look at what you need to, then reply with a short plan of "
        "the change: the files you'd touch and what you'd do in each, and anything you'd want to check first. The "
        "person running Quillmore will read it and tell you to go ahead.");
}

// True once the mission was stopped or a newer set-up began. The flag alone is not enough, because
// followUp() clears it: if run 1 is stopped and run 2 starts, run 1 would see no cancellation and
// carry on beside run 2.
bool Mission::setupSuperseded(quint64 run) const { return m_cancelled || run != m_setupRun; }

QCoro::Task<> Mission::start(bool outsideTextConfirmed)
{
    const QPointer<Mission> self(this);
    if (refusesOutsideText(outsideTextConfirmed)) {
        // The refusal's line is the failure; nothing is set up.
        setStatus(Status::failed(m_log.constLast().text));
        setEndedAt(m_clock.now());
        co_return;
    }
    const quint64 run = ++m_setupRun;
    // Only a notice for the log; the waiting itself happens at the gate in setUpWorktree().
    if (RepoGate::shared().busy(RepoGate::key(m_repo.fullName)))
        addLine(QStringLiteral("waiting for another mission in ") + m_repo.name + QStringLiteral(" to set up"),
            Line::Kind::info);
    const std::optional<QString> worktree = co_await setUpWorktree(run, false);
    if (!self || !worktree)
        co_return;

    QStringList sessionArgs;
    if (m_agent.session) {
        const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        setSessionID(session);
        setSessionAgent(m_agent.id);
        // False asks for the arguments of a new session; followUp() passes true to continue a
        // stored one.
        sessionArgs = m_agent.session(session, false);
    }
    QString prompt = brief() + QStringLiteral("\n\n") + m_prompt;
    if (m_planning)
        prompt += planOnlyRequest();
    co_await launch(*worktree, prompt, sessionArgs + limitArgs(), outsideTextConfirmed);
}

QCoro::Task<std::optional<QString>> Mission::setUpWorktree(quint64 run, bool remake)
{
    const QPointer<Mission> self(this);
    RepoGate& gate = RepoGate::shared();
    const QString key = RepoGate::key(m_repo.fullName);
    co_await gate.acquire(key);
    RepoGate::Hold hold(gate, key);
    if (!self)
        co_return std::nullopt;
    std::optional<QString> worktree;
    std::optional<QString> failure;
    try {
        // restoreWorktree() reuses a folder or branch that is still there, while prepareWorktree()
        // always creates a new branch.
        if (remake)
            worktree = co_await restoreWorktree();
        else
            worktree = co_await prepareWorktree();
    } catch (const SetupStopped&) {
    } catch (const std::exception& error) {
        // Kept for after the try block, so that it is reported only once the mission is known to
        // exist and this run to be the current one.
        failure = describe(error);
    }
    if (!self)
        co_return std::nullopt;
    // A stopped set-up ends as the stop left it.
    if (failure && !setupSuperseded(run))
        fail(*failure);
    // The gate covers the set-up only, not the agent's run.
    hold.release();
    if (setupSuperseded(run))
        co_return std::nullopt;
    // Still empty after a failure, so the caller needs just one test for failed, stopped and
    // replaced set-ups.
    co_return worktree;
}

QCoro::Task<QString> Mission::prepareWorktree()
{
    const QPointer<Mission> self(this);
    const GHRepo repo = m_repo;
    const CloneLineSink log = [self](const QString& line) {
        if (self)
            self->addLine(line, Line::Kind::info);
    };
    std::optional<QString> clone = co_await findClone(repo, false, log);
    if (!self)
        throw SetupStopped();
    if (!clone) {
        clone = co_await cloneRepo(repo, log);
        if (!self)
            throw SetupStopped();
    }
    if (m_cancelled)
        throw SetupStopped();
    setCheckout(*clone);

    // Used for the log and the error text; the ref that git fetches comes from fetchRefspec().
    const QString base = m_target ? m_target->branch : m_repo.defaultBranch;
    addLine(QStringLiteral("fetching ") + base, Line::Kind::info);
    const QStringList fetch{QStringLiteral("fetch"), QStringLiteral("origin"), fetchRefspec()};
    const Shell::Result fetched = co_await gitIn(*clone, fetch);
    if (!self)
        throw SetupStopped();
    if (fetched.status != 0)
        throw GitHubError::message(
            QStringLiteral("Couldn't fetch ") + base + QStringLiteral(": ") + fetched.err.trimmed());
    if (m_cancelled)
        throw SetupStopped();

    const QString path = missionWorktreePath(m_repo.fullName, m_branch);
    // Only the parent folder is made here, since git creates the worktree's own folder.
    createFolder(QFileInfo(path).absolutePath());
    // Recorded before git runs and taken back if git fails. After a stop during the git run the
    // path therefore stays known, and a later restoreWorktree() can find the folder.
    setWorktree(path);
    const QStringList add{QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-b"), m_branch, path,
        QStringLiteral("origin/") + baseBranch()};
    const Shell::Result added = co_await gitIn(*clone, add);
    if (!self)
        throw SetupStopped();
    if (added.status != 0) {
        setWorktree(std::nullopt);
        throw GitHubError::message(QStringLiteral("Couldn't create a worktree: ") + added.err.trimmed());
    }
    addLine(QStringLiteral("working copy ready on ") + m_branch, Line::Kind::step);
    co_return path;
}

QCoro::Task<> Mission::prepareIdle()
{
    const QPointer<Mission> self(this);
    setIdle(true);
    RepoGate& gate = RepoGate::shared();
    const QString key = RepoGate::key(m_repo.fullName);
    co_await gate.acquire(key);
    RepoGate::Hold hold(gate, key);
    if (!self)
        co_return;
    try {
        co_await prepareWorktree();
        // A stop during the last git run leaves the mission stopped.
        if (self && !m_cancelled) {
            // No agent was launched, so the mission counts as done, and followUp(), which turns
            // away preparing and running missions, accepts a first message.
            setStatus(Status::of(Status::Kind::done));
            setEndedAt(m_clock.now());
        }
    } catch (const SetupStopped&) {
    } catch (const std::exception& error) {
        if (self && !m_cancelled)
            fail(describe(error));
    }
}
