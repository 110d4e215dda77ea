#pragma once

#include "settings/shortcut_row.h"

#include <QList>

#include <functional>

class AgentInstaller;
class CommandInstall;
class Defaults;
class DraftsForYou;
class LoginItem;
class ManagedDefaults;
class MissionComposer;
class MissionList;
class Navigation;
class Overlays;
class Repositories;
class SavedReplies;
class Session;
class Updates;
struct Release;

// The state objects the settings read and act on; all outlive the settings.
// The hooks are what the desktop integration and the view kit lend: a hook
// left empty means this platform lacks it, and the row that needs it shows
// so (or is not offered).
struct SettingsServices {
    Defaults& defaults; // every switch writes here
    const ManagedDefaults& managed; // the organisation's keys, read only
    Session& session; // the signed-in user
    Repositories& repositories; // repositories, selection, last sync
    Navigation& navigation; // the section, coming soon, missions in one place
    Overlays& overlays; // toasts, the confirmation card, what takes the keyboard
    MissionList& missions; // missions, installed agents, the default agent
    MissionComposer& composer; // its sheet closes when missions leave one place
    DraftsForYou& draftsForYou;
    SavedReplies& replies;
    AgentInstaller& installer;
    LoginItem& loginItem;

    // The text-size level, 0 to 3, and its setter (the view kit's TextSize).
    std::function<int()> textSize = {};
    std::function<void(int)> setTextSize = {};
    // The keyboard-shortcut reference for the given missions-in-one-place
    // setting, flattened into rows; empty without one.
    std::function<QList<ShortcutRow>(bool missionsInOnePlace)> shortcutRows = {};
    // Something on this desktop shows the notifications posted; without it
    // the notifications switch is not offered.
    std::function<bool()> notificationsAvailable = {};
    // Runs after "hotkey.search" changes; without it there is no global hot
    // key and no row for it.
    std::function<void()> hotKeyChanged = {};
    // Puts the terminal command on the PATH; without it there is no row for it.
    const CommandInstall* commandInstall = nullptr;
    // Runs after "spotlight.on" changes: on rebuilds the items the desktop's
    // search finds, off removes them; without it there is no row for it.
    std::function<void()> desktopSearchChanged = {};
    // The updater: the updates pane's rows, its beta notes and the running
    // version; without it the pane has no rows and the version is appVersion.
    Updates* updates = nullptr;
    // The release table the notes list; the built-in one when empty.
    std::function<QList<Release>()> releaseTable = {};
};
