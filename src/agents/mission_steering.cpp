/*
 * Delivers messages to a mission after its start and stops its runs. send() writes to a running
 * agent if it can and otherwise queues; queue() stops the current run so that the queued text can
 * start another. followUp() begins that next run in a restored worktree, either in the agent's
 * stored session or with a written recap. stop() and quitAll() both go through terminate(), which
 * cancels a set-up or signals the process, and new text is checked by outsideTextRefusal() on its
 * way in.
 */
#include "agents/agent_args.h"
#include "agents/allowed_commands.h"
#include "agents/clone_finder.h"
#include "agents/mission.h"
#include "model/model_clock.h"
#include "process/shell.h"
#include "core/spawn.h"
#include "github/github_error.h"
#include "process/git_command.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace {

constexpr int killDelayMs = 4000;
constexpr int quittingKillDelayMs = 300;
constexpr int resumeLogLines = 12;

// Why outside text must not reach this agent, or nothing when it may.
std::optional<QString> outsideTextRefusal(const Agent& agent, const std::optional<QString>& untrusted, bool confirmed)
{
    // Any one of three things lets the text through: the mission holds no outside text, the person
    // confirmed it, or the agent asks before it runs commands.
    if (!untrusted || confirmed || !runsCommandsWithoutAsking(agent))
        return std::nullopt;
    return agent.name + QStringLiteral(" runs commands without asking, so text written by other people (") + *untrusted
        + QStringLiteral(") goes to it only once you confirm it.");
}

}

bool Mission::refusesOutsideText(bool confirmed)
{
    const std::optional<QString> why = outsideTextRefusal(m_agent, m_untrusted, confirmed);
    if (why)
        addLine(*why, Line::Kind::error);
    return why.has_value();
}

void Mission::enqueue(const QString& text, bool outsideTextConfirmed)
{
    setQueued(m_queued + QStringList{text});
    // Queued messages leave as one joined text and so share one flag, which stays set once one of
    // them was confirmed.
    m_queueConfirmed = m_queueConfirmed || outsideTextConfirmed;
}

void Mission::send(const QString& text, bool outsideTextConfirmed)
{
    if (refusesOutsideText(outsideTextConfirmed))
        return;
    // The write comes last in the condition, so it is tried only on a running, steerable agent. If
    // it returns false, the text falls through to the queue instead of being lost.
    if (m_status.is(Status::Kind::running) && m_agent.steerable && writeUserMessage(text)) {
        addLine(text, Line::Kind::prompt);
        // Only delivered text is counted here. Queued text is added by followUp() when it is sent,
        // so no message appears twice in a later recap.
        setFollowUps(m_followUps + QStringList{text});
        return;
    }
    enqueue(text, outsideTextConfirmed);
    Q_EMIT changed();
}

bool Mission::hasCommandRights() const
{
    return isTrusted() && m_agent.allow && !allowedCommands(m_repo.fullName).isEmpty();
}

// Sends text that quotes someone else, with the label saying where it came from. The refusal check
// uses the label when the mission has no outside text yet, so a first quote is already judged as
// outside text.
void Mission::sendQuoted(const QString& text, const QString& label, bool outsideTextConfirmed)
{
    // A running agent keeps the rights it was started with, even after an
    // earlier quote made the mission untrusted.
    const bool busyWithCommandRights = m_status.is(Status::Kind::running)
        ? m_run.hasCommandRights
        : m_status.is(Status::Kind::preparing) && hasCommandRights();
    // Refused before anything changes: the text reaches nobody, so the mission stays as trusted as it was.
    if (const auto why = outsideTextRefusal(m_agent, m_untrusted.value_or(label), outsideTextConfirmed)) {
        addLine(*why, Line::Kind::error);
        return;
    }
    // Must follow the working out of busyWithCommandRights, because hasCommandRights() depends on
    // the trust that this call takes away.
    markUntrusted(label);
    if (busyWithCommandRights) {
        // The next run is no longer trusted and so gets no allowed commands.
        enqueue(text, outsideTextConfirmed);
        Q_EMIT changed();
        return;
    }
    send(text, outsideTextConfirmed);
}

void Mission::queue(const QString& text, bool outsideTextConfirmed)
{
    if (refusesOutsideText(outsideTextConfirmed))
        return;
    enqueue(text, outsideTextConfirmed);
    // With a run on, the queue has to wait for the process to end, so the flag is set before the
    // stop. A set-up has no process whose end could send the queue, which is why that case calls
    // sendQueued() itself.
    if (!m_status.is(Status::Kind::preparing)) {
        setSendQueueOnStop(true);
        stop(false);
        return;
    }
    stop(false);
    sendQueued();
}

