// Showing the page, its draft, keyboard commands and mission.

#include "pulls/page/conversation_detail.h"

#include "missions/issue_brief.h"
#include "agents/mission.h"
#include "core/spawn.h"
#include "inbox/inbox.h"
#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "model/app_section.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/showcase.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/merge_controls.h"
#include "pulls/page/page_choices.h"
#include "pulls/replies/reply_box.h"

void ConversationDetail::start()
{
    restoreDraft();
    m_services.navigation.setOnScreen(Navigation::OnScreen{m_data->repo(), m_data->item(), std::nullopt, false});
    m_services.inbox.rememberRecent(m_data->item());
    m_data->start();
}

void ConversationDetail::stop() { m_data->stop(); }

// Anything already in the box, a reply or pending comments, wins over the stored draft, so a
// second start does not overwrite what was typed since.
void ConversationDetail::restoreDraft()
{
    ReplyBox& box = *m_replyBox;
    if (!box.reply().isEmpty() || !box.pending().isEmpty())
        return;
    const std::optional<ReplyDraft> draft = m_services.inbox.draft(m_data->item());
    if (!draft)
        return;
    // Taking the stored draft back is no change to store again.
    m_restoringDraft = true;
    // Both setters can signal a change that leads to saveDraft. Without the flag, the first would
    // store the restored reply next to a pending list that is still empty.
    box.setReply(draft->reply);
    box.setPending(draft->pending);
    m_restoringDraft = false;
}

// The constructor connects this to both change signals of the box, so reply and pending comments
// are stored together whichever of them changed.
void ConversationDetail::saveDraft()
{
    if (!m_restoringDraft)
        m_services.inbox.setDraft(m_replyBox->reply(), m_replyBox->pending(), m_data->key());
}

// A command whose condition fails does nothing and shows no message. The conditions are worked out
// from the data when the key arrives.
void ConversationDetail::handleCommand(InboxKey key)
{
    const ConversationData& data = *m_data;
    switch (key) {
    case InboxKey::reply:
        m_replyBox->focus();
        break;
    case InboxKey::merge:
        if (data.canMerge())
            m_merge->mergeFromHead();
        break;
    case InboxKey::update:
        if (data.canUpdateBranch())
            m_merge->updateAction();
        break;
    case InboxKey::close:
        // Push permission is required here even for the author of the conversation.
        if (data.isOpen() && data.canPush())
            closeItem();
        break;
    case InboxKey::conversation:
        m_choices->jump(PageChoices::pageTop());
        break;
    case InboxKey::diff:
        if (data.isPull())
            m_choices->jump(PageChoices::pageDiff());
        break;
    case InboxKey::checks:
        if (data.isPull())
            m_choices->setTab(PageChoices::Tab::checks);
        break;
    case InboxKey::github:
        openExternal(data.item().url);
        break;
    case InboxKey::nextThread:
    case InboxKey::previousThread:
    case InboxKey::nextFile:
    case InboxKey::previousFile: {
        // The diff is also empty until it has loaded, so these keys do nothing before then.
        if (!data.isPull() || data.diff().isEmpty())
            break;
        // The last branch stands for previousFile only because the case labels admit four keys. A
        // fifth label added above would move to the previous file unless it gets a branch here.
        const DiffNav::Kind kind = key == InboxKey::nextThread ? DiffNav::Kind::nextThread
            : key == InboxKey::previousThread                  ? DiffNav::Kind::previousThread
            : key == InboxKey::nextFile                        ? DiffNav::Kind::nextFile
                                                               : DiffNav::Kind::previousFile;
        m_choices->moveInDiff(kind);
        break;
    }
    case InboxKey::undo: {
        // The function is held by value, so dismissing the toast cannot take it away. Dismissing
        // comes first so that a toast raised by the undo itself stays on screen.
        const std::function<void()> undo = m_services.overlays.toastUndo();
        if (!undo)
            break;
        m_services.overlays.dismissToast();
        undo();
        break;
    }
    // Listed without an action so that the switch needs no default, which lets a compiler warn
    // when a new key is not handled.
    case InboxKey::next:
    case InboxKey::previous:
    case InboxKey::snooze:
    case InboxKey::done:
        break;
    }
}

// Checks nothing itself; handleCommand tests that the item is open and may be pushed to before
// calling.
void ConversationDetail::closeItem()
{
    spawn(m_services.actions.close(m_data->item()), this, QStringLiteral("closing from the page"));
}

// The mission is looked up once, at the call. With none there it finishes at once, and a mission
// that appears later is not followed by this call.
QCoro::Task<> ConversationDetail::followMissionDiff(Cancellation cancel)
{
    if (Mission* mission = itemMission()) {
        auto pending1 = mission->followDiff(cancel);
        co_await std::move(pending1);
    }
}

void ConversationDetail::startMission()
{
    const Conversation& item = m_data->item();
    if (!item.isPR) {
        if (Mission* mission = itemMission()) {
            // An active mission is shown without asking the feature gate; only reopening an ended
            // one in the composer, or starting a new one, asks it.
            if (MissionList::isActive(*mission)) {
                m_services.missions.setSelectedMission(mission->id());
                m_services.navigation.setSection(AppSection::missions);
                m_services.navigation.setShowWelcome(false);
            } else if (m_services.features.allows(Feature::missions, std::nullopt)) {
                m_services.composer.openMission(mission);
            }
            // Returns even when the gate refused, so an issue that has a mission never falls
            // through to a fresh brief. Pull requests skip this whole branch and go to the brief.
            return;
        }
    }
    if (!m_services.features.allows(Feature::missions, std::nullopt))
        return;
    const IssueBrief brief = issueBrief(item, m_data->me());
    // The composer gets its issue, text and quotes before it opens.
    m_services.composer.setIssue(MissionComposer::Issue{m_data->repo(), item.number});
    m_services.composer.setDraft(brief.text);
    m_services.composer.setQuotes(brief.outsideSource);
    m_services.composer.open();
}
