#pragma once

#include "agents/mission_target.h"
#include "github/gh_repo.h"
#include "records/conversation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class FeatureGate;
class Mission;
class MissionFace;
class MissionList;
class Navigation;
class Overlays;
class ShellRun;
struct Agent;
struct CommandApproval;

// The conversation's agent as the page reaches it: a brief or a comment for
// the agent of the conversation's mission, commands run in that mission's
// working copy (made first when there is none), and commands the agent was
// refused, allowed and tried again. It keeps the command runs of this
// session by conversation key; a run lives as long as this object, and what
// still runs of it then is killed. Every verb that starts, continues or sets
// up a run first asks the missions section's gate and the organisation's
// missions switch; the verbs say whether they went ahead, so that the box
// keeps a text that was neither sent nor run, and every refusal tells the
// user on the toast.
//
// GUI thread only.
class AgentHelp final : public QObject {
    Q_OBJECT
public:
    // A comment of the conversation handed to the agent: the key it is
    // remembered by (commentKey) and its author's login.
    struct Comment {
        QString key;
        QString author;
    };

    AgentHelp(MissionList& missions, Navigation& navigation, const FeatureGate& gate, Overlays& overlays,
        QObject* parent = nullptr);

    // The runs of a conversation by its key ("owner/name#N"), oldest first.
    QList<ShellRun*> shellRuns(const QString& key) const { return m_shellRuns.value(key); }

    // The mission of this conversation: the one working on pull request
    // `target` when given, else the one started from issue `number`.
    Mission* missionFor(const QString& fullName, const std::optional<MissionTarget>& target, qint64 number) const;

    // The agent the user works with: the chosen one when installed, else the
    // first installed one; none without agents.
    const Agent* currentAgent() const;

    // Hands `text` to the conversation's agent: a message to a mission that
    // is on, a follow-up of a finished one, or a new mission with the chosen
    // agent (for an issue, the text and the context, which carries the
    // issue's author as outside text unless that is `login`). With `comment`
    // the text quotes that comment: it is outside text, and once the send was
    // accepted the comment's key joins the mission's sent comments. False,
    // with a toast and nothing recorded, when a gate refuses, no agent is
    // installed, the receiving agent runs commands without asking and text
    // written by someone else (a comment, an issue, or the head of another
    // person's fork) would reach it, or the finished mission has spent its cap.
    bool sendToAgent(const QString& text, const GHRepo& repo, const Conversation& item,
        const std::optional<MissionTarget>& target, const QString& login,
        const std::optional<Comment>& comment = std::nullopt);

    // Starts `command` with the user's login shell ("-c") in the working copy
    // of the conversation's mission and lists the run under `key`. Without a
    // mission a mission that only holds a working copy is made first, and
    // the command runs once it is there. False, with a toast, when a gate
    // refuses or there is no working copy to be had on this machine.
    bool runInWorkingCopy(const QString& command, const GHRepo& repo, const Conversation& item,
        const std::optional<MissionTarget>& target, const QString& key);

    // Adds the approval's offered stems to the repository's allowed commands
    // and asks the mission's agent, with its model, to try again. False, with
    // a toast, when a gate refuses.
    bool allowAndRetry(MissionFace* mission, const CommandApproval& approval);

    // Starts `command` with the login shell in `folder` and lists the run
    // under `key`; no gate is asked.
    void startRun(const QString& command, const QString& folder, const QString& key);

Q_SIGNALS:
    // A run was added under `key`; the run itself tells of its own changes.
    void shellRunsChanged(const QString& key);

private:
    bool missionsAllowed();
    void noWorkingCopy(qint64 number);
    QCoro::Task<> runWhenReady(Mission* mission, QString command, QString key, qint64 number);

    MissionList& m_missions;
    Navigation& m_navigation;
    const FeatureGate& m_gate;
    Overlays& m_overlays;
    QHash<QString, QList<ShellRun*>> m_shellRuns;
};
