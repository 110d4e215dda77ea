#pragma once

#include "github/json_codec.h"

#include <QString>

#include <optional>

// One check of a pull request as its page shows it, made by that page from a
// check run or a commit status; never decoded or written as JSON. Identity:
// name. name, state and url are fixed when the value is made; title, runID and
// isActions may be filled in afterwards. Compared and hashed over all six.
struct PRCheck {
    // The outcome, with fixed raw values.
    enum class State { fail = 0, running = 1, neutral = 2, pass = 3, skipped = 4 };

    // The state of a raw value: exactly 0 to 4, none for any other number.
    static std::optional<State> stateFromRaw(qint64 raw)
    {
        if (raw < qint64(State::fail) || raw > qint64(State::skipped))
            return std::nullopt;
        return State(raw);
    }
    static int rawValue(State state) { return int(state); }

    QString name; // the check run's name or the status's context
    State state = State::neutral;
    std::optional<QString> url; // where the check's details are shown
    std::optional<QString> title; // one-line summary
    std::optional<qint64> runID; // absent for a commit status
    bool isActions = false; // the check run comes from GitHub Actions

    friend bool operator==(const PRCheck&, const PRCheck&) = default;
    friend size_t qHash(const PRCheck& v, size_t seed = 0)
    {
        return qHashValues(seed, v.name, v.state, v.url, v.title, v.runID, v.isActions);
    }
};
