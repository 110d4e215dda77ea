// The allowed commands' lines of the settings list.
#include "settings/settings_list.h"

#include "agents/allowed_commands.h"
#include "model/drop_state.h"
#include "model/repositories.h"
#include "model/session.h"
#include "platform/defaults.h"
#include "settings/settings_store.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

// The repository's full name follows this prefix to make the key its clone's path is stored under.
// The folder lines of the same list spell the prefix out again, so the two must change together.
const QString checkoutPrefix = QStringLiteral("checkout.");

}

void SettingsList::setCommandDraft(const QString& value)
{
    m_commandDraft = value;
    Q_EMIT changed();
}

// Takes the first that exists of three: the repository picked in these lines, the application's
// selected one, the first in the list. A pick is returned as it is, without looking it up among
// the repositories. The result is empty only when nothing was picked and there are no
// repositories.
std::optional<QString> SettingsList::currentCommandsRepo() const
{
    if (m_commandsRepo)
        return m_commandsRepo;
    const Repositories& repositories = m_store.services().repositories;
    const std::optional<QString>& selected = repositories.selectedRepo();
    // The selection counts only while it names a listed repository; otherwise the first one stands
    // in.
    for (const GHRepo& repo : repositories.repos()) {
        if (selected && repo.fullName == *selected)
            return repo.fullName;
    }
    if (repositories.repos().isEmpty())
        return std::nullopt;
    return repositories.repos().first().fullName;
}

QList<std::pair<QString, int>> SettingsList::commandsRepoList() const
{
    QList<std::pair<QString, int>> list;
    for (const GHRepo& repo : m_store.services().repositories.repos())
        list.append({repo.fullName, int(allowedCommands(repo.fullName).size())});
    // The most commands come first, and equal counts go by name without regard to case: with 2, 0
    // and 0 commands for "b/x", "C/y" and "a/z" the order is b/x, a/z, C/y. The arrow steps and
    // the menu both rely on this one order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first.toLower() < b.first.toLower();
    });
    return list;
}

// Drops the owner when it is the signed-in user: for the login "ann", "ann/site" becomes "site"
// while "bob/site" stays whole. Signed out, the login is empty and matches no named owner.
QString SettingsList::repoDisplayName(const QString& fullName) const
{
    const std::optional<GHUser>& me = m_store.services().session.me();
    const QString login = me ? me->login : QString();
    if (fullName.section(QLatin1Char('/'), 0, 0) == login)
        return fullName.section(QLatin1Char('/'), -1);
    return fullName;
}

QString SettingsList::commandsRepoLabel() const
{
    const std::optional<QString> repo = currentCommandsRepo();
    if (!repo)
        return QStringLiteral("none");
    const QString name = repoDisplayName(*repo);
    // A name of 27 characters or more keeps its first 15 and last 10 around the ellipsis, 26 in
    // all, so a shortened label is always shorter than the name.
    if (name.size() >= 27)
        return name.left(15) + QStringLiteral("…") + name.right(10);
    return name;
}

QList<DropItem> SettingsList::commandsRepoItems()
{
    const std::optional<QString> shown = currentCommandsRepo();
    // A menu item's action may run after the list is gone, so it holds a guarded pointer, and its
    // own copy of the name because the loop's entry is gone by then.
    QPointer<SettingsList> self = this;
    QList<DropItem> items;
    for (const auto& [fullName, count] : commandsRepoList()) {
        DropItem item;
        item.title = repoDisplayName(fullName);
        if (count > 0)
            item.detail =
                QString::number(count) + (count == 1 ? QStringLiteral(" command") : QStringLiteral(" commands"));
        item.checked = shown && *shown == fullName;
        item.action = [self, name = fullName] {
            if (self)
                self->pickCommandsRepo(name);
        };
        items.append(item);
    }
    return items;
}

void SettingsList::pickCommandsRepo(const QString& fullName)
{
    m_commandsRepo = fullName;
    Q_EMIT changed();
}

// Gives 0 also when the current repository isn't in the list or the list is empty, so a caller
// must check for an empty list before using the index.
int SettingsList::commandsRepoIndex() const
{
    const QList<std::pair<QString, int>> list = commandsRepoList();
    const std::optional<QString> current = currentCommandsRepo();
    for (int i = 0; i < list.size(); ++i) {
        if (current && list[i].first == *current)
            return i;
    }
    return 0;
}

void SettingsList::stepCommandsRepo(int delta)
{
    const QList<std::pair<QString, int>> list = commandsRepoList();
    // This must come before the clamp: with no entries its upper bound would be -1, below the
    // lower one, and there would be nothing to index.
    if (list.isEmpty())
        return;
    // Steps stop at the ends instead of wrapping: with 3 repositories and index 2, a delta of 1
    // gives 3, which is clamped back to 2.
    pickCommandsRepo(list[std::clamp(commandsRepoIndex() + delta, 0, int(list.size()) - 1)].first);
}

QStringList SettingsList::newSuggestions() const
{
    const std::optional<QString> repo = currentCommandsRepo();
    if (!repo)
        return {};
    const QStringList allowed = allowedCommands(*repo);
    QStringList fresh;
    // The suggestions come from what is stored under the repository's checkout key. Those already
    // allowed are left out, and the rest keep their order.
    for (const QString& command : suggestedCommands(m_store.services().defaults.string(checkoutPrefix + *repo))) {
        if (!allowed.contains(command))
            fresh.append(command);
    }
    return fresh;
}

void SettingsList::addCommand(const QString& text)
{
    const std::optional<QString> repo = currentCommandsRepo();
    if (!repo)
        return;
    // Strips spaces and tabs at both ends only, so "  npm test" is stored as "npm test" and blanks
    // between words stay. Being static, the pattern is built once.
    static const QRegularExpression blanks(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    const QString command = QString(text).remove(blanks);
    QStringList commands = allowedCommands(*repo);
    // An empty command or one already allowed, compared with case, ends here without a write or a
    // bump.
    if (command.isEmpty() || commands.contains(command))
        return;
    commands.append(command);
    setAllowedCommands(*repo, commands);
    bump();
}

void SettingsList::removeCommand(const QString& command)
{
    const std::optional<QString> repo = currentCommandsRepo();
    if (!repo)
        return;
    QStringList commands = allowedCommands(*repo);
    // Takes out every equal entry. The list is written back and bumped even when none matched.
    commands.removeAll(command);
    setAllowedCommands(*repo, commands);
    bump();
}

void SettingsList::beginNewCommand()
{
    m_addingCommand = true;
    m_typing = true;
    Q_EMIT changed();
}

void SettingsList::finishNewCommand(bool submit)
{
    // The draft is passed by reference, so it has to be added before the clear below. Without
    // submit it is simply dropped.
    if (submit)
        addCommand(m_commandDraft);
    m_commandDraft.clear();
    m_addingCommand = false;
    Q_EMIT changed();
}
