#pragma once

#include "pulls/writes/reviewer_choice.h"

#include <QList>
#include <QString>

#include <optional>

// One chip of the reviewers row above a pull request's timeline: who is asked
// or has answered, and how. A plain value; any thread.
struct PageReviewer {
    enum class State { requested, approved, changes, commented };

    QString id; // the login, "@" + a team's slug, or "Copilot"
    std::optional<QString> avatar;
    State state = State::requested;

    friend bool operator==(const PageReviewer&, const PageReviewer&) = default;
};

// One person or team the reviewer card offers: its id is the login,
// "team:" + a slug, or "copilot"; before the fetch its note is the standing
// ("requested", "approved", "changes requested", "dismissed", "commented";
// for Copilot "reviewing", "reviewed" or "automated reviewer").
using ReviewerPerson = ReviewerChoice::Person;
