#pragma once

#include <QString>

#include <optional>

// The one-character mark and the colour of a run, job or step, from GitHub's
// raw status and conclusion words (compared exactly, case included). Pure;
// any thread.

// Colours by the theme's role; views map them onto the palette.
enum class RunColour { amber, runGreen, failureRed, dimGrey };

struct RunConclusionStyle {
    QString mark; // "●", "✓", "✕", "⊘" or "–"
    RunColour colour = RunColour::dimGrey;
    friend bool operator==(const RunConclusionStyle&, const RunConclusionStyle&) = default;
};

// Any status but "completed" is under way (amber dot), whatever the
// conclusion; otherwise, also without a status, the conclusion decides:
// success, a failure of any kind, cancelled, or anything else and none (grey
// dash).
RunConclusionStyle runConclusionStyle(const std::optional<QString>& status, const std::optional<QString>& conclusion);

// What the mark says, in GitHub's words for a screen reader: the status while
// under way, else the conclusion ("in progress", "success", "cancelled").
QString runStateWords(const std::optional<QString>& status, const std::optional<QString>& conclusion);
