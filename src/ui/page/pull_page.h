#pragma once

#include "core/task_slot.h"
#include "model/drop_state.h"
#include "pulls/page/conversation_detail.h"
#include "pulls/replies/next_steps.h"
#include "pulls/timeline/timeline_records.h"
#include "ui/kit/status_strip.h"
#include "ui/page/header_actions.h"
#include "ui/page/page_stats.h"
#include "workingcopy/local_app.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class ActionBox;
struct AgentEntry;
class ChecksTab;
class ChecksTabView;
class ConversationData;
class DiffSection;
class LineComposer;
class NextStepFooter;
class PageChoices;
class QScrollArea;
class QStackedWidget;
class ReplyBoxView;
class ReviewDraftStrip;
class StackMove;
class StackStrip;
class StatusLine;
class StyledButton;
class TimelineView;
class TriageLoads;
class TriageRow;
class QVariantAnimation;

// The page of one pull request or issue: a header with the status strip and
// the action box, a scrolling column with the conversation (and, for a pull
// request, the diff section below it) or the checks; at the bottom the status
// line, the blockers with their next steps, and the reply box. The page owns its state (`ConversationDetail`) for one
// conversation key and hands each part of it only the state objects it shows; a host makes a new page for another
// conversation.
//
// Shown, it publishes itself as what the window shows and starts the page's
// task (load, then refresh); hidden, it stops the task and withdraws itself
// unless another page took over meanwhile.
//
// GUI thread only; the services outlive the page.
class PullPage : public QWidget {
    Q_OBJECT
public:
    PullPage(ConversationDetail::Services services, GHRepo repo, Conversation item, QWidget* parent = nullptr);
    ~PullPage() override;

    ConversationDetail& detail() { return *m_detail; }

