#include "model/app_model.h"

#include "agents/agent_args.h"
#include "agents/issue_brief.h"
#include "agents/mission.h"
#include "agents/model_names.h"
#include "model/mission_slug.h"
#include "model/section_gate.h"
#include "platform/defaults.h"

#include <QPointer>

namespace {

bool isActive(const Mission& mission)
{
    return mission.status().is(Mission::Status::Kind::preparing) || mission.status().is(Mission::Status::Kind::running);
}

Mission* missionWithId(const QList<Mission*>& missions, const std::optional<QUuid>& id)
{
    if (!id)
        return nullptr;
    for (Mission* mission : missions) {
        if (mission->id() == *id)
            return mission;
    }
    return nullptr;
}

// The model of a run of `agent` on the repository `fullName`: none for an
// agent that takes none; the one the person's extra arguments already name;
// else the one remembered for the repository and agent.
std::optional<QString> chosenModel(const QString& fullName, const Agent& agent)
{
    if (agent.modelFlags.isEmpty())
        return std::nullopt;
    if (std::optional<QString> named = modelFlagInArgs(agent, usableAgentArgs(agent.id)))
        return named;
    return missionModel(fullName, agent.id);
}

// Whether the spending cap refuses another run of `mission` by `agent`, and
// then the toast that says so. Only a cap above 0 counts, and only for an
// agent that takes a spending limit.
bool capRefuses(AppModel& model, const Mission& mission, const Agent& agent)
{
    const double cap = Defaults::shared().doubleValue(QStringLiteral("missionCap"));
    if (cap <= 0 || !agent.budget || mission.cost() < cap - 0.01)
        return false;
    model.toast(QString::asprintf("This mission has spent $%.2f of its $%.0f cap. Raise it in Settings › Missions.",
                                  mission.cost(), cap));
    return true;
}

// Whether outside text labelled `label` must not go to `agent`, asked before
// a mission that doesn't carry any yet is marked: text for an agent that runs
// commands without asking goes only with the person's word, and refused text
// reaches nobody, so the mission stays as trusted as it was. The log says why.
// A mission marked already is the engine's to refuse.
bool quoteRefused(Mission& mission, const Agent& agent, const QString& label, bool confirmed)
{
    if (mission.untrusted() || confirmed || !runsCommandsWithoutAsking(agent))
        return false;
    mission.addLine(agent.name + QStringLiteral(" runs commands without asking, so text written by other people (")
                        + label + QStringLiteral(") goes to it only once you confirm it."),
                    Mission::Line::Kind::error);
    return true;
}

// Marks the mission as carrying outside text for `agent`'s run; false when
// that is refused.
bool takeQuote(Mission& mission, const Agent& agent, const std::optional<QString>& label, bool confirmed)
{
    if (!label)
        return true;
    if (quoteRefused(mission, agent, *label, confirmed))
        return false;
    if (!mission.untrusted())
        mission.setUntrusted(label);
    return true;
}

// A message to a mission that is on: sent at once when the agent takes it,
// else once the run ends; or, with `interrupt`, after stopping the run.
void messageActive(Mission& mission, const QString& text, const std::optional<QString>& label, bool interrupt,
                   bool confirmed)
{
    // The engine's own path for quotes keeps them from a run that was given
    // allowed commands.
    if (label && !interrupt) {
        mission.sendQuoted(text, *label, confirmed);
        return;
    }
    if (!takeQuote(mission, mission.agent(), label, confirmed))
        return;
    if (interrupt)
        mission.queue(text, confirmed);
    else
        mission.send(text, confirmed);
}

QCoro::Task<> runFollowUp(QPointer<Mission> mission, QString text, Agent agent, std::optional<QString> model,
                          bool confirmed)
{
    if (!mission)
        co_return;
    const bool planning = planFirst(mission->repo().fullName);
    co_await mission->followUp(text, agent, model, planning, confirmed);
}

}

