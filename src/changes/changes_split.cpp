/*
 * Turns keys, menu entries and typed questions into work on one clone, and keeps a file selected
 * while the list beneath it changes. Commands arrive through ChangesRequests, act on the change
 * shown, and lead to a WorkingCopy operation, a question, a review or the desktop. Git operations
 * pass through attempt(), which counts those running and turns a failure into a toast. A new
 * status repairs the selection against the one before it, which is why the last status is kept.
 * Reviews need a hook that is set after construction, so a request may arrive before it and wait.
 */
#include "changes/changes_split.h"

#include "changes/changes_requests.h"
#include "changes/changes_screen_state.h"
#include "changes/review/changes_ask.h"
#include "changes/review/command_suggestions.h"
#include "changes/review/self_review.h"
#include "core/property.h"
#include "core/spawn.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/overlays.h"
#include "platform/file_manager.h"
#include "workingcopy/git.h"
#include "workingcopy/working_copy.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

QString lastComponent(const QString& path) { return path.section(u'/', -1); }

// "src/ui/a.cpp" gives "src/ui"; "a.cpp" gives an empty string, which callers read as the clone's
// top folder.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

std::optional<qsizetype> positionOf(const QList<GitChange>& changes, const QString& id)
{
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (changes[i].id() == id)
            return i;
    }
    return std::nullopt;
}

// Git writes these around each side of a conflict. They are searched as
// bytes, so a file that is not UTF-8 is checked as well as any other.
bool holdsConflictMarkers(const QByteArray& bytes) { return bytes.contains("<<<<<<< ") || bytes.contains(">>>>>>> "); }

// The parameters are taken by value, because the coroutine may still need them after its caller
// has returned.
QCoro::Task<> stagingResolved(QPointer<WorkingCopy> copy, GitChange change)
{
    // A file that can't be read (a deleted one) holds no markers.
    QFile file(copy->path() + u'/' + change.path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // A lone "=======" line does not count, so a text that underlines a heading that way can still
    // be staged. The failure thrown here reaches the person as a toast through attempting().
    if (holdsConflictMarkers(bytes))
        throw Git::Failure(lastComponent(change.path) + QStringLiteral(" still has conflict markers. Fix them first."));
    auto staging = copy->stage({change});
    co_await std::move(staging);
}

}

// Staged entries come first, and a file with both staged and unstaged changes appears twice.
// Stepping and the fallbacks of the selection rely on this order.
QList<GitChange> changeOrder(const GitStatus& status) { return status.staged + status.unstaged; }

// Counts paths, not entries: a and b staged with b and c unstaged make 3.
int changedFileCount(const GitStatus& status)
{
    QSet<QString> paths;
    for (const GitChange& change : status.staged)
        paths.insert(change.path);
    for (const GitChange& change : status.unstaged)
        paths.insert(change.path);
    return int(paths.size());
}

// Tries in turn the same id, the same path under another id, the next old row that is still there,
// and the last row. No selection stays no selection.
std::optional<QString> keptSelection(
    const std::optional<QString>& selected, const GitStatus& previous, const GitStatus& current)
{
    if (!selected)
        return std::nullopt;
    const QList<GitChange> now = changeOrder(current);
    if (positionOf(now, *selected))
        return selected;
    // Takes everything after the id's first two characters as the path, so this line depends on
    // how GitChange::id() is built.
    const QString path = selected->mid(2);
    // Follows a file that is now listed under another id, as when it moved between the staged and
    // unstaged lists.
    const auto samePath =
        std::find_if(now.cbegin(), now.cend(), [&](const GitChange& change) { return change.path == path; });
    if (samePath != now.cend())
        return samePath->id();
    const QList<GitChange> before = changeOrder(previous);
    const std::optional<qsizetype> was = positionOf(before, *selected);
    // The old status did not know the selection either, so there is no position to go on from and
    // the first row is taken.
    if (!was)
        return now.isEmpty() ? std::nullopt : std::optional(now.first().id());
    QSet<QString> remaining;
    for (const GitChange& change : now)
        remaining.insert(change.id());
    // With a, b, c, d before and b selected, losing b and c selects d. If d was selected and is
    // the one lost, the walk finds nothing and the last row, c, is taken.
    for (qsizetype i = *was + 1; i < before.size(); ++i) {
        if (remaining.contains(before[i].id()))
            return before[i].id();
    }
    return now.isEmpty() ? std::nullopt : std::optional(now.last().id());
}

