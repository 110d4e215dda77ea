#pragma once

#include <QString>

// The names of a new mission: its slug, made from the first words of the
// prompt, and its own branch, which ends in four random hexadecimal digits
// so that two missions with one prompt never share a branch. Pure apart from
// the random digits; any thread.
struct MissionName {
    QString slug; // "add-dark-mode-to", or "mission-3f9a" for a prompt without words
    QString branch; // "mission/" + slug + "-3f9a"
};

// With four fresh digits from a new UUID.
MissionName missionName(const QString& prompt);
// With the given digits (lower-case hexadecimal).
MissionName missionName(const QString& prompt, const QString& digits);
