/*
 * Turns the application's state into the rows of the settings and carries out what those rows ask
 * for. buildItems makes the whole list anew, pane by pane, giving most rows a control whose
 * closures read and write through this store or straight through its services. Texts, summaries
 * and disabled marks are fixed when the list is built, so it must be built again to show a change
 * in them. Login and the terminal command keep their last result and error here and emit changed
 * when they finish. Keys the organisation manages become plain information instead of switches.
 */
#include "settings/settings_store.h"

#include "agenthelp/drafts_for_you.h"
#include "agenthelp/read_only_args.h"
#include "agents/agent.h"
#include "agents/allowed_commands.h"
#include "missioncomposer/mission_composer.h"
#include "core/date_labels.h"
#include "core/spawn.h"
#include "desktop/command_install.h"
#include "missions/mission_list.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "platform/defaults.h"
#include "platform/login_item.h"
#include "platform/managed_defaults.h"
#include "pulls/replies/saved_replies.h"
#include "records/settings_keys.h"
#include "maker/beta_updates.h"
#include "maker/updates.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

using Control = SettingItem::Control;

namespace {

// These stand in for a switch wherever the organisation has decided the value.
const QString setByOrganisationOn = QStringLiteral("on · set by your organization");
const QString setByOrganisationOff = QStringLiteral("off · set by your organization");

// Why the organisation's file isn't taken as it stands, and what holds all the same.
QString unverifiedPolicy(const ManagedDefaults::Unverified& unverified)
{
    // The bracket opened before the reason is closed by whichever ending is chosen. The ending
    // depends on whether the file could be read, as that decides which restrictions the text
    // names.
    return QStringLiteral("The policy file ") + unverified.path + QStringLiteral(" couldn't be verified (")
        + unverified.reason
        + (unverified.read ? QStringLiteral("), so only its locks on missions, agents, updates and GitHub status hold.")
                           : QStringLiteral("), so missions, agents and beta updates stay off until it can be."));
}

// Fills in what the rows have in common. Callers set error, disabled or summary on the returned
// item before they append it.
SettingItem row(QString id, SettingsPane pane, QString title, QString detail, Control control)
{
    SettingItem item;
    item.id = std::move(id);
    item.pane = pane;
    item.title = std::move(title);
    item.detail = std::move(detail);
    item.control = std::move(control);
    return item;
}

}