std::optional<QString> steppedSelection(const QList<GitChange>& order, const std::optional<QString>& shown, int step)
{
    if (order.isEmpty())
        return std::nullopt;
    const std::optional<qsizetype> at = shown ? positionOf(order, *shown) : std::nullopt;
    // With no known starting row, a step down enters at the first row and a step up at the last.
    if (!at)
        return (step > 0 ? order.first() : order.last()).id();
    // The size is added because % keeps the sign of a negative number. Of 3 rows, stepping up from
    // 0 gives (0 - 1 + 3) % 3 = 2, and down from 2 gives (2 + 1 + 3) % 3 = 0.
    return order[(*at + step + order.size()) % order.size()].id();
}

ChangesSplit::ChangesSplit(
    ChangesScreenState& screen, Overlays& overlays, ChangesRequests& requests, Desktop desktop, QObject* parent)
    : QObject(parent)
    , m_screen(screen)
    , m_copy(screen.copy())
    , m_overlays(overlays)
    , m_requests(requests)
    , m_desktop(std::move(desktop))
    , m_lastStatus(m_copy.status())
{
    // The caller may leave these functions empty and gets the real desktop for them. They are
    // filled here once, so the later calls need no check.
    if (!m_desktop.preferred)
        m_desktop.preferred = [] { return LocalApp::preferred(); };
    if (!m_desktop.open)
        m_desktop.open = [](const LocalApp& app, const QString& folder, const QStringList& files) {
            app.open(folder, files);
        };
    if (!m_desktop.reveal)
        m_desktop.reveal = FileManager::showItem;
    connect(&m_copy, &WorkingCopy::statusChanged, this, [this] {
        // The copy already holds the new status when it signals, so the old one has to come from
        // m_lastStatus.
        const GitStatus previous = std::exchange(m_lastStatus, m_copy.status());
        // The lists first, so that the repaired selection finds its row.
        m_changes.note(Change::status);
        keepSelection(previous);
    });
    connect(&requests, &ChangesRequests::commandChanged, this, &ChangesSplit::takeCommand);
    connect(&requests, &ChangesRequests::startReviewChanged, this, &ChangesSplit::startReviewOnRequest);
    connect(&screen, &ChangesScreenState::reviewChanged, this, &ChangesSplit::followReview);
    // The screen state may already hold a review when this split is made, and reviewChanged would
    // not come for that one.
    followReview();
}

void ChangesSplit::setSelected(const std::optional<QString>& id)
{
    assignProperty(m_selected, id, m_changes, Change::selected);
}

QList<GitChange> ChangesSplit::gitChanges() const { return changeOrder(m_copy.status()); }

int ChangesSplit::fileCount() const { return changedFileCount(m_copy.status()); }

// An unset or outdated selection falls back to the first row without storing it, so the change
// shown can differ from m_selected.
std::optional<GitChange> ChangesSplit::selectedChange() const
{
    const QList<GitChange> order = gitChanges();
    if (order.isEmpty())
        return std::nullopt;
    if (m_selected) {
        if (const std::optional<qsizetype> at = positionOf(order, *m_selected))
            return order[*at];
    }
    return order.first();
}

QString ChangesSplit::tildePath() const
{
    return QString(m_copy.path()).replace(QDir::homePath(), QStringLiteral("~"));
}

void ChangesSplit::keepSelection(const GitStatus& previous)
{
    setSelected(keptSelection(m_selected, previous, m_copy.status()));
}

void ChangesSplit::takeCommand()
{
    // Taking clears the command, which calls here again and finds none.
    if (const std::optional<ChangesCommand> command = m_requests.takeCommand())
        handleKey(command->key);
}

