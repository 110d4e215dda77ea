#pragma once

#include <QList>
#include <QString>

#include <optional>

// The six panes of the settings, in order. A pane's key is its position plus
// one (1 to 6); its identity and raw value are its name.
enum class SettingsPane { general, github, notifications, missions, shortcuts, updates };

QList<SettingsPane> allSettingsPanes();
QString rawValue(SettingsPane pane);
// One of the six raw values exactly, else none (callers then take general).
std::optional<SettingsPane> settingsPaneFromRaw(const QString& raw);
// 1 to 6.
int paneKey(SettingsPane pane);

// The pane's name in the screen's pane list and the list's header. The
// missions pane reads "agents" while missions are held back as coming soon.
QString paneTitle(SettingsPane pane, bool missionsComingSoon);
// The line under the name. The updates pane counts the releases up to the
// running version that its notes list (`releases`, at most 5 shown).
QString paneSubtitle(SettingsPane pane, bool missionsComingSoon, int releases);

inline size_t qHash(SettingsPane pane, size_t seed = 0) { return ::qHash(int(pane), seed); }
