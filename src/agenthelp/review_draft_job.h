#pragma once

#include <QDateTime>
#include <QString>

#include <variant>

// One review draft of a pull request, prepared by a read-only agent run and
// held on this computer until the user sends the review. A plain value; two
// jobs are equal when all their fields are.
struct ReviewDraftJob {
    struct Running {
        friend bool operator==(const Running&, const Running&) = default;
    };
    struct Done {
        int comments = 0; // the answer's comments that landed on lines of the diff
        double cost = 0; // US dollars the agent reported; 0 when none
        friend bool operator==(const Done&, const Done&) = default;
    };
    struct Failed {
        QString message; // one line
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    using State = std::variant<Running, Done, Failed>;

    QString agent; // the agent's display name
    bool forYou = false; // started by the automatic drafts
    QDateTime started;
    State state = Running{};

    bool isRunning() const { return std::holds_alternative<Running>(state); }

    friend bool operator==(const ReviewDraftJob&, const ReviewDraftJob&) = default;
};
