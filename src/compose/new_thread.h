#pragma once

#include <QString>

#include <optional>

// What the new-thread panel composes: an issue, or a pull request with an
// optional head branch to preselect. A plain value.
struct NewThread {
    enum class Kind { issue, pull };

    Kind kind = Kind::issue;
    std::optional<QString> head; // pull requests only

    static NewThread issue() { return {}; }
    static NewThread pull(std::optional<QString> head = std::nullopt) { return {Kind::pull, std::move(head)}; }

    bool isPull() const { return kind == Kind::pull; }
    friend bool operator==(const NewThread&, const NewThread&) = default;
};
