#pragma once

#include "agents/mission_target.h"
#include "github/gh_pull.h"
#include "github/gh_repo.h"
#include "records/conversation.h"
#include "records/pending_comment.h"
#include "pulls/replies/reply_tone.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AgentHelp;
class FeatureGate;
class Navigation;
class Overlays;
class PullActions;

// What a send of the reply box does: post to GitHub, ask the conversation's
// agent, or run a command in its working copy.
enum class ReplyMode { github, ask, shell };

// The reply box at the foot of one conversation's page: its text, mode,
// review verdict and the line comments held for the next review, what it
// shows (derived, never stored) and where a send goes.
//
// A send empties the box only once something was posted, asked or run: a
// refused gate, an agent that refused or a post GitHub rejected keep the
// text (and the verdict and pending comments) for another try.
//
// Every property is observed: a write of an equal value is silent. The
// inputs are set by the page as it loads. Threads: GUI thread only; a send
// holds this object weakly.
class ReplyBox final : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    // One button of the mode row, or the rule between the review buttons
    // and the agent modes.
    struct ModeButton {
        enum class Kind { review, mode, rule };
        Kind kind = Kind::mode;
        QString label;
        QString event; // review: the verdict it chooses
        ReplyMode mode = ReplyMode::github; // mode: the mode it chooses
        bool selected = false;
        ReplyTone tone = ReplyTone::grey; // the label's colour now
        std::optional<QString> tip;
        friend bool operator==(const ModeButton&, const ModeButton&) = default;
    };

    struct Glyph {
        QString text;
        ReplyTone tone;
        friend bool operator==(const Glyph&, const Glyph&) = default;
    };

    ReplyBox(PullActions& actions, AgentHelp& agent, Navigation& navigation, const FeatureGate& gate,
        Overlays& overlays, Reload reload, QObject* parent = nullptr);

    // ---- State ----
    const QString& reply() const { return m_reply; }
    void setReply(const QString& value);
    ReplyMode replyMode() const { return m_replyMode; }
    void setReplyMode(ReplyMode value);
    // "COMMENT", "APPROVE" or "REQUEST_CHANGES".
    const QString& reviewEvent() const { return m_reviewEvent; }
    void setReviewEvent(const QString& value);
    const QList<PendingComment>& pending() const { return m_pending; }
    void setPending(const QList<PendingComment>& value);
    bool replyFocused() const { return m_replyFocused; }
    void setReplyFocused(bool value);
    // Each increase opens the saved replies.
    int repliesRequest() const { return m_repliesRequest; }
    void setRepliesRequest(int value);

    // ---- Inputs ----
    const Conversation& item() const { return m_item; }
    void setItem(const Conversation& value);
    const GHRepo& repo() const { return m_repo; }
    void setRepo(const GHRepo& value);
    const std::optional<GHPull>& pull() const { return m_pull; }
    void setPull(const std::optional<GHPull>& value);
    // The signed-in user's login; empty when nobody is.
    const QString& me() const { return m_me; }
    void setMe(const QString& value);
    bool canStartMission() const { return m_canStartMission; }
    void setCanStartMission(bool value);
    const QString& agentName() const { return m_agentName; }
    void setAgentName(const QString& value);
    const std::optional<MissionTarget>& missionTarget() const { return m_missionTarget; }
    void setMissionTarget(const std::optional<MissionTarget>& value);

    // ---- Derived ----
    // "owner/name#N": the key of the page's drafts and command runs.
    QString key() const;
    // The id of this page's saved-replies list.
    QString repliesId() const { return QStringLiteral("replies-") + key(); }
    bool active() const;
    // More than 36 characters, or a line break: the controls go on a row of
    // their own.
    bool isLong() const;
    QString placeholder() const;
    Glyph glyph() const;
    bool showsReviewButtons() const;
    // Empty when the box is a plain comment box.
    QList<ModeButton> modeRow() const;
    // "1 line comment", "3 line comments"; none without pending comments.
    std::optional<QString> pendingCount() const;
    QString sendLabel() const;
    ReplyTone sendTone() const;
    bool canSend() const;
    QString sendTip() const;

    // ---- Actions ----
    // Sets the mode and gives the field the keyboard.
    void chooseMode(ReplyMode mode);
    // Back to github mode with this verdict; the focus stays where it is.
    void chooseReviewEvent(const QString& event);
    void focus() { setReplyFocused(true); }
    void askForSavedReplies() { setRepliesRequest(m_repliesRequest + 1); }
    // The send: a post, an ask or a run by the mode and the text.
    QCoro::Task<> send();
    // Posts `text` as a comment, or as a review when a verdict or pending
    // line comments ask for one; on success empties the box, the pending
    // comments and the verdict, then awaits the page's reload.
    QCoro::Task<> postReply(QString text);

Q_SIGNALS:
    void replyChanged();
    void replyModeChanged();
    void reviewEventChanged();
    void pendingChanged();
    void replyFocusedChanged();
    void repliesRequestChanged();
    void itemChanged();
    void repoChanged();
    void pullChanged();
    void meChanged();
    void canStartMissionChanged();
    void agentNameChanged();
    void missionTargetChanged();
    // Any of the above, or the model's busy flag or open dropdown: what the
    // box shows may have changed.
    void changed();

private:
    bool missionsAllowed();
    void runCommand(const QString& command);

    QPointer<PullActions> m_actions;
    AgentHelp& m_agent;
    Navigation& m_navigation;
    const FeatureGate& m_gate;
    Overlays& m_overlays;
    Reload m_reload;

    QString m_reply;
    ReplyMode m_replyMode = ReplyMode::github;
    QString m_reviewEvent = QStringLiteral("COMMENT");
    QList<PendingComment> m_pending;
    bool m_replyFocused = false;
    int m_repliesRequest = 0;

    Conversation m_item;
    GHRepo m_repo;
    std::optional<GHPull> m_pull;
    QString m_me;
    bool m_canStartMission = false;
    QString m_agentName = QStringLiteral("agent");
    std::optional<MissionTarget> m_missionTarget;
};
