#include "platform/managed_defaults.h"

#include "platform/bundle_info.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <tuple>

#include <cerrno>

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

// Why an entry of this owner and mode may not hold or lead to the policy.
std::optional<QString> notRootsAlone(const QString& part, const struct stat& status)
{
    if (ManagedDefaults::isRootsAlone(status.st_uid, status.st_mode))
        return std::nullopt;
    if (status.st_uid != 0)
        return part + QStringLiteral(" is owned by user ") + QString::number(status.st_uid)
            + QStringLiteral(", not root");
    if (status.st_mode & S_IWOTH)
        return part + QStringLiteral(" may be changed by anyone");
    return part + QStringLiteral(" may be changed by its group");
}

// A clean absolute path, then each folder above it up to "/": every step is
// shorter than the one before, so the list ends whatever the path.
QStringList withFoldersAbove(const QString& path)
{
    QStringList parts;
    for (QString part = path;;) {
        parts.append(part);
        if (part == QLatin1String("/"))
            return parts;
        const qsizetype slash = part.lastIndexOf(u'/');
        part = slash <= 0 ? QStringLiteral("/") : part.left(slash);
    }
}

struct Doubt {
    QString part;
    QString reason;
};

std::optional<Doubt> firstDoubt(const QString& path)
{
    // Text past a NUL never reaches the system: such a path names nothing.
    if (path.isEmpty() || path.contains(QChar(0)))
        return Doubt{path, QStringLiteral("its path names no file")};
    const QString given = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const QString canonical = QFileInfo(given).canonicalFilePath();
    if (canonical.isEmpty())
        return Doubt{given, given + QStringLiteral(" can't be looked at")};
    // The file as found, then the path it was asked by: a link is as safe
    // as the folder that holds it.
    for (const QString& start : {canonical, given}) {
        for (const QString& part : withFoldersAbove(start)) {
            struct stat status { };
            if (::stat(QFile::encodeName(part).constData(), &status) != 0)
                return Doubt{part, part + QStringLiteral(" can't be looked at")};
            if (const std::optional<QString> reason = notRootsAlone(part, status))
                return Doubt{part, *reason};
        }
    }
    return std::nullopt;
}

// What may have been locked stays locked while nobody can tell what was.
QJsonObject strictLocks()
{
    return {{QStringLiteral("DisableMissions"), true}, {QStringLiteral("AllowedAgents"), QJsonArray()},
        {QStringLiteral("AllowBetaUpdates"), false}};
}

QJsonObject onlyLocks(const QJsonObject& values)
{
    QJsonObject locks;
    for (const QString& key : ManagedDefaults::lockKeys()) {
        if (values.contains(key))
            locks.insert(key, values.value(key));
    }
    return locks;
}

}

ManagedDefaults::ManagedDefaults(const QString& filePath)
    : ManagedDefaults(read(filePath, false))
{
}

QString ManagedDefaults::systemFolder() { return QStringLiteral("/etc/xdg/") + QLatin1String(bundle::name); }

ManagedDefaults ManagedDefaults::fromRootOwnedFolder(const QString& folder)
{
    return read(QDir(folder).filePath(QStringLiteral("managed.json")), true);
}

ManagedDefaults ManagedDefaults::read(const QString& path, bool ownersChecked)
{
    const auto strict = [&path](const QString& reason) {
        return ManagedDefaults(strictLocks(), Unverified{.path = path, .reason = reason, .read = false});
    };
    // Only a file that certainly isn't there is no policy.
    struct stat there { };
    if (::lstat(QFile::encodeName(path).constData(), &there) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return strict(QStringLiteral("it can't be read: ") + file.errorString());
    // The file judged is the one open, so a swap after the check can't slip
    // another in; the folders above it keep anyone but root from swapping.
    struct stat opened { };
    if (::fstat(file.handle(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return strict(QStringLiteral("it isn't a regular file"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return strict(QStringLiteral("it isn't valid JSON: ") + error.errorString());
    if (!doc.isObject())
        return strict(QStringLiteral("it holds no JSON object"));
    if (!ownersChecked)
        return ManagedDefaults(doc.object());
    std::optional<QString> reason = notRootsAlone(path, opened);
    if (!reason) {
        if (const std::optional<Doubt> doubt = firstDoubt(path))
            reason = doubt->reason;
    }
    if (!reason)
        return ManagedDefaults(doc.object());
    return ManagedDefaults(onlyLocks(doc.object()), Unverified{.path = path, .reason = *reason, .read = true});
}

const QStringList& ManagedDefaults::lockKeys()
{
    static const QStringList keys{QStringLiteral("DisableMissions"), QStringLiteral("DisableUpdates"),
        QStringLiteral("DisableGitHubStatus"), QStringLiteral("AutomaticUpdates"), QStringLiteral("AllowBetaUpdates"),
        QStringLiteral("AllowedAgents")};
    return keys;
}

bool ManagedDefaults::isRootsAlone(uid_t owner, mode_t mode) { return owner == 0 && (mode & (S_IWGRP | S_IWOTH)) == 0; }

std::optional<QString> ManagedDefaults::untrustedPart(const QString& path)
{
    const std::optional<Doubt> doubt = firstDoubt(path);
    if (!doubt)
        return std::nullopt;
    return doubt->part;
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
