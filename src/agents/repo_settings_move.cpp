#include "agents/repo_settings_move.h"

#include "agents/allowed_commands.h"
#include "platform/defaults.h"

#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

const QString checkoutPrefix = QStringLiteral("checkout.");
const QString formerNamePrefix = QStringLiteral("checkoutWas.");
const QString allowedPrefix = QStringLiteral("allowedCommands.");

// Owner and name, as GitHub's names are. Anything else (no "/", an empty or
// dot segment) could only ask GitHub for some other path.
bool isFullName(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    return parts.size() == 2 && std::none_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

}

QStringList repoNamesToReconcile(const QStringList& settingsKeys, const QList<GHRepo>& repos)
{
    QSet<QString> seen;
    for (const GHRepo& repo : repos)
        seen.insert(repo.fullName.toLower());
    QStringList names;
    for (const QString& prefix : {checkoutPrefix, allowedPrefix}) {
        for (const QString& key : settingsKeys) {
            if (!key.startsWith(prefix))
                continue;
            const QString name = key.mid(prefix.size());
            const QString folded = name.toLower();
            if (!isFullName(name) || seen.contains(folded))
                continue;
            seen.insert(folded);
            names.append(name);
        }
    }
    return names;
}

void moveRepoSettings(const QString& oldName, const QString& newName)
{
    Defaults& settings = Defaults::shared();
    const QString oldCheckout = checkoutPrefix + oldName;
    if (settings.contains(oldCheckout)) {
        const QString newCheckout = checkoutPrefix + newName;
        if (!settings.contains(newCheckout)) {
            settings.set(newCheckout, settings.value(oldCheckout));
            settings.set(formerNamePrefix + newName, oldName);
        }
        settings.remove(oldCheckout);
    }
    const QStringList oldCommands = allowedCommands(oldName);
    if (!oldCommands.isEmpty()) {
        setAllowedCommands(newName, allowedCommands(newName) + oldCommands);
        settings.remove(allowedPrefix + oldName.toLower());
    }
}

QCoro::Task<> reconcileRepoSettings(GitHub gh, QList<GHRepo> repos)
{
    const QStringList names = repoNamesToReconcile(Defaults::shared().keys(), repos);
    for (const QString& name : names) {
        QString current;
        try {
            const GHRepo repo = co_await gh.get<GHRepo>(QStringLiteral("repos/") + name);
            current = repo.fullName;
        } catch (...) {
            continue;
        }
        if (!isFullName(current) || current.compare(name, Qt::CaseInsensitive) == 0)
            continue;
        moveRepoSettings(name, current);
    }
}
