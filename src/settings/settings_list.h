#pragma once

#include "settings/settings_key_filter.h"
#include "settings/settings_line.h"
#include "settings/settings_pane.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class SettingsStore;
struct Agent;
struct DropItem;
struct AgentInstallMethod;

// The keyboard-driven list of one settings pane: the pane's catalogue rows
// with the lines of each unfolded section right under its row, one line under
// the cursor, and what every key and click does to a line. The view draws
// `lines()` and hands it keys (settingsListKey) and clicks; everything the
// lines show is read here at each call.
//
// Settings under keys built at run time (allowed commands, agent arguments,
// clone folders) are not observed: every write of them from here raises
// `tick`, and `changed` tells the view to build the lines again.
//
// GUI thread only.
class SettingsList final : public QObject {
    Q_OBJECT
public:
    using Line = SettingsLine;

    // An agent line's next step: its label and what it runs (either may be absent).
    struct AgentStep {
        std::optional<QString> label;
        std::function<void()> action;
    };

    // How an agent line is drawn beside its status and next step.
    struct AgentLook {
        bool installing = false; // an install runs: a spinner
        bool failed = false; // the status is the install's failure
        bool justInstalled = false; // installed in this run: the sign-in step shows
        bool isDefault = false; // installed and the missions' default agent
        bool dimmed = false; // not installed, and no way to install it found (yet)
    };

    // What an arguments line shows: its words, the problem that keeps them
    // from being saved, else the warning of a flag that skips permission checks.
    struct ArgsCheck {
        QString text; // the draft while its editor is open, else the stored arguments
        QStringList words;
        std::optional<QString> problem;
        std::optional<QString> warning;
    };

    // The pane starts with its folds reset (everything open on the shortcuts
    // pane, closed elsewhere).
    SettingsList(SettingsStore& store, SettingsPane pane, QObject* parent = nullptr);

    SettingsStore& store() const { return m_store; }
    SettingsPane pane() const { return m_pane; }
    // Another pane: the cursor goes to the first line and the folds reset.
    void setPane(SettingsPane pane);

    // ---- State ----
    int cursor() const { return m_cursor; }
    void setCursor(int value);
    const QSet<QString>& unfolded() const { return m_unfolded; }
    // A text field of the list has the keyboard; the view keeps it in step.
    bool typing() const { return m_typing; }
    void setTyping(bool value);
    int tick() const { return m_tick; }
    // Every raise asks the view's repository dropdown to open.
    int repoMenu() const { return m_repoMenu; }

    // ---- Lines ----
    // The catalogue rows of this pane, in catalogue order.
    QList<SettingItem> items() const;
    // The rows and, under each unfolded section, its lines.
    QList<Line> buildLines(const QList<SettingItem>& items) const;
    QList<Line> lines() const { return buildLines(items()); }

    // Acts on the line under the cursor; true when the key was used (the
    // view then swallows it). With no lines nothing is used; a cursor past
    // the end acts on the last line.
    bool press(ListKey key, const QList<Line>& lines);
    // Moves a choice by one option without wrapping; false for anything
    // that is not an enabled choice.
    bool stepChoice(const SettingItem& item, int delta);
    void toggleFold(const QString& id);
    void resetFolds(const QList<SettingItem>& items);
    // A click on a line: the cursor goes there.
    void tapLine(int index);
    // A click on a row: the cursor goes there, then a section folds or
    // unfolds, a choice waits for its arrows and anything else activates
    // unless it is disabled.
    void tapItem(int index, const SettingItem& item);

    // ---- Saved replies ----
    int editingReply() const { return m_editingReply.value_or(-1); }
    bool addingReply() const { return m_addingReply; }
    const QString& draft() const { return m_draft; }
    void setDraft(const QString& value);
    // The reply's text, "" outside the list.
    QString replyText(int index) const;
    // Stores the edited text at once, untrimmed; nothing outside the list.
    void setReplyText(const QString& text, int index);
    void beginEditingReply(int line, int index);
    void endEditingReply();
    // Removes the reply and closes any reply editor, with a toast.
    void removeReply(int index);
    void beginNewReply();
    // Adds the draft when `submit`; the line closes and the draft empties either way.
    void finishNewReply(bool submit);

