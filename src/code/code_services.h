#pragma once

class ActionsTabs;
class AgentHelp;
class AgentPublish;
class Attention;
class Batches;
class CodeAsks;
class FeatureGate;
class GitHubStatus;
class Inbox;
class MissionList;
class ModelClock;
class Navigation;
class NewRelease;
class Opener;
class Overlays;
class Repositories;
class Session;

// The state objects the Code section's page and views read and act on; all
// outlive the section.
struct CodeServices {
    Session& session; // the GitHub client and the signed-in user
    Repositories& repositories;
    Navigation& navigation; // the code request, section switching
    Overlays& overlays; // toasts, the confirmation card, dropdowns
    Opener& opener; // opening repositories and conversations
    Attention& attention; // alert counts of the Security tab's label, reloaded after an alert changes
    CodeAsks& codeAsks; // questions and commands of the Code view
    MissionList& missions;
    AgentHelp& agentHelp; // the current agent, shell runs
    AgentPublish& agentPublish; // proposing an agent's changes
    FeatureGate& featureGate; // features switched off remotely
    ModelClock& clock;
    Batches& batches; // the new-batch form gives way to a followed mission
    NewRelease& newRelease; // the new-release panel of the releases view
    Inbox& inbox; // the waiting items, where the Security tab looks for fixing pull requests
    ActionsTabs& actionsTabs; // the Actions tab's state, kept while its starts are followed
    const GitHubStatus* gitHubStatus = nullptr; // what the Actions tab says of GitHub's trouble
};
