/*
 * Turns the rows of one settings pane into a flat list of lines with a cursor, and carries out
 * keys and clicks on them. The store's items are filtered by pane, then buildLines() adds the
 * lines of unfolded sections and, on the updates pane, the release notes. The view hands the built
 * lines back to press(), which acts on the one at the cursor by changing state here or in a
 * service. Built lines are not kept, so state must be set before changed() goes out, as listeners
 * may build again at once.
 */
#include "settings/settings_list.h"

#include "agents/agent.h"
#include "agents/agent_args.h"
#include "agents/allowed_commands.h"
#include "agents/agent_installer.h"
#include "missions/mission_list.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/session.h"
#include "platform/defaults.h"
#include "platform/file_manager.h"
#include "core/spawn.h"
#include "pulls/replies/saved_replies.h"
#include "settings/settings_store.h"

#include <QFileInfo>

using LineKind = SettingsLine::Kind;
using ControlKind = SettingItem::Control::Kind;

SettingsList::SettingsList(SettingsStore& store, SettingsPane pane, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_pane(pane)
{
    const SettingsServices& s = store.services();
    // The lines are read from live services, so the signals of those sources are passed on as
    // changed. A new source that signals its changes needs a connection here too, or its lines go
    // stale.
    connect(&store, &SettingsStore::changed, this, &SettingsList::changed);
    connect(&s.defaults, &Defaults::changed, this, &SettingsList::changed);
    // Beta updates switched on from the updates pane bring the beta notes
    // there at once; switched off, the shipped notes come back.
    connect(&s.defaults, &Defaults::changed, this, [this](const QString& key) {
        // The signal carries the key of the setting that changed; without this test any other
        // setting would reset the person's choice of notes.
        if (key != QLatin1String("updates.beta") || m_pane != SettingsPane::updates)
            return;
        setShowBeta(betasAllowed());
        spawn(loadBetaNotes(), this, QStringLiteral("loading the beta notes"));
    });
    connect(&s.replies, &SavedReplies::allChanged, this, &SettingsList::changed);
    connect(&s.missions, &MissionList::agentsChanged, this, &SettingsList::changed);
    connect(&s.missions, &MissionList::agentIDChanged, this, &SettingsList::changed);
    connect(&s.missions, &MissionList::missionsChanged, this, &SettingsList::changed);
    connect(&s.repositories.changes(), &ChangeCoalescer::changed, this, &SettingsList::changed);
    connect(&s.session, &Session::meChanged, this, &SettingsList::changed);
    connect(&s.installer, &AgentInstaller::phaseChanged, this, &SettingsList::changed);
    connect(&s.installer, &AgentInstaller::methodsChanged, this, &SettingsList::changed);
    connect(&s.installer, &AgentInstaller::lastLineChanged, this, &SettingsList::changed);
    connect(&s.installer, &AgentInstaller::lastLineChanged, this, &SettingsList::changed);
    connect(&s.installer, &AgentInstaller::methodsChanged, this, &SettingsList::changed);
    // A beta build, say "1.4.0-beta", starts with the beta notes picked.
    m_showBeta = runningVersion().contains(QStringLiteral("-beta"));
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
    // The pane must change before the folds reset, as items() and resetFolds() both go by m_pane.
    m_pane = pane;
    m_cursor = 0;
    resetFolds(items());
    Q_EMIT changed();
}

void SettingsList::setCursor(int value)
{
    if (value == m_cursor)
        return;
    // The value isn't held to the list's length, which can shrink later; press() caps it when it
    // picks its line.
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
    // The ids compared below must match those the store gives its rows, or an unfolded section
    // shows no lines.
    const SettingsServices& s = m_store.services();
    QList<Line> lines;
    for (const SettingItem& item : items) {
        lines.append(Line::ofItem(item));
        if (!m_unfolded.contains(item.id))
            continue;
        if (item.id == QLatin1String("replies")) {
            for (int i = 0; i < s.replies.all().size(); ++i)
                lines.append(Line::ofReply(i));
            lines.append(Line::of(LineKind::newReply));
        } else if (item.id == QLatin1String("agents")) {
            for (const Agent& agent : Agent::all()) {
                lines.append(Line::of(LineKind::agent, agent.id));
                // Arguments can be edited only for an installed agent, so the others get a single
                // line.
                if (isInstalled(agent.id))
                    lines.append(Line::of(LineKind::agentArgs, agent.id));
            }
        } else if (item.id == QLatin1String("commands")) {
            lines.append(Line::of(LineKind::commandsRepo));
            // Without a repository the section still shows its picker and the line for a new
            // command.
            if (const std::optional<QString> repo = currentCommandsRepo()) {
                for (const QString& command : allowedCommands(*repo))
                    lines.append(Line::of(LineKind::command, command));
            }
            for (const QString& suggestion : newSuggestions())
                lines.append(Line::of(LineKind::suggestion, suggestion));
            lines.append(Line::of(LineKind::newCommand));
        } else if (item.id == QLatin1String("folders")) {
            lines.append(Line::of(LineKind::worktrees));
            for (const auto& [repo, path] : cloneFolders())
                lines.append(Line::of(LineKind::clone, repo, path));
        } else if (item.id == QLatin1String("keys") && s.shortcutRows) {
            // The callback may be unset; the section then unfolds to nothing.
            for (const ShortcutRow& row : s.shortcutRows(s.navigation.onePlaceSetting()))
                lines.append(Line::ofShortcut(row));
        }
    }
    // Release lines belong to no row, so they follow the last one whatever the folds are.
    if (m_pane == SettingsPane::updates) {
        // The switch between sources is left out until the loaded notes combine into a beta entry,
        // so it never offers an empty side.
        if (betasAllowed() && Release::combined(m_betaNotes))
            lines.append(Line::of(LineKind::releaseSource));
        for (const Release& release : shownReleases())
            lines.append(Line::ofRelease(release));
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
        // On the last line setCursor() sees no change and raises nothing, but the key still counts
        // as used and isn't passed on to the window.
        setCursor(std::min(m_cursor + 1, last));
        return true;
    case ListKey::up:
        setCursor(std::max(m_cursor - 1, 0));
        return true;
    case ListKey::left:
    case ListKey::right: {
        const int delta = key == ListKey::left ? -1 : 1;
        if (line.kind == LineKind::commandsRepo) {
            stepCommandsRepo(delta);
            return true;
        }
        if (line.kind == LineKind::releaseSource) {
            // The arrows name a side instead of flipping: right asks for the beta notes and left
            // for the shipped ones, however often they are pressed. Space and Return flip.
            setShowBeta(delta > 0);
            return true;
        }
        // False for a switch, an action, a section or a disabled choice, which lets the arrow key
        // through.
        return line.kind == LineKind::item && stepChoice(line.item, delta);
    }
    case ListKey::del:
        switch (line.kind) {
        case LineKind::reply:
            removeReply(line.index);
            return true;
        case LineKind::agentArgs:
            // With nothing stored there is nothing to clear, so the key is let through.
            if (agentArgs(line.text).isEmpty())
                return false;
            setAgentArgs(line.text, QString());
            bump();
            return true;
        case LineKind::command:
            removeCommand(line.text);
            return true;
        case LineKind::clone:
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
    case LineKind::item:
        if (line.item.control.kind == ControlKind::section)
            toggleFold(line.item.id);
        else if (!line.item.disabled)
            activate(line.item);
        // A disabled row uses the key too, so the press doesn't reach the rest of the window.
        return true;
    case LineKind::reply:
        // Closing the line for a new reply leaves one reply editor open at a time. The typing flag
        // goes up before the signal, so listeners already see that a text field is taking over.
        m_addingReply = false;
        m_editingReply = line.index;
        m_typing = true;
        Q_EMIT changed();
        return true;
    case LineKind::agent:
        if (const std::optional<Agent> agent = Agent::find(line.text)) {
            const AgentStep step = agentAction(*agent);
            // An agent that is already the default, or is being installed, has a label but no
            // action; the key is used all the same.
            if (step.action)
                step.action();
        }
        return true;
    case LineKind::agentArgs:
        // argsCheck() reads the draft as soon as m_editingArgs names this agent, so the draft has
        // to start as the stored arguments.
        m_argsDraft = agentArgs(line.text);
        m_editingArgs = line.text;
        m_typing = true;
        Q_EMIT changed();
        return true;
    case LineKind::command:
    case LineKind::shortcut:
        // Space and Return have no effect on these lines; an allowed command is removed with
        // Delete.
        return true;
    case LineKind::suggestion:
        addCommand(line.text);
        return true;
    case LineKind::clone:
        FileManager::showItem(line.path, QFileInfo(line.path).absolutePath());
        return true;
    case LineKind::newReply:
        beginNewReply();
        return true;
    case LineKind::commandsRepo:
        // Counting up instead of setting a flag makes a second request in a row show as a change
        // too.
        ++m_repoMenu;
        Q_EMIT changed();
        return true;
    case LineKind::newCommand:
        beginNewCommand();
        return true;
    case LineKind::worktrees:
        openWorktrees();
        return true;
    case LineKind::releaseSource:
        setShowBeta(!m_showBeta);
        return true;
    case LineKind::release:
        // In beta mode the open releases stay as they are, ready for when the shipped notes
        // return.
        if (!showsLatestBeta())
            toggleRelease(line.release);
        return true;
    }
    return false;
}

bool SettingsList::stepChoice(const SettingItem& item, int delta)
{
    const SettingItem::Control& control = item.control;
    if (control.kind != ControlKind::choice || item.disabled)
        return false;
    // Held at both ends, unlike the wrap in activate(): with three options, index 2 and delta 1
    // give 3, cut back to 2. The accessor is called and the key used even when the index stays the
    // same.
    const int index = std::clamp(control.index() + delta, 0, int(control.options.size()) - 1);
    control.setIndex(index);
    return true;
}

void SettingsList::toggleFold(const QString& id)
{
    // remove() tells whether the id was there, so one call closes an open section or finds that it
    // was closed.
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
    // The installed release starts open, every other closed.
    if (m_pane == SettingsPane::updates)
        m_openReleases = {runningVersion().remove(QStringLiteral("-dev"))};
    Q_EMIT changed();
}

void SettingsList::tapLine(int index) { setCursor(index); }

void SettingsList::tapItem(int index, const SettingItem& item)
{
    setCursor(index);
    // A click only selects a choice, while Space or Return on it steps to the next option through
    // activate().
    if (item.control.kind == ControlKind::choice)
        return;
    if (item.control.kind == ControlKind::section)
        toggleFold(item.id);
    else if (!item.disabled)
        activate(item);
}
