/*
 * Builds the per-application paths under the standard data, cache and runtime locations. The path
 * functions only join strings; applicationSupport and caches pass theirs through ensured, which
 * creates the folder.
 */
#include "platform/app_folders.h"

#include "platform/bundle_info.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace AppFolders {
namespace {

QString ensured(const QString& path)
{
    // mkpath also succeeds when the folder already exists, so the mode below is applied on each
    // call.
    if (!QDir().mkpath(path))
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

}

QString applicationSupportPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + QLatin1String(bundle::name);
}

QString cachesPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
        + QLatin1String(bundle::name);
}

QString runtimePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/')
        + QLatin1String(bundle::name);
}

QString applicationSupport() { return ensured(applicationSupportPath()); }
QString caches() { return ensured(cachesPath()); }

}
