#include "pulls/replies/agent_help.h"

#include "agents/agent.h"
#include "agents/mission.h"
#include "core/spawn.h"
#include "missions/mission_list.h"
#include "missions/mission_slug.h"
#include "model/overlays.h"
#include "platform/defaults.h"
#include "process/shell.h"
#include "process/shell_env.h"

#include <QPointer>


namespace {

// A typed command runs until it ends; the runner wants a limit all the same.
constexpr double commandSeconds = 7 * 24 * 3600;

}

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

const Agent* AgentHelp::chosenAgent() const
{
    const QList<Agent>& agents = m_missions.agents();
    for (const Agent& agent : agents) {
        if (agent.id == m_missions.agentID())
            return &agent;
    }
    return agents.isEmpty() ? nullptr : &agents.first();
}

bool AgentHelp::sendToAgent(const QString& brief, const GHRepo& repo, const Conversation& item,
                            const std::optional<MissionTarget>& target)
{
    Mission* mission = missionFor(repo.fullName, target, item.number);
    if (mission && MissionList::isActive(*mission)) {
        m_missions.message(mission, brief, std::nullopt, false, false);
        return true;
    }
    const Agent* agent = chosenAgent();
    if (!agent) {
        m_overlays.showToast(QStringLiteral("No agent is installed on this machine."));
        return false;
    }
    if (mission) {
        // The same cap rule the follow-up applies; the follow-up tells the user.
        const double cap = Defaults::shared().doubleValue(QStringLiteral("missionCap"));
        const bool refused = cap > 0 && agent->budget && mission->cost() >= cap - 0.01;
        m_missions.followUp(mission, brief, *agent, std::nullopt, false);
        return !refused;
    }
    const MissionName name = missionName(brief);
    m_missions.startMission(
        Mission::Options {
            .prompt = brief,
            .agent = *agent,
            .model = MissionList::chosenModel(repo.fullName, *agent),
            .repo = repo,
            .issue = target ? std::nullopt : std::optional<qint64>(item.number),
            .slug = name.slug,
            .branch = name.branch,
            .target = target,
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
    ShellRun run;
    run.at = QDateTime::currentDateTimeUtc();
    run.command = command;
    run.folder = *mission->worktree();
    m_shellRuns[key].append(run);
    Q_EMIT shellRunsChanged();
    spawn(runCommand(command, run.folder, key, run.id), this, QStringLiteral("a typed command"));
    return true;
}

QCoro::Task<> AgentHelp::runCommand(QString command, QString folder, QString key, QUuid id)
{
    QPointer<AgentHelp> self(this);
    const QStringList args {ShellEnv::loginShell(), QStringLiteral("-c"), command};
    QCoro::Task<Shell::Result> run = Shell::exec(args, folder, commandSeconds);
    const Shell::Result result = co_await std::move(run);
    if (!self)
        co_return;
    QString output = result.out;
    if (!result.err.isEmpty() && !output.isEmpty() && !output.endsWith(u'\n'))
        output += u'\n';
    finishRun(key, id, result.status, output + result.err);
}

void AgentHelp::finishRun(const QString& key, const QUuid& id, int status, const QString& output)
{
    for (ShellRun& run : m_shellRuns[key]) {
        if (run.id == id) {
            run.running = false;
            run.status = status;
            run.output = output;
        }
    }
    Q_EMIT shellRunsChanged();
}