void Mission::unqueue(int index)
{
    if (index < 0 || index >= m_queued.size())
        return;
    QStringList rest = m_queued;
    rest.removeAt(index);
    setQueued(rest);
    // The confirmation belonged to the removed messages; the next one queued must bring its own.
    if (rest.isEmpty())
        m_queueConfirmed = false;
    Q_EMIT changed();
}

void Mission::sendQueued()
{
    const QString text = m_queued.join(QStringLiteral("\n\n"));
    // Read and reset in one step, so that this confirmation does not carry over to messages queued
    // later.
    const bool confirmed = std::exchange(m_queueConfirmed, false);
    setQueued({});
    setSendQueueOnStop(false);
    // Runs from the event loop, after the current call has returned. Agent and model are captured
    // as they are now, and the call is dropped if the mission is destroyed first.
    QTimer::singleShot(0, this, [this, text, agent = m_agent, model = m_model, confirmed] {
        spawn(followUp(text, agent, model, false, confirmed), this, QStringLiteral("sending the queued messages"));
    });
}

// Returns the process that was signalled, which the caller must follow up with a kill if it
// lingers, or null when there is nothing to wait for.
ChildProcess* Mission::terminate()
{
    if (m_status.is(Status::Kind::preparing)) {
        // A set-up in progress is not interrupted; it sees this flag at its next check and ends
        // there.
        setCancelled(true);
        setStatus(Status::of(Status::Kind::stopped));
        setEndedAt(m_clock.now());
        addLine(QStringLiteral("stopped"), Line::Kind::error);
        return nullptr;
    }
    ChildProcess* process = m_process.data();
    if (!process || !process->isRunning())
        return nullptr;
    // Set before the signal, so that the status already reads stopped when the process ends.
    setStatus(Status::of(Status::Kind::stopped));
    process->terminate();
    return process;
}

void Mission::stop(bool quitting)
{
    if (quitting) {
        quitAll({this});
        return;
    }
    ChildProcess* process = terminate();
    if (!process)
        return;
    // Tied to the process object, which reaps the child only after its last signal.
    QTimer::singleShot(killDelayMs, process, [process] {
        if (process->isRunning())
            process->kill();
    });
}

void Mission::quitAll(const QList<Mission*>& missions)
{
    QList<QPointer<ChildProcess>> signalled;
    for (Mission* mission : missions) {
        if (ChildProcess* process = mission->terminate())
            signalled.append(process);
    }
    // The application is going away: one moment for all agents together, then
    // make sure, also of what an agent that did end left behind. Nothing runs
    // the event loop meanwhile, so the processes stay.
    const QDeadlineTimer grace(quittingKillDelayMs);
    // All processes share one deadline: if the first takes 200 of the 300 ms to exit, the second
    // has 100 left, so quitting does not slow down with the number of agents.
    for (const QPointer<ChildProcess>& process : signalled) {
        if (process) {
            process->waitForExit(grace);
            process->kill();
        }
    }
}

