/*
 * The verbs ask missionsAllowed, find the conversation's mission with missionFor and let its state
 * pick the path: an active mission gets a message, an inactive one a follow-up, and without one a
 * new mission is made. In sendToAgent, text from someone else is weighed against the receiving
 * agent before any of these paths is taken. Commands end in startRun, either directly or through
 * runWhenReady once a worktree exists, and only startRun adds to m_shellRuns. Slow work goes to
 * spawn, so a true result means the work was begun, not that it succeeded.
 */
#include "agenthelp/agent_help.h"

#include "agents/agent.h"
#include "agents/agent_args.h"
#include "agents/allowed_commands.h"
#include "agents/mission.h"
#include "core/spawn.h"
#include "missions/issue_brief.h"
#include "missions/mission_list.h"
#include "missions/mission_slug.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "process/shell_env.h"
#include "process/shell_run.h"
#include "pulls/timeline/agent_approval.h"
#include "pulls/timeline/agent_texts.h"

#include <QPointer>

namespace {

// The head of another person's fork is their text as much as a comment is.
std::optional<QString> foreignHead(const std::optional<MissionTarget>& target, const GHRepo& repo, const QString& login)
{
    // A head inside the repository itself is not foreign. GitHub names ignore case, so "Ann/Tool"
    // and "ann/tool" count as the same repository.
    if (!target || !target->headRepo || target->headRepo->compare(repo.fullName, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const QString owner = target->headRepo->section(u'/', 0, 0);
    // For "ann/tool" the owner is "ann", and the fork is the user's own when the login is "Ann".
    // Without a slash, section() returns the whole string, so the slash is required before the
    // owner is believed. An empty login matches nobody, which leaves the fork foreign.
    if (!login.isEmpty() && target->headRepo->contains(u'/') && owner.compare(login, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return target->headRepo;
}

}

AgentHelp::AgentHelp(
    MissionList& missions, Navigation& navigation, const FeatureGate& gate, Overlays& overlays, QObject* parent)
    : QObject(parent)
    , m_missions(missions)
    , m_navigation(navigation)
    , m_gate(gate)
    , m_overlays(overlays)
{
}

Mission* AgentHelp::missionFor(const QString& fullName, const std::optional<MissionTarget>& target, qint64 number) const
{
    if (!target)
        return m_missions.missionForPull(fullName, number);
    return m_missions.missionForPullRequest(fullName, target->pr);
}

const Agent* AgentHelp::currentAgent() const
{
    // The result points into this list, so use it at once and don't keep it across a change of the
    // installed agents.
    const QList<Agent>& agents = m_missions.agents();
    for (const Agent& agent : agents) {
        if (agent.id == m_missions.agentID())
            return &agent;
    }
    return agents.isEmpty() ? nullptr : &agents.first();
}

bool AgentHelp::missionsAllowed()
{
    return m_navigation.ensureSectionAvailable(AppSection::missions) && m_gate.allows(Feature::missions, std::nullopt);
}

bool AgentHelp::sendToAgent(const QString& text, const GHRepo& repo, const Conversation& item,
    const std::optional<MissionTarget>& target, const QString& login, const std::optional<Comment>& comment)
{
    if (!missionsAllowed())
        return false;
    Mission* mission = missionFor(repo.fullName, target, item.number);
    const bool active = mission && MissionList::isActive(*mission);
    const Agent* chosen = currentAgent();
    // An active mission answers with its own agent and needs no chosen one. In the other cases the
    // chosen agent is dereferenced below, so it must exist from here on.
    if (!active && !chosen) {
        m_overlays.showToast(QStringLiteral("No agent is installed on this machine."));
        return false;
    }
    // A running mission hears the text with its own agent.
    const Agent& agent = active ? mission->agent() : *chosen;
    const std::optional<IssueBrief> brief = item.isPR ? std::nullopt : std::optional(issueBrief(item, login));
    const std::optional<QString> outsider = brief ? brief->outsideSource : std::nullopt;
    const std::optional<QString> author = comment ? std::optional(comment->author) : std::nullopt;
    // The first source that applies wins: the comment's author, then the mission's own mark, or
    // the issue's outside author when there is no mission yet. The fork's head is asked last. A
    // comment by "bob" in a mission marked "eve" therefore names "bob" in the toast.
    std::optional<QString> whose = author ? author : mission ? mission->untrusted() : outsider;
    if (!whose)
        whose = foreignHead(target, repo, login);
    // This must come before the branches, since each of them hands text to the agent. It also
    // stops the user's own words when the mission is already marked with an outside source.
    if (whose && runsCommandsWithoutAsking(agent)) {
        m_overlays.showToast(agent.name
            + QStringLiteral(" runs commands without asking, so Quillmore doesn't send it text from ") + *whose
            + QStringLiteral(". Pick Claude Code or Codex in Settings › Missions."));
        return false;
    }
    bool accepted = false;
    if (active) {
        accepted = m_missions.message(mission, text, author, false, false);
    } else if (mission) {
        // Only a follow-up is held to the cap here. A cost of 5.127 with a cap of 5 reads "$5.13
        // of its $5 cap".
        if (const std::optional<double> cap = MissionList::capReached(*mission, agent)) {
            m_overlays.showToast(QString::asprintf(
                "This pull request's agent has spent $%.2f of its $%.0f cap. Raise it in Settings › Missions.",
                mission->cost(), *cap));
            return false;
        }
        // A follow-up goes to the agent chosen now, which may differ from the one that ran before,
        // so the model is looked up for that agent.
        const MissionList::FollowUpRun run{MissionList::chosenModel(repo.fullName, agent), false};
        accepted = m_missions.followUp(mission, text, agent, run, author, false);
    } else {
        const QString prompt = brief ? text + QStringLiteral("\n\n") + issueContext(item, login) : text;
        const MissionName name = missionName(prompt);
        // Either the issue number or the target is set, the same choice by which missionFor looks
        // a mission up. A foreign head is not recorded as untrusted; foreignHead works it out
        // again from the target when a later send finds no other source.
        mission = m_missions.startMission(
            Mission::Options{
                .prompt = prompt,
                .agent = agent,
                .model = MissionList::chosenModel(repo.fullName, agent),
                .repo = repo,
                .issue = target ? std::nullopt : std::optional<qint64>(item.number),
                .slug = name.slug,
                .branch = name.branch,
                .target = target,
                .untrusted = author ? author : outsider,
            },
            false);
        accepted = true;
    }
    // The mission is set on each path that gets here, found above or assigned by startMission, so
    // a new mission remembers the comment too.
    if (accepted && comment)
        mission->recordSentComment(comment->key);
    return accepted;
}

void AgentHelp::noWorkingCopy(qint64 number)
{
    const Agent* agent = currentAgent();
    m_overlays.showToast(QStringLiteral("There's no working copy for #") + QString::number(number)
        + QStringLiteral(" on this computer. Ask ") + (agent ? agent->id : QStringLiteral("the agent"))
        + QStringLiteral(" to bring it back first."));
}

void AgentHelp::startRun(const QString& command, const QString& folder, const QString& key)
{
    auto* run = new ShellRun(command, folder, QDateTime::currentDateTimeUtc(), this);
    // The run is listed before the signal goes out, so a listener that reads shellRuns(key) finds
    // it as the last entry.
    m_shellRuns[key].append(run);
    spawn(run->start(ShellEnv::loginShell()), run, QStringLiteral("a typed command"));
    Q_EMIT shellRunsChanged(key);
}

bool AgentHelp::runInWorkingCopy(const QString& command, const GHRepo& repo, const Conversation& item,
    const std::optional<MissionTarget>& target, const QString& key)
{
    if (!missionsAllowed())
        return false;
    if (Mission* mission = missionFor(repo.fullName, target, item.number)) {
        // A mission that has lost its worktree ends in the toast; no second mission is made for
        // the same conversation.
        if (!mission->worktree()) {
            noWorkingCopy(item.number);
            return false;
        }
        startRun(command, *mission->worktree(), key);
        return true;
    }
    const Agent* agent = currentAgent();
    if (!agent) {
        noWorkingCopy(item.number);
        return false;
    }
    const QString prompt = workingCopyPrompt(item.number, item.isPR);
    const MissionName name = missionName(prompt);
    Mission* mission = m_missions.addMission(Mission::Options{
        .prompt = prompt,
        .agent = *agent,
        .repo = repo,
        .issue = target ? std::nullopt : std::optional<qint64>(item.number),
        .slug = name.slug,
        .branch = name.branch,
        .target = target,
    });
    // True is returned before the worktree exists. If preparing it fails, the user learns that
    // later from runWhenReady's toast.
    spawn(runWhenReady(mission, command, key, item.number), this, QStringLiteral("a working copy for a command"));
    return true;
}

QCoro::Task<> AgentHelp::runWhenReady(Mission* mission, QString command, QString key, qint64 number)
{
    // Both objects may be destroyed during the wait, so the raw mission pointer is not used after
    // it. The store of runs and the toast belong to this object, hence its check comes first; a
    // vanished mission counts as no working copy.
    const QPointer<AgentHelp> self(this);
    const QPointer<Mission> held(mission);
    co_await mission->prepareIdle();
    if (!self)
        co_return;
    if (held && held->worktree())
        startRun(command, *held->worktree(), key);
    else
        noWorkingCopy(number);
}

bool AgentHelp::allowAndRetry(MissionFace* mission, const CommandApproval& approval)
{
    if (!missionsAllowed())
        return false;
    const QString fullName = mission->repo().fullName;
    // The commands are allowed before the follow-up is created, because that task starts running
    // at once and would otherwise retry under the old list.
    setAllowedCommands(fullName, allowedCommands(fullName) + approval.offered);
    spawn(mission->followUp(approval.retryText(), mission->agent(), mission->model(), false), mission,
        QStringLiteral("trying allowed commands again"));
    return true;
}
