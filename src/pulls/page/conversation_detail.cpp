/*
 * Builds the parts of the page around one ConversationData and keeps the reply box supplied from
 * it. Changes of the data, the session or the mission list run feedReplyBox, which hands the box
 * its inputs; changes in the box go the other way, to saveDraft. After a post or an edit the box
 * and the own texts call back for a full load. The remaining methods look up the mission of this
 * item and decide what may be started or pushed.
 */
#include "pulls/page/conversation_detail.h"

#include "agents/mission.h"
#include "missions/mission_list.h"
#include "model/app_section.h"
#include "model/navigation.h"
#include "model/session.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/diff_writes.h"
#include "pulls/page/merge_controls.h"
#include "pulls/page/page_choices.h"
#include "pulls/page/reviewer_editing.h"
#include "pulls/replies/own_texts.h"
#include "pulls/replies/reply_box.h"

#include <QPointer>

namespace {

// The full load after a post or an edit, unless the page went meanwhile.
QCoro::Task<> reloadPage(QPointer<ConversationData> data)
{
    // The test is made when the reload is asked for; if the data has gone by then, the task
    // finishes without loading.
    if (data)
        co_await data->load();
}

} // namespace

// Members are initialised in the order of their declaration, so m_data must stay declared before
// m_merge, m_reviewerEditing and m_diffWrites, which take a reference to it.
ConversationDetail::ConversationDetail(Services services, GHRepo repo, Conversation item, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_data(new ConversationData(services.session, services.navigation, services.actions, services.clock,
          services.overlays, std::move(repo), std::move(item), this))
    , m_choices(new PageChoices(this))
    , m_merge(new MergeControls(*m_data, services.actions, services.repositories, services.features, services.opener,
          services.overlays, services.clock, this))
    , m_reviewerEditing(
          new ReviewerEditing(*m_data, services.session, services.actions, services.overlays, services.clock, this))
    , m_diffWrites(new DiffWrites(*m_data, services.session, services.actions, services.overlays, this))
{
    // The lambda only calls a coroutine and is none itself. Its capture is copied into the
    // coroutine's parameter, so the load does not depend on the lambda living on.
    auto reload = [data = QPointer<ConversationData>(m_data)] { return reloadPage(data); };
    m_replyBox = new ReplyBox(
        services.actions, services.agentHelp, services.navigation, services.features, services.overlays, reload, this);
    m_ownTexts = new OwnTexts(services.actions, services.overlays, m_data->item(), reload, this);
    connect(m_data, &ConversationData::depsReviewed, m_choices, &PageChoices::setDepsOpen);
    connect(m_replyBox, &ReplyBox::replyChanged, this, &ConversationDetail::saveDraft);
    connect(m_replyBox, &ReplyBox::pendingChanged, this, &ConversationDetail::saveDraft);
    for (auto changed : {&ConversationData::itemChanged, &ConversationData::pullChanged})
        connect(m_data, changed, this, &ConversationDetail::feedReplyBox);
    connect(&services.session, &Session::meChanged, this, &ConversationDetail::feedReplyBox);
    // The agents, the chosen agent and the missions decide the agent name and whether a mission
    // can start, so each change feeds the box again.
    for (auto changed : {&MissionList::agentsChanged, &MissionList::agentIDChanged, &MissionList::missionsChanged})
        connect(&services.missions, changed, this, &ConversationDetail::feedReplyBox);
    // Signals report only later changes, so the first values are set by hand.
    feedReplyBox();
}

// Sets every input whichever signal arrived. An input drawn from a new source also needs its
// signal connected in the constructor.
void ConversationDetail::feedReplyBox()
{
    ReplyBox& box = *m_replyBox;
    const ConversationData& data = *m_data;
    box.setItem(data.item());
    box.setRepo(data.repo());
    box.setPull(data.pull());
    box.setMe(data.me());
    box.setCanStartMission(canStartMission());
    box.setAgentName(agentName());
    box.setMissionTarget(data.missionTarget());
}

// Pull requests and issues use different lookups. The result can be null, and callers must test
// it.
Mission* ConversationDetail::itemMission() const
{
    const Conversation& item = m_data->item();
    const QString& repo = m_data->repo().fullName;
    return item.isPR ? m_services.missions.missionForPullRequest(repo, item.number)
                     : m_services.missions.missionForPull(repo, item.number);
}

Mission* ConversationDetail::runningMission() const
{
    Mission* mission = itemMission();
    // An active but idle mission gives null here, while startMission still opens it, since that
    // tests isActive alone.
    if (!mission || !MissionList::isActive(*mission) || mission->idle())
        return nullptr;
    return mission;
}

bool ConversationDetail::canStartMission() const
{
    // A pull request must have loaded first, because missionTarget has no head branch to name
    // before that; an issue need not wait.
    if (!m_data->isOpen() || (m_data->isPull() && !m_data->pull()))
        return false;
    if (m_services.navigation.isComingSoon(AppSection::missions))
        return false;
    return !m_services.missions.agents().isEmpty();
}

QString ConversationDetail::agentName() const
{
    // The agent of an existing mission comes first, then the chosen one if it is still listed.
    if (const Mission* mission = itemMission())
        return mission->agent().id;
    const QList<Agent>& agents = m_services.missions.agents();
    for (const Agent& agent : agents) {
        if (agent.id == m_services.missions.agentID())
            return agent.id;
    }
    // With agents "a" and "b" and a chosen "c" that is not listed, the result is "a"; the plain
    // word serves only an empty list.
    return agents.isEmpty() ? QStringLiteral("agent") : agents.first().id;
}

bool ConversationDetail::canPushMission(const MissionFace& mission) const
{
    // A mission with a target works on a pull request's head, which may be in a fork, so the
    // branch rules apply; otherwise push permission on the repository decides.
    return mission.target() ? m_data->canPushBranch() : m_data->canPush();
}
