#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <optional>

// Keys an organisation sets for every user of the machine, read from a JSON
// object in the system configuration folder (again whenever that file
// changes); the application never writes it. A key present here wins over the user's own value of the same key.
class ManagedDefaults {
public:
    ManagedDefaults() = default;
    explicit ManagedDefaults(const QString& filePath);

    // The machine's file: "Quillmore/managed.json" in the first system
    // configuration folder (XDG_CONFIG_DIRS, /etc/xdg when unset).
    static QString systemFilePath();
    static const ManagedDefaults& system();

    bool contains(const QString& key) const { return m_values.contains(key); }
    QJsonValue value(const QString& key) const { return m_values.value(key); }

    // The Boolean reading of a stored value, whatever its type: a number is
    // true when not zero, a text when it reads "true", "yes" or a number
    // other than zero; anything else is false.
    static bool boolReading(const QJsonValue& value);

    // "AutomaticUpdates": none when absent, else its Boolean reading.
    std::optional<bool> automaticUpdates() const;
    // "AllowBetaUpdates": none when absent, else its Boolean reading.
    std::optional<bool> allowBetaUpdates() const;
    // "AllowedAgents": none when absent (no restriction); a list of texts or
    // one text gives their lower-cased forms; anything else gives the empty
    // set, which allows no agent.
    std::optional<QSet<QString>> allowedAgents() const;
    // "DisableMissions" is present and reads true.
    bool disablesMissions() const;

private:
    QJsonObject m_values;
};
