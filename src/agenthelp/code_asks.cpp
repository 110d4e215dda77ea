/*
 * Routes the Code view's questions and typed commands to one mission per repository, looked up
 * afresh through codeMission on each call. A question goes to that mission through continueWith,
 * or starts a new one; a command needs only its worktree, so a mission may be prepared without
 * setting its agent to work. m_asks ties a question about a selection to the mission and log
 * position where its answer begins, so the position has to be taken before the prompt is sent.
 * Work that waits for git or a worktree runs in coroutines that check after waiting whether their
 * objects still exist.
 */
#include "agenthelp/code_asks.h"

#include "agenthelp/code_prompt.h"
#include "agents/agent.h"
#include "agents/mission.h"
#include "core/spawn.h"
#include "missions/mission_list.h"
#include "missions/mission_slug.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "process/git_command.h"
#include "agenthelp/agent_help.h"

#include <QPointer>

namespace {

// Undoing an asked file gives up after this long.
constexpr double undoLimitSeconds = 60;

QString withInstructions(const QString& text, const QString& fullName)
{
    return text + QStringLiteral("\n\n") + codeAskInstructions(fullName);
}

// Puts the file back as HEAD has it, then reads the mission's changes again,
// whatever git said. The path is taken literally, never as a pattern.
QCoro::Task<> checkOutFromHead(QPointer<Mission> mission, QString worktree, QString path)
{
    // Naming HEAD restores both the index and the working file, so staged edits go too. The "--"
    // makes git read what follows as a path, even when it looks like an option or a branch.
    const QStringList arguments{QStringLiteral("checkout"), QStringLiteral("HEAD"), QStringLiteral("--"), path};
    const Shell::Environment literal{{QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1")}};
    auto checkout = gitIn(worktree, arguments, undoLimitSeconds, literal);
    co_await std::move(checkout);
    // The mission can be deleted while git runs; the QPointer is then null and there are no
    // changes left to read again.
    if (!mission)
        co_return;
    auto reading = mission->loadDiff();
    co_await std::move(reading);
}

}

CodeAsks::CodeAsks(MissionList& missions, AgentHelp& agentHelp, Navigation& navigation, const FeatureGate& gate,
    Overlays& overlays, QObject* parent)
    : QObject(parent)
    , m_missions(missions)
    , m_agentHelp(agentHelp)
    , m_navigation(navigation)
    , m_gate(gate)
    , m_overlays(overlays)
{
}

std::optional<CodeAsk> CodeAsks::ask(const QString& fullName) const
{
    const auto found = m_asks.constFind(fullName);
    return found == m_asks.cend() ? std::nullopt : std::optional<CodeAsk>(*found);
}

Mission* CodeAsks::codeMission(const QString& fullName) const
{
    for (Mission* mission : m_missions.missions()) {
        // Published missions are passed over, so the next question after publishing starts a new
        // code mission.
        if (!mission->codeSession() || mission->repo().fullName != fullName
            || mission->status().is(Mission::Status::Kind::published))
            continue;
        // An ended mission still counts while it has a worktree or a pull request. One with
        // neither has nothing to continue in, and the search goes on to the next.
        if (MissionList::isActive(*mission) || mission->worktree() || mission->prURL())
            return mission;
    }
    return nullptr;
}

void CodeAsks::setAsk(const QString& fullName, const CodeAsk& ask)
{
    // Replaces an earlier ask of the same repository. The signal comes after the insert so that
    // its receivers read the new entry.
    m_asks.insert(fullName, ask);
    Q_EMIT asksChanged(fullName);
}

bool CodeAsks::missionsAllowed()
{
    // The feature gate is consulted only once the section itself is available.
    return m_navigation.ensureSectionAvailable(AppSection::missions) && m_gate.allows(Feature::missions, std::nullopt);
}

bool CodeAsks::capRefuses(const Mission& mission, const Agent& agent)
{
    // The value is the cap that was reached, and none means the run may go ahead. A cost of 20.5
    // against a cap of 20 reads "$20.50 of its $20 cap".
    const std::optional<double> cap = MissionList::capReached(mission, agent);
    if (!cap)
        return false;
    m_overlays.showToast(QString::asprintf(
        "This session has spent $%.2f of its $%.0f cap. Raise it in Settings › Missions.", mission.cost(), *cap));
    return true;
}

void CodeAsks::continueWith(Mission* mission, const QString& prompt, const Agent& agent)
{
    // A working mission takes the prompt into its present run, so the cap is not asked here; it
    // only holds back a further run of an ended mission.
    if (MissionList::isActive(*mission)) {
        mission->send(prompt);
        return;
    }
    if (capRefuses(*mission, agent))
        return;
    spawn(mission->followUp(prompt, agent, MissionList::chosenModel(mission->repo().fullName, agent), false), mission,
        QStringLiteral("a question about code"));
}

void CodeAsks::askAboutCode(const QString& question, const std::optional<CodeSelection>& selection, const GHRepo& repo)
{
    // Without an agent that is what the person must hear, whatever the section says.
    const bool available = m_navigation.ensureSectionAvailable(AppSection::missions);
    const Agent* current = m_agentHelp.currentAgent();
    if (!current) {
        m_overlays.showToast(QStringLiteral("Install a coding agent in Settings › Missions to ask here."));
        return;
    }
    if (!available || !m_gate.allows(Feature::missions, std::nullopt))
        return;
    // Copied, so that the calls below do not depend on the pointed-to agent staying unchanged.
    const Agent agent = *current;
    const QString& fullName = repo.fullName;
    QString prompt = question;
    // The prompt runs question, excerpt, instructions, while the CodeAsk below keeps the bare
    // question for display.
    if (selection)
        prompt += QStringLiteral("\n\n") + codeExcerpt(selection->path, selection->lines, selection->code);
    prompt = withInstructions(prompt, fullName);

    if (Mission* mission = codeMission(fullName)) {
        // Must come before continueWith: the log size taken now is the index of the first line
        // written after the question. With 40 lines in the log, the answer is looked for from
        // index 40. A question without a selection leaves the earlier ask as it is.
        if (selection)
            setAsk(fullName, {selection->path, selection->lines, question, mission->id(), mission->log().size()});
        continueWith(mission, prompt, agent);
        return;
    }
    // Slug and branch come from one call, so they belong to the same name.
    const MissionName name = missionName(prompt);
    Mission* started = m_missions.startMission(
        Mission::Options{
            .prompt = prompt,
            .agent = agent,
            .model = MissionList::chosenModel(fullName, agent),
            .repo = repo,
            .slug = name.slug,
            .branch = name.branch,
            .codeSession = true,
        },
        false);
    // The ask needs the new mission's id, so it is set after the start. Its log start is 0 because
    // the mission's whole log belongs to this question.
    if (selection)
        setAsk(fullName, {selection->path, selection->lines, question, started->id(), 0});
}

void CodeAsks::followUpCodeAsk(const QString& text, const GHRepo& repo)
{
    const QString& fullName = repo.fullName;
    const std::optional<CodeAsk> asked = ask(fullName);
    Mission* mission = codeMission(fullName);
    const Agent* current = m_agentHelp.currentAgent();
    // Only the mission that received the original question knows the lines it was about. If
    // another has taken its place, or none is left, the text goes out as a plain question without
    // a selection; askAboutCode also tells the person when there is no agent.
    if (!asked || !mission || mission->id() != asked->mission || !current) {
        askAboutCode(text, std::nullopt, repo);
        return;
    }
    if (!missionsAllowed())
        return;
    const Agent agent = *current;
    // Path and lines stay, but the log start moves on, so the card shows the new answer and not
    // the previous one. The prompt leaves out the excerpt, which this mission was already sent.
    setAsk(fullName, {asked->path, asked->lines, text, mission->id(), mission->log().size()});
    continueWith(mission, withInstructions(text, fullName), agent);
}

void CodeAsks::dismissCodeAsk(const GHRepo& repo)
{
    const std::optional<CodeAsk> asked = ask(repo.fullName);
    if (!asked)
        return;
    // The entry goes first, so the card closes even when the change can't be undone. `asked` is a
    // copy and stays usable afterwards.
    m_asks.remove(repo.fullName);
    Q_EMIT asksChanged(repo.fullName);
    Mission* mission = m_missions.missionWithId(asked->mission);
    // The file is left alone once a pull request exists, while the agent may still be writing,
    // without a worktree, or when the mission did not change it.
    if (!mission || mission->prURL() || MissionList::isActive(*mission) || !mission->worktree()
        || !mission->changedFiles().contains(asked->path))
        return;
    spawn(checkOutFromHead(mission, *mission->worktree(), asked->path), this, QStringLiteral("undoing an asked file"));
}

void CodeAsks::noWorkingCopy(const GHRepo& repo)
{
    m_overlays.showToast(
        QStringLiteral("There's no working copy of ") + repo.name + QStringLiteral(" on this computer yet."));
}

void CodeAsks::runCodeCommand(const QString& command, const GHRepo& repo)
{
    if (!missionsAllowed())
        return;
    const QString key = shellKey(repo.fullName);
    Mission* mission = codeMission(repo.fullName);
    if (mission && mission->worktree()) {
        m_agentHelp.startRun(command, *mission->worktree(), key);
        return;
    }
    const Agent* agent = m_agentHelp.currentAgent();
    // A code mission without a worktree gets no second one beside it, and without an agent no
    // mission can be set up; both end in the toast.
    if (mission || !agent) {
        noWorkingCopy(repo);
        return;
    }
    // No agent is sent this text here: it names the mission, which is added and prepared but not
    // started.
    const QString prompt = QStringLiteral("Working copy for the Code view of ") + repo.fullName;
    const MissionName name = missionName(prompt);
    Mission* idle = m_missions.addMission(Mission::Options{
        .prompt = prompt,
        .agent = *agent,
        .repo = repo,
        .slug = name.slug,
        .branch = name.branch,
        .codeSession = true,
    });
    spawn(runWhenReady(idle, command, repo), this, QStringLiteral("a working copy for a typed command"));
}

QCoro::Task<> CodeAsks::runWhenReady(Mission* mission, QString command, GHRepo repo)
{
    // Both pointers are taken before the first wait. Afterwards `mission` must not be used
    // directly, since it may have been deleted meanwhile. The command and repository are held by
    // value because the caller's references may end before the coroutine does.
    const QPointer<CodeAsks> self(this);
    const QPointer<Mission> held(mission);
    auto preparing = mission->prepareIdle();
    co_await std::move(preparing);
    // Nothing of this object, its references included, may be touched once it is gone.
    if (!self)
        co_return;
    // A preparation that failed is recognised by the worktree it did not leave.
    if (held && held->worktree())
        m_agentHelp.startRun(command, *held->worktree(), shellKey(repo.fullName));
    else
        noWorkingCopy(repo);
}

QString CodeAsks::shellKey(const QString& fullName) { return QStringLiteral("code:") + fullName; }