// The login state is read from m_services, as the parameter has been moved from by then. Members
// are initialised in the order they are declared, so m_services has to be declared before m_login.
SettingsStore::SettingsStore(SettingsServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_login(m_services.loginItem.isEnabled())
{
    // m_command is the installed path, or empty when the command isn't installed; the row's
    // wording and the direction of the next run both follow from it.
    if (m_services.commandInstall)
        m_command = m_services.commandInstall->installedPath();
}

bool SettingsStore::flag(const QString& key) const { return settingBool(m_services.defaults, key); }

void SettingsStore::setFlag(const QString& key, bool value)
{
    // Checked at each write, so a toggle built earlier can't change a key that is managed by now.
    // The value is dropped without a message.
    if (m_services.defaults.isManaged(key))
        return;
    m_services.defaults.set(key, value);
}

void SettingsStore::setLogin(bool on)
{
    // A success replaces an earlier error with none, which brings the row's usual detail back.
    m_loginError = m_services.loginItem.setEnabled(on);
    // Whatever was asked, the switch shows the entry the desktop will read.
    m_login = m_services.loginItem.isEnabled();
    Q_EMIT changed();
}

void SettingsStore::runCommandInstall()
{
    // One run at a time: a second press while the first is waiting does nothing.
    if (!m_services.commandInstall || m_commandBusy)
        return;
    m_commandBusy = true;
    // The lambda captures nothing and gets everything as parameters, because a coroutine keeps its
    // parameters but not the captures of a lambda that is already destroyed. The installer is
    // passed by reference and has to outlive the run. Whether to install or uninstall is settled
    // here, at the start.
    spawn(
        [](QPointer<SettingsStore> self, const CommandInstall& installer, bool install) -> QCoro::Task<> {
            const std::optional<QString> error =
                install ? co_await installer.install() : co_await installer.uninstall();
            // The store may have been destroyed during the wait, and its members can't be touched
            // then.
            if (!self)
                co_return;
            self->m_commandError = error;
            // The path is asked for again instead of being inferred from the request, so after a
            // failure the row still tells what is really installed.
            self->m_command = installer.installedPath();
            self->m_commandBusy = false;
            Q_EMIT self->changed();
        }(this, *m_services.commandInstall, !m_command),
        this, QStringLiteral("installing the terminal command"));
}

// The labels and amounts share one order, and the row's choice works with positions in it. An
// amount of 0 means no cap.
const QList<std::pair<QString, double>>& SettingsStore::missionCapChoices()
{
    static const QList<std::pair<QString, double>> choices{{QStringLiteral("none"), 0}, {QStringLiteral("$1"), 1},
        {QStringLiteral("$2"), 2}, {QStringLiteral("$5"), 5}, {QStringLiteral("$10"), 10}};
    return choices;
}

int SettingsStore::capIndex() const
{
    const double cap = m_services.defaults.doubleValue(QStringLiteral("missionCap"), 0);
    const QList<std::pair<QString, double>>& choices = missionCapChoices();
    for (int i = 0; i < choices.size(); ++i) {
        // Exact comparison works because the amounts are small whole numbers written from this
        // same table: a stored 5 is found at index 3. Nothing stored reads as 0 and gives "none".
        if (choices[i].second == cap)
            return i;
    }
    return 0;
}

void SettingsStore::setCapIndex(int index)
{
    const QList<std::pair<QString, double>>& choices = missionCapChoices();
    if (index < 0 || index >= choices.size())
        return;
    // Stores the amount and not the position, so index 2 writes 2 and index 4 writes 10.
    // Reordering the choices later leaves a stored cap's meaning alone.
    m_services.defaults.set(QStringLiteral("missionCap"), choices[index].second);
}

// Falls back to the first agent when the chosen one isn't installed. It also gives 0 with no
// agents at all, so the row uses it only when there are some.
int SettingsStore::agentIndex() const
{
    const QList<Agent>& agents = m_services.missions.agents();
    for (int i = 0; i < agents.size(); ++i) {
        if (agents[i].id == m_services.missions.agentID())
            return i;
    }
    return 0;
}

void SettingsStore::setAgentIndex(int index)
{
    const QList<Agent>& agents = m_services.missions.agents();
    // The index belongs to the names in the row when it was built, and the installed agents may
    // have changed since.
    if (index >= 0 && index < agents.size())
        m_services.missions.setAgentID(agents[index].id);
}

bool SettingsStore::missionsComingSoon() const { return m_services.navigation.isComingSoon(AppSection::missions); }

// While missions are coming soon this is on whatever the stored setting says.
bool SettingsStore::onePlaceOn() const { return missionsComingSoon() || m_services.navigation.onePlaceSetting(); }

void SettingsStore::setOnePlace(bool on)
{
    m_services.navigation.setOnePlaceSetting(on);
    if (!on)
        m_services.composer.setShowSheet(false);
}

void SettingsStore::refreshAll()
{
    QPointer<Repositories> repositories = &m_services.repositories;
    // As with the terminal command, the pointer is a parameter so that it lives as long as the
    // coroutine.
    spawn(
        [](QPointer<Repositories> repos) -> QCoro::Task<> {
            co_await repos->loadRepos();
            // Syncing starts only after the repositories have been loaded, and only if their owner
            // outlived that wait.
            if (repos)
                co_await repos->sync();
        }(repositories),
        this, QStringLiteral("refreshing from settings"));
}

bool SettingsStore::betas() const
{
    const Updates* updates = m_services.updates;
    // Without an updater this is false, even if the stored setting allows betas.
    return updates && allowsBetaUpdates(m_services.defaults, m_services.managed, updates->running());
}

void SettingsStore::setBetas(bool on)
{
    // Nothing is stored when the organisation forbids beta updates or when there is no updater to
    // act on the choice.
    if (m_services.managed.allowBetaUpdates() == false || !m_services.updates)
        return;
    m_services.defaults.set(QStringLiteral("updates.beta"), on);
    // A check at once, on the channels just chosen.
    m_services.updates->checkNow();
}

void SettingsStore::copySignInCommand()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QStringLiteral("gh auth login"));
    m_services.overlays.showToast(QStringLiteral("Copied gh auth login"));
}

