/*
 * Holds the one table of settings keys with their types and fallbacks, and answers lookups against
 * it. settingKey() finds the row for a complete key, including keys that extend a prefix row, and
 * settingBool() uses that row's fallback when it reads the settings store. The writer and reader
 * texts are descriptions that no code here acts on.
 */
#include "records/settings_keys.h"

#include "platform/defaults.h"

#include <QJsonArray>

using Type = SettingKey::Type;

const QList<SettingKey>& settingsKeys()
{
    // The lambda runs once, on the first call; later calls share the finished list, so its rows
    // must not depend on anything that changes at run time.
    static const QList<SettingKey> table = [] {
        // The fallback is a QJsonValue, so true, 0.0, 1 and an empty array can share one column.
        // Undefined has to be spelled out in a row, since a default-constructed QJsonValue is null
        // instead.
        const auto row = [](const char* key, Type type, QJsonValue fallback, const char* writer, const char* reader) {
            return SettingKey{QString::fromUtf8(key), type, std::move(fallback), QString::fromUtf8(writer),
                QString::fromUtf8(reader)};
        };
        // An undefined fallback tells the reader to work the value out itself, while an empty
        // array, as for "allowedCommands.", is a real value: no commands. Row order is the
        // screen's order, so moving a row moves it there too.
        return QList<SettingKey>{
            row("menuBarIcon", Type::boolean, true, "row \"Tray icon\"; the welcome screen's setup list",
                "the tray icon; whether closing the last window quits"),
            row("hotkey.search", Type::boolean, true, "row \"Search from anywhere\"", "the global hot key"),
            row("spotlight.on", Type::boolean, true, "row \"Show in the desktop's search\"",
                "the desktop search items"),
            row("notify.on", Type::boolean, false, "row \"Desktop notifications\"", "Notifier"),
            row("notify.reviews", Type::boolean, true, "row \"Review requests\"", "Notifier"),
            row("notify.mentions", Type::boolean, true, "row \"Mentions and replies\"", "Notifier"),
            row("notify.yours", Type::boolean, true, "row \"Your pull requests and issues\"", "Notifier"),
            row("notify.missions", Type::boolean, true, "row \"Missions\" of the notifications pane", "Notifier"),
            row("missionCap", Type::number, 0.0, "row \"Spending cap\" (0, 1, 2, 5 or 10 dollars; 0 is no cap)",
                "mission starts and follow-ups, agent help"),
            row("reviews.draftForYou", Type::boolean, false, "row \"Draft reviews for you\"", "review drafting"),
            row("grainOn", Type::boolean, true, "row \"Film grain\"", "the grain overlay"),
            row("reduceMotion", Type::boolean, false, "row \"Reduce motion\"",
                "ReduceMotion, with the desktop's setting: the backdrops"),
            row("updates.beta", Type::boolean, QJsonValue(QJsonValue::Undefined),
                "row \"Beta updates\", while the organisation allows betas",
                "the updater's beta choice (absent: betas exactly when the version holds \"-beta\")"),
            row("updates.automatic", Type::boolean, true,
                "row \"Check automatically\", while the organisation sets none", "the updater's schedule"),
            row("updates.lastCheck", Type::text, QJsonValue(QJsonValue::Undefined), "the updater, when a check ends",
                "the updater's schedule and the updates footer"),
            row("textSize", Type::integer, 1, "row \"Text size\" through TextSize", "TextSize"),
            row("missionsInOnePlace", Type::boolean, true, "row \"Missions in one place\" through the navigation",
                "the navigation; the shortcut reference"),
            row("missionAgent", Type::text, QStringLiteral("claude"), "row \"Default agent\" through the missions",
                "the missions"),
            row("savedReplies", Type::textList, QJsonValue(QJsonValue::Undefined), "the saved replies lines",
                "SavedReplies (absent: the three starting replies)"),
            row("allowedCommands.", Type::textList, QJsonArray{}, "the allowed commands lines",
                "allowedCommands (lower-cased full name)"),
            row("agentArgs.", Type::text, QJsonValue(QJsonValue::Undefined), "the agent arguments lines",
                "agentArgs (absent: no extra arguments)"),
            row("checkout.", Type::text, QJsonValue(QJsonValue::Undefined), "the clone finder; the folders lines",
                "the clone finder"),
        };
    }();
    return table;
}

std::optional<SettingKey> settingKey(const QString& key)
{
    // The first match wins. No prefix row begins another row's key at present; a new prefix
    // "notify." placed above the "notify.on" row would capture that key.
    for (const SettingKey& entry : settingsKeys()) {
        // A prefix row needs at least one character after the dot: "checkout.owner/name" finds the
        // row "checkout.", but "checkout." alone finds nothing. The entry returned still holds the
        // prefix, not the completed key.
        if (entry.isPrefix() ? key.startsWith(entry.key) && key.size() > entry.key.size() : key == entry.key)
            return entry;
    }
    return std::nullopt;
}

bool settingBool(const Defaults& defaults, const QString& key)
{
    const std::optional<SettingKey> entry = settingKey(key);
    // toBool() gives false for anything but a Boolean, so a key outside the table, or one with an
    // undefined fallback, falls back to false.
    const bool fallback = entry && entry->fallback.toBool();
    return defaults.boolValue(key, fallback);
}
