/*
 * Maps each settings pane to its raw name, its number key and the words shown for it. The list
 * from allSettingsPanes is the one source of order: paneKey counts positions in it, and
 * settingsPaneFromRaw searches it by comparing rawValue. A new pane therefore needs both a place
 * in that list and a case in the switches.
 */
#include "settings/settings_pane.h"

QList<SettingsPane> allSettingsPanes()
{
    return {SettingsPane::general, SettingsPane::github, SettingsPane::notifications, SettingsPane::missions,
        SettingsPane::shortcuts, SettingsPane::updates};
}

QString rawValue(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::general:
        return QStringLiteral("general");
    case SettingsPane::github:
        return QStringLiteral("github");
    case SettingsPane::notifications:
        return QStringLiteral("notifications");
    case SettingsPane::missions:
        return QStringLiteral("missions");
    case SettingsPane::shortcuts:
        return QStringLiteral("shortcuts");
    case SettingsPane::updates:
        return QStringLiteral("updates");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::optional<SettingsPane> settingsPaneFromRaw(const QString& raw)
{
    for (const SettingsPane pane : allSettingsPanes()) {
        // The match is exact, so "GitHub" with capitals finds no pane.
        if (rawValue(pane) == raw)
            return pane;
    }
    return std::nullopt;
}

// Notifications sits at index 2 and gets key 3. A pane left out of the list would get -1 + 1, that
// is 0.
int paneKey(SettingsPane pane) { return int(allSettingsPanes().indexOf(pane)) + 1; }

QString paneTitle(SettingsPane pane, bool missionsComingSoon)
{
    switch (pane) {
    case SettingsPane::missions:
        // Only the shown word changes; the raw value stays "missions", so code that opens the pane
        // by name is unaffected.
        return missionsComingSoon ? QStringLiteral("agents") : QStringLiteral("missions");
    case SettingsPane::updates:
        return QStringLiteral("what's new");
    default:
        return rawValue(pane);
    }
}

QString paneSubtitle(SettingsPane pane, bool missionsComingSoon, int releases)
{
    switch (pane) {
    case SettingsPane::general:
        return QStringLiteral("this computer, text size");
    case SettingsPane::github:
        return QStringLiteral("account, replies");
    case SettingsPane::notifications:
        return QStringLiteral("desktop banners");
    case SettingsPane::missions:
        return missionsComingSoon ? QStringLiteral("draft reviews, folders") : QStringLiteral("agents, folders");
    case SettingsPane::shortcuts:
        return QStringLiteral("keyboard");
    case SettingsPane::updates:
        // The limit of 5 matches releasesShown in the list's release lines and has to move with
        // it: 8 releases read "5 releases".
        return QString::number(std::clamp(releases, 0, 5)) + QStringLiteral(" releases");
    }
    return {};
}
