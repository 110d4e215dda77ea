#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class MissionFace;

// The texts of one mission's row on the missions screen, without widgets.
// Plain functions; GUI thread (missions live there).
namespace MissionRowTexts {

// The status mark before the texts: none while the mission is at work.
enum class Tone { success, muted, failure };
struct Glyph {
    QString text;
    Tone tone = Tone::muted;
    friend bool operator==(const Glyph&, const Glyph&) = default;
};
std::optional<Glyph> glyph(const MissionFace& mission);

// At work: the time since the latest start as minutes and seconds ("62:05";
// minutes are not capped, a start in the future reads "00:00"). Otherwise the
// age of the end (else of the start) in words ("3h ago").
QString timeText(const MissionFace& mission, const QDateTime& now);

// A repository name of more than 20 characters as its first 11, "…" and its
// last 8; a shorter one whole.
QString shortRepoName(const QString& name);

// The repository's short name, " · ", the agent's label and " · " with the
// lower-cased status title; in sectioned mode "Ready to review" is left out,
// since the section's header says it.
QString meta(const MissionFace& mission, bool sectioned);

// The added and removed line counts shown at the row's end: only for a
// mission not at work whose diff counts any line.
struct Counts {
    int added = 0;
    int removed = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
};
std::optional<Counts> counts(const MissionFace& mission);

}
