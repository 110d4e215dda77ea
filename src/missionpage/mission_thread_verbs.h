#pragma once

#include "missions/mission_thread_texts.h"

#include <memory>

class FeatureGate;
class MissionComposer;
class MissionList;
class Navigation;
class Opener;
class Overlays;
struct ConfirmRequest;

// What the buttons of a mission's card in the side panel do. Everything that
// continues or steers a run (a message, a follow-up, the plan's run) passes
// the missions section's gate, then the organisation's missions switch; a
// refusal says why and does nothing else. Stopping, opening and deleting
// pass no gate. GUI thread only; holds references to objects that outlive it.
class MissionThreadVerbs {
public:
    struct Services {
        MissionList& missions;
        MissionComposer& composer;
        Navigation& navigation;
        Overlays& overlays;
        const FeatureGate& gate;
        Opener& opener;
    };

    explicit MissionThreadVerbs(Services services);

    // Runs the action `kind` of the card of `mission`.
    void run(MissionThreadTexts::Action::Kind kind, MissionFace* mission);

    // The Missions screen with the mission selected.
    void open(MissionFace* mission);
    // Deletes the mission: at once when nothing would be lost, else after the
    // confirmation card (deleteRequest) is confirmed.
    void remove(MissionFace* mission);
    // The card that asks before a deletion that loses work: the engine's own
    // words for what would be lost and what the deletion does, anchored at
    // the card's trash button. None when nothing would be lost (no working
    // copy, no changed files, or everything is in the pull request).
    std::shared_ptr<const ConfirmRequest> deleteRequest(MissionFace* mission);

private:
    // The section's gate, then the organisation's switch.
    bool maySteer();

    Services m_services;
};