void ChangesSplit::handleKey(ChangesKey key)
{
    // Keys act on the row shown, not on the stored selection: with nothing selected the first row
    // counts as shown, and next goes to the second.
    const std::optional<GitChange> shown = selectedChange();
    const std::optional<QString> shownId = shown ? std::optional(shown->id()) : std::nullopt;
    switch (key) {
    case ChangesKey::next:
        setSelected(steppedSelection(gitChanges(), shownId, 1));
        break;
    case ChangesKey::previous:
        setSelected(steppedSelection(gitChanges(), shownId, -1));
        break;
    case ChangesKey::toggle:
        if (shown)
            toggle(*shown);
        break;
    case ChangesKey::editor:
        if (shown)
            openInEditor(shown->path);
        break;
    case ChangesKey::discard:
        // The same limit as in rowMenu(), which offers discarding for unstaged changes only.
        if (shown && !shown->staged)
            confirmDiscard(*shown);
        break;
    case ChangesKey::commit:
        Q_EMIT commitFocusWanted();
        break;
    case ChangesKey::review:
        startReview();
        break;
    }
}

void ChangesSplit::select(const GitChange& change)
{
    setSelected(change.id());
    // The review would hide the chosen file. The all tab is left as it is, since it shows every
    // diff.
    if (m_screen.tab() == ChangesTab::review)
        m_screen.setTab(ChangesTab::file);
}

void ChangesSplit::toggle(const GitChange& change)
{
    // Staged is tested first, so the conflict marker check applies only on the way into the index.
    if (change.staged)
        unstageChange(change);
    else if (change.kind == GitChange::Kind::conflicted)
        stageResolved(change);
    else
        stageChange(change);
}

void ChangesSplit::stageChange(const GitChange& change) { attempt(m_copy.stage({change})); }

void ChangesSplit::unstageChange(const GitChange& change) { attempt(m_copy.unstage({change})); }

void ChangesSplit::stageResolved(const GitChange& change)
{
    attempt(stagingResolved(QPointer<WorkingCopy>(&m_copy), change));
}

void ChangesSplit::stageAll()
{
    QList<GitChange> ready;
    for (const GitChange& change : m_copy.status().unstaged) {
        // Conflicted files are left out because only stageResolved() looks for leftover markers.
        // If nothing else is unstaged, no operation starts.
        if (change.kind != GitChange::Kind::conflicted)
            ready.append(change);
    }
    if (!ready.isEmpty())
        attempt(m_copy.stage(ready));
}

void ChangesSplit::unstageAll() { attempt(m_copy.unstage(m_copy.status().staged)); }

QList<DropItem> ChangesSplit::rowMenu(const GitChange& change)
{
    const QPointer<ChangesSplit> self(this);
    // Each entry acts later, after the menu closed: through a guard.
    const auto act = [self, change](void (ChangesSplit::*verb)(const GitChange&)) {
        // The entry keeps its own copy of the change, so it acts on the row as it was when the
        // menu was built, even if the status has moved on.
        return [self, change, verb] {
            if (self)
                (self.data()->*verb)(change);
        };
    };
    QList<DropItem> items;
    // A conflicted file gets no Stage entry; it is staged through toggle(), which checks it for
    // markers.
    if (change.staged)
        items.append(DropItem{.title = QStringLiteral("Unstage"), .action = act(&ChangesSplit::unstageChange)});
    else if (change.kind != GitChange::Kind::conflicted)
        items.append(DropItem{.title = QStringLiteral("Stage"), .action = act(&ChangesSplit::stageChange)});
    if (!change.staged)
        items.append(
            DropItem{.title = QStringLiteral("Discard changes…"), .action = act(&ChangesSplit::confirmDiscard)});
    const std::optional<LocalApp> app = preferredApp();
    items.append(DropItem{.title = QStringLiteral("Open in ") + (app ? app->name : QStringLiteral("your editor")),
        .separatorAbove = true,
        .action = [self, path = change.path] {
            if (self)
                self->openInEditor(path);
        }});
    items.append(DropItem{.title = QStringLiteral("Show in folder"), .action = act(&ChangesSplit::showInFolder)});
    // Needs no guard, unlike the other entries, because copyPath() uses nothing of the split.
    items.append(DropItem{.title = QStringLiteral("Copy path"), .action = [path = change.path] { copyPath(path); }});
    return items;
}

