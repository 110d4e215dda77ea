#pragma once

#include "maker/app_release.h"
#include "settings/setting_item.h"
#include "settings/shortcut_row.h"

#include <QString>

// One line of the settings list: a catalogue row, or one of the lines an
// unfolded section shows under its row. Only the fields of its kind are set.
struct SettingsLine {
    enum class Kind {
        item, // a catalogue row
        reply, // a saved reply: `index`
        agent, // an agent of the catalogue: `text` is its id
        agentArgs, // an installed agent's extra arguments: `text` is its id
        command, // an allowed command: `text`
        suggestion, // a suggested command not yet allowed: `text`
        clone, // a remembered clone: `text` the repository, `path`
        shortcut, // a keyboard shortcut: `shortcut`
        newReply, // adding a saved reply
        commandsRepo, // whose allowed commands show
        newCommand, // adding an allowed command
        worktrees, // the mission worktrees folder
        releaseSource, // which release notes show: the shipped ones or the latest beta
        release, // the notes of one version: `release`
    };

    Kind kind = Kind::item;
    SettingItem item;
    int index = -1;
    QString text;
    QString path;
    ShortcutRow shortcut;
    Release release;

    // The line's identity in the list and its scroll anchor: the item's id,
    // "reply-" and the index, "agent-" / "agent-args-" and the id,
    // "command-" / "suggestion-" and the command, "clone-" and the
    // repository, "key-" key "-" description, "reply-new", "commands-repo",
    // "command-new", "worktrees", "release-source" or "release-" and the
    // version.
    QString id() const;

    static SettingsLine ofItem(SettingItem item);
    static SettingsLine of(Kind kind, QString text = {}, QString path = {});
    static SettingsLine ofReply(int index);
    static SettingsLine ofShortcut(ShortcutRow row);
    static SettingsLine ofRelease(Release release);
};
