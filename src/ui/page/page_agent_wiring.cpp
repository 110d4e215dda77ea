/*
 * Keeps the timeline's agent parts in step with the page: mission and shell-run entries, chips on
 * comments, buttons under answers and the diffs opened there. Signals from the missions, the agent
 * help and the page's choices lead into three refresh methods, and refreshing the entries runs the
 * other two as well. The choices hold which diffs are open; buttons and diffs both follow that set
 * rather than each other. Sending a comment goes the other way, from the timeline to the agent
 * help.
 */
#include "ui/page/page_agent_wiring.h"

#include "agenthelp/agent_help.h"
#include "agents/mission_face.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/page_choices.h"
#include "pulls/timeline/agent_entries.h"
#include "pulls/timeline/agent_texts.h"
#include "ui/kit/bind.h"
#include "ui/page/agent_answer_diff.h"
#include "ui/timeline/agent_answer_actions.h"
#include "ui/timeline/timeline_view.h"

PageAgentWiring::PageAgentWiring(ConversationDetail::Services services, ConversationDetail& detail,
    TimelineView& timeline, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_detail(detail)
    , m_data(detail.data())
    , m_choices(detail.choices())
    , m_timeline(timeline)
    , m_hooks(std::move(hooks))
{
    connect(&timeline, &TimelineView::sendToAgentRequested, this, &PageAgentWiring::sendCommentToAgent);
    // Whether the work may be pushed is known once the pull request is.
    bind(this, m_data.changes(), ConversationData::Change::pull,
        [this] { m_timeline.setAnswerFooter([this](const AgentEntry& answer) { return answerActions(answer); }); });
    watch(this, m_choices.changes(), PageChoices::Change::openAgentDiffs, [this] { refreshDiffs(); });
    connect(&services.missions, &MissionList::missionsChanged, this, &PageAgentWiring::refreshEntries);
    // A change of agent matters here only to the chips, so the entries are not rebuilt for it.
    for (auto changed : {&MissionList::agentsChanged, &MissionList::agentIDChanged})
        connect(&services.missions, changed, this, &PageAgentWiring::refreshChips);
    // The signal names the item whose runs changed; runs of other items are ignored.
    connect(&services.agentHelp, &AgentHelp::shellRunsChanged, this, [this](const QString& key) {
        if (key == agentKey())
            refreshEntries();
    });
}

void PageAgentWiring::refreshEntries()
{
    MissionFace* mission = m_detail.itemMission();
    // The watch moves only when the item's mission is another object. The old connection goes
    // first, or a mission no longer shown would keep triggering this method. With no new mission,
    // only the disconnect happens.
    if (mission != m_mission) {
        disconnect(m_missionWatch);
        m_mission = mission;
        if (mission)
            m_missionWatch =
                connect(&mission->changes(), &ChangeCoalescer::changed, this, &PageAgentWiring::refreshEntries);
    }
    m_timeline.setAgentEntries(agentEntries(
        m_services.agentHelp.shellRuns(agentKey()), mission ? std::optional(missionEntries(*mission)) : std::nullopt));
    refreshDiffs();
    refreshChips();
    m_hooks.fit();
}

namespace {

// Comments and reviews with text of someone other than `me`.
bool takesChip(const TimelineMessage& message, const QString& me)
{
    return (message.id.startsWith(u'c') || message.id.startsWith(u'r')) && !message.text.isEmpty()
        && message.author != me;
}

}

void PageAgentWiring::refreshChips()
{
    const ConversationDetail& page = m_detail;
    const MissionFace* mission = page.itemMission();
    const bool canStart = page.canStartMission();
    const QString login = m_data.me();
    // Built from nothing on each call and handed over whole, so a message that no longer qualifies
    // is absent from the new set.
    QHash<QString, TimelineView::AgentChip> chips;
    for (const TimelineMessage& message : m_timeline.messages()) {
        if (!takesChip(message, login))
            continue;
        // A comment already sent keeps its chip even when no mission can start, while an unsent
        // one needs `canStart`. The match goes by author and time, so this key must be built the
        // same way as the one passed along in `sendCommentToAgent`.
        const bool sent = mission && mission->sentComments().contains(commentKey(message.author, message.when));
        if (sent || canStart)
            chips.insert(message.id, TimelineView::AgentChip{page.agentName(), sent});
    }
    m_timeline.setAgentChips(chips);
}

void PageAgentWiring::sendCommentToAgent(const QString& messageId)
{
    // Asked again here, because a chip for a comment already sent can be showing while no mission
    // may start.
    if (!m_detail.canStartMission())
        return;
    const ConversationData& data = m_data;
    // The message is looked up at the time of the request, so the prompt gets its current text; an
    // id no longer in the timeline does nothing.
    for (const TimelineMessage& message : m_timeline.messages()) {
        if (message.id != messageId)
            continue;
        const Conversation& item = data.item();
        m_services.agentHelp.sendToAgent(workOnCommentPrompt(message.author, message.text, item.number, item.isPR),
            data.repo(), item, data.missionTarget(), data.me(),
            AgentHelp::Comment{commentKey(message.author, message.when), message.author});
        return;
    }
}

QWidget* PageAgentWiring::answerActions(const AgentEntry& answer)
{
    AgentPublish* publish = m_services.agentPublish;
    MissionFace* mission = answer.mission;
    // Buttons exist only for an answer with a mission behind it, and only when there is a
    // publishing service to pass on, which may be null.
    if (answer.kind != AgentEntry::Kind::answer || !mission || !publish)
        return nullptr;
    PageChoices* choices = &m_choices;
    auto* actions = new AgentAnswerActions(mission, *publish,
        {.answer = answer.text,
            .item = m_data.item(),
            // Only the answer of its mission's latest run shows and publishes the mission's work.
            .last = answer.last,
            .canPush = m_detail.canPushMission(*mission),
            .reload = m_hooks.reload,
            .toggleDiff = [choices, id = answer.id] {
                // remove() tells whether the diff was open: from {a, b}, toggling a leaves {b},
                // and toggling it again puts a back. The widget and the button are not touched
                // here; they react to the stored set.
                QSet<QString> open = choices->openAgentDiffs();
                if (!open.remove(id))
                    open.insert(id);
                choices->setOpenAgentDiffs(open);
            }});
    const auto follow = [actions, choices, id = answer.id] {
        actions->setDiffShown(choices->openAgentDiffs().contains(id));
    };
    // Sets the starting state, since the buttons can be built while the answer's diff is already
    // open.
    follow();
    watch(actions, choices->changes(), PageChoices::Change::openAgentDiffs, follow);
    return actions;
}

void PageAgentWiring::refreshDiffs()
{
    // Without a mission the set counts as empty, so the diffs are taken down and the dereference
    // of `m_mission` below is not reached. The choices themselves stay as they are, so the same
    // diffs open again once the item has a mission.
    const QSet<QString> open = m_mission ? m_choices.openAgentDiffs() : QSet<QString>();
    // Compares with the ids handled last time: going from {a, b} to {b, c} clears a, leaves b's
    // existing widget in place and creates one for c.
    for (const QString& id : std::as_const(m_diffs))
        if (!open.contains(id))
            m_timeline.setAnswerDiff(id, nullptr);
    for (const QString& id : open)
        if (!m_timeline.answerDiff(id))
            m_timeline.setAnswerDiff(id, new AgentAnswerDiff(*m_mission, m_services.clock));
    // Stored only after both loops, as the first one needs the previous set to find what has to be
    // cleared.
    m_diffs = open;
    m_hooks.fit();
}

QString PageAgentWiring::agentKey() const
{
    // The form, as in "octo/app#12", must equal the key the agent help uses for its shell runs;
    // otherwise the lookup finds no runs and the filter in the constructor drops their signals.
    const Conversation& item = m_data.item();
    return item.repo + u'#' + QString::number(item.number);
}
