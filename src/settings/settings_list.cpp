#include "settings/settings_list.h"

#include "agents/agent.h"
#include "agents/agent_args.h"
#include "agents/agent_installer.h"
#include "agents/allowed_commands.h"
#include "missions/mission_list.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "platform/file_manager.h"
#include "platform/managed_defaults.h"
#include "platform/url_opener.h"
#include "process/shell_words.h"
#include "pulls/replies/saved_replies.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

using Kind = SettingsLine::Kind;
using ControlKind = SettingItem::Control::Kind;
using InstallPhase = AgentInstaller::Phase;

namespace {

const QString checkoutPrefix = QStringLiteral("checkout.");

// Installs end by detecting the agents again and keeping what was found.
QCoro::Task<QList<Agent>> refreshAgents(QPointer<MissionList> missions)
{
    QList<Agent> found = co_await Agent::installed();
    if (missions)
        missions->setAgents(found);
    co_return found;
}

QString toolName(const QString& tool)
{
    if (tool == QLatin1String("brew"))
        return QStringLiteral("Homebrew");
    if (tool == QLatin1String("curl"))
        return QStringLiteral("its installer");
    return tool;
}

}

SettingsList::SettingsList(SettingsStore& store, SettingsPane pane, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_pane(pane)
{
    const SettingsServices& s = store.services();
    connect(&store, &SettingsStore::changed, this, &SettingsList::changed);
    connect(&s.defaults, &Defaults::changed, this, &SettingsList::changed);
    connect(&s.replies, &SavedReplies::allChanged, this, &SettingsList::changed);
    connect(&s.missions, &MissionList::agentsChanged, this, &SettingsList::changed);
    connect(&s.missions, &MissionList::agentIDChanged, this, &SettingsList::changed);
    connect(&s.missions, &MissionList::missionsChanged, this, &SettingsList::changed);
    connect(&s.repositories.changes(), &ChangeCoalescer::changed, this, &SettingsList::changed);
    connect(&s.session, &Session::meChanged, this, &SettingsList::changed);
    connect(&s.installer, &AgentInstaller::phaseChanged, this, &SettingsList::changed);
    connect(&s.installer, &AgentInstaller::lastLineChanged, this, &SettingsList::changed);
    connect(&s.installer, &AgentInstaller::methodsChanged, this, &SettingsList::changed);
    resetFolds(items());
}

void SettingsList::bump()
{
    ++m_tick;
    Q_EMIT changed();
}

void SettingsList::setPane(SettingsPane pane)
{
    if (pane == m_pane)
        return;
    m_pane = pane;
    m_cursor = 0;
    resetFolds(items());
    Q_EMIT changed();
}

void SettingsList::setCursor(int value)
{
    if (value == m_cursor)
        return;
    m_cursor = value;
    Q_EMIT changed();
}

void SettingsList::setTyping(bool value)
{
    if (value == m_typing)
        return;
    m_typing = value;
    Q_EMIT changed();
}

QList<SettingItem> SettingsList::paneItems(const QList<SettingItem>& all) const
{
    QList<SettingItem> mine;
    for (const SettingItem& item : all) {
        if (item.pane == m_pane)
            mine.append(item);
    }
    return mine;
}

QList<SettingItem> SettingsList::items() const { return paneItems(m_store.buildItems()); }

QList<SettingsLine> SettingsList::buildLines(const QList<SettingItem>& items) const
{
    const SettingsServices& s = m_store.services();
    QList<Line> lines;
    for (const SettingItem& item : items) {
        lines.append(Line::ofItem(item));
        if (!m_unfolded.contains(item.id))
            continue;
        if (item.id == QLatin1String("replies")) {
            for (int i = 0; i < s.replies.all().size(); ++i)
                lines.append(Line::ofReply(i));
            lines.append(Line::of(Kind::newReply));
        } else if (item.id == QLatin1String("agents")) {
            for (const Agent& agent : Agent::all()) {
                lines.append(Line::of(Kind::agent, agent.id));
                if (isInstalled(agent.id))
                    lines.append(Line::of(Kind::agentArgs, agent.id));
            }
        } else if (item.id == QLatin1String("commands")) {
            lines.append(Line::of(Kind::commandsRepo));
            if (const std::optional<QString> repo = currentCommandsRepo()) {
                for (const QString& command : allowedCommands(*repo))
                    lines.append(Line::of(Kind::command, command));
            }
            for (const QString& suggestion : newSuggestions())
                lines.append(Line::of(Kind::suggestion, suggestion));
            lines.append(Line::of(Kind::newCommand));
        } else if (item.id == QLatin1String("folders")) {
            lines.append(Line::of(Kind::worktrees));
            for (const auto& [repo, path] : cloneFolders())
                lines.append(Line::of(Kind::clone, repo, path));
        } else if (item.id == QLatin1String("keys") && s.shortcutRows) {
            for (const ShortcutRow& row : s.shortcutRows(s.navigation.onePlaceSetting()))
                lines.append(Line::ofShortcut(row));
        }
    }
    return lines;
}

bool SettingsList::press(ListKey key, const QList<Line>& lines)
{
    if (lines.isEmpty())
        return false;
    const int last = int(lines.size()) - 1;
    // A copy: acting may make the view build its lines again.
    const Line line = lines[std::min(m_cursor, last)];
    switch (key) {
    case ListKey::down:
        setCursor(std::min(m_cursor + 1, last));
        return true;
    case ListKey::up:
        setCursor(std::max(m_cursor - 1, 0));
        return true;
    case ListKey::left:
    case ListKey::right: {
        const int delta = key == ListKey::left ? -1 : 1;
        if (line.kind == Kind::commandsRepo) {
            stepCommandsRepo(delta);
            return true;
        }
        return line.kind == Kind::item && stepChoice(line.item, delta);
    }
    case ListKey::del:
        switch (line.kind) {
        case Kind::reply:
            removeReply(line.index);
            return true;
        case Kind::agentArgs:
            if (agentArgs(line.text).isEmpty())
                return false;
            setAgentArgs(line.text, QString());
            bump();
            return true;
        case Kind::command:
            removeCommand(line.text);
            return true;
        case Kind::clone:
            forgetClone(line.text);
            return true;
        default:
            return false;
        }
    case ListKey::space:
    case ListKey::enter:
        break;
    }
    switch (line.kind) {
    case Kind::item:
        if (line.item.control.kind == ControlKind::section)
            toggleFold(line.item.id);
        else if (!line.item.disabled)
            activate(line.item);
        return true;
    case Kind::reply:
        m_addingReply = false;
        m_editingReply = line.index;
        m_typing = true;
        Q_EMIT changed();
        return true;
    case Kind::agent:
        if (const std::optional<Agent> agent = Agent::find(line.text)) {
            const AgentStep step = agentAction(*agent);
            if (step.action)
                step.action();
        }
        return true;
    case Kind::agentArgs:
        m_argsDraft = agentArgs(line.text);
        m_editingArgs = line.text;
        m_typing = true;
        Q_EMIT changed();
        return true;
    case Kind::command:
    case Kind::shortcut:
        return true;
    case Kind::suggestion:
        addCommand(line.text);
        return true;
    case Kind::clone:
        FileManager::showItem(line.path, QFileInfo(line.path).absolutePath());
        return true;
    case Kind::newReply:
        beginNewReply();
        return true;
    case Kind::commandsRepo:
        ++m_repoMenu;
        Q_EMIT changed();
        return true;
    case Kind::newCommand:
        beginNewCommand();
        return true;
    case Kind::worktrees:
        openWorktrees();
        return true;
    }
    return false;
}

bool SettingsList::stepChoice(const SettingItem& item, int delta)
{
    const SettingItem::Control& control = item.control;
    if (control.kind != ControlKind::choice || item.disabled)
        return false;
    const int index = std::clamp(control.index() + delta, 0, int(control.options.size()) - 1);
    control.setIndex(index);
    return true;
}

void SettingsList::toggleFold(const QString& id)
{
    if (!m_unfolded.remove(id))
        m_unfolded.insert(id);
    Q_EMIT changed();
}

void SettingsList::resetFolds(const QList<SettingItem>& items)
{
    m_unfolded.clear();
    if (m_pane == SettingsPane::shortcuts) {
        for (const SettingItem& item : items) {
            if (item.control.kind == ControlKind::section)
                m_unfolded.insert(item.id);
        }
    }
    Q_EMIT changed();
}

void SettingsList::tapLine(int index) { setCursor(index); }

void SettingsList::tapItem(int index, const SettingItem& item)
{
    setCursor(index);
    if (item.control.kind == ControlKind::choice)
        return;
    if (item.control.kind == ControlKind::section)
        toggleFold(item.id);
    else if (!item.disabled)
        activate(item);
}

// ---- Saved replies ----

void SettingsList::setDraft(const QString& value)
{
    m_draft = value;
    Q_EMIT changed();
}

QString SettingsList::replyText(int index) const
{
    const QStringList& all = m_store.services().replies.all();
    return index >= 0 && index < all.size() ? all[index] : QString();
}

void SettingsList::setReplyText(const QString& text, int index)
{
    SavedReplies& replies = m_store.services().replies;
    QStringList all = replies.all();
    if (index < 0 || index >= all.size())
        return;
    all[index] = text;
    replies.setAll(all);
}

void SettingsList::beginEditingReply(int line, int index)
{
    m_cursor = line;
    m_addingReply = false;
    m_editingReply = index;
    m_typing = true;
    Q_EMIT changed();
}

void SettingsList::endEditingReply()
{
    m_editingReply.reset();
    Q_EMIT changed();
}

void SettingsList::removeReply(int index)
{
    SavedReplies& replies = m_store.services().replies;
    QStringList all = replies.all();
    if (index < 0 || index >= all.size())
        return;
    m_editingReply.reset();
    all.removeAt(index);
    replies.setAll(all);
    m_store.services().overlays.showToast(QStringLiteral("Removed the saved reply"));
    Q_EMIT changed();
}

void SettingsList::beginNewReply()
{
    m_editingReply.reset();
    m_addingReply = true;
    m_typing = true;
    Q_EMIT changed();
}

void SettingsList::finishNewReply(bool submit)
{
    if (submit)
        m_store.services().replies.add(m_draft);
    m_draft.clear();
    m_addingReply = false;
    Q_EMIT changed();
}

// ---- Allowed commands ----

void SettingsList::setCommandDraft(const QString& value)
{
    m_commandDraft = value;
    Q_EMIT changed();
}

std::optional<QString> SettingsList::currentCommandsRepo() const
{
    if (m_commandsRepo)
        return m_commandsRepo;
    const Repositories& repositories = m_store.services().repositories;
    const std::optional<QString>& selected = repositories.selectedRepo();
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
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first.toLower() < b.first.toLower();
    });
    return list;
}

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
    if (name.size() >= 27)
        return name.left(15) + QStringLiteral("…") + name.right(10);
    return name;
}

