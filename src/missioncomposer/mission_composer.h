#pragma once

#include "agents/agent.h"
#include "agents/mission_target.h"
#include "github/gh_repo.h"
#include "records/conversation.h"

#include <QObject>
#include <QUuid>

#include <optional>

class FeatureGate;
class MissionFace;
class MissionList;
class Navigation;
class Opener;
class Overlays;
class Repositories;
class Session;

// The composer of missions: the sheet (missions in one place) or the side
// panel, what its text field holds, what the new mission would work on (a
// repository, an issue, a pull request, quotes of other people's text), and
// the mission a message would continue; sending starts or continues one.
//
// Every property is observed: a write of an equal value is silent. Closing
// the sheet (true to false) clears the repository, attached conversation,
// issue, target and quotes; the draft text and the mission to continue stay.
// Threads: GUI thread only.
class MissionComposer final : public QObject {
    Q_OBJECT
public:
    // The pull request a new mission works on, and the issue it starts from.
    struct Target {
        GHRepo repo;
        MissionTarget target;
        friend bool operator==(const Target&, const Target&) = default;
    };
    struct Issue {
        GHRepo repo;
        qint64 number = 0;
        friend bool operator==(const Issue&, const Issue&) = default;
    };

    // What became of a send: refused (nothing changed but a toast or a log
    // line saying why), a new mission, or text for an existing mission.
    enum class Sent { refused, newMission, toMission };

    MissionComposer(Session& session, Repositories& repositories, Navigation& navigation, MissionList& missions,
        Opener& opener, Overlays& overlays, const FeatureGate& gate, QObject* parent = nullptr);

    bool showSheet() const { return m_showSheet; }
    void setShowSheet(bool value);
    // The text field has the keyboard.
    bool focused() const { return m_focused; }
    void setFocused(bool value);
    // Raised by one to ask the text field for the keyboard.
    int focusRequest() const { return m_focusRequest; }
    void setFocusRequest(int value);
    const std::optional<QString>& draft() const { return m_draft; }
    void setDraft(const std::optional<QString>& value);
    const std::optional<GHRepo>& repo() const { return m_repo; }
    void setRepo(const std::optional<GHRepo>& value);
    const std::optional<Conversation>& attached() const { return m_attached; }
    void setAttached(const std::optional<Conversation>& value);
    const std::optional<Target>& target() const { return m_target; }
    void setTarget(const std::optional<Target>& value);
    const std::optional<Issue>& issue() const { return m_issue; }
    void setIssue(const std::optional<Issue>& value);
    // The mission a message continues.
    const std::optional<QUuid>& continuing() const { return m_continuing; }
    void setContinuing(const std::optional<QUuid>& value);
    // Who wrote the quoted text the message carries (outside text).
    const std::optional<QString>& quotes() const { return m_quotes; }
    void setQuotes(const std::optional<QString>& value);

    // The composer for a new mission: the sheet (missions in one place) or
    // the side panel, with the focus. Nothing while missions are held back.
    void open();
    // Brings `mission` to the front: on the missions screen (missions in one
    // place, or the section still coming soon), else in the side panel of
    // its repository, which starts opening when it doesn't show.
    void openMission(MissionFace* mission);
    // Sends `text` (trimmed by the caller, may be empty). Missions switched
    // off by the organisation, held back, a new mission without a repository
    // to work in, or a follow-up over the spending cap refuse with a toast
    // and change nothing. Otherwise the issue, target, attachment, quotes and
    // mission to continue are cleared, then: a mission to continue that is
    // running gets the text (`interrupt`: stop and send once stopped); one
    // that has finished runs a follow-up with `agent`; otherwise a new
    // mission of the target's, the issue's, the composer's or the shown
    // repository starts. An attached issue counts when it is the composer's
    // issue: its brief (empty text) or its context follows the text. Text
    // written by other people (outsideText) marks the mission untrusted on
    // every path, and reaches an agent that runs commands without asking only
    // with `outsideTextConfirmed`, which the mission's log records; without
    // it the engine refuses and logs why. Returns at once.
    Sent send(const QString& text, const Agent& agent, bool interrupt, bool outsideTextConfirmed = false);
    // Who wrote the outside text the next send would carry: the quotes, else
    // the author of the attached issue when someone else, else what the
    // mission to continue already carries; none when nothing outside goes.
    std::optional<QString> outsideText() const;
    // The agent the next send reaches: a running mission's own, else `chosen`.
    Agent receivingAgent(const Agent& chosen) const;

Q_SIGNALS:
    void showSheetChanged();
    void focusedChanged();
    void focusRequestChanged();
    void draftChanged();
    void repoChanged();
    void attachedChanged();
    void targetChanged();
    void issueChanged();
    void continuingChanged();
    void quotesChanged();

private:
    Session& m_session;
    Repositories& m_repositories;
    Navigation& m_navigation;
    MissionList& m_missions;
    Opener& m_opener;
    Overlays& m_overlays;
    const FeatureGate& m_gate;

    bool m_showSheet = false;
    bool m_focused = false;
    int m_focusRequest = 0;
    std::optional<QString> m_draft;
    std::optional<GHRepo> m_repo;
    std::optional<Conversation> m_attached;
    std::optional<Target> m_target;
    std::optional<Issue> m_issue;
    std::optional<QUuid> m_continuing;
    std::optional<QString> m_quotes;

    // The attached conversation, when it counts (it is the composer's issue).
    std::optional<Conversation> countedAttachment() const;
};
