#include "platform/managed_defaults.h"

#include "platform/bundle_info.h"

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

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
    static const ManagedDefaults instance(systemFilePath());
    return instance;
}
