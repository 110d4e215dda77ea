#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class Defaults;

// Every settings key the settings screen shows or changes, with its type,
// the value it has while absent, and who writes and reads it: the one place
// these keys and defaults are fixed. Keys ending in "." are prefixes that a
// repository's full name or an agent id completes at run time.
struct SettingKey {
    enum class Type { boolean, number, integer, text, textList };

    QString key;
    Type type = Type::boolean;
    // The value while absent; undefined when the absence itself means
    // something (worked out by the reader).
    QJsonValue fallback;
    QString writer;
    QString reader;

    bool isPrefix() const { return key.endsWith(QLatin1Char('.')); }
};

// The table, in the settings screen's order.
const QList<SettingKey>& settingsKeys();

// The entry of the table for a key: the key itself, or the prefix it starts with.
std::optional<SettingKey> settingKey(const QString& key);

// A Boolean key of the table as stored, or its fallback while absent or not
// a Boolean (a number reads as one).
bool settingBool(const Defaults& defaults, const QString& key);
