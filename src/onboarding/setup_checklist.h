#pragma once

#include "model/drop_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct Agent;

// What the welcome screen's setup page knows at one moment, from the model.
struct SetupFacts {
    bool ready = false; // start-up reached ready
    std::optional<QString> login; // the signed-in user's, once known
    int repoCount = 0;
    bool everywhereLoaded = false; // the waiting inbox has loaded
    int waitingFromPeople = 0;
    bool missionsComingSoon = true;
};

// One line of the checklist: a label on the left, its value on the right,
// the value dim while it is still a placeholder.
struct ChecklistLine {
    QString label;
    QString value;
    bool dim = false;
    friend bool operator==(const ChecklistLine&, const ChecklistLine&) = default;
};

// The checklist's facts, top to bottom: "signed in as", "repositories" and
// "waiting on you", with "…" or "checking…" until each is known. Pure.
QList<ChecklistLine> checklistFacts(const SetupFacts& facts);

// The page's first line after the check mark: "all set" once ready, else
// "almost ready". Pure.
QString readinessText(bool ready);

// The agent row's label and its chooser's tip: about draft reviews while
// missions are coming soon, else about new missions. Pure.
QString agentRowLabel(bool missionsComingSoon);
QString agentRowTip(bool missionsComingSoon);

// The agent chooser's rows: one per installed agent, its id as the title and
// its name as the detail, the one whose id is `agentID` checked; picking a
// row calls `choose` with its agent's id.
QList<DropItem> agentChoices(
    const QList<Agent>& installed, const QString& agentID, const std::function<void(const QString&)>& choose);