// Starts a new run with the given text, possibly with another agent or model. The parameters are
// taken by value because the coroutine still needs them after the caller's own variables may be
// gone.
QCoro::Task<> Mission::followUp(
    QString text, Agent agent, std::optional<QString> model, bool planning, bool outsideTextConfirmed)
{
    // A run is on: callers send or queue instead.
    if (m_status.is(Status::Kind::preparing) || m_status.is(Status::Kind::running))
        co_return;
    if (const auto why = outsideTextRefusal(agent, m_untrusted, outsideTextConfirmed)) {
        addLine(*why, Line::Kind::error);
        co_return;
    }
    if (m_process) {
        // The stopped agent has not exited yet: the end of its run starts this.
        m_waitingFollowUps.append({text, agent, model, planning, outsideTextConfirmed});
        co_return;
    }
    const QPointer<Mission> self(this);
    // Taken before the new text is appended, so that the recap lists only earlier requests and
    // gives the new one under "Now".
    const QStringList earlier = m_followUps;
    setIdle(false);
    setPlanning(planning);
    setCancelled(false);
    setStatus(Status::of(Status::Kind::preparing));
    setStartedAt(m_clock.now());
    setEndedAt(std::nullopt);
    addLine(text, Line::Kind::prompt);
    setFollowUps(m_followUps + QStringList{text});
    // The cancel flag was cleared above, so this new number is what makes an older set-up still
    // waiting on git give up.
    const quint64 run = ++m_setupRun;
    const std::optional<QString> worktree = co_await setUpWorktree(run, true);
    if (!self || !worktree)
        co_return;

    // Both answers compare with the previous run and must be worked out before setAgent() and
    // setSessionID() overwrite it.
    const bool sameAgent = agent.id == m_agent.id;
    // A session continues only with the agent that made it. If A made it and B takes over, B
    // starts its own, and going back to A later starts a fresh one too, because only the last
    // session is remembered.
    const bool continues = agent.session && m_sessionAgent == agent.id && m_sessionID;
    setAgent(agent);
    setModel(model);
    QStringList sessionArgs;
    QString prompt;
    if (continues) {
        sessionArgs = agent.session(*m_sessionID, true);
        prompt = QStringLiteral("A follow-up from the person running Quillmore (same rules as before):\n\n") + text;
    } else {
        if (agent.session) {
            const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
            setSessionID(session);
            setSessionAgent(agent.id);
            sessionArgs = agent.session(session, false);
        }
        prompt = brief() + QStringLiteral("\n\n") + resumeBrief(earlier, text);
        if (!sameAgent)
            addLine(agent.name + QStringLiteral(" takes over with a recap"), Line::Kind::info);
    }
    if (planning)
        prompt += planOnlyRequest();
    co_await launch(*worktree, prompt, limitArgs() + sessionArgs, outsideTextConfirmed);
}

// Needs at least one waiting follow-up, as it takes the first without a check. The list is emptied
// beforehand, so follow-ups that arrive meanwhile go into a new one. Only the first entry's agent,
// model and planning choice count.
void Mission::startWaitingFollowUps()
{
    const QList<WaitingFollowUp> waiting = std::exchange(m_waitingFollowUps, {});
    const WaitingFollowUp& first = waiting.constFirst();
    spawn(followUp(first.text, first.agent, first.model, first.planning, first.outsideTextConfirmed), this,
        QStringLiteral("a follow-up that waited for the run's end"));
    // The later ones are messages to the run the first one starts.
    for (qsizetype i = 1; i < waiting.size(); ++i)
        send(waiting.at(i).text, waiting.at(i).outsideTextConfirmed);
}

// Tries the cheapest source first: the folder if it still exists, then the local branch, then the
// branch on the remote, and at last a new start from the base branch.
QCoro::Task<QString> Mission::restoreWorktree()
{
    if (m_worktree && QFileInfo::exists(*m_worktree)) {
        // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
        const QString existing = *m_worktree;
        co_return existing;
    }
    const QPointer<Mission> self(this);
    const auto ensureAlive = [&self] {
        if (!self)
            throw std::runtime_error("the mission was closed");
    };
    // A local copy lives in the coroutine and stays valid even if the mission is destroyed during
    // a wait.
    const GHRepo repo = m_repo;
    const CloneLineSink log = [self](const QString& line) {
        if (self)
            self->addLine(line, Line::Kind::info);
    };
    std::optional<QString> clone = co_await findClone(repo, false, log);
    ensureAlive();
    if (!clone) {
        clone = co_await cloneRepo(repo, log);
        ensureAlive();
    }
    setCheckout(*clone);
    const QString path = missionWorktreePath(m_repo.fullName, m_branch);
    createFolder(QFileInfo(path).absolutePath());

    // Git still lists a worktree whose folder was deleted and would refuse to check its branch out
    // again; pruning drops such entries.
    const QStringList prune{QStringLiteral("worktree"), QStringLiteral("prune")};
    co_await gitIn(*clone, prune);
    ensureAlive();
    const QStringList fetchBase{QStringLiteral("fetch"), QStringLiteral("origin"), fetchRefspec()};
    // The result is not checked: without a network the local branch, if there is one, can still be
    // checked out.
    co_await gitIn(*clone, fetchBase);
    ensureAlive();
    const QStringList findBranch{QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
        QStringLiteral("refs/heads/") + m_branch};
    const Shell::Result branchThere = co_await gitIn(*clone, findBranch);
    ensureAlive();

    Shell::Result added;
    if (branchThere.status == 0) {
        // No -b here, since the branch exists and its commits are to be kept.
        const QStringList addExisting{QStringLiteral("worktree"), QStringLiteral("add"), path, m_branch};
        added = co_await gitIn(*clone, addExisting);
    } else {
        // Where the branch's work may still be found on GitHub.
        QString start;
        QString refspec;
        if (isForkTarget()) {
            start = baseBranch();
            refspec = fetchRefspec();
        } else {
            start = m_target ? m_target->branch : m_branch;
            // For a branch named fix-1 this gives +refs/heads/fix-1:refs/remotes/origin/fix-1. The
            // plus sign lets the remote-tracking ref move even when the branch was rewritten.
            refspec = QStringLiteral("+refs/heads/") + start + QStringLiteral(":refs/remotes/origin/") + start;
        }
        const QStringList fetchWork{QStringLiteral("fetch"), QStringLiteral("origin"), refspec};
        const Shell::Result fetched = co_await gitIn(*clone, fetchWork);
        ensureAlive();
        if (fetched.status != 0) {
            addLine(QStringLiteral("the earlier changes are gone; starting again from ")
                    + (m_target ? m_target->branch : m_repo.defaultBranch),
                Line::Kind::error);
            // Relies on the base fetch above; the add below then makes the branch anew from there.
            start = baseBranch();
        }
        const QStringList addNew{QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-b"), m_branch,
            path, QStringLiteral("origin/") + start};
        added = co_await gitIn(*clone, addNew);
    }
    ensureAlive();
    if (added.status != 0)
        throw GitHubError::message(QStringLiteral("Couldn't make the working copy again: ") + added.err.trimmed());
    // Set only after git succeeded, so there is nothing to take back on failure.
    setWorktree(path);
    addLine(QStringLiteral("working copy ready on ") + m_branch, Line::Kind::step);
    co_return path;
}

