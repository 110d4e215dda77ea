#pragma once

#include "platform/managed_defaults.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The user's settings: typed values under exact-case keys (which may hold "."
// and "/"), kept in one JSON object in the configuration folder and rewritten
// whole and atomically on every change. Reads are typed strictly: a value of
// another kind reads as the caller's fallback (a stored text is not an
// integer), though numbers and booleans read as each other. A key the
// organisation manages wins over the user's value.
//
// GUI thread only.
class Defaults : public QObject {
    Q_OBJECT
public:
    explicit Defaults(const QString& filePath, const ManagedDefaults* managed = nullptr, QObject* parent = nullptr);

    // The application's store: "Quillmore/defaults.json" in the user's
    // configuration folder, with the system's managed keys.
    static Defaults& shared();

    QString filePath() const { return m_filePath; }

    bool contains(const QString& key) const;
    // The keys the user's own store holds, in ascending order; managed keys are not among them.
    QStringList keys() const { return m_values.keys(); }
    bool isManaged(const QString& key) const;
    QJsonValue value(const QString& key) const; // Undefined when absent

    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 integer(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;
    std::optional<QJsonObject> object(const QString& key) const;

    // Stores the value and writes the file. The value holds in memory even when
    // the file could not be written; the result says whether it was.
    bool set(const QString& key, const QJsonValue& value);
    bool remove(const QString& key);

Q_SIGNALS:
    void changed(const QString& key);

private:
    bool save() const;

    QString m_filePath;
    const ManagedDefaults* m_managed;
    QJsonObject m_values;
};
