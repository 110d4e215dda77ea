// The folder lines of the settings list: mission worktrees and remembered clones.
#include "settings/settings_list.h"

#include "model/overlays.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "platform/file_manager.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString folderKeyPrefix = QStringLiteral("checkout.");

}

// Finds the clones by going through every stored key, as there is no separate list of them.
// "checkout.ann/site" gives the repository "ann/site"; a key whose rest has no slash, or whose
// value isn't a string, is skipped. The result is sorted by full name, with case counting.
QList<std::pair<QString, QString>> SettingsList::cloneFolders() const
{
    const Defaults& defaults = m_store.services().defaults;
    QList<std::pair<QString, QString>> folders;
    for (const QString& key : defaults.keys()) {
        if (!key.startsWith(folderKeyPrefix))
            continue;
        const QString repo = key.mid(folderKeyPrefix.size());
        const std::optional<QString> path = defaults.string(key);
        if (path && repo.contains(QLatin1Char('/')))
            folders.append({repo, *path});
    }
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return folders;
}

// For display only: with the home folder /home/ann, "/home/ann/src/site" reads "~/src/site". The
// actions need the unshortened path.
QString SettingsList::shownPath(const QString& path)
{
    return QString(path).replace(QDir::homePath(), QStringLiteral("~"));
}

QString SettingsList::worktreesPath() { return AppFolders::applicationSupportPath() + QStringLiteral("/missions"); }

void SettingsList::revealClone(int line, const QString& path)
{
    setCursor(line);
    // The parent folder goes along as an absolute path: for "/src/site" it is "/src".
    FileManager::showItem(path, QFileInfo(path).absolutePath());
}

void SettingsList::forgetClone(const QString& repo)
{
    // The toast is worded first: the write may take the caller's line, and `repo` with it.
    const QString toast =
        QStringLiteral("Quillmore will look for the ") + repoDisplayName(repo) + QStringLiteral(" clone again");
    // Only the remembered path is dropped; the clone's files on disk aren't touched.
    m_store.services().defaults.remove(folderKeyPrefix + repo);
    bump();
    m_store.services().overlays.showToast(toast);
}

void SettingsList::openWorktrees()
{
    const QString path = worktreesPath();
    // The folder may not exist before the first mission. mkpath also makes missing parents and
    // accepts a folder that is already there.
    QDir().mkpath(path);
    FileManager::showItem(path, path);
}
