#pragma once

#include "agents/agent.h"
#include "github/gh_repo.h"
#include "missions/mission_start.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"

#include <QObject>
#include <QPointer>

#include <optional>

class FeatureGate;
class MissionFace;
class MissionComposer;
class MissionList;
class Navigation;
class Overlays;
class Repositories;
class Session;

// The state objects one composer reads and writes.
struct ComposerServices {
    Session& session;
    Repositories& repositories;
    Navigation& navigation;
    MissionList& missions;
    MissionComposer& composer;
    Overlays& overlays;
    const FeatureGate& gate;
};

// One mission composer on screen: under a mission, in a repository's side
// panel or in the new-mission sheet. Its own state (the text, the chosen
// start, the presets, plan first) lives as long as the view that shows it;
// what it sends goes through the app-wide MissionComposer fields. Every
// text, label and choice the views draw is worked out here, so it is tested
// without widgets.
//
// `changed` is one coalesced signal: its own state or anything it reads
// changed. `focusWanted` asks the view to give its text field the keyboard.
// Settings: "missionPlanFirst." + repository (planOn). GUI thread only.
class ComposerState final : public QObject {
    Q_OBJECT
public:
    enum class Place { mission, panel, sheet };

    ComposerState(
        ComposerServices services, Place place, GHRepo repo, MissionFace* mission = nullptr, QObject* parent = nullptr);

    const ComposerServices& services() const { return m_s; }
    Place place() const { return m_place; }
    const GHRepo& repo() const { return m_repo; }
    // The mission of the mission place.
    MissionFace* mission() const { return m_mission; }

    const QString& text() const { return m_text; }
    void setText(const QString& value);
    const std::optional<QString>& startID() const { return m_startID; }
    void setStartID(const std::optional<QString>& value);
    const QList<MissionStart>& presets() const { return m_presets; }
    bool focused() const { return m_focused; }
    // Follows the text field; the app-wide flag follows it.
    void setFocused(bool value);
    bool planOn() const { return m_planOn; }
    double textHeight() const { return m_textHeight; }
    void setTextHeight(double value);

    // ---- Derived ----
    std::optional<Agent> agent() const;
    MissionFace* continuing() const;
    QString repoName() const;
    bool canSend() const;
    bool lit() const;
    bool takesRequests() const;
    QList<MissionStart> starts() const;
    MissionStart chosenStart() const;
    QString sizingText() const;
    // The field's placeholder in the sheet for a start.
    static QString placeholder(const MissionStart& start);
    QString sendLabel() const;
    QString sendTip() const;
    // The send pill's words: the label without " →", in lower case.
    QString pillLabel() const;
    QString hint() const;
    QString footerKeyHint() const;
    // More than 36 characters or a line break: the mission place's controls
    // go to a second row.
    bool wraps() const;
    // The sheet's Run button.
    QString runLabel() const;
    bool runReady() const;
    // The side panel's header line.
    QString panelHeaderText() const;
    // The branch the footer line names.
    QString baseBranch() const;
    // Whether the continued mission's run is live (preparing or running).
    bool continuingLive() const;

    struct Notice {
        QString symbol;
        QString text;
        bool danger = false; // red; amber otherwise
        QString tip;
    };
    // The line under the text that says whose text the brief quotes.
    Notice quoteNotice(const QString& quotes) const;
    // The quotes the notice shows now, if any.
    std::optional<QString> shownQuotes() const;

    // ---- Menus ----
    QList<DropItem> repoMenu();
    QList<DropItem> agentMenu();
    // `argumentsModel`: the model the extra arguments set; `remembered`: the
    // one remembered for the repository and agent.
    QList<DropItem> modelMenu(const std::optional<Agent>& agent, const std::optional<QString>& argumentsModel,
        const std::optional<QString>& remembered);
    void pickRepo(const GHRepo& chosen);
    void pickAgent(const Agent& chosen);
    void pickModel(const std::optional<QString>& model);
    struct ModelFace {
        std::optional<QString> shown; // model id
        bool fromArguments = false;
        QString tip;
    };
    ModelFace modelFace() const;
    // The face of the repository picker: the name, shortened past 28 characters.
    QString repoPickerName() const;
    // The repository chips of the panel: "@name" (shortened past 20) and "@branch".
    QStringList repoChips() const;

    // ---- Verbs ----
    // The view came on screen: the presets (sheet), a waiting draft, plan
    // first, and the focus as the place asks.
    void cameOnScreen();
    void buildPresets();
    void moveChoice(int by);
    void submitChosen();
    void send();
    void stopAndSend();
    void togglePlanFirst();
    void dropContinue();
    void dropTarget();
    // The card that holds back a send of quoted text to an agent that runs
    // commands without asking; its "run anyway" sends the text held here.
    ConfirmRequest quotedRunCard(const QString& text, const Agent& agent, bool continued, bool interrupt);

Q_SIGNALS:
    void changed();
    void focusWanted();

private:
    void finishSend(bool continued, bool sent);
    void runAnyway(const QString& text, const Agent& agent, bool continued, bool interrupt);
    void loadPlanOn();
    void applyDraft();
    void watchContinuing();

    ComposerServices m_s;
    Place m_place;
    GHRepo m_repo;
    QPointer<MissionFace> m_mission;
    QString m_text;
    std::optional<QString> m_startID;
    QList<MissionStart> m_presets;
    bool m_focused = false;
    bool m_planOn = false;
    double m_textHeight = 24;
    QString m_planRepo; // the repository planOn was read for
    QMetaObject::Connection m_continuingWatch;
    QPointer<MissionFace> m_watched;
};
