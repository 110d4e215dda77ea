#pragma once

#include <QString>

#include <optional>

class ManagedDefaults;
class Overlays;
class SectionSwitches;

// The actions that can be switched off from afar while a problem is fixed;
// the raw value of each is its switch key.
enum class Feature { merge, conflicts, release, security, missions, autoReview };

// "merge", "conflicts", ..., "autoReview".
QString switchKey(Feature feature);
// "Merging", "Resolving conflicts", ...: the name in the notices.
QString title(Feature feature);

// Whether the organisation has turned missions off: the managed
// "DisableMissions" key is present in the system's policy file and reads as
// true. The person's own settings never decide it.
bool missionsManagedOff();

// The gate every switchable action passes before it runs. Missions turned
// off by the organisation are refused first, with a toast that says so;
// otherwise it reads the remote switches it is given (none: nothing is off)
// and tells the user of a refusal, with the maker's note for the feature when
// there is one: with a web address, a confirmation card that offers to open
// it; without one, a toast. GUI thread only; the switches outlive the gate or
// are replaced first.
class FeatureGate {
public:
    // `managed`: the organisation's keys (the system's when none).
    explicit FeatureGate(Overlays& overlays, const ManagedDefaults* managed = nullptr);

    void setSwitches(const SectionSwitches* switches) { m_switches = switches; }

    // True when `feature` may run; false after telling the user why not.
    bool allows(Feature feature, const std::optional<QString>& webAddress) const;
    // Whether the remote switches turn `feature` off, telling nobody.
    bool isOff(Feature feature) const;

private:
    Overlays& m_overlays;
    // None: the machine's file.
    const ManagedDefaults* m_managed;
    const SectionSwitches* m_switches = nullptr;
};
