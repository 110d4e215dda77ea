#include "platform/managed_defaults.h"

#include "platform/bundle_info.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <tuple>

ManagedDefaults::ManagedDefaults(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isObject())
        m_values = doc.object();
}

QString ManagedDefaults::systemFilePath()
{
    const QString suffix = QLatin1Char('/') + QLatin1String(bundle::name) + QStringLiteral("/managed.json");
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        if (folder != userFolder)
            return folder + suffix;
    }
    return QStringLiteral("/etc/xdg") + suffix;
}

const ManagedDefaults& ManagedDefaults::system()
{
    // Read again when the file changes, so a policy put in place while the
    // application runs takes hold. The object stays the same one: holders
    // keep their reference. GUI thread.
    static ManagedDefaults instance;
    static std::optional<std::tuple<bool, QDateTime, qint64>> seen;
    const QString path = systemFilePath();
    const QFileInfo info(path);
    const std::tuple<bool, QDateTime, qint64> stamp{info.exists(), info.lastModified(), info.size()};
    if (seen != stamp) {
        seen = stamp;
        instance = ManagedDefaults(path);
    }
    return instance;
}

bool ManagedDefaults::boolReading(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (!value.isString())
        return false;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber && number != 0;
}

std::optional<bool> ManagedDefaults::automaticUpdates() const
{
    if (!contains(QStringLiteral("AutomaticUpdates")))
        return std::nullopt;
    return boolReading(value(QStringLiteral("AutomaticUpdates")));
}

std::optional<bool> ManagedDefaults::allowBetaUpdates() const
{
    if (!contains(QStringLiteral("AllowBetaUpdates")))
        return std::nullopt;
    return boolReading(value(QStringLiteral("AllowBetaUpdates")));
}

std::optional<QSet<QString>> ManagedDefaults::allowedAgents() const
{
    if (!contains(QStringLiteral("AllowedAgents")))
        return std::nullopt;
    const QJsonValue stored = value(QStringLiteral("AllowedAgents"));
    if (stored.isString())
        return QSet<QString>{stored.toString().toLower()};
    QSet<QString> ids;
    if (!stored.isArray())
        return ids;
    for (const QJsonValue& element : stored.toArray()) {
        if (!element.isString())
            return QSet<QString>{};
        ids.insert(element.toString().toLower());
    }
    return ids;
}

bool ManagedDefaults::disablesMissions() const
{
    return contains(QStringLiteral("DisableMissions")) && boolReading(value(QStringLiteral("DisableMissions")));
}