void ChangesSplit::confirmDiscard(const GitChange& change)
{
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Discard your changes to ") + lastComponent(change.path) + u'?';
    // The title names the file alone, so the full path is added when it says more: "src/a.cpp"
    // gets a subject, "a.cpp" does not.
    if (!folderOf(change.path).isEmpty())
        request->subject = change.path;
    request->message = change.kind == GitChange::Kind::untracked
        ? QStringLiteral("The file is deleted. A copy goes to the Trash first.")
        : QStringLiteral("The file goes back to how it was at the last commit (or as staged). A copy of your version "
                         "goes to the Trash first.");
    request->confirm = QStringLiteral("discard");
    request->destructive = true;
    // Nothing is discarded before this runs. The card can stay up after the split is gone, hence
    // the guard.
    request->action = [self = QPointer<ChangesSplit>(this), change] {
        if (self)
            self->discardChange(change);
    };
    m_overlays.setConfirm(request);
}

void ChangesSplit::discardChange(const GitChange& change) { attempt(m_copy.discard({change})); }

void ChangesSplit::copyPath(const QString& path)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(path);
}

void ChangesSplit::showInFolder(const GitChange& change)
{
    const QString file = m_copy.path() + u'/' + change.path;
    const QString folder = folderOf(change.path);
    // For a file at the top the clone's own path is passed, which avoids a folder ending in a bare
    // slash.
    m_desktop.reveal(file, folder.isEmpty() ? m_copy.path() : m_copy.path() + u'/' + folder);
}

std::optional<LocalApp> ChangesSplit::preferredApp() const { return m_desktop.preferred(); }

void ChangesSplit::openInEditor(const QString& path)
{
    const std::optional<LocalApp> app = preferredApp();
    if (!app) {
        m_overlays.showToast(QStringLiteral("No editor found"));
        return;
    }
    // The file stays relative to the clone, whose folder is handed over with it.
    m_desktop.open(*app, m_copy.path(), {path});
}

void ChangesSplit::openClone()
{
    m_overlays.showToast(QStringLiteral("Opening ") + tildePath());
    if (const std::optional<LocalApp> app = preferredApp())
        m_desktop.open(*app, m_copy.path(), {});
}

QString ChangesSplit::openCloneTip() const
{
    const std::optional<LocalApp> app = preferredApp();
    return QStringLiteral("Open ") + tildePath() + QStringLiteral(" in ")
        + (app ? app->name : QStringLiteral("your editor"));
}

// QCoro tasks start running when they are called, so the operation may be under way before the
// count rises. An exception it throws waits in the task until attempting() awaits it.
void ChangesSplit::attempt(QCoro::Task<> operation)
{
    ++m_running;
    m_changes.note(Change::attemptsRunning);
    spawn(attempting(QPointer<ChangesSplit>(this), &m_overlays, std::move(operation)), this,
        QStringLiteral("a change of the clone"));
}

