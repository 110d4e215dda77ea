#pragma once

#include "model/app_section.h"

#include <QString>

#include <functional>
#include <optional>

// The gate for the sections that can be held back as "coming soon" without a
// new release: missions, code and changes. Inbox and settings never are.
//
// The remote feature switches decide: while they have never been read a gated
// section is held back; afterwards it is held back exactly when the switch
// "soon-" + the section's raw value ("soon-code") is off for this version.
// The switches are read by the remote services, which install their answers
// here with setSectionSwitches; until something is installed nothing is held
// back, so a build without remote switches keeps every section usable.
//
// GUI thread only.

// The two answers the gate needs from the remote feature switches.
struct SectionSwitches {
    std::function<bool()> hasRead;                   // the switch file was ever read
    std::function<bool(const QString& key)> isKeyOff; // the switch is off for this version
};

// Replaces the switches the gate asks; none removes them (nothing held back).
void setSectionSwitches(std::optional<SectionSwitches> switches);

// True while `section` is held back as coming soon.
bool isComingSoon(AppSection section);
