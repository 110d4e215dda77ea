#pragma once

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

// One person or team the reviewer card offers. A plain value; any thread.
struct ReviewerPerson {
    QString id;   // the login, "team:" + slug, or "copilot"
    QString name; // the login, the team's name, or "Copilot"
    std::optional<QString> avatar;
    // "requested", "approved", "changes requested", "dismissed", "commented";
    // for Copilot "reviewing", "reviewed" or "automated reviewer"; absent for
    // people the card fetched.
    std::optional<QString> note;

    friend bool operator==(const ReviewerPerson&, const ReviewerPerson&) = default;
};