// Works through `self` instead of members, because the split may be destroyed while the operation
// is awaited.
QCoro::Task<> ChangesSplit::attempting(QPointer<ChangesSplit> self, Overlays* overlays, QCoro::Task<> operation)
{
    std::optional<QString> failure;
    try {
        co_await std::move(operation);
    } catch (const Git::Failure& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The overlays outlive every screen; the split may be gone.
    if (failure)
        overlays->showToast(*failure);
    if (self) {
        // Takes back the count attempt() added, after a success and after a failure caught above.
        --self->m_running;
        self->m_changes.note(Change::attemptsRunning);
    }
}

// `operation` is inserted as given, so it has to bring its own article: "a merge" with 1 conflict
// reads "Git is in the middle of a merge, with 1 file in conflict."
QString ChangesSplit::inProgressText(const QString& operation, int conflicts)
{
    QString text = QStringLiteral("Git is in the middle of ") + operation;
    if (conflicts > 0)
        text += QStringLiteral(", with %1 file%2 in conflict.")
                    .arg(conflicts)
                    .arg(conflicts == 1 ? QString() : QStringLiteral("s"));
    else
        text += u'.';
    return text + QStringLiteral(" Fix the conflicts, stage them and commit, or abort it in Terminal.");
}

void ChangesSplit::setReviewHook(ReviewHook hook)
{
    m_review = std::move(hook);
    m_changes.note(Change::reviewHook);
    // A request that came before the hook was left standing by startReviewOnRequest(), so it is
    // tried again now.
    startReviewOnRequest();
}

QString ChangesSplit::reviewLabel(std::optional<SelfReview::State::Kind> state, qsizetype findings)
{
    using Kind = SelfReview::State::Kind;
    if (!state)
        return QStringLiteral("review");
    switch (*state) {
    case Kind::failed:
        return QStringLiteral("review !");
    case Kind::reading:
    case Kind::reviewing:
        return QStringLiteral("reviewing…");
    case Kind::fixing:
        return QStringLiteral("fixing…");
    case Kind::done:
    case Kind::fixed:
        break;
    }
    // Only done and fixed get this far, so the count is not shown while the agent works: 0
    // findings read "reviewed ✓", 3 read "review · 3".
    return findings == 0 ? QStringLiteral("reviewed ✓") : QStringLiteral("review · ") + QString::number(findings);
}

QString ChangesSplit::reviewLabel() const
{
    const SelfReview* review = m_screen.review();
    return review ? reviewLabel(review->state().kind, review->findings().size()) : reviewLabel(std::nullopt, 0);
}

QString ChangesSplit::reviewTip() const
{
    // Matches what toggleReview() does next: from the review tab it goes to the files, from
    // another tab to the review.
    if (m_screen.review())
        return m_screen.tab() == ChangesTab::review ? QStringLiteral("Back to the files")
                                                    : QStringLiteral("Show the review");
    const std::optional<Agent> agent = m_review.agent ? m_review.agent() : std::nullopt;
    return QStringLiteral("Have ") + (agent ? agent->name : QStringLiteral("your agent"))
        + QStringLiteral(" review what isn't on ") + m_copy.repo().defaultBranch + QStringLiteral(" yet");
}

void ChangesSplit::startReview()
{
    // An existing review is brought to the front and not replaced, even a finished one. The ways
    // to a new one are startReviewOnRequest() and the suggestion handled in ask(), which go to the
    // screen state directly.
    if (m_screen.review()) {
        if (m_screen.tab() != ChangesTab::review)
            m_screen.setTab(ChangesTab::review);
        return;
    }
    // Without a hook nothing happens; the toast below is for a hook that finds no agent.
    if (!m_review.agent)
        return;
    if (const std::optional<Agent> agent = m_review.agent())
        m_screen.startReview(*agent);
    else
        m_overlays.showToast(QStringLiteral("Install Claude Code, Codex or Gemini CLI to review your changes."));
}

void ChangesSplit::toggleReview()
{
    if (!m_screen.review()) {
        startReview();
        return;
    }
    m_screen.setTab(m_screen.tab() == ChangesTab::review ? ChangesTab::file : ChangesTab::review);
}

void ChangesSplit::startReviewOnRequest()
{
    // Refers to the stored request itself, so it has to be read before the request is cleared
    // below.
    const std::optional<QString>& wanted = m_requests.startReview();
    // A request for another repository waits for its own screen.
    if (!m_review.agent || !wanted || *wanted != m_copy.repo().fullName)
        return;
    // Cleared before the review starts, so the request is served once. The clearing signals and
    // calls here again, which then returns for want of a request.
    m_requests.setStartReview(std::nullopt);
    // A working review is kept and shown, while one that is no longer working gives way to a new
    // one below.
    if (const SelfReview* review = m_screen.review(); review && review->isWorking()) {
        if (m_screen.tab() != ChangesTab::review)
            m_screen.setTab(ChangesTab::review);
        return;
    }
    // Without an agent, startReview() shows the review there is or says what to install.
    if (const std::optional<Agent> agent = m_review.agent())
        m_screen.startReview(*agent);
    else
        startReview();
}

void ChangesSplit::openFinding(const SelfReview::Finding& finding)
{
    const QList<GitChange> order = gitChanges();
    // Takes the first match, so the staged entry wins when the file has both. A file without a
    // change has no diff to show and opens in the editor instead.
    const auto found = std::find_if(
        order.cbegin(), order.cend(), [&](const GitChange& change) { return change.path == finding.path; });
    if (found != order.cend()) {
        setSelected(found->id());
        if (m_screen.tab() != ChangesTab::file)
            m_screen.setTab(ChangesTab::file);
        return;
    }
    openInEditor(finding.path);
}

void ChangesSplit::followReview()
{
    // A replaced review lives on until it is idle; without this its changes would still redraw the
    // view.
    disconnect(m_reviewChanges);
    if (SelfReview* review = m_screen.review())
        m_reviewChanges =
            connect(&review->changes(), &ChangeCoalescer::changed, this, [this] { m_changes.note(Change::review); });
    m_changes.note(Change::review);
}

QStringList ChangesSplit::reviewSuggestions(bool done, qsizetype shownFindings)
{
    const QString message = QStringLiteral("Write my commit message");
    if (!done)
        return {message};
    if (shownFindings > 0)
        return {QStringLiteral("Why does this matter?"), QStringLiteral("Is it safe to commit as is?")};
    return {message, QStringLiteral("What would a reviewer ask?")};
}

QStringList ChangesSplit::askSuggestions(const std::optional<GitChange>& offered) const
{
    if (m_screen.tab() == ChangesTab::review) {
        const SelfReview* review = m_screen.review();
        // A review whose findings were fixed does not count as done here, so it gets the commit
        // message suggestion alone.
        const bool done = review && review->state().kind == SelfReview::State::Kind::done;
        return reviewSuggestions(done, done ? review->shownFindings().size() : 0);
    }
    // ask() compares some of these texts word for word. Rewording one here without changing it
    // there would send it to the agent as a plain question.
    QStringList suggestions{
        QStringLiteral("Write my commit message"), QStringLiteral("Check everything before I commit")};
    if (!offered)
        suggestions.append(QStringLiteral("Explain what I changed"));
    else if (offered->staged)
        suggestions.append(QStringLiteral("Leave this file out of the commit"));
    else
        suggestions.append(QStringLiteral("Undo my changes to this file"));
    return suggestions;
}

QString ChangesSplit::askPrompt() const
{
    return m_screen.tab() == ChangesTab::review ? QStringLiteral("Ask about the review, or describe what to do…")
                                                : QStringLiteral("Ask about your changes, or describe what to do…");
}

QString ChangesSplit::shellPrompt() const
{
    return QStringLiteral("a command to run in ") + tildePath() + QStringLiteral("…");
}

QStringList ChangesSplit::askCommands(const std::optional<GitChange>& offered) const
{
    // A file at the top gives an empty folder, which is not the same as no file at all.
    return commandSuggestions(
        m_copy.repo().language, offered ? std::optional<QString>(folderOf(offered->path)) : std::nullopt);
}

std::optional<Agent> ChangesSplit::askAgent() const { return m_review.agent ? m_review.agent() : std::nullopt; }

// Bypasses the matching in ask(), so a step worded like a suggestion is still put as a question,
// about no particular file.
void ChangesSplit::askNextStep(const QString& step) { m_screen.ask(step, std::nullopt, askAgent(), m_overlays); }

void ChangesSplit::ask(const QString& text, const std::optional<GitChange>& offered)
{
    const std::optional<Agent> agent = askAgent();
    if (text == u"Check everything before I commit") {
        // With an agent this replaces a finished review, and a refusal during a fix is shown.
        // Without one, startReview() shows the existing review or the toast.
        if (!agent)
            startReview();
        else if (const std::optional<QString> refused = m_screen.startReview(*agent))
            m_overlays.showToast(*refused);
    } else if (text == u"Undo my changes to this file") {
        if (offered) {
            // Selected first, so that the file shown is the one the confirmation asks about.
            setSelected(offered->id());
            confirmDiscard(*offered);
        }
    } else if (text == u"Leave this file out of the commit") {
        if (offered)
            unstageChange(*offered);
    } else {
        // The file goes along only on the file tab, where its diff is in view; on the other tabs
        // the question names no file.
        const bool onFile = m_screen.tab() == ChangesTab::file && offered;
        m_screen.ask(text, onFile ? std::optional<QString>(offered->path) : std::nullopt, agent, m_overlays);
    }
}
