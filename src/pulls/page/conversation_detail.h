#pragma once

#include "records/inbox_key.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

class AgentHelp;
class AgentPublish;
class Cancellation;
struct Conversation;
class ConversationData;
class DiffWrites;
class FeatureGate;
class GitHubStatus;
struct GHRepo;
class Inbox;
class MergeControls;
class Mission;
class MissionFace;
class MissionComposer;
class MissionList;
class ModelClock;
class Navigation;
class Opener;
class Overlays;
class OwnTexts;
class PageChoices;
class PullActions;
class ReplyBox;
class Repositories;
class ReviewDrafts;
class ReviewerEditing;
class SavedReplies;
class Session;
class SettingsState;

// The page of one pull request or issue, for as long as the host keeps it:
// it owns the page's parts, each its own object handed only what it uses:
// the fetched data (`data`), the person's choices on screen (`choices`),
// the merge controls (`merge`), reviewer editing (`reviewerEditing`), the
// writes from the diff (`diffWrites`), the reply box and the user's own
// texts. What reaches across them stays here: showing and leaving the page,
// the draft, the keyboard commands and the conversation's mission.
//
// A page belongs to one conversation (repository and number) for its whole
// life: a host makes a fresh page for another conversation. GUI thread
// only; every task holds the page weakly.
class ConversationDetail final : public QObject {
    Q_OBJECT
public:
    // What the page reaches in the model; all must outlive the page.
    struct Services {
        Session& session;
        Repositories& repositories;
        Navigation& navigation;
        Overlays& overlays;
        Inbox& inbox;
        MissionList& missions;
        MissionComposer& composer;
        PullActions& actions;
        FeatureGate& features;
        Opener& opener;
        ModelClock& clock;
        AgentHelp& agentHelp;
        SavedReplies& savedReplies;
        // Review drafts and the push and post cards; pages made without them
        // offer neither.
        ReviewDrafts* reviewDrafts = nullptr;
        AgentPublish* agentPublish = nullptr;
        // Where the reply box's "edit saved replies…" picks the pane; without
        // it the settings open on the pane chosen last.
        SettingsState* settings = nullptr;
        // What the checks tab says of GitHub's trouble with Actions.
        const GitHubStatus* gitHubStatus = nullptr;
    };

    ConversationDetail(Services services, GHRepo repo, Conversation item, QObject* parent = nullptr);

    ConversationData& data() const { return *m_data; }
    PageChoices& choices() const { return *m_choices; }
    MergeControls& merge() const { return *m_merge; }
    ReviewerEditing& reviewerEditing() const { return *m_reviewerEditing; }
    DiffWrites& diffWrites() const { return *m_diffWrites; }
    // The reply box: its text, mode, verdict and the pending line comments
    // the diff adds to; every change of the text or the pending comments is
    // stored as the conversation's draft.
    ReplyBox& replyBox() const { return *m_replyBox; }
    // The user's own texts: which one is in its editor, saves and deletes.
    OwnTexts& ownTexts() const { return *m_ownTexts; }

    // ---- Showing the page ----
    // Shown: remembers the item as recent, restores the draft, marks it on
    // screen, then starts the data's task (load, then the refresh loop).
    void start();
    // Gone from the screen: ends the data's task.
    void stop();
    void restoreDraft();
    void handleCommand(InboxKey key);
    void closeItem();

    // ---- The conversation's mission ----
    bool canStartMission() const;
    QString agentName() const;
    bool canPushMission(const MissionFace& mission) const;
    // The conversation's mission: the one working on the pull request, or
    // the one started from the issue; none without one.
    Mission* itemMission() const;
    // The conversation's mission while it prepares or runs and is not idle; else none.
    Mission* runningMission() const;
    void startMission();
    // Follows the live diff of the item's mission while it runs; ends at
    // once without one, else when the run is over or `cancel` fires.
    QCoro::Task<> followMissionDiff(Cancellation cancel);

private:
    void saveDraft();
    // Hands the reply box what it reads of the page and the model.
    void feedReplyBox();

    Services m_services;
    ConversationData* m_data;
    PageChoices* m_choices;
    MergeControls* m_merge;
    ReviewerEditing* m_reviewerEditing;
    DiffWrites* m_diffWrites;
    ReplyBox* m_replyBox;
    OwnTexts* m_ownTexts;
    bool m_restoringDraft = false;
};