    // ---- Allowed commands ----
    const std::optional<QString>& commandsRepo() const { return m_commandsRepo; }
    bool addingCommand() const { return m_addingCommand; }
    const QString& commandDraft() const { return m_commandDraft; }
    void setCommandDraft(const QString& value);
    // The picked repository, else the selected one when listed, else the first.
    std::optional<QString> currentCommandsRepo() const;
    // Every repository with its number of allowed commands, most first, then by name ignoring case.
    QList<std::pair<QString, int>> commandsRepoList() const;
    // The name alone for the signed-in user's own repositories, else owner/name.
    QString repoDisplayName(const QString& fullName) const;
    // "none", or the display name with a long one cut in its middle.
    QString commandsRepoLabel() const;
    // The repository dropdown's rows: display name, "N command(s)" unless
    // none, the shown one checked; choosing one picks it.
    QList<DropItem> commandsRepoItems();
    void pickCommandsRepo(const QString& fullName);
    // Where the shown repository stands in commandsRepoList; 0 when it isn't there.
    int commandsRepoIndex() const;
    // Moves to the neighbour in commandsRepoList, stopping at the ends.
    void stepCommandsRepo(int delta);
    // The marker files' commands of the repository's clone, not yet allowed.
    QStringList newSuggestions() const;
    void addCommand(const QString& text);
    void removeCommand(const QString& command);
    void beginNewCommand();
    void finishNewCommand(bool submit);

    // ---- Agents ----
    const std::optional<QString>& editingArgs() const { return m_editingArgs; }
    const QString& argsDraft() const { return m_argsDraft; }
    void setArgsDraft(const QString& value);
    bool isInstalled(const QString& agentId) const;
    // Where the agent stands: installing, failed, installed, not allowed,
    // not installed, or on the PATH.
    QString agentStatus(const Agent& agent) const;
    AgentStep agentAction(const Agent& agent);
    AgentLook agentLook(const Agent& agent) const;
    // The confirmation card of an install: the command as it will run.
    void confirmInstall(const Agent& agent, const AgentInstallMethod& method);
    ArgsCheck argsCheck(const QString& agentId) const;
    void editAgentArgs(int line, const Agent& agent);
    // With `check`, arguments that set a flag Quillmore sets itself keep the
    // editor open and store nothing; otherwise they are stored (or removed
    // when blank) with a toast. Without `check` the editor only closes.
    void saveAgentArgs(const Agent& agent, bool check);
    void cancelAgentArgs();
    void clearAgentArgs(int line, const Agent& agent);
    // What the pane shows that takes a while: on the missions pane the install
    // methods of the agents not installed, on the updates pane the beta notes.
    QCoro::Task<> loadPaneExtras();

    // ---- Folders ----
    // Every remembered clone as (repository, path), by repository.
    QList<std::pair<QString, QString>> cloneFolders() const;
    // The path with the home folder shown as "~".
    static QString shownPath(const QString& path);
    static QString worktreesPath();
    void revealClone(int line, const QString& path);
    // Drops the remembered folder (nothing on disk) with a toast.
    void forgetClone(const QString& repo);
    // Makes the worktrees folder when missing, then shows it.
    void openWorktrees();

    // ---- Release notes (the end of the updates pane) ----
    // The running version, "-dev" and all.
    QString runningVersion() const;
    // Beta updates count (the organisation allows them, then the person's
    // choice, else a beta build).
    bool betasAllowed() const;
    // The versions whose notes are open; showing the updates pane opens the
    // running one's alone.
    const QSet<QString>& openReleases() const { return m_openReleases; }
    // The person picked the latest beta's notes over the shipped ones.
    bool showBeta() const { return m_showBeta; }
    void setShowBeta(bool on);
    const QList<Release>& betaNotes() const { return m_betaNotes; }
    void setBetaNotes(const QList<Release>& notes);
    // The shipped releases up to the running version, newest first.
    QList<Release> shippedReleases() const;
    // The latest beta in place of the shipped notes: picked, allowed and there.
    bool showsLatestBeta() const;
    // The combined beta entry in beta mode, else the shipped releases.
    QList<Release> releaseLines() const;
    // The first five of releaseLines.
    QList<Release> shownReleases() const;
    // The release is the running version's (less "-dev").
    bool isRunning(const Release& release) const;
    void toggleRelease(const Release& release);
    void pickReleaseSource(int line, bool beta);
    // The cursor goes to the line; outside beta mode the release opens or closes.
    void tapRelease(int line, const Release& release);
    // Reads the beta notes from the feed while betas are allowed.
    QCoro::Task<> loadBetaNotes();

Q_SIGNALS:
    // Any state of the list changed, or a setting it reads: build the lines again.
    void changed();

private:
    void bump();
    QList<SettingItem> paneItems(const QList<SettingItem>& all) const;

    SettingsStore& m_store;
    SettingsPane m_pane;
    int m_cursor = 0;
    QSet<QString> m_unfolded;
    bool m_typing = false;
    int m_tick = 0;
    int m_repoMenu = 0;
    std::optional<int> m_editingReply;
    bool m_addingReply = false;
    QString m_draft;
    std::optional<QString> m_commandsRepo;
    bool m_addingCommand = false;
    QString m_commandDraft;
    std::optional<QString> m_editingArgs;
    QString m_argsDraft;
    QSet<QString> m_openReleases;
    bool m_showBeta = false;
    QList<Release> m_betaNotes;
};
