/*
 * Finds which of a fixed table of editors and terminals are installed and starts one of them on a
 * folder. A program counts as installed when its command is on the PATH or its desktop entry is
 * found, and open() tries the two ways in that order. The id of the program opened is saved, and
 * preferred() reads it back to offer the same one next time. Lookups go to the system on each
 * call, so a program installed meanwhile is found without a restart.
 */
#include "workingcopy/local_app.h"

#include "github/repo_name.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "platform/own_launch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString openWithKey = QStringLiteral("openWith");

QString desktopEntryPath(const std::optional<QString>& entry)
{
    // An empty string means not found, both for an app without an entry and for an entry the
    // system doesn't have; callers test only for that.
    if (!entry)
        return {};
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, *entry);
}

QString programPath(const std::optional<QString>& cli)
{
    return cli ? QStandardPaths::findExecutable(*cli) : QString();
}

bool startDetached(const QString& executable, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // The started program outlives this call and the local QProcess. Its streams go to the null
    // device so that it neither reads the application's input nor writes into its output.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return OwnLaunch::start([&process] { return process.startDetached(); });
}

// Of `files` (relative paths), the ones that exist inside `folder`, as
// absolute paths in their order; a path that climbs out of the folder is
// dropped.
QStringList filesInside(const QString& folder, const QStringList& files)
{
    // The closing slash matters to the prefix test below. With the folder "/a/repo", the file
    // "../repo-old/x" cleans to "/a/repo-old/x", which begins with "/a/repo" but not with
    // "/a/repo/", and is dropped.
    const QString root = QDir::cleanPath(folder) + u'/';
    QStringList kept;
    for (const QString& file : files) {
        const QString path = QDir::cleanPath(root + file);
        if (path.startsWith(root) && QFileInfo::exists(path))
            kept.append(path);
    }
    return kept;
}

} // namespace

const QList<LocalApp>& LocalApp::known()
{
    // The order of the rows carries meaning: installed() keeps it, and preferred() falls back to
    // the first row found. The ids are what the setting stores, so changing one loses the choice
    // saved under it. The last row has no desktop entry and is found by its command alone.
    static const QList<LocalApp> table{
        {QStringLiteral("zed"), QStringLiteral("Zed"), false, QStringLiteral("zed"),
            QStringLiteral("dev.zed.Zed.desktop")},
        {QStringLiteral("cursor"), QStringLiteral("Cursor"), false, QStringLiteral("cursor"),
            QStringLiteral("cursor.desktop")},
        {QStringLiteral("code"), QStringLiteral("VS Code"), false, QStringLiteral("code"),
            QStringLiteral("code.desktop")},
        {QStringLiteral("windsurf"), QStringLiteral("Windsurf"), false, QStringLiteral("windsurf"),
            QStringLiteral("windsurf.desktop")},
        {QStringLiteral("subl"), QStringLiteral("Sublime Text"), false, QStringLiteral("subl"),
            QStringLiteral("sublime_text.desktop")},
        {QStringLiteral("kate"), QStringLiteral("Kate"), false, QStringLiteral("kate"),
            QStringLiteral("org.kde.kate.desktop")},
        {QStringLiteral("ghostty"), QStringLiteral("Ghostty"), true, QStringLiteral("ghostty"),
            QStringLiteral("com.mitchellh.ghostty.desktop")},
        {QStringLiteral("gnome-terminal"), QStringLiteral("GNOME Terminal"), true, QStringLiteral("gnome-terminal"),
            QStringLiteral("org.gnome.Terminal.desktop")},
        {QStringLiteral("konsole"), QStringLiteral("Konsole"), true, QStringLiteral("konsole"),
            QStringLiteral("org.kde.konsole.desktop")},
        {QStringLiteral("x-terminal-emulator"), QStringLiteral("Terminal"), true,
            QStringLiteral("x-terminal-emulator")},
    };
    return table;
}

QList<LocalApp> LocalApp::installed()
{
    QList<LocalApp> found;
    for (const LocalApp& app : known())
        if (app.isInstalled())
            found << app;
    return found;
}

std::optional<LocalApp> LocalApp::preferred(const QList<LocalApp>& apps, const std::optional<QString>& saved)
{
    // A saved id that isn't among `apps` falls through to the first: with zed and kate installed
    // and "code" saved, zed is chosen.
    for (const LocalApp& app : apps)
        if (saved && app.id == *saved)
            return app;
    if (apps.isEmpty())
        return std::nullopt;
    return apps.first();
}

std::optional<LocalApp> LocalApp::preferred() { return preferred(installed(), Defaults::shared().string(openWithKey)); }

bool LocalApp::isInstalled() const { return !programPath(cli).isEmpty() || !desktopEntryPath(desktopEntry).isEmpty(); }

bool LocalApp::open(const QString& folder, const QStringList& files) const
{
    if (!isInstalled())
        return false;
    // Saved before the start is tried, so an installed program is remembered even when it then
    // fails to start.
    Defaults::shared().set(openWithKey, id);
    const QString program = programPath(cli);
    if (!program.isEmpty()) {
        // Editors get the folder and the files; a terminal opens in the folder.
        const QStringList arguments = terminal ? QStringList() : QStringList{folder} + filesInside(folder, files);
        // A failed start doesn't end the attempt; the desktop entry is tried next.
        if (startDetached(program, arguments, folder))
            return true;
    }
    // The desktop's launcher opens the entry with the folder alone.
    const QString entry = desktopEntryPath(desktopEntry);
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (entry.isEmpty() || launcher.isEmpty())
        return false;
    return startDetached(launcher, {QStringLiteral("launch"), entry, folder}, folder);
}

std::optional<QString> pullCheckoutPath(const QString& fullName, qint64 number)
{
    // The name becomes two folder levels of the path, so it is checked before it is used.
    // "octo/app" with 12 ends in "reviews/octo/app/pr-12".
    if (!isFullName(fullName) || number <= 0)
        return std::nullopt;
    return AppFolders::applicationSupportPath() + QStringLiteral("/reviews/") + fullName + QStringLiteral("/pr-")
        + QString::number(number);
}