// Builds the recap for an agent that has no session to continue: the state of the branch, the
// numbered earlier requests, the end of the log and then the new request.
QString Mission::resumeBrief(const QStringList& earlierFollowUps, const QString& text) const
{
    QStringList asks;
    const QStringList all = QStringList{m_prompt} + earlierFollowUps;
    for (qsizetype i = 0; i < all.size(); ++i)
        asks.append(QString::number(i + 1) + QStringLiteral(". ") + all[i]);

    QStringList tail;
    // Prompts are left out because the numbered list and the closing request already carry them.
    for (const Line& line : m_log) {
        if (line.kind != Line::Kind::prompt)
            tail.append(QStringLiteral("  ") + line.text);
    }
    // Of 30 lines this keeps those at index 18 to 29, the last twelve.
    if (tail.size() > resumeLogLines)
        tail = tail.mid(tail.size() - resumeLogLines);

    QString recap = QStringLiteral("You are continuing earlier work on this branch. The working copy already has the "
                                   "changes made so far (files changed: ");
    recap += m_changedFiles.isEmpty() ? QStringLiteral("nothing yet") : m_changedFiles.join(QStringLiteral(", "));
    recap += QStringLiteral("); see them with `git diff origin/") + baseBranch() + QStringLiteral("`.");
    if (m_prURL)
        recap += QStringLiteral(" They are in a pull request already.");
    recap += QStringLiteral("\n\nWhat was asked before, in order:\n\n") + asks.join(QStringLiteral("\n\n"));
    recap += QStringLiteral("\n\nThe end of the last run's log:\n")
        + (tail.isEmpty() ? QStringLiteral("  (nothing)") : tail.join(QLatin1Char('\n')));
    recap += QStringLiteral("\n\nNow:\n\n") + text;
    return recap;
}

// An edited plan is sent in full even to the agent that wrote it, whose session knows only its own
// wording. An unedited plan needs just a short go-ahead in that session, while any other agent
// gets the whole text.
std::optional<QString> Mission::goAheadText(const Agent& agent, const std::optional<QString>& edited) const
{
    if (!m_plan)
        return std::nullopt;
    const QString leadIn = QStringLiteral("Carry out this plan:\n\n");
    if (edited)
        return leadIn + *edited;
    const bool continues = agent.session && m_sessionAgent == agent.id && m_sessionID;
    if (continues)
        return QStringLiteral("Go ahead with the plan.");
    return leadIn + *m_plan;
}

QCoro::Task<> Mission::runPlan(
    Agent agent, std::optional<QString> model, std::optional<QString> edited, bool outsideTextConfirmed)
{
    const std::optional<QString> text = goAheadText(agent, edited);
    if (!text)
        co_return;
    const QString goAhead = *text;
    // Planning is false, so the plan-only request is not added and the agent may change files.
    co_await followUp(goAhead, agent, model, false, outsideTextConfirmed);
}
