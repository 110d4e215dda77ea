#pragma once

#include "agents/mission_face.h"
#include "agents/mission_target.h"
#include "github/gh_repo.h"
#include "records/conversation.h"

#include <QPointer>
#include <QString>

#include <optional>

// One place a mission can start from, as the new-mission sheet lists it:
// an issue, a pull request's branch, a mission to continue, or a new branch.
// A plain value.
struct MissionStart {
    enum class Kind { issue, pull, mission, fresh };

    QString id; // stable identity of the choice
    Kind kind = Kind::fresh;
    GHRepo repo; // issue and pull
    Conversation conversation; // issue
    bool attach = false; // issue: its text goes with the brief
    MissionTarget target; // pull
    QPointer<MissionFace> mission; // mission
    QString glyph;
    QString title;
    QString action; // what a send does with it; may be empty
    std::optional<QString> quotes; // who wrote the outside text the brief quotes
    bool preset = false; // built for the item the sheet was opened for
    QString tip;
};
