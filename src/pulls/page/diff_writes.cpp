/*
 * Carries writes from the diff to GitHub and brings the page's data back in line afterwards.
 * Resolving a thread and marking a file viewed edit the data first and send second, so each needs
 * a way back: the first reloads the threads, the second restores the old mark. Replies and
 * suggestions change nothing on the page until GitHub has accepted them, then reload. A suggestion
 * passes from the confirmation card through commitSuggestion to runSuggestion. After a wait, the
 * page's data is touched only if this object still exists.
 */
#include "pulls/page/diff_writes.h"

#include "core/spawn.h"
#include "github/github_error.h"
#include "model/overlays.h"
#include "model/session.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/writes/pull_mutations.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/merge_card_texts.h"
#include "pulls/reviews/viewed_files.h"
#include "model/confirm_request.h"

#include <QPointer>

namespace {

// The author a suggestion's commit names, also in the card that asks for it.
QString suggestionAuthor(const GHReviewComment& comment)
{
    // A comment without a user still needs a name here; the commit then reads "Apply suggestion
    // from @reviewer".
    return comment.user ? comment.user->login : QStringLiteral("reviewer");
}

} // namespace

DiffWrites::DiffWrites(
    ConversationData& data, Session& session, PullActions& actions, Overlays& overlays, QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_session(session)
    , m_actions(actions)
    , m_overlays(overlays)
{
}

// Flips the thread in a copy of the list and sets the whole list back, then sends the change. If
// the threads are not loaded, there is nothing to flip and only the request goes out.
void DiffWrites::setResolved(const ReviewThread& thread, bool resolved)
{
    if (m_data.threads()) {
        QList<ReviewThread> threads = *m_data.threads();
        for (ReviewThread& t : threads) {
            if (t.id != thread.id)
                continue;
            t.isResolved = resolved;
            // Kept in step with isResolved: the current user when resolving, nobody when
            // reopening.
            t.resolvedBy = resolved ? std::optional(m_data.me()) : std::nullopt;
        }
        m_data.setThreads(threads);
    }
    spawn(sendResolved(thread, resolved), this, QStringLiteral("resolving a thread from the page"));
}

// Takes the thread by value because the undo may need it long after the caller's copy is gone.
QCoro::Task<> DiffWrites::sendResolved(ReviewThread thread, bool resolve)
{
    QPointer self(this);
    const QString label =
        (resolve ? QStringLiteral("Resolved a thread on #") : QStringLiteral("Unresolved a thread on #"))
        + QString::number(m_data.item().number);
    // The undo goes through this page, so the thread flips on screen too;
    // once the page is gone it still goes to GitHub.
    auto undo = [self, actions = QPointer<PullActions>(&m_actions), item = m_data.item(), thread, resolve] {
        if (self)
            self->setResolved(thread, !resolve);
        else if (actions)
            spawn(actions->setThreadResolved(item, thread, !resolve), actions,
                QStringLiteral("undoing a thread's resolution"));
    };
    auto pending1 =
        m_actions.perform(label, m_data.item(), undo, [id = thread.id, resolve](GitHub gh, QString) -> QCoro::Task<> {
            QCoro::Task<> sent = PullMutations::resolveThread(gh, id, resolve);
            co_await std::move(sent);
        });
    // The result is ignored on purpose: threads are reloaded after a failure too, and that is what
    // takes back the flip made by setResolved.
    co_await std::move(pending1);
    if (self)
        co_await m_data.reloadThreads();
}

// Returns whether the reply was sent, even if the page has closed meanwhile. On an open page the
// threads are reloaded before true is returned.
QCoro::Task<bool> DiffWrites::sendLineReply(GHReviewComment comment, QString text)
{
    QPointer self(this);
    auto pending2 = m_actions.replyToComment(m_data.item(), comment, text);
    const bool sent = co_await std::move(pending2);
    if (sent && self)
        co_await m_data.reloadThreads();
    co_return sent;
}

void DiffWrites::confirmSuggestion(
    const GHReviewComment& comment, const Suggestion& suggestion, const QStringList& replaced)
{
    if (!m_data.pull())
        return;
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Commit this suggestion?");
    card->subject = MergeCardTexts::shortPath(comment.path) + u':'
        + MergeCardTexts::suggestionLines(comment.startLine, comment.line);
    card->message = QStringLiteral("Commits it to ") + m_data.pull()->head.ref
        + QStringLiteral(" as \"Apply suggestion from @") + suggestionAuthor(comment)
        + QStringLiteral("\", and resolves the thread. Its checks run again.");
    card->confirm = QStringLiteral("commit");
    card->anchor = QStringLiteral("suggest-") + QString::number(comment.id);
    // The parameters are references that may end with this call, so the card keeps copies until
    // the person confirms.
    card->action = [self = QPointer(this), comment, suggestion, replaced] {
        if (self)
            self->commitSuggestion(comment, suggestion, replaced);
    };
    m_overlays.setConfirm(card);
}

void DiffWrites::commitSuggestion(GHReviewComment comment, Suggestion suggestion, QStringList replaced)
{
    spawn(runSuggestion(std::move(comment), std::move(suggestion), std::move(replaced)), this,
        QStringLiteral("committing a suggestion"));
}

// Commits the suggested lines to the head branch and then refreshes the page.
QCoro::Task<> DiffWrites::runSuggestion(GHReviewComment comment, Suggestion suggestion, QStringList replaced)
{
    if (!m_data.pull())
        co_return;
    // A copy, so that a reload of the page's data during the wait cannot change the pull request
    // being committed to.
    const GHPull pull = *m_data.pull();
    if (!pull.head.repo || !comment.line) {
        m_overlays.showToast(QStringLiteral("The branch is gone, so the suggestion can't be committed."));
        co_return;
    }
    const qint64 last = *comment.line;
    const qint64 first = comment.startLine && *comment.startLine <= last ? *comment.startLine : last;
    const QString label = QStringLiteral("Committed the suggestion to ") + pull.head.ref;
    QPointer self(this);
    auto pending3 = m_actions.applySuggestion(label, m_data.item(), pull.head.repo->fullName, comment, pull, first,
        last, replaced, suggestion.lines, suggestionAuthor(comment), m_data.threadForComment(comment));
    const bool committed = co_await std::move(pending3);
    if (!committed || !self)
        co_return;
    // The commit moves the branch head, so the pull request is reloaded before the rest of the
    // data. The page may close in between, hence the second check.
    co_await m_data.reloadPull();
    if (self)
        co_await m_data.load();
}

// Shows the mark at once and sends it with what stood there before. Does nothing without a
// signed-in client or the pull request's node id.
void DiffWrites::markFileViewed(const QString& path, bool viewed)
{
    const std::optional<GitHub>& gh = m_session.gh();
    if (!m_data.pull() || !m_data.pull()->nodeId || !gh)
        return;
    // Keeps "no entry" apart from a stored state, so that a failure can remove the entry rather
    // than leave an invented one.
    const std::optional<QString> previous =
        m_data.viewedFiles().contains(path) ? std::optional(m_data.viewedFiles().value(path)) : std::nullopt;
    QMap<QString, QString> files = m_data.viewedFiles();
    files.insert(path, viewed ? QStringLiteral("VIEWED") : QStringLiteral("UNVIEWED"));
    m_data.setViewedFiles(files);
    spawn(
        sendViewed(*gh, *m_data.pull()->nodeId, path, viewed, previous), this, QStringLiteral("marking a file viewed"));
}

// Sends the mark and undoes it on failure. After a success nothing is left to do, since the page
// already shows it.
QCoro::Task<> DiffWrites::sendViewed(
    GitHub gh, QString nodeId, QString path, bool viewed, std::optional<QString> previous)
{
    QPointer self(this);
    Overlays& overlays = m_overlays;
    std::exception_ptr failure;
    try {
        // The leading :: picks the free function; without it the member of the same name would be
        // found.
        auto pending4 = ::markFileViewed(gh, nodeId, path, viewed);
        co_await std::move(pending4);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self)
        co_return;
    // Starts from the current map, not one saved earlier, so marks made on other files during the
    // wait survive. Only this path goes back: to its previous state, or out of the map if it had
    // none.
    QMap<QString, QString> files = m_data.viewedFiles();
    if (previous)
        files.insert(path, *previous);
    else
        files.remove(path);
    m_data.setViewedFiles(files);
    overlays.showToast(errorSentence(failure));
}
