#pragma once

#include "agents/agent.h"
#include "changes/changes_command.h"
#include "changes/review/self_review.h"
#include "core/change_coalescer.h"
#include "workingcopy/git_status.h"
#include "workingcopy/local_app.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ChangesRequests;
class ChangesScreenState;
class Overlays;
class WorkingCopy;
struct Agent;
struct DropItem;

// The changes of a status in the order every list, key and selection rule of
// the Changes screen walks them: the staged ones, then the others, each in the
// working copy's order. A file with staged and unstaged edits is two changes.
QList<GitChange> changeOrder(const GitStatus& status);
// The number of distinct paths among those changes.
int changedFileCount(const GitStatus& status);
// The picked identity once the status went from `previous` to `current`: kept
// while a change has it, moved to the same path on the other side, else to
// the next change of the old order that remains, else the last change.
std::optional<QString> keptSelection(
    const std::optional<QString>& selected, const GitStatus& previous, const GitStatus& current);
// The identity `step` (1 or -1) changes on from the change `shown`, wrapping
// at the ends; from none, the first or the last; none without changes.
std::optional<QString> steppedSelection(const QList<GitChange>& order, const std::optional<QString>& shown, int step);

// The state and verbs of the Changes screen once the user's clone is open:
// which change is shown and how that survives every status change, the key
// commands (taken once each from ChangesRequests), and what the file list
// does: stage, unstage, discard after a confirmation, open in the editor, show
// in the file manager, copy the path. It runs no git itself: every change of
// the clone is a WorkingCopy operation started and forgotten through
// attempt(), which turns a failure into a toast of its text.
//
// GUI thread only. The screen's state, the overlays and the requests outlive it; the
// operations it starts run to their end even when it is gone.
class ChangesSplit final : public QObject {
    Q_OBJECT
public:
    // How files leave the application; the defaults ask the system (the
    // preferred installed editor, its program, the desktop's file manager).
    struct Desktop {
        std::function<std::optional<LocalApp>()> preferred;
        std::function<void(const LocalApp& app, const QString& folder, const QStringList& files)> open;
        std::function<void(const QString& path, const QString& folder)> reveal;
    };

    // The agent that reviews the local changes, asked each time, given by the
    // feature that owns agents; without it the screen offers no review.
    struct ReviewHook {
        std::function<std::optional<Agent>()> agent; // none: no agent can review
    };

    enum class Change : ChangeCoalescer::Flags {
        status = 1u << 0, // the copy's changes
        selected = 1u << 1,
        reviewHook = 1u << 2,
        review = 1u << 3, // the screen's review, or its state or findings
        attemptsRunning = 1u << 4,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    ChangesSplit(ChangesScreenState& screen, Overlays& overlays, ChangesRequests& requests, Desktop desktop = {},
        QObject* parent = nullptr);

    ChangesScreenState& screen() const { return m_screen; }
    WorkingCopy& copy() const { return m_copy; }

    // One coalesced change per turn of the event loop, naming what changed.
    ChangeCoalescer& changes() { return m_changes; }

    // The identity (GitChange::id) of the change the user picked; none at first.
    const std::optional<QString>& selected() const { return m_selected; }
    void setSelected(const std::optional<QString>& id);
    // The change with the selected identity, else the first change; none
    // without changes.
    std::optional<GitChange> selectedChange() const;
    // The copy's changes in their order (changeOrder).
    QList<GitChange> gitChanges() const;
    int fileCount() const;
    // The clone's folder with the home folder written "~".
    QString tildePath() const;

    // Repairs the selection after the status changed from `previous`: a file
    // that moved between staged and unstaged stays picked, a file that went
    // away hands the selection to the next one of the old order that remains.
    void keepSelection(const GitStatus& previous);
    // Runs the pending key command, taking it so that it runs once.
    void takeCommand();
    void handleKey(ChangesKey key);

