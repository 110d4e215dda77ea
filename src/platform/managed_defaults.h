#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Keys an organisation sets for every user of the machine. Read once from a
// JSON object in the system configuration folder; the application never writes
// it. A key present here wins over the user's own value of the same key.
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

private:
    QJsonObject m_values;
};
