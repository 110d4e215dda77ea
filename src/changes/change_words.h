#pragma once

#include "workingcopy/git_status.h"

#include <QString>

#include <optional>

// The words the Changes screen says about one change. Pure.

// The one-letter status of a kind: "A", "M", "D", "R", "C", "T", "?", "U".
QString changeLetter(GitChange::Kind kind);

// Everyday words for a kind: "edited", "new file", "moved from old/path"…
QString kindWords(const std::optional<QString>& from, GitChange::Kind kind);

// git's word for a kind: "modified", "new, not tracked yet"…
QString gitKindWord(GitChange::Kind kind);

// The change's status as a diff pane's title says it. Git wording: "renamed
// from …" for a change with an origin, else the kind word, "staged, " first
// when staged. Plain wording: whether the next commit holds it (not said of
// a conflict), " · ", and the everyday words.
QString changeStatusWords(const GitChange& change, bool plain);

// The git command that shows the change's diff, as the pane prints it.
QString changeDiffCommand(const GitChange& change);
