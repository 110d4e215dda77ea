#pragma once

#include <QString>

#include <optional>

// A pull request or issue that typed text points at: a number, and the
// repository when the text names one (a full name "owner/name" or a short
// name, as typed). The repository is not checked here: callers check it
// (isFullName) before it becomes a request path.
struct JumpTarget {
    std::optional<QString> repo;
    qint64 number = 0;

    friend bool operator==(const JumpTarget&, const JumpTarget&) = default;
};

// The target `text` names, after trimming spaces and tabs at both ends: a
// pull-request or issue page on the GitHub web host ("https://<host>/o/r/pull/7",
// anything may follow the number), a number with or without "#", or a
// repository followed by "#" or white space and a number ("app#7",
// "octo/app 7", "octo/app # 7"). Case-sensitive; anything else, and a number
// too long for 64 bits, gives none. Pure; any thread.
std::optional<JumpTarget> parseJumpTarget(const QString& text);
std::optional<JumpTarget> parseJumpTarget(const QString& text, const QString& webHost);
