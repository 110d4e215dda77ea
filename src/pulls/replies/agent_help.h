#pragma once

#include "agents/mission_target.h"
#include "github/gh_repo.h"
#include "inbox/conversation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class Mission;
class MissionList;
class Overlays;
class AgentPublish;
class ReviewDrafts;
class ShellRun;
struct Agent;

// The conversation's agent as the reply box reaches it: a brief for the
// agent of the conversation's mission, and commands run in that mission's
// working copy. It keeps the command runs of this session by conversation
// key; a run lives as long as this object, and what still runs of it then
// is killed. Both verbs say whether they went ahead, so that the box keeps a text
// that was neither sent nor run; every refusal tells the user on the toast.
//
// GUI thread only.
class AgentHelp final : public QObject {
    Q_OBJECT
public:
    AgentHelp(MissionList& missions, Overlays& overlays, QObject* parent = nullptr);

    // The runs of a conversation by its key ("owner/name#N"), oldest first.
    QList<ShellRun*> shellRuns(const QString& key) const { return m_shellRuns.value(key); }

    // The mission of this conversation: the one working on pull request
    // `target` when given, else the one started from issue `number`.
    Mission* missionFor(const QString& fullName, const std::optional<MissionTarget>& target, qint64 number) const;

    // Hands `text` to the conversation's agent: a message to a mission that
    // is on, a follow-up of a finished one, or a new mission with the chosen
    // agent (for an issue, the text and the context, which carries the
    // issue's author as outside text unless that is `login`). False, with a
    // toast, when no agent is installed, when the receiving agent runs
    // commands without asking and text written by someone else would reach
    // it, or when the finished mission has spent its cap.
    bool sendToAgent(const QString& text, const GHRepo& repo, const Conversation& item,
                     const std::optional<MissionTarget>& target, const QString& login);

    // Starts `command` with the user's login shell ("-c") in the working copy
    // of the conversation's mission and lists the run under `key`. False, with
    // a toast, when there is no such working copy on this machine.
    bool runInWorkingCopy(const QString& command, const GHRepo& repo, const Conversation& item,
                          const std::optional<MissionTarget>& target, const QString& key);

    // The pull requests' review drafts, which the page shows; none until
    // the root hands them over.
    ReviewDrafts* reviewDrafts() const { return m_reviewDrafts; }
    void setReviewDrafts(ReviewDrafts* drafts) { m_reviewDrafts = drafts; }
    // The push and post confirmations of the conversation's agent work.
    AgentPublish* agentPublish() const { return m_agentPublish; }
    void setAgentPublish(AgentPublish* publish) { m_agentPublish = publish; }

Q_SIGNALS:
    // A run was added under `key`; the run itself tells of its own changes.
    void shellRunsChanged(const QString& key);

private:
    const Agent* chosenAgent() const;

    MissionList& m_missions;
    Overlays& m_overlays;
    QHash<QString, QList<ShellRun*>> m_shellRuns;
    ReviewDrafts* m_reviewDrafts = nullptr;
    AgentPublish* m_agentPublish = nullptr;
};