    // What the user sees, for tests and snapshots.
    StatusStrip* statusStrip() const { return m_strip; }
    ActionBox* actionBox() const { return m_actions; }
    StatusLine* statusLine() const { return m_statusLine; }
    DiffSection* diffSection() const { return m_diffSection; }
    TimelineView* timeline() const { return m_timeline; }
    // The reviewers, labels, assignees and milestone under the head.
    TriageRow* triageRow() const { return m_triage; }
    // The stack strip under the title; none unless the pull request is stacked.
    StackStrip* stackStrip() const { return m_stackStrip; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The checks tab while it shows; none on the conversation.
    ChecksTabView* checksTab() const { return m_checksTab; }
    NextStepFooter* footer() const { return m_footer; }
    ReplyBoxView* replyBox() const { return m_replyBox; }
    // The review draft's strip; none without a draft of this pull request.
    ReviewDraftStrip* reviewDraftStrip() const { return m_reviewStrip; }
    bool showsChecks() const;
    // The rows of the "more" dropdown as it would open now.
    QList<DropItem> moreMenu() const;

    // The strip's facts and the header's, as the page reads them now.
    PageStats::Facts statFacts() const;
    HeaderActions::Facts headerFacts() const;

Q_SIGNALS:
    // The user asked to check the pull request out and open it in `app`
    // (none: the file manager), after the fork warning where one was due;
    // and to remove that checkout. The working copy carries them out.
    // The person asked to resolve the merge conflicts in the application.
    void resolveWanted(const GHRepo& repo, qint64 number, const QString& branch, const QString& base);
    void checkoutWanted(const Conversation& item, const GHRepo& repo, const std::optional<LocalApp>& app,
        const QStringList& changedFiles);
    void checkoutRemovalWanted(const Conversation& item, const GHRepo& repo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeConversation();
    QWidget* makeChecks();
    QWidget* makeBottom();
    NextStepVerbs nextStepVerbs();
    NextStepPage nextStepPage() const;
    QList<StatusStrip::Item> stats(bool compact) const;
    // The lists were stored again: a newer version of this conversation
    // there is taken (a changed update time reloads the page).
    void takeNewerItem();
    // Draws the strip again and notes whether it shows a running mission,
    // so the next tick takes away a slot whose mission stopped running.
    void refreshStrip();
    void refreshHeader();
    void refreshStatusLine();
    void refreshBody();
    // Makes the checks tab when it shows, hands it the page's checks, and
    // drops it (with what it read) when the conversation shows.
    void refreshChecks(bool shown);
    void refreshTimeline();
    void refreshAgentEntries();
    // The send-to-agent chips of other people's comments, and a chip's click.
    void refreshAgentChips();
    void sendCommentToAgent(const QString& messageId);
    // A line comment editor of the diff takes the page's saved replies.
    void addSavedReplies(LineComposer* editor);
    // Opens the settings on the GitHub pane, where the saved replies are edited.
    std::function<void()> githubSettingsOpener() const;
    // The actions under an answer of the conversation's mission: post it,
    // and under the newest one, show its diff and push its work.
    QWidget* answerActions(const AgentEntry& answer);
    // Shows the mission's diff under each answer whose diff the user opened.
    void refreshAgentDiffs();
    // The key of this conversation's typed commands.
    QString agentKey() const;
    void refreshFolds();
    void takeFolds(const TimelineFolds& folds);
    void refreshReviewers();
    // Places the triage row again after it changed.
    void placeTriage();
    void refreshStack();
    void openInStack(qint64 number);
    // The timeline grows to its content: the page's column does the scrolling.
    void fitTimeline();
    // Tells the timeline and the diff which part of them the column shows.
    // Brings content y `top` of the column to the top, animated or at once.
    void scrollColumnTo(int top, bool animated);
    // While shown, redraws the strip every second of the model clock when
    // the conversation's mission runs, so its time goes on.
    void tickMission();
    // Redraws the header whenever the issue's mission changes (another
    // mission, or its status, files or pull request).
    void followIssueMission();
    // Follows the live diff of the conversation's mission, started again
    // whenever the mission or whether it runs changes; ends when hidden.
    void followMission();
    // Shows this pull request's review draft over the column, and takes a
    // draft that just finished into the reply box.
    void refreshReviewDraft();
    // The ages of the messages follow the model clock, once a minute.
    void tickAges();
    void runAction(const QString& id);
    void scrollToJump();
    // Scrolls to the pinned jump again: what lays itself out after the jump
    // (the timeline's height, the diff, the foot) must not carry it away.
    void keepJump();
    void markOnScreen();
    void clearOnScreen();
    void openCheckout(const std::optional<LocalApp>& app);
    // Carries out a new key press while the page shows.
    void takeCommand();

    ConversationDetail::Services m_services;
    ConversationDetail* m_detail;
    ConversationData* m_data;
    PageChoices* m_choices;
    std::optional<QUuid> m_handledCommand; // the last key press carried out

    StatusStrip* m_strip;
    ActionBox* m_actions;
    QScrollArea* m_scroll;
    QStackedWidget* m_tabs;
    QWidget* m_conversation = nullptr;
    TimelineView* m_timeline = nullptr;
    TriageLoads* m_triageLoads = nullptr;
    TriageRow* m_triage = nullptr;
    StackStrip* m_stackStrip = nullptr;
    QVariantAnimation* m_columnScroll;
    std::optional<QString> m_pinnedJump; // until the column scrolls elsewhere
    int m_pinnedValue = 0; // where the pinned jump put the column
    bool m_missionShown = false; // the last strip showed a running mission
    QMetaObject::Connection m_issueMissionWatch;
    QMetaObject::Connection m_agentMissionWatch; // the conversation's mission, for its agent entries
    QPointer<MissionFace> m_agentMission;
    QSet<QString> m_agentDiffs; // answers whose diff the timeline shows
    quint64 m_tickTurn = 0; // a new showing ends the ticks of the last
    TaskSlot m_missionFollow{this, QStringLiteral("following a mission's diff")};
    QString m_missionFollowed; // the mission and whether it ran when the follow started
    DiffSection* m_diffSection = nullptr;
    QWidget* m_checksPane = nullptr;
    ChecksTab* m_checksState = nullptr; // lives while the checks tab shows
    ChecksTabView* m_checksTab = nullptr;
    StatusLine* m_statusLine = nullptr;
    NextStepFooter* m_footer = nullptr;
    ReplyBoxView* m_replyBox = nullptr;
    QWidget* m_reviewSlot = nullptr;
    ReviewDraftStrip* m_reviewStrip = nullptr;
    StackMove* m_stackMove;
};