QList<DropItem> SettingsList::commandsRepoItems()
{
    const std::optional<QString> shown = currentCommandsRepo();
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

void SettingsList::stepCommandsRepo(int delta)
{
    const QList<std::pair<QString, int>> list = commandsRepoList();
    if (list.isEmpty())
        return;
    const std::optional<QString> current = currentCommandsRepo();
    int index = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (current && list[i].first == *current) {
            index = i;
            break;
        }
    }
    pickCommandsRepo(list[std::clamp(index + delta, 0, int(list.size()) - 1)].first);
}

QStringList SettingsList::newSuggestions() const
{
    const std::optional<QString> repo = currentCommandsRepo();
    if (!repo)
        return {};
    const QStringList allowed = allowedCommands(*repo);
    QStringList fresh;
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
    static const QRegularExpression blanks(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    const QString command = QString(text).remove(blanks);
    QStringList commands = allowedCommands(*repo);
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
    if (submit)
        addCommand(m_commandDraft);
    m_commandDraft.clear();
    m_addingCommand = false;
    Q_EMIT changed();
}

// ---- Agents ----

void SettingsList::setArgsDraft(const QString& value)
{
    m_argsDraft = value;
    Q_EMIT changed();
}

bool SettingsList::isInstalled(const QString& agentId) const
{
    for (const Agent& agent : m_store.services().missions.agents()) {
        if (agent.id == agentId)
            return true;
    }
    return false;
}

QString SettingsList::agentStatus(const Agent& agent) const
{
    const SettingsServices& s = m_store.services();
    const std::optional<InstallPhase> phase =
        s.installer.phase().contains(agent.id) ? std::optional(s.installer.phase().value(agent.id)) : std::nullopt;
    const bool installed = isInstalled(agent.id);
    if (phase && phase->kind == InstallPhase::Kind::running)
        return s.installer.lastLine().value(agent.id, QStringLiteral("starting…"));
    if (phase && phase->kind == InstallPhase::Kind::awaitingConfirmation)
        return QStringLiteral("downloaded · confirm to run its installer");
    if (phase && phase->kind == InstallPhase::Kind::failed)
        return phase->text;
    if (phase && phase->kind == InstallPhase::Kind::installed && installed) {
        return AgentInstaller::signInCommand(agent) ? QStringLiteral("installed · sign in once to use it")
                                                    : QStringLiteral("installed · set up its API keys once");
    }
    const std::optional<QSet<QString>> allowed = s.managed.allowedAgents();
    if (allowed && !allowed->contains(agent.id))
        return QStringLiteral("not allowed · set by your organization");
    if (!installed)
        return QStringLiteral("not installed");
    return agent.id + QStringLiteral(" · on your PATH");
}

SettingsList::AgentStep SettingsList::agentAction(const Agent& agent)
{
    const SettingsServices& s = m_store.services();
    const std::optional<QSet<QString>> allowed = s.managed.allowedAgents();
    if (allowed && !allowed->contains(agent.id))
        return {};
    const std::optional<InstallPhase> phase =
        s.installer.phase().contains(agent.id) ? std::optional(s.installer.phase().value(agent.id)) : std::nullopt;
    const auto phaseIs = [&phase](InstallPhase::Kind kind) { return phase && phase->kind == kind; };
    if (isInstalled(agent.id)) {
        if (phaseIs(InstallPhase::Kind::installed)) {
            const QString label =
                AgentInstaller::signInCommand(agent) ? QStringLiteral("sign in") : QStringLiteral("set up ↗");
            return {label, [agent] { AgentInstaller::signIn(agent); }};
        }
        if (agent.id != s.missions.agentID()) {
            MissionList* missions = &s.missions;
            const QString id = agent.id;
            return {QStringLiteral("make default"), [missions, id] { missions->setAgentID(id); }};
        }
        return {QStringLiteral("default"), {}};
    }
    if (phaseIs(InstallPhase::Kind::running))
        return {QStringLiteral("installing…"), {}};
    if (phaseIs(InstallPhase::Kind::awaitingConfirmation)) {
        QPointer<SettingsList> self = this;
        return {QStringLiteral("run installer"), [self, agent, command = phase->text] {
                    if (!self)
                        return;
                    AgentInstaller* installer = &self->m_store.services().installer;
                    auto card = std::make_shared<ConfirmRequest>();
                    card->title = QStringLiteral("Run ") + agent.name + QStringLiteral("'s installer?");
                    card->subject = command;
                    card->message =
                        QStringLiteral("Its maker's script was downloaded into a private folder and runs only now.");
                    card->confirm = QStringLiteral("run");
                    card->anchor = QStringLiteral("install:") + agent.id;
                    card->action = [installer, agent] { installer->confirm(agent); };
                    self->m_store.services().overlays.setConfirm(card);
                }};
    }
    const QHash<QString, std::optional<AgentInstallMethod>>& methods = s.installer.methods();
    if (!methods.contains(agent.id))
        return {};
    const std::optional<AgentInstallMethod> method = methods.value(agent.id);
    if (!method) {
        const QString address = AgentInstaller::docsURL(agent);
        return {QStringLiteral("how to install ↗"), [address] { UrlOpener::open(QUrl(address)); }};
    }
    QPointer<SettingsList> self = this;
    return {phaseIs(InstallPhase::Kind::failed) ? QStringLiteral("try again") : QStringLiteral("install"),
        [self, agent, method = *method] {
            if (self)
                self->confirmInstall(agent, method);
        }};
}

void SettingsList::confirmInstall(const Agent& agent, const AgentInstallMethod& method)
{
    const SettingsServices& s = m_store.services();
    AgentInstaller* installer = &s.installer;
    QPointer<MissionList> missions = &s.missions;
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Install ") + agent.name + QLatin1Char('?');
    card->subject = method.command;
    card->message = QStringLiteral("Runs this with ") + toolName(method.tool) + QStringLiteral(", the way ")
        + agent.name + QStringLiteral("'s own docs install it. Afterwards you sign in once.");
    card->confirm = QStringLiteral("install");
    card->anchor = QStringLiteral("install:") + agent.id;
    card->action = [installer, missions, agent, method] {
        installer->install(agent, method, [missions] { return refreshAgents(missions); });
    };
    s.overlays.setConfirm(card);
}

SettingsList::ArgsCheck SettingsList::argsCheck(const QString& agentId) const
{
    ArgsCheck check;
    check.text = m_editingArgs == agentId ? m_argsDraft : agentArgs(agentId);
    check.words = splitShellWords(check.text);
    check.problem = reservedFlagProblem(agentId, check.words);
    if (!check.problem)
        check.warning = dangerousFlagWarning(check.words);
    return check;
}

void SettingsList::editAgentArgs(int line, const Agent& agent)
{
    m_cursor = line;
    m_argsDraft = agentArgs(agent.id);
    m_editingArgs = agent.id;
    m_typing = true;
    Q_EMIT changed();
}

void SettingsList::saveAgentArgs(const Agent& agent, bool check)
{
    if (check) {
        if (reservedFlagProblem(agent.id, splitShellWords(m_argsDraft)))
            return;
        setAgentArgs(agent.id, m_argsDraft);
        const QString stored = agentArgs(agent.id);
        m_store.services().overlays.showToast(stored.isEmpty()
                ? agent.name + QStringLiteral(" runs with Quillmore's arguments only")
                : agent.name + QStringLiteral(" missions add ") + stored);
    }
    m_editingArgs.reset();
    m_argsDraft.clear();
    bump();
}

void SettingsList::cancelAgentArgs()
{
    m_editingArgs.reset();
    m_argsDraft.clear();
    bump();
}

void SettingsList::clearAgentArgs(int line, const Agent& agent)
{
    m_cursor = line;
    setAgentArgs(agent.id, QString());
    bump();
}

QCoro::Task<> SettingsList::loadPaneExtras()
{
    if (m_pane != SettingsPane::missions)
        co_return;
    QList<Agent> missing;
    for (const Agent& agent : Agent::all()) {
        if (!isInstalled(agent.id))
            missing.append(agent);
    }
    co_await m_store.services().installer.findMethods(missing);
}

// ---- Folders ----

QList<std::pair<QString, QString>> SettingsList::cloneFolders() const
{
    const Defaults& defaults = m_store.services().defaults;
    QList<std::pair<QString, QString>> folders;
    for (const QString& key : defaults.keys()) {
        if (!key.startsWith(checkoutPrefix))
            continue;
        const QString repo = key.mid(checkoutPrefix.size());
        const std::optional<QString> path = defaults.string(key);
        if (path && repo.contains(QLatin1Char('/')))
            folders.append({repo, *path});
    }
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return folders;
}

QString SettingsList::shownPath(const QString& path)
{
    return QString(path).replace(QDir::homePath(), QStringLiteral("~"));
}

QString SettingsList::worktreesPath() { return AppFolders::applicationSupportPath() + QStringLiteral("/missions"); }

void SettingsList::revealClone(int line, const QString& path)
{
    setCursor(line);
    FileManager::showItem(path, QFileInfo(path).absolutePath());
}

void SettingsList::forgetClone(const QString& repo)
{
    // The toast is worded first: the write may take the caller's line, and `repo` with it.
    const QString toast =
        QStringLiteral("Quillmore will look for the ") + repoDisplayName(repo) + QStringLiteral(" clone again");
    m_store.services().defaults.remove(checkoutPrefix + repo);
    bump();
    m_store.services().overlays.showToast(toast);
}

void SettingsList::openWorktrees()
{
    const QString path = worktreesPath();
    QDir().mkpath(path);
    FileManager::showItem(path, path);
}