void AppModel::startMission(const QString& text, const Agent& agent, bool interrupt, bool outsideTextConfirmed)
{
    const std::optional<ComposerTarget> target = m_composerTarget;
    const std::optional<ComposerIssue> issue = m_composerIssue;
    const std::optional<QUuid> continued = m_composerContinue;
    std::optional<QString> outside = m_composerQuotes;
    // The attached conversation counts only as the issue the mission is about.
    std::optional<Conversation> attached;
    if (m_composerAttached && issue && m_composerAttached->number == issue->number)
        attached = m_composerAttached;
    setComposerAttached(std::nullopt);

    QString prompt = text;
    if (attached) {
        const QString login = m_me ? m_me->login : QString();
        const IssueBrief brief = issueBrief(*attached, login);
        prompt = text.isEmpty() ? brief.text : text + QStringLiteral("\n\n") + issueContext(*attached, login);
        // The brief and the context quote the same text of the issue's author.
        if (!outside)
            outside = brief.outsideSource;
    }

    setComposerTarget(std::nullopt);
    setComposerIssue(std::nullopt);
    setComposerContinue(std::nullopt);
    setComposerQuotes(std::nullopt);

    Mission* mission = missionWithId(m_missions, continued);
    if (mission && isActive(*mission)) {
        setComposerContinue(mission->id());
        messageActive(*mission, prompt, outside, interrupt, outsideTextConfirmed);
        return;
    }
    if (mission) {
        if (capRefuses(*this, *mission, agent) || !takeQuote(*mission, agent, outside, outsideTextConfirmed))
            return;
        const std::optional<QString> model = chosenModel(mission->repo().fullName, agent);
        runFollowUp(QPointer<Mission>(mission), prompt, agent, model, outsideTextConfirmed);
        return;
    }

    if (!ensureSectionAvailable(AppSection::missions))
        return;
    std::optional<GHRepo> repo;
    if (target)
        repo = target->repo;
    else if (issue)
        repo = issue->repo;
    else if (m_composerRepo)
        repo = m_composerRepo;
    else
        repo = currentRepo();
    if (!repo)
        return;

    const MissionName name = missionName(prompt);
    auto* created = new Mission(
        Mission::Options {
            .prompt = prompt,
            .agent = agent,
            .model = chosenModel(repo->fullName, agent),
            .repo = *repo,
            .issue = issue ? std::optional<qint64>(issue->number) : std::nullopt,
            .slug = name.slug,
            .branch = name.branch,
            .target = target ? std::optional<MissionTarget>(target->target) : std::nullopt,
            .untrusted = outside,
            .planning = planFirst(repo->fullName),
        },
        this);
    // In the list and in the file before its agent starts.
    setMissions(QList<Mission*> {created} + m_missions);
    saveMissions();
    created->start(outsideTextConfirmed);
}

void AppModel::continueMission(Mission* mission, const std::optional<QString>& editedPlan, bool outsideTextConfirmed)
{
    if (!mission || capRefuses(*this, *mission, mission->agent()))
        return;
    mission->runPlan(mission->agent(), mission->model(), editedPlan, outsideTextConfirmed);
}

Mission* AppModel::missionForPull(const QString& fullName, qint64 number) const
{
    for (Mission* mission : m_missions) {
        if (mission->repo().fullName == fullName && mission->issue() == number
            && (isActive(*mission) || mission->worktree() || mission->prURL()))
            return mission;
    }
    return nullptr;
}

void AppModel::openMission(Mission* mission)
{
    setComposerTarget(std::nullopt);
    setComposerContinue(mission->id());
    if (m_onePlaceSetting || isComingSoon(AppSection::missions)) {
        setShowMissionSheet(false);
        setSelectedMission(mission->id());
        setMissionBoxFocus(mission->id());
        setSection(AppSection::missions);
        setShowWelcome(false);
        setComposerFocusRequest(m_composerFocusRequest + 1);
        return;
    }
    const std::optional<GHRepo> current = currentRepo();
    // The panel shows at once; the repository follows when it has loaded.
    if (!current || current->fullName != mission->repo().fullName)
        openRepo(mission->repo().fullName);
    openComposer();
}

void AppModel::openComposer()
{
    if (!ensureSectionAvailable(AppSection::missions))
        return;
    if (m_onePlaceSetting) {
        setComposerContinue(std::nullopt);
        setShowMissionSheet(true);
    } else {
        setShowMissionPanel(true);
    }
    setComposerFocusRequest(m_composerFocusRequest + 1);
}
