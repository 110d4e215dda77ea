#pragma once

#include <QList>
#include <QString>

#include <optional>

struct Agent;

// One page of the welcome walkthrough: its title, its body and the name of
// its picture (a file of the bundled "walkthrough" pictures, without the
// extension). A plain value.
struct WalkSlide {
    QString title;
    QString body;
    QString shot;
    friend bool operator==(const WalkSlide&, const WalkSlide&) = default;
};

// The word the missions slide names the agent by: the id of the installed
// agent whose id is `agentID`, else the first installed agent's id, else none.
// Pure.
std::optional<QString> walkAgentWord(const QList<Agent>& installed, const QString& agentID);

// The walkthrough's slides in order: the inbox, reviews, missions (naming
// `agentWord`, or "a coding agent" without one) and search; without the
// missions slide while missions are coming soon. Pure.
QList<WalkSlide> walkSlides(const std::optional<QString>& agentWord, bool missionsComingSoon);
