// The agent lines of the settings list: install, sign-in, the default and the arguments.
#include "settings/settings_list.h"

#include "agents/agent.h"
#include "agents/agent_args.h"
#include "agents/agent_installer.h"
#include "missions/mission_list.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "platform/managed_defaults.h"
#include "platform/url_opener.h"
#include "process/shell_words.h"
#include "settings/settings_store.h"

#include <QPointer>

using InstallPhase = AgentInstaller::Phase;

namespace {

// Installs end by detecting the agents again and keeping what was found.
QCoro::Task<QList<Agent>> refreshAgents(QPointer<MissionList> missions)
{
    // The mission list may be destroyed while the detection is awaited, so the pointer is tested
    // only afterwards. The caller gets the agents found either way.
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
    // A tool without a wording of its own appears in the install card under its plain name.
    return tool;
}

}

void SettingsList::setArgsDraft(const QString& value)
{
    m_argsDraft = value;
    Q_EMIT changed();
}

bool SettingsList::isInstalled(const QString& agentId) const
{
    // This goes by the agents the mission list holds, not by a fresh look at the disk, so a new
    // install counts once refreshAgents() has stored what it found.
    for (const Agent& agent : m_store.services().missions.agents()) {
        if (agent.id == agentId)
            return true;
    }
    return false;
}

QString SettingsList::agentStatus(const Agent& agent) const
{
    const SettingsServices& s = m_store.services();
    // An id missing from the map becomes nullopt, which keeps "no install tried" apart from the
    // default phase that value() would return.
    const std::optional<InstallPhase> phase =
        s.installer.phase().contains(agent.id) ? std::optional(s.installer.phase().value(agent.id)) : std::nullopt;
    const bool installed = isInstalled(agent.id);
    // The order decides which state shows: the install's phase comes before the organization's
    // rule, and that before plain presence. A failed install therefore shows its error even when
    // the agent is installed.
    if (phase && phase->kind == InstallPhase::Kind::running)
        return s.installer.lastLine().value(agent.id, QStringLiteral("starting…"));
    if (phase && phase->kind == InstallPhase::Kind::awaitingConfirmation)
        return QStringLiteral("downloaded · confirm to run its installer");
    if (phase && phase->kind == InstallPhase::Kind::failed)
        return phase->text;
    // The phase alone isn't enough: until the agents have been detected again the agent isn't in
    // the mission list, and the status falls through to the checks below.
    if (phase && phase->kind == InstallPhase::Kind::installed && installed) {
        return AgentInstaller::signInCommand(agent) ? QStringLiteral("installed · sign in once to use it")
                                                    : QStringLiteral("installed · set up its API keys once");
    }
    // No set means no restriction, while an empty set bars every agent.
    const std::optional<QSet<QString>> allowed = s.managed.allowedAgents();
    if (allowed && !allowed->contains(agent.id))
        return QStringLiteral("not allowed · set by your organization");
    if (!installed)
        return QStringLiteral("not installed");
    return agent.id + QStringLiteral(" · on your PATH");
}

SettingsList::AgentLook SettingsList::agentLook(const Agent& agent) const
{
    const SettingsServices& s = m_store.services();
    const std::optional<InstallPhase> phase =
        s.installer.phase().contains(agent.id) ? std::optional(s.installer.phase().value(agent.id)) : std::nullopt;
    const auto phaseIs = [&phase](InstallPhase::Kind kind) { return phase && phase->kind == kind; };
    const bool installed = isInstalled(agent.id);
    const QHash<QString, std::optional<AgentInstallMethod>>& methods = s.installer.methods();
    // A method is missing in two ways, no entry in the map or an entry holding nullopt, and both
    // dim the line. Any install phase, even a failed one, keeps it undimmed.
    return {.installing = phaseIs(InstallPhase::Kind::running),
        .failed = phaseIs(InstallPhase::Kind::failed),
        .justInstalled = installed && phaseIs(InstallPhase::Kind::installed),
        .isDefault = installed && agent.id == s.missions.agentID(),
        .dimmed = !installed && !phase && !(methods.contains(agent.id) && methods.value(agent.id))};
}

