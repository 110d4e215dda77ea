/*
 * Gathers what the next message or mission would carry and hands it to the mission list. The
 * setters write through assignProperty; open and openMission choose the sheet, the missions screen
 * or the side panel, then raise the focus request. send reads the gathered fields, clears most of
 * them and ends in message, followUp or startMission, depending on whether m_continuing finds a
 * mission and whether that mission is active. The gate, section, repository and cap checks come
 * before the clearing, so that a refusal there keeps what was gathered.
 */
#include "missioncomposer/mission_composer.h"

#include "agents/mission_face.h"
#include "agents/model_names.h"
#include "core/property.h"
#include "core/spawn.h"
#include "missions/issue_brief.h"
#include "missions/mission_list.h"
#include "missions/mission_slug.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"

MissionComposer::MissionComposer(Session& session, Repositories& repositories, Navigation& navigation,
    MissionList& missions, Opener& opener, Overlays& overlays, const FeatureGate& gate, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_missions(missions)
    , m_opener(opener)
    , m_overlays(overlays)
    , m_gate(gate)
{
}

void MissionComposer::setShowSheet(bool value)
{
    // Read before the write, because assignProperty changes m_showSheet. A repeated false must not
    // clear anything: openMission also calls this with false when no sheet is showing.
    const bool wasShowing = m_showSheet;
    assignProperty(this, m_showSheet, value, &MissionComposer::showSheetChanged);
    if (wasShowing && !value) {
        // Closing the sheet forgets what the mission would work on; the text
        // and the mission to continue stay for the next opening.
        setRepo(std::nullopt);
        setAttached(std::nullopt);
        setIssue(std::nullopt);
        setTarget(std::nullopt);
        setQuotes(std::nullopt);
    }
}

void MissionComposer::setFocused(bool value)
{
    assignProperty(this, m_focused, value, &MissionComposer::focusedChanged);
}
void MissionComposer::setFocusRequest(int value)
{
    assignProperty(this, m_focusRequest, value, &MissionComposer::focusRequestChanged);
}
void MissionComposer::setDraft(const std::optional<QString>& value)
{
    assignProperty(this, m_draft, value, &MissionComposer::draftChanged);
}
void MissionComposer::setRepo(const std::optional<GHRepo>& value)
{
    assignProperty(this, m_repo, value, &MissionComposer::repoChanged);
}
void MissionComposer::setAttached(const std::optional<Conversation>& value)
{
    assignProperty(this, m_attached, value, &MissionComposer::attachedChanged);
}
void MissionComposer::setTarget(const std::optional<Target>& value)
{
    assignProperty(this, m_target, value, &MissionComposer::targetChanged);
}
void MissionComposer::setIssue(const std::optional<Issue>& value)
{
    assignProperty(this, m_issue, value, &MissionComposer::issueChanged);
}
void MissionComposer::setContinuing(const std::optional<QUuid>& value)
{
    assignProperty(this, m_continuing, value, &MissionComposer::continuingChanged);
}
void MissionComposer::setQuotes(const std::optional<QString>& value)
{
    assignProperty(this, m_quotes, value, &MissionComposer::quotesChanged);
}

void MissionComposer::open()
{
    if (!m_navigation.ensureSectionAvailable(AppSection::missions))
        return;
    if (m_navigation.onePlaceSetting()) {
        // The sheet is for a new mission, so a mission left over from before must not receive its
        // text. The panel branch keeps m_continuing, which openMission sets just before it calls
        // open.
        setContinuing(std::nullopt);
        setShowSheet(true);
    } else {
        m_navigation.setShowMissionPanel(true);
    }
    // A counter and not a flag, since writing an equal value is silent: going from 3 to 4 and then
    // to 5 signals both times, even if the field never answered the first request.
    setFocusRequest(m_focusRequest + 1);
}

void MissionComposer::openMission(MissionFace* mission)
{
    // A target belongs to a new mission, so it goes as soon as an existing one is to be continued.
    setTarget(std::nullopt);
    setContinuing(mission->id());
    if (m_navigation.onePlaceSetting() || m_navigation.isComingSoon(AppSection::missions)) {
        // If the sheet was showing, this also drops the repository, attachment, issue and quotes;
        // the mission set above as the one to continue survives it.
        setShowSheet(false);
        m_missions.setSelectedMission(mission->id());
        m_missions.setMissionBoxFocus(mission->id());
        m_navigation.setSection(AppSection::missions);
        setFocusRequest(m_focusRequest + 1);
        return;
    }
    const std::optional<GHRepo> current = m_repositories.currentRepo();
    // The panel shows at once; the repository follows when it has loaded.
    if (!current || current->fullName != mission->repo().fullName)
        spawn(m_opener.openRepo(mission->repo().fullName), this, QStringLiteral("opening a mission's repository"));
    // Reached only when missions don't live in one place, so open takes its panel branch and the
    // mission chosen above stays the one to continue.
    open();
}

std::optional<Conversation> MissionComposer::countedAttachment() const
{
    // An attachment without an issue, or one left from another issue, is ignored: conversation 12
    // counts beside issue 12, but not beside issue 13.
    if (m_attached && m_issue && m_attached->number == m_issue->number)
        return m_attached;
    return std::nullopt;
}

std::optional<QString> MissionComposer::outsideText() const
{
    // send works out the quotes and the brief's source in this same order, so a change to one
    // needs the same change in the other. The mark of the continued mission is added only here.
    if (m_quotes)
        return m_quotes;
    if (const std::optional<Conversation> attached = countedAttachment()) {
        const QString login = m_session.me() ? m_session.me()->login : QString();
        if (std::optional<QString> source = issueBrief(*attached, login).outsideSource)
            return source;
    }
    if (const MissionFace* mission = m_missions.missionWithId(m_continuing))
        return mission->untrusted();
    return std::nullopt;
}

Agent MissionComposer::receivingAgent(const Agent& chosen) const
{
    const MissionFace* mission = m_missions.missionWithId(m_continuing);
    // A finished mission doesn't bind the agent, because its follow-up is a new run with the
    // chosen one.
    return mission && MissionList::isActive(*mission) ? mission->agent() : chosen;
}

MissionComposer::Sent MissionComposer::send(
    const QString& text, const Agent& agent, bool interrupt, bool outsideTextConfirmed)
{
    if (!m_gate.allows(Feature::missions, std::nullopt))
        return Sent::refused;
    MissionFace* mission = m_missions.missionWithId(m_continuing);
    const bool active = mission && MissionList::isActive(*mission);
    std::optional<GHRepo> repo;
    if (!mission) {
        // Refusals leave the composer as it was, so that the person can try again.
        if (!m_navigation.ensureSectionAvailable(AppSection::missions))
            return Sent::refused;
        // The first one present wins, so a mission on a pull request runs in that pull request's
        // repository even if another was picked in the composer.
        if (m_target)
            repo = m_target->repo;
        else if (m_issue)
            repo = m_issue->repo;
        else if (m_repo)
            repo = m_repo;
        else
            repo = m_repositories.currentRepo();
        if (!repo) {
            m_overlays.showToast(QStringLiteral("No repository to start the mission in: add one first."));
            return Sent::refused;
        }
    } else if (!active && m_missions.capRefuses(*mission, agent)) {
        return Sent::refused;
    }

    // Copies, because the fields are cleared below while these values are still needed for the
    // prompt and the options. countedAttachment reads both m_attached and m_issue, so it too has
    // to run before the clearing.
    const std::optional<Target> target = m_target;
    const std::optional<Issue> issue = m_issue;
    std::optional<QString> outside = m_quotes;
    const std::optional<Conversation> attached = countedAttachment();
    QString prompt = text;
    if (attached) {
        const QString login = m_session.me() ? m_session.me()->login : QString();
        const IssueBrief brief = issueBrief(*attached, login);
        // Empty text sends the brief alone; "Keep it small" sends those words, a blank line and
        // then the issue's context.
        prompt = text.isEmpty() ? brief.text : text + QStringLiteral("\n\n") + issueContext(*attached, login);
        // The brief and the context quote the same text of the issue's author.
        if (!outside)
            outside = brief.outsideSource;
    }

    setAttached(std::nullopt);
    setTarget(std::nullopt);
    setIssue(std::nullopt);
    setContinuing(std::nullopt);
    setQuotes(std::nullopt);

    if (active) {
        // A running mission stays the one to continue, so the next text reaches it too. After a
        // follow-up or a new mission the field is left empty by the clearing above.
        setContinuing(mission->id());
        return m_missions.message(mission, prompt, outside, interrupt, outsideTextConfirmed) ? Sent::toMission
                                                                                             : Sent::refused;
    }
    if (mission) {
        // The composer's own follow-up plans first where the repository asks for it.
        const MissionList::FollowUpRun run{
            MissionList::chosenModel(mission->repo().fullName, agent), planFirst(mission->repo().fullName)};
        return m_missions.followUp(mission, prompt, agent, run, outside, outsideTextConfirmed) ? Sent::toMission
                                                                                               : Sent::refused;
    }

    // Named from the whole prompt, so a mission started from an issue without typed text takes its
    // slug and branch from the brief.
    const MissionName name = missionName(prompt);
    // repo holds a value here: this point is reached only without a mission to continue, and that
    // path has already returned if no repository was found.
    m_missions.startMission(
        Mission::Options{
            .prompt = prompt,
            .agent = agent,
            .model = MissionList::chosenModel(repo->fullName, agent),
            .repo = *repo,
            .issue = issue ? std::optional<qint64>(issue->number) : std::nullopt,
            .slug = name.slug,
            .branch = name.branch,
            .target = target ? std::optional<MissionTarget>(target->target) : std::nullopt,
            .untrusted = outside,
            .planning = planFirst(repo->fullName),
        },
        outsideTextConfirmed);
    return Sent::newMission;
}