    // --- the file list
    // A row's click: shows the change (the review tab gives way to the file tab).
    void select(const GitChange& change);
    // The check box and the space key: stages or unstages the change.
    void toggle(const GitChange& change);
    void stageChange(const GitChange& change);
    void unstageChange(const GitChange& change);
    // Stages a conflicted file once it holds no conflict marker line.
    void stageResolved(const GitChange& change);
    // Every unstaged change that is not conflicted; nothing without any.
    void stageAll();
    void unstageAll();
    // The row's right-click menu, built when it opens.
    QList<DropItem> rowMenu(const GitChange& change);
    // Asks before the change's working-tree edits go (a copy goes to the Trash).
    void confirmDiscard(const GitChange& change);
    void discardChange(const GitChange& change);
    // Puts `path` (relative to the clone) on the clipboard.
    static void copyPath(const QString& path);
    void showInFolder(const GitChange& change);
    // Opens the file (relative to the clone) in the preferred editor, or
    // toasts "No editor found".
    void openInEditor(const QString& path);
    // Toasts "Opening ~/…" and opens the clone in the preferred editor.
    void openClone();
    // The open button's tip: "Open ~/… in <editor>".
    QString openCloneTip() const;
    // Awaits `operation` in a task of its own; a failure becomes a toast of
    // its text.
    void attempt(QCoro::Task<> operation);
    // How many attempts are still running.
    int attemptsRunning() const { return m_running; }

    // The sentence of the banner shown while git is in the middle of
    // `operation` ("merging"), with `conflicts` files still conflicted.
    static QString inProgressText(const QString& operation, int conflicts);

    // --- the review
    // Also serves a review request that waited for the hook.
    void setReviewHook(ReviewHook hook);
    bool canReview() const { return bool(m_review.agent); }
    // The review button's label for a review in `state` (none: no review)
    // with `findings` findings, the ignored ones too.
    static QString reviewLabel(std::optional<SelfReview::State::Kind> state, qsizetype findings);
    QString reviewLabel() const;
    QString reviewTip() const;
    // The "r" key and the review tab: without a review starts one with the
    // hook's agent (or toasts that none is installed); with one shows it.
    void startReview();
    // The review button: with a review, between it and the file tab.
    void toggleReview();
    // Serves ChangesRequests::startReview for this clone's repository: shows
    // a working review, else starts a new one.
    void startReviewOnRequest();
    // The review pane's finding: its change shown on the file tab, else the
    // file opened in the editor.
    void openFinding(const SelfReview::Finding& finding);

    // --- the ask box under the panes
    // The agent that answers questions: the review hook's; none without one.
    std::optional<Agent> askAgent() const;
    // The chips of the ask box: on the review tab those of the review's
    // state; elsewhere the commit message and the check, then the offered
    // change's own ("Leave this file out of the commit" when it is staged,
    // "Undo my changes to this file" when not), else an explanation.
    QStringList askSuggestions(const std::optional<GitChange>& offered) const;
    // The review tab's chips, for a review that is `done` (or not, or none)
    // with `shownFindings` findings not ignored.
    static QStringList reviewSuggestions(bool done, qsizetype shownFindings);
    QString askPrompt() const;
    QString shellPrompt() const;
    // The commands offered in command mode, run in the offered change's folder.
    QStringList askCommands(const std::optional<GitChange>& offered) const;
    // A sent line: three chip texts act on the clone or the offered change
    // (compared exactly); any other text is a question for the agent, about
    // the offered file while the file tab shows.
    void ask(const QString& text, const std::optional<GitChange>& offered);
    // A next step the agent proposed: a question about no file in particular.
    void askNextStep(const QString& step);

Q_SIGNALS:
    // The commit key: the commit box's summary field should take the keyboard.
    void commitFocusWanted();

private:
    static QCoro::Task<> attempting(QPointer<ChangesSplit> self, Overlays* overlays, QCoro::Task<> operation);
    std::optional<LocalApp> preferredApp() const;
    void followReview();

    ChangeCoalescer m_changes;
    ChangesScreenState& m_screen;
    WorkingCopy& m_copy;
    Overlays& m_overlays;
    ChangesRequests& m_requests;
    Desktop m_desktop;
    ReviewHook m_review;
    QMetaObject::Connection m_reviewChanges;
    std::optional<QString> m_selected;
    GitStatus m_lastStatus;
    int m_running = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ChangesSplit::Changes)
