#pragma once

class ChangesRequests;
class Compose;
class MissionList;
class ModelClock;
class Navigation;
class Opener;
class Overlays;
class Repositories;
class ReviewDrafts;
class Session;

// The state objects the Changes screen's views read and act on; all outlive
// the screen.
struct ChangesServices {
    Overlays& overlays; // toasts, the confirmation card, dropdowns
    ChangesRequests& requests; // key commands, clone reloads, review requests
    Session& session; // the GitHub client, for the branch's pull request
    Repositories& repositories;
    Navigation& navigation;
    MissionList& missions;
    Compose& compose; // a new pull request from the branch
    Opener& opener; // web pages and the Code section
    ModelClock& clock;
    ReviewDrafts& reviewDrafts; // the agent that reviews and answers questions
};
