#pragma once

#include "model/app_section.h"

#include <QString>

#include <optional>

// The gate for the sections that can be held back as "coming soon" without a
// new release: missions, code and changes. Inbox and settings never are.
//
// The remote feature switches decide: while they have never been read a gated
// section is held back; afterwards it is held back exactly when the switch
// "soon-" + the section's raw value ("soon-code") is off for this version.
// The remote services read the switches; the navigation is handed their
// answers (Navigation::setSectionSwitches). Without switches nothing is held
// back, so a build without remote switches keeps every section usable.

// The answers the gates need from the remote feature switches. GUI thread.
class SectionSwitches {
public:
    virtual ~SectionSwitches() = default;
    // The switch file was ever read.
    virtual bool hasRead() const = 0;
    // The switch is off for this version.
    virtual bool isKeyOff(const QString& key) const = 0;
    // The maker's note for the switch, said instead of the standard words.
    virtual std::optional<QString> note(const QString& key) const = 0;
};

// True while `section` is held back as coming soon under `switches` (none:
// nothing is held back).
bool isComingSoon(AppSection section, const SectionSwitches* switches);

// The refusal toast of a held-back section: "Missions are coming soon.",
// "Code is coming soon.", "Changes is coming soon.".
QString comingSoonText(AppSection section);

// The line under a held-back section's title: what the section will do.
// Empty for inbox and settings.
QString comingSoonTagline(AppSection section);

// The coming-soon screen's row to a repository's web page: `name` + " on
// GitHub", a label of more than 30 characters cut to its first 17, "…" and
// its last 12.
QString gitHubRowLabel(const QString& name);
