#pragma once

#include "agenthelp/code_ask.h"
#include "github/gh_repo.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class AgentHelp;
class FeatureGate;
class Mission;
class MissionList;
class Navigation;
class Overlays;
struct Agent;

// Questions about code asked in the Code view, and commands typed there. All
// of a repository's go through its code mission: a mission marked as a code
// session, started by the first question (or set up idle by the first
// command), written to while it works and followed up once it has ended.
// Commands run in its worktree and are listed with the conversation runs of
// AgentHelp under "code:" + the full name.
//
// `asks()` holds, per repository full name, the last question about a
// selection; it is never stored. Every verb that starts agent work asks the
// missions section's gate first; refusals and problems are toasts.
// GUI thread only.
class CodeAsks final : public QObject {
    Q_OBJECT
public:
    CodeAsks(MissionList& missions, AgentHelp& agentHelp, Navigation& navigation, const FeatureGate& gate,
        Overlays& overlays, QObject* parent = nullptr);

    // The last question about a selection, by repository full name.
    const QHash<QString, CodeAsk>& asks() const { return m_asks; }
    std::optional<CodeAsk> ask(const QString& fullName) const;

    // The repository's code mission in use (names compared exactly), or none.
    Mission* codeMission(const QString& fullName) const;

    // Hands the question to the repository's code mission or starts one.
    void askAboutCode(const QString& question, const std::optional<CodeSelection>& selection, const GHRepo& repo);
    // A follow-up from the answer card: the same lines, a new question.
    void followUpCodeAsk(const QString& text, const GHRepo& repo);
    // Hides the answer card and, while still possible, undoes the agent's
    // change to the asked file.
    void dismissCodeAsk(const GHRepo& repo);
    // Runs `command` (without its "$") in the code mission's worktree, made
    // first when there is no code mission.
    void runCodeCommand(const QString& command, const GHRepo& repo);

    // The shell runs' key of a repository: "code:" + full name.
    static QString shellKey(const QString& fullName);

Q_SIGNALS:
    // An entry of asks() was set, replaced or removed.
    void asksChanged(const QString& fullName);

private:
    void setAsk(const QString& fullName, const CodeAsk& ask);
    bool missionsAllowed();
    // Whether the spending cap refuses `agent` another run of the mission,
    // after saying so on a toast.
    bool capRefuses(const Mission& mission, const Agent& agent);
    // The prompt to a mission that works (written or queued), or as a
    // follow-up of one that has ended, within the cap.
    void continueWith(Mission* mission, const QString& prompt, const Agent& agent);
    void noWorkingCopy(const GHRepo& repo);
    QCoro::Task<> runWhenReady(Mission* mission, QString command, GHRepo repo);

    MissionList& m_missions;
    AgentHelp& m_agentHelp;
    Navigation& m_navigation;
    const FeatureGate& m_gate;
    Overlays& m_overlays;
    QHash<QString, CodeAsk> m_asks;
};
