#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The three commands the Changes view offers to type: the usual test command
// for the repository's language (as GitHub names it), run in `folder` (the
// selected file's folder, relative to the clone) where the tool takes one,
// then "git diff --stat" and "git stash". Pure.
QStringList commandSuggestions(const std::optional<QString>& language, const std::optional<QString>& folder);
