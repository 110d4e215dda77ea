#include "platform/managed_defaults.h"

#include "platform/bundle_info.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <tuple>

#include <sys/stat.h>

namespace {

struct SystemSource {
    QString folder = ManagedDefaults::systemFolder();
    bool ownerChecked = true;
};

SystemSource& systemSource()
{
    static SystemSource source;
    return source;
}

QJsonObject parsed(QFile& file)
{
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    return doc.isObject() ? doc.object() : QJsonObject();
}

}

ManagedDefaults::ManagedDefaults(const QString& filePath)
{
    QFile file(filePath);
    if (file.open(QIODevice::ReadOnly))
        m_values = parsed(file);
}

QString ManagedDefaults::systemFolder() { return QStringLiteral("/etc/xdg/") + QLatin1String(bundle::name); }

ManagedDefaults ManagedDefaults::fromRootOwnedFolder(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("managed.json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file judged is the one open, so a swap after the check can't slip
    // another in; the folders above it keep anyone but root from swapping.
    struct stat opened { };
    if (::fstat(file.handle(), &opened) != 0 || !S_ISREG(opened.st_mode) || !isRootsAlone(opened.st_uid, opened.st_mode)
        || untrustedPart(path))
        return {};
    return ManagedDefaults(parsed(file));
}

bool ManagedDefaults::isRootsAlone(uid_t owner, mode_t mode) { return owner == 0 && (mode & (S_IWGRP | S_IWOTH)) == 0; }

std::optional<QString> ManagedDefaults::untrustedPart(const QString& path)
{
    const QString given = QFileInfo(path).absoluteFilePath();
    const QString canonical = QFileInfo(given).canonicalFilePath();
    if (canonical.isEmpty())
        return given;
    // The file as found, then the path it was asked by: a link is as safe
    // as the folder that holds it.
    for (const QString& start : {canonical, given}) {
        for (QString part = start;; part = QFileInfo(part).path()) {
            struct stat status { };
            if (::stat(QFile::encodeName(part).constData(), &status) != 0
                || !isRootsAlone(status.st_uid, status.st_mode))
                return part;
            if (part == QLatin1String("/"))
                break;
        }
    }
    return std::nullopt;
}

QString ManagedDefaults::systemFilePath() { return systemSource().folder + QStringLiteral("/managed.json"); }

void ManagedDefaults::readSystemFrom(const QString& folder)
{
    systemSource() = {.folder = folder, .ownerChecked = false};
}

const ManagedDefaults& ManagedDefaults::system()
{
    // Read again when the file changes, so a policy put in place while the
    // application runs takes hold. The object stays the same one: holders
    // keep their reference. GUI thread.
    static ManagedDefaults instance;
    static std::optional<std::tuple<QString, bool, QDateTime, QDateTime, qint64>> seen;
    const SystemSource& source = systemSource();
    const QString path = systemFilePath();
    const QFileInfo info(path);
    const std::tuple<QString, bool, QDateTime, QDateTime, qint64> stamp{
        path, info.exists(), info.lastModified(), info.metadataChangeTime(), info.size()};
    if (seen != stamp) {
        seen = stamp;
        instance = source.ownerChecked ? fromRootOwnedFolder(source.folder) : ManagedDefaults(path);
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
