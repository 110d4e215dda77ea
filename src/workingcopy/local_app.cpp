#include "workingcopy/local_app.h"

#include "github/repo_name.h"
#include "platform/app_folders.h"

#include <QStandardPaths>

QList<LocalApp> LocalApp::installed()
{
    static const QList<LocalApp> known {
        {QStringLiteral("code"), QStringLiteral("VS Code"), false, QStringLiteral("code")},
        {QStringLiteral("codium"), QStringLiteral("VSCodium"), false, QStringLiteral("codium")},
        {QStringLiteral("zed"), QStringLiteral("Zed"), false, QStringLiteral("zed")},
        {QStringLiteral("subl"), QStringLiteral("Sublime Text"), false, QStringLiteral("subl")},
        {QStringLiteral("x-terminal-emulator"), QStringLiteral("Terminal"), true, QStringLiteral("x-terminal-emulator")},
    };
    QList<LocalApp> found;
    for (const LocalApp& app : known)
        if (app.cli && !QStandardPaths::findExecutable(*app.cli).isEmpty())
            found << app;
    return found;
}

std::optional<LocalApp> LocalApp::preferred(const QList<LocalApp>& apps, const std::optional<QString>& saved)
{
    for (const LocalApp& app : apps)
        if (saved && app.id == *saved)
            return app;
    if (apps.isEmpty())
        return std::nullopt;
    return apps.first();
}

std::optional<QString> pullCheckoutPath(const QString& fullName, qint64 number)
{
    if (!isFullName(fullName) || number <= 0)
        return std::nullopt;
    return AppFolders::applicationSupportPath() + QStringLiteral("/checkouts/") + fullName + QStringLiteral("/pr-")
        + QString::number(number);
}