QList<SettingItem> SettingsStore::buildItems()
{
    // The closures in the rows hold this plain pointer, so the items must not be used after the
    // store is gone.
    SettingsStore* self = this;
    const SettingsServices& s = m_services;
    // A key the organisation sets is information, never a switch.
    const auto toggleFor = [self](const QString& key, std::function<void()> after = {}) {
        // Decided when the row is built: a managed key gets a fixed text with its present value
        // and no way to write it.
        if (self->m_services.defaults.isManaged(key))
            return Control::info(self->flag(key) ? setByOrganisationOn : setByOrganisationOff);
        // The closures take copies of the key and the follow-up, since both parameters end with
        // this call while the row lives on.
        return Control::toggle([self, key] { return self->flag(key); },
            [self, key, after](bool on) {
                self->setFlag(key, on);
                // Runs after the write, so the follow-up finds the new value in the defaults. Most
                // rows pass none, and calling an empty function would throw.
                if (after)
                    after();
            });
    };
    QList<SettingItem> items;

    // General.
    if (const std::optional<ManagedDefaults::Unverified>& unverified = s.managed.unverified()) {
        // Placed first in the general pane, and only while the policy file can't be verified.
        SettingItem policy = row(QStringLiteral("policy"), SettingsPane::general, QStringLiteral("Organization policy"),
            unverifiedPolicy(*unverified), Control::info(QStringLiteral("unverified")));
        policy.error = true;
        items.append(policy);
    }
    SettingItem login = row(QStringLiteral("login"), SettingsPane::general, QStringLiteral("Open at login"),
        m_loginError.value_or(QStringLiteral("Start Quillmore when you log in.")),
        Control::toggle([self] { return self->login(); }, [self](bool on) { self->setLogin(on); }));
    login.error = m_loginError.has_value();
    items.append(login);
    items.append(row(QStringLiteral("menubar"), SettingsPane::general, QStringLiteral("Tray icon"),
        QStringLiteral("What's waiting on you, from the system tray."), toggleFor(QStringLiteral("menuBarIcon"))));
    // The hook does two jobs here: its presence decides whether the row exists, and it runs after
    // the switch is written.
    if (s.hotKeyChanged) {
        items.append(row(QStringLiteral("hotkey"), SettingsPane::general, QStringLiteral("Search from anywhere"),
            QStringLiteral("Ctrl+Alt+K in any app opens search."),
            toggleFor(QStringLiteral("hotkey.search"), s.hotKeyChanged)));
    }
    if (s.commandInstall) {
        // An installed command gets the hint on how to use it and the button "uninstall";
        // otherwise the row offers "install". An error from the last run covers either detail.
        const QString detail = m_command
            ? QStringLiteral("Type ") + s.commandInstall->name() + QStringLiteral(" help in any terminal.")
            : QStringLiteral("Use Quillmore from any terminal.");
        SettingItem command = row(QStringLiteral("command"), SettingsPane::general, QStringLiteral("Terminal command"),
            m_commandError.value_or(detail),
            Control::action(m_command ? QStringLiteral("uninstall") : QStringLiteral("install"),
                [self] { self->runCommandInstall(); }));
        command.error = m_commandError.has_value();
        items.append(command);
    }
    if (s.desktopSearchChanged) {
        items.append(
            row(QStringLiteral("spotlight"), SettingsPane::general, QStringLiteral("Show in the desktop's search"),
                QStringLiteral("Find what's waiting and what you opened lately."),
                toggleFor(QStringLiteral("spotlight.on"), s.desktopSearchChanged)));
    }
    // Both halves are needed, one to show the level and one to change it. The level is the
    // position in the four labels, so 2 shows "large".
    if (s.textSize && s.setTextSize) {
        items.append(row(QStringLiteral("textsize"), SettingsPane::general, QStringLiteral("Text size"),
            QStringLiteral("Every list, pull request and file. Ctrl+=  Ctrl+-  Ctrl+0"),
            Control::choice(
                {QStringLiteral("small"), QStringLiteral("default"), QStringLiteral("large"), QStringLiteral("larger")},
                s.textSize, s.setTextSize)));
    }
    items.append(row(QStringLiteral("grain"), SettingsPane::general, QStringLiteral("Film grain"),
        QStringLiteral("A faint texture over the window."), toggleFor(QStringLiteral("grainOn"))));
    items.append(row(QStringLiteral("motion"), SettingsPane::general, QStringLiteral("Reduce motion"),
        QStringLiteral("Backdrops stand still. The desktop's setting counts too."),
        toggleFor(QStringLiteral("reduceMotion"))));

    // GitHub.
    const std::optional<GHUser>& me = s.session.me();
    items.append(row(QStringLiteral("account"), SettingsPane::github, QStringLiteral("Account"),
        QStringLiteral("Through the GitHub CLI; the token stays in memory."),
        Control::info(me ? me->login : QStringLiteral("not signed in"))));
    const std::optional<QDateTime>& lastSync = s.repositories.lastSync();
    // The time is put into the text now and stays until the rows are built again.
    const QString syncedAt = lastSync ? hourAndMinute(*lastSync) : QStringLiteral("not yet");
    items.append(row(QStringLiteral("synced"), SettingsPane::github, QStringLiteral("Synced"),
        QStringLiteral("Every minute and Ctrl+R · last at ") + syncedAt,
        Control::action(QStringLiteral("refresh all"), [self] { self->refreshAll(); })));
    items.append(row(QStringLiteral("switch"), SettingsPane::github, QStringLiteral("Switch account"),
        QStringLiteral("Run it in a terminal, then reopen."),
        Control::action(QStringLiteral("copy  gh auth login"), [self] { self->copySignInCommand(); })));
    SettingItem replies = row(QStringLiteral("replies"), SettingsPane::github, QStringLiteral("Saved replies"),
        QStringLiteral("Insert one with Ctrl+Shift+R in a reply."), Control::section());
    replies.summary = QString::number(s.replies.all().size()) + QStringLiteral(" saved");
    items.append(replies);

    // Notifications.
    const bool canNotify = s.notificationsAvailable && s.notificationsAvailable();
    // False whenever the desktop can't show notifications, even with the stored switch on, so the
    // group rows below are disabled in that case too.
    const bool notifyOn = canNotify && flag(QStringLiteral("notify.on"));
    if (canNotify) {
        items.append(
            row(QStringLiteral("banners"), SettingsPane::notifications, QStringLiteral("Desktop notifications"),
                QStringLiteral("A banner when something new needs you."), toggleFor(QStringLiteral("notify.on"))));
    } else {
        items.append(
            row(QStringLiteral("banners"), SettingsPane::notifications, QStringLiteral("Desktop notifications"),
                QStringLiteral("Nothing on this desktop shows notifications from Quillmore."),
                Control::info(QStringLiteral("unavailable"))));
    }
    // The ids are more than labels: "missionbanners" is looked for by name when held-back missions
    // are filtered out at the end.
    const struct {
        const char* id;
        const char* title;
        const char* detail;
        const char* key;
    } groups[] = {
        {"reviews", "Review requests", "Someone asks you to review.", "notify.reviews"},
        {"mentions", "Mentions and replies", "Mentioned, assigned, or a comment.", "notify.mentions"},
        {"yours", "Your pull requests and issues", "Reviews, failed checks, merged or closed.", "notify.yours"},
        {"missionbanners", "Missions", "A mission is ready to review, or failed.", "notify.missions"},
    };
    for (const auto& g : groups) {
        SettingItem item = row(QString::fromUtf8(g.id), SettingsPane::notifications, QString::fromUtf8(g.title),
            QString::fromUtf8(g.detail), toggleFor(QString::fromUtf8(g.key)));
        // Turning the main switch off only disables these rows. Their own keys keep their values,
        // so the earlier choices return with it.
        item.disabled = !notifyOn;
        items.append(item);
    }

    // Missions.
    const bool comingSoon = missionsComingSoon();
    // No set means the organisation puts no limit on agents, while an empty set means it allows
    // none; the texts below tell the two apart.
    const std::optional<QSet<QString>> allowed = s.managed.allowedAgents();
    if (s.managed.disablesMissions()) {
        items.append(row(QStringLiteral("managedmissions"), SettingsPane::missions, QStringLiteral("Missions"),
            QStringLiteral("No new missions on this computer."), Control::info(setByOrganisationOff)));
    }
    const QList<Agent>& installed = s.missions.agents();
    // Names are added in the order of the installed agents, because agentIndex and setAgentIndex
    // work with positions in that list.
    Control agentControl;
    if (!installed.isEmpty()) {
        QStringList names;
        for (const Agent& agent : installed)
            names.append(agent.name);
        agentControl = Control::choice(
            names, [self] { return self->agentIndex(); }, [self](int i) { self->setAgentIndex(i); });
    } else {
        agentControl = Control::info(
            allowed && allowed->isEmpty() ? QStringLiteral("none allowed") : QStringLiteral("none installed"));
    }
    items.append(row(QStringLiteral("agent"), SettingsPane::missions, QStringLiteral("Default agent"),
        comingSoon ? QStringLiteral("Drafts reviews for you.") : QStringLiteral("Runs new missions."), agentControl));
    items.append(row(QStringLiteral("oneplace"), SettingsPane::missions, QStringLiteral("Missions in one place"),
        QStringLiteral("The box in each mission. Off brings back the panel."),
        Control::toggle([self] { return self->onePlaceOn(); }, [self](bool on) { self->setOnePlace(on); })));
    // Built from the same table capIndex and setCapIndex use, so a label's position always means
    // its amount.
    QStringList capLabels;
    for (const auto& choice : missionCapChoices())
        capLabels.append(choice.first);
    items.append(row(QStringLiteral("cap"), SettingsPane::missions, QStringLiteral("Spending cap"),
        QStringLiteral("The most one mission and its follow ups may spend."),
        Control::choice(
            capLabels, [self] { return self->capIndex(); }, [self](int i) { self->setCapIndex(i); })));
    // Chosen from the installed agents and the default one. When none of them can review, the row
    // stays but names what is needed instead of offering a switch.
    const std::optional<Agent> reviewer = reviewAgent(installed, s.missions.agentID());
    if (reviewer) {
        // This toggle bypasses the store, and its closures hold a pointer to the service itself,
        // which outlives the settings.
        DraftsForYou* drafts = &s.draftsForYou;
        items.append(row(QStringLiteral("draftforyou"), SettingsPane::missions, QStringLiteral("Draft reviews for you"),
            reviewer->name + QStringLiteral(" drafts it when you're asked to review."),
            Control::toggle([drafts] { return drafts->isOn(); }, [drafts](bool on) { drafts->setOn(on); })));
    } else {
        items.append(row(QStringLiteral("draftforyou"), SettingsPane::missions, QStringLiteral("Draft reviews for you"),
            QStringLiteral("Your agent drafts it when you're asked to review."),
            Control::info(QStringLiteral("needs Claude Code, Codex or Gemini"))));
    }
    SettingItem agents = row(QStringLiteral("agents"), SettingsPane::missions, QStringLiteral("Agents"),
        QStringLiteral("Install them, sign in, pick the default."), Control::section());
    if (allowed) {
        // Counts only the allowed ids that belong to a known agent. If the policy lists 3 ids and
        // one is unknown, the count is 2, and with one agent installed the summary reads "1 of 2
        // allowed installed".
        qsizetype count = 0;
        for (const Agent& agent : Agent::all())
            count += allowed->contains(agent.id) ? 1 : 0;
        agents.summary = QString::number(installed.size()) + QStringLiteral(" of ") + QString::number(count)
            + QStringLiteral(" allowed installed");
    } else {
        agents.summary = QString::number(installed.size()) + QStringLiteral(" of ")
            + QString::number(Agent::all().size()) + QStringLiteral(" installed");
    }
    items.append(agents);
    SettingItem commands = row(QStringLiteral("commands"), SettingsPane::missions, QStringLiteral("Allowed commands"),
        QStringLiteral("What agents may run without asking, per repository."), Control::section());
    // The summary follows the application's current repository and not the one picked inside the
    // section's own lines. Without a repository it is left empty.
    if (const std::optional<GHRepo> repo = s.repositories.currentRepo()) {
        // Only the part after the last slash is shown: two commands for "ann/site" read "2 in
        // site".
        commands.summary = QString::number(allowedCommands(repo->fullName).size()) + QStringLiteral(" in ")
            + repo->fullName.section(QLatin1Char('/'), -1);
    }
    items.append(commands);
    SettingItem folders = row(QStringLiteral("folders"), SettingsPane::missions, QStringLiteral("Folders"),
        QStringLiteral("Mission worktrees and your clones."), Control::section());
    folders.summary = QStringLiteral("worktrees, clones");
    items.append(folders);

    // Shortcuts.
    SettingItem keys = row(QStringLiteral("keys"), SettingsPane::shortcuts, QStringLiteral("Keyboard shortcuts"),
        QStringLiteral("Every shortcut in Quillmore."), Control::section());
    // The number of rows depends on the one-place setting, so the stored setting is passed along.
    // Without the hook the count is 0 and the row stays.
    const qsizetype shortcutCount = s.shortcutRows ? s.shortcutRows(s.navigation.onePlaceSetting()).size() : 0;
    keys.summary = QString::number(shortcutCount) + QStringLiteral(" shortcuts");
    items.append(keys);

    // Updates, while there is an updater. Nothing installs itself here, so the
    // automatic part is the checking.
    if (Updates* updates = s.updates; updates && updates->runs()) {
        // A value here means the organisation has decided, on or off, and the row only reports it.
        // Without one the user gets the switch.
        const std::optional<bool> automatic = updates->managedAutomatic();
        items.append(row(QStringLiteral("autoinstall"), SettingsPane::updates, QStringLiteral("Check automatically"),
            QStringLiteral("Look for a new version every 6 hours."),
            automatic ? Control::info(*automatic ? setByOrganisationOn : setByOrganisationOff)
                      : Control::toggle([updates] { return updates->automaticChecks(); },
                          [updates](bool on) { updates->setAutomaticChecks(on); })));
        items.append(row(QStringLiteral("betas"), SettingsPane::updates, QStringLiteral("Beta updates"),
            QStringLiteral("New features before the weekly release."),
            s.managed.allowBetaUpdates() == false
                ? Control::info(setByOrganisationOff)
                : Control::toggle([self] { return self->betas(); }, [self](bool on) { self->setBetas(on); })));
    }

    // Held-back missions keep only what works without them.
    if (comingSoon) {
        // Existing missions keep the spending cap, the allowed commands and the mission
        // notifications in the list; with none left, these rows go as well.
        const bool noMissions = s.missions.missions().isEmpty();
        // remove_if moves the rows that stay to the front in their order, and erase cuts off the
        // rest. It works on the finished list, so renaming a row's id above means renaming it
        // here.
        items.erase(std::remove_if(items.begin(), items.end(),
                        [noMissions](const SettingItem& item) {
                            // This switch always goes, since onePlaceOn holds it on while missions
                            // are coming soon and flipping it would show no effect.
                            if (item.id == QLatin1String("oneplace"))
                                return true;
                            return noMissions
                                && (item.id == QLatin1String("cap") || item.id == QLatin1String("commands")
                                    || item.id == QLatin1String("missionbanners"));
                        }),
            items.end());
    }
    return items;
}