SettingsList::AgentStep SettingsList::agentAction(const Agent& agent)
{
    const SettingsServices& s = m_store.services();
    const std::optional<QSet<QString>> allowed = s.managed.allowedAgents();
    // Tested before anything else, so a barred agent offers no step even when it is installed or
    // its install is under way.
    if (allowed && !allowed->contains(agent.id))
        return {};
    const std::optional<InstallPhase> phase =
        s.installer.phase().contains(agent.id) ? std::optional(s.installer.phase().value(agent.id)) : std::nullopt;
    const auto phaseIs = [&phase](InstallPhase::Kind kind) { return phase && phase->kind == kind; };
    if (isInstalled(agent.id)) {
        // Signing in comes before the choice of default: while the phase stays at installed, the
        // line offers this step even for the default agent.
        if (phaseIs(InstallPhase::Kind::installed)) {
            const QString label =
                AgentInstaller::signInCommand(agent) ? QStringLiteral("sign in") : QStringLiteral("set up ↗");
            // The agent is captured by value because the step runs later, when the caller's
            // reference may be gone.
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
        // The step may be kept longer than this list lives, so it holds a guarded pointer and does
        // nothing once the list is gone.
        QPointer<SettingsList> self = this;
        // In this phase the text is the command to confirm; for a failed install agentStatus()
        // shows the same field as the error. It is copied now, so the card shows the command this
        // step was made for.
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
                    // Pressing the step only puts up the card; the installer goes on when the
                    // card's action is run.
                    card->action = [installer, agent] { installer->confirm(agent); };
                    self->m_store.services().overlays.setConfirm(card);
                }};
    }
    const QHash<QString, std::optional<AgentInstallMethod>>& methods = s.installer.methods();
    // No entry means the search for install methods hasn't answered for this agent, so no step is
    // offered yet. An entry holding nullopt means none was found, and the step below leads to the
    // docs instead.
    if (!methods.contains(agent.id))
        return {};
    const std::optional<AgentInstallMethod> method = methods.value(agent.id);
    if (!method) {
        const QString address = AgentInstaller::docsURL(agent);
        return {QStringLiteral("how to install ↗"), [address] { UrlOpener::open(QUrl(address)); }};
    }
    QPointer<SettingsList> self = this;
    // The method is copied out of the installer's map, so a later search can't change what this
    // step installs. A failed install goes through the same confirmation again under another
    // label.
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
        // The refresh captures the mission list and not this object, so the new agent is still
        // recorded when the settings list is gone before the install ends.
        installer->install(agent, method, [missions] { return refreshAgents(missions); });
    };
    s.overlays.setConfirm(card);
}

SettingsList::ArgsCheck SettingsList::argsCheck(const QString& agentId) const
{
    ArgsCheck check;
    // With no editor open m_editingArgs is empty and equals no id, so the stored arguments are
    // checked. Only the agent being edited is checked by its draft.
    check.text = m_editingArgs == agentId ? m_argsDraft : agentArgs(agentId);
    check.words = splitShellWords(check.text);
    check.problem = reservedFlagProblem(agentId, check.words);
    // A problem already keeps the arguments from being saved, so the warning is looked up only
    // without one.
    if (!check.problem)
        check.warning = dangerousFlagWarning(check.words);
    return check;
}

void SettingsList::editAgentArgs(int line, const Agent& agent)
{
    // The cursor is set directly instead of through setCursor(), so that a single signal covers
    // the whole change and no listener sees it half done.
    m_cursor = line;
    m_argsDraft = agentArgs(agent.id);
    m_editingArgs = agent.id;
    m_typing = true;
    Q_EMIT changed();
}

void SettingsList::saveAgentArgs(const Agent& agent, bool check)
{
    if (check) {
        // Returning here keeps m_editingArgs and the draft, so the line goes on showing the
        // problem through argsCheck().
        if (reservedFlagProblem(agent.id, splitShellWords(m_argsDraft)))
            return;
        setAgentArgs(agent.id, m_argsDraft);
        // Read back instead of using the draft: a draft of blanks alone leaves nothing stored, and
        // the toast then has to say so.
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
    // The stored arguments were not touched, so the line shows them again once the editor is
    // closed.
    bump();
}

void SettingsList::clearAgentArgs(int line, const Agent& agent)
{
    m_cursor = line;
    // An empty string removes the stored arguments, as Delete does in press(). An open editor and
    // its draft are left alone.
    setAgentArgs(agent.id, QString());
    bump();
}

QCoro::Task<> SettingsList::loadPaneExtras()
{
    // The pane is read again after the wait, so if the person has moved to the missions pane
    // meanwhile, the search for install methods still follows.
    if (m_pane == SettingsPane::updates)
        co_await loadBetaNotes();
    if (m_pane != SettingsPane::missions)
        co_return;
    // Only agents that aren't installed are looked up, as agentAction() and agentLook() use a
    // method for those alone.
    QList<Agent> missing;
    for (const Agent& agent : Agent::all()) {
        if (!isInstalled(agent.id))
            missing.append(agent);
    }
    // The results are read from the installer's methods, and its methodsChanged signal makes the
    // view build the lines again.
    co_await m_store.services().installer.findMethods(missing);
}
