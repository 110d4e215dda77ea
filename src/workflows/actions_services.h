#pragma once

class Attention;
class GitHubStatus;
class ModelClock;
class Overlays;
class Session;
class WorkflowTriggers;

// The state objects the Actions pages read and act on; all outlive the pages.
struct ActionsServices {
    Session& session; // the GitHub client
    Overlays& overlays; // toasts and the confirmation card
    Attention& attention; // refreshed after the failed jobs of a workflow run again
    ModelClock& clock; // the follow loops' waits
    // What GitHub's status page says of Actions; none says nothing.
    const GitHubStatus* status = nullptr;
    // The manual triggers read, kept across openings; none keeps them only
    // as long as the state that read them.
    WorkflowTriggers* triggers = nullptr;
};
