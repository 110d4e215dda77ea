/*
 * Carries what the user types in the reply box either to an agent or to a shell. Both ways first
 * look up the conversation's mission through missionFor. sendToAgent then picks the receiving
 * agent, refuses outside text for one that runs commands unasked, and only after that messages,
 * follows up or starts a mission. runInWorkingCopy needs the mission's worktree and records the
 * run before starting it.
 */
#include "pulls/replies/agent_help.h"

#include "agents/agent.h"
#include "agents/agent_args.h"
#include "agents/mission.h"
#include "core/spawn.h"
#include "missions/issue_brief.h"
#include "missions/mission_list.h"
#include "missions/mission_slug.h"
#include "model/overlays.h"
#include "process/shell_env.h"
#include "pulls/replies/shell_run.h"

AgentHelp::AgentHelp(MissionList& missions, Overlays& overlays, QObject* parent)
    : QObject(parent)
    , m_missions(missions)
    , m_overlays(overlays)
{
}

Mission* AgentHelp::missionFor(const QString& fullName, const std::optional<MissionTarget>& target, qint64 number) const
{
    if (!target)
        return m_missions.missionForPull(fullName, number);
    return m_missions.missionForPullRequest(fullName, target->pr);
}

// The agent whose id the mission list has selected, or the first one when that id is not among the
// agents; null only when the list is empty.
const Agent* AgentHelp::chosenAgent() const
{
    const QList<Agent>& agents = m_missions.agents();
    for (const Agent& agent : agents) {
        if (agent.id == m_missions.agentID())
            return &agent;
    }
    return agents.isEmpty() ? nullptr : &agents.first();
}

bool AgentHelp::sendToAgent(const QString& text, const GHRepo& repo, const Conversation& item,
                            const std::optional<MissionTarget>& target, const QString& login)
{
    Mission* mission = missionFor(repo.fullName, target, item.number);
    const bool active = mission && MissionList::isActive(*mission);
    const Agent* chosen = chosenAgent();
    // An active mission brings its own agent, so an empty agent list blocks only a follow-up or a
    // new mission.
    if (!active && !chosen) {
        m_overlays.showToast(QStringLiteral("No agent is installed on this machine."));
        return false;
    }
    // A running mission hears the text with its own agent.
    const Agent& agent = active ? mission->agent() : *chosen;
    const std::optional<IssueBrief> brief = item.isPR ? std::nullopt : std::optional(issueBrief(item, login));
    const std::optional<QString> outsider = brief ? brief->outsideSource : std::nullopt;
    // An existing mission goes by its own mark, even when it has none: the issue's context is
    // added only to a new mission, where the brief's outside source counts.
    const std::optional<QString> whose = mission ? mission->untrusted() : outsider;
    if (whose && runsCommandsWithoutAsking(agent)) {
        m_overlays.showToast(agent.name + QStringLiteral(" runs commands without asking, so Quillmore doesn't send it text from ")
            + *whose + QStringLiteral(". Pick Claude Code or Codex in Settings › Missions."));
        return false;
    }
    if (active)
        return m_missions.message(mission, text, std::nullopt, false, false);
    if (mission)
        return m_missions.followUp(mission, text, agent, std::nullopt, false);
    // Only an issue gets its context appended; a pull request's prompt is the typed text alone.
    // The slug and branch are derived from the result.
    const QString prompt = brief ? text + QStringLiteral("\n\n") + issueContext(item, login) : text;
    const MissionName name = missionName(prompt);
    m_missions.startMission(
        Mission::Options {
            .prompt = prompt,
            .agent = agent,
            .model = MissionList::chosenModel(repo.fullName, agent),
            .repo = repo,
            .issue = target ? std::nullopt : std::optional<qint64>(item.number),
            .slug = name.slug,
            .branch = name.branch,
            .target = target,
            .untrusted = outsider,
        },
        false);
    return true;
}

bool AgentHelp::runInWorkingCopy(const QString& command, const GHRepo& repo, const Conversation& item,
                                 const std::optional<MissionTarget>& target, const QString& key)
{
    Mission* mission = missionFor(repo.fullName, target, item.number);
    if (!mission || !mission->worktree()) {
        const Agent* agent = chosenAgent();
        m_overlays.showToast(QStringLiteral("There's no working copy for #") + QString::number(item.number)
            + QStringLiteral(" on this Mac. Ask ") + (agent ? agent->name : QStringLiteral("the agent"))
            + QStringLiteral(" to bring it back first."));
        return false;
    }
    auto* run = new ShellRun(command, *mission->worktree(), QDateTime::currentDateTimeUtc(), this);
    // Listed before the start and the signal, so that a listener calling shellRuns(key) finds it.
    // Runs are not taken out again; their parent is this object.
    m_shellRuns[key].append(run);
    spawn(run->start(ShellEnv::loginShell()), run, QStringLiteral("a typed command"));
    Q_EMIT shellRunsChanged(key);
    return true;
}
