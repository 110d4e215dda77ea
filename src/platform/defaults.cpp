/*
 * Reads a JSON object into memory once, answers lookups from there and writes the whole object
 * back through AtomicFile when a value changes. The typed readers go through value(), where a
 * managed key hides the user's own, and then check the JSON type. set and remove touch the user's
 * values alone.
 */
#include "platform/defaults.h"

#include "platform/atomic_file.h"
#include "platform/bundle_info.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cmath>
#include <limits>

Defaults::Defaults(const QString& filePath, const ManagedDefaults* managed, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_managed(managed)
{
    QFile file(filePath);
    // A missing or unreadable file, or one that holds something other than a JSON object, leaves
    // the store empty.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isObject())
        m_values = doc.object();
}

Defaults& Defaults::shared()
{
    // Made on first use and never deleted, so it takes no part in the teardown of static objects
    // at exit.
    static Defaults* instance = new Defaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QLatin1Char('/') + QLatin1String(bundle::name) + QStringLiteral("/defaults.json"),
        &ManagedDefaults::system());
    return *instance;
}

bool Defaults::contains(const QString& key) const { return isManaged(key) || m_values.contains(key); }

bool Defaults::isManaged(const QString& key) const { return m_managed && m_managed->contains(key); }

QJsonValue Defaults::value(const QString& key) const
{
    if (isManaged(key))
        return m_managed->value(key);
    return m_values.contains(key) ? m_values.value(key) : QJsonValue(QJsonValue::Undefined);
}

bool Defaults::boolValue(const QString& key, bool fallback) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    return fallback;
}

qint64 Defaults::integer(const QString& key, qint64 fallback) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // Whole numbers beyond 2^53 were stored through toInteger and stay exact there.
    if (const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
        exact != std::numeric_limits<qint64>::min())
        return exact;
    // Reached by fractions and by numbers too large for qint64: 2.7 gives 2, -2.7 gives -2 and
    // 1e19 gives the fallback. The bounds come first because casting an out-of-range double is
    // undefined.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
        return fallback;
    return static_cast<qint64>(std::trunc(d));
}

double Defaults::doubleValue(const QString& key, double fallback) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return v.isDouble() ? v.toDouble() : fallback;
}

std::optional<QString> Defaults::string(const QString& key) const
{
    const QJsonValue v = value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> Defaults::stringList(const QString& key) const
{
    const QJsonValue v = value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& element : v.toArray()) {
        // One element of another type rejects the entire list, while an empty array still gives an
        // empty list.
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

std::optional<QJsonObject> Defaults::object(const QString& key) const
{
    const QJsonValue v = value(key);
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

bool Defaults::set(const QString& key, const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull())
        return remove(key);
    // Storing an equal value again neither rewrites the file nor emits changed.
    if (m_values.contains(key) && m_values.value(key) == value)
        return true;
    m_values.insert(key, value);
    const bool saved = save();
    // Emitted even when the save failed, because reads already return the new value.
    Q_EMIT changed(key);
    return saved;
}

bool Defaults::remove(const QString& key)
{
    if (!m_values.contains(key))
        return true;
    m_values.remove(key);
    const bool saved = save();
    Q_EMIT changed(key);
    return saved;
}

bool Defaults::save() const
{
    return AtomicFile::write(m_filePath, QJsonDocument(m_values).toJson(QJsonDocument::Indented)).ok;
}
