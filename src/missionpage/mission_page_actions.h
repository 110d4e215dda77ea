#pragma once

#include <QObject>
#include <QPointer>

class AgentPublish;
class FeatureGate;
class MissionFace;
class MissionComposer;
class MissionList;
class MissionPageState;
class Navigation;
class Opener;
class Overlays;

// The state objects a mission's page reads and acts through.
struct MissionPageServices {
    MissionList& missions;
    MissionComposer& composer;
    Navigation& navigation;
    Overlays& overlays;
    Opener& opener;
    const FeatureGate& gate;
    AgentPublish& publish;
};

// What the controls of one mission's page do, without widgets: stop,
// discard, the plan's runs and edits, the notes handed to the message box,
// the push and the pull request. Reads and writes the page's own state.
// GUI thread only; holds the mission weakly.
class MissionPageActions final : public QObject {
    Q_OBJECT
public:
    MissionPageActions(
        MissionPageServices services, MissionFace* mission, MissionPageState& state, QObject* parent = nullptr);

    const MissionPageServices& services() const { return m_s; }
    MissionFace* mission() const { return m_mission; }
    MissionPageState& state() const { return m_state; }

    // Missions live in one place: the setting, or their section still held back.
    bool onePlace() const;
    // The page carries the mission's own message box.
    bool showsComposer() const;

    // At once, without asking.
    void stop();
    // The card that asks before the mission, its working copy and its branch
    // go, in the engine's own words for what that loses.
    void askDiscard();
    // The plan as the agent wrote it, whatever is being edited.
    void runPlan();
    // The card's run: the edit when it changed the plan (an edit that differs
    // only by white space at its ends is none), then the edit ends. A run the
    // section gate, the missions switch or the spending cap refuses keeps the
    // edit and changes nothing else.
    void runPlanFromCard();
    void editPlan();
    void cancelEdit();
    // The mission's message box, with the keyboard.
    void openMission();
    // The notes become the message box's text, not sent; the notes empty.
    void notesAsFollowUp();
    void clearNotes();
    // The push card (or the toast saying nothing can be pushed).
    void askPush();
    void openPullRequest();

private:
    // The section gate, then the organisation's missions switch.
    bool runsAllowed();

    MissionPageServices m_s;
    QPointer<MissionFace> m_mission;
    MissionPageState& m_state;
};
