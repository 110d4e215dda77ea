/*
 * Sends ShowItems over the session bus without waiting, and opens the fallback folder from the
 * reply handler if the call ends in an error.
 */
#include "platform/file_manager.h"

#include "platform/own_launch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

void FileManager::showItem(const QString& path, const QString& fallbackFolder)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // No parent owns the watcher, so the handler deletes it on success and failure alike. The
    // folder is captured by value because the caller's string may be gone by then.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [fallbackFolder](QDBusPendingCallWatcher* finished) {
        if (finished->isError())
            OwnLaunch::start(
                [&fallbackFolder] { return QDesktopServices::openUrl(QUrl::fromLocalFile(fallbackFolder)); });
        finished->deleteLater();
    });
}
