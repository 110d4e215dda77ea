/*
 * Makes the lines of the settings list and derives their ids. Each factory fills the fields its
 * kind needs and leaves the rest at their defaults, and id() reads those fields back by kind.
 */
#include "settings/settings_line.h"

QString SettingsLine::id() const
{
    switch (kind) {
    case Kind::item:
        return item.id;
    case Kind::reply:
        // The id follows the position: once reply 0 is gone, the former reply 1 becomes "reply-0".
        return QStringLiteral("reply-") + QString::number(index);
    case Kind::agent:
        return QStringLiteral("agent-") + text;
    case Kind::agentArgs:
        return QStringLiteral("agent-args-") + text;
    case Kind::command:
        return QStringLiteral("command-") + text;
    case Kind::suggestion:
        return QStringLiteral("suggestion-") + text;
    case Kind::clone:
        return QStringLiteral("clone-") + text;
    case Kind::shortcut:
        // With the description in it, one key listed for two actions still gives two ids.
        return QStringLiteral("key-") + shortcut.key + QLatin1Char('-') + shortcut.what;
    case Kind::newReply:
        return QStringLiteral("reply-new");
    case Kind::commandsRepo:
        return QStringLiteral("commands-repo");
    case Kind::newCommand:
        return QStringLiteral("command-new");
    case Kind::worktrees:
        return QStringLiteral("worktrees");
    case Kind::releaseSource:
        return QStringLiteral("release-source");
    case Kind::release:
        return QStringLiteral("release-") + release.version;
    }
    // Every kind returns above; leaving out a default case lets the compiler warn when a new kind
    // has no id.
    return {};
}

SettingsLine SettingsLine::ofItem(SettingItem item)
{
    SettingsLine line;
    line.item = std::move(item);
    return line;
}

SettingsLine SettingsLine::of(Kind kind, QString text, QString path)
{
    // The kind isn't checked: a reply made here would keep index -1 and get the id "reply--1".
    SettingsLine line;
    line.kind = kind;
    line.text = std::move(text);
    line.path = std::move(path);
    return line;
}

SettingsLine SettingsLine::ofReply(int index)
{
    SettingsLine line;
    line.kind = Kind::reply;
    line.index = index;
    return line;
}

SettingsLine SettingsLine::ofShortcut(ShortcutRow row)
{
    SettingsLine line;
    line.kind = Kind::shortcut;
    line.shortcut = std::move(row);
    return line;
}

SettingsLine SettingsLine::ofRelease(Release release)
{
    SettingsLine line;
    line.kind = Kind::release;
    line.release = std::move(release);
    return line;
}
