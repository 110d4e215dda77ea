// The diff section's handlers and the dependency-review trigger.

#include "pulls/page/conversation_detail.h"

#include "core/spawn.h"
#include "github/github_error.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "model/session.h"
#include "pulls/actions/pull_actions.h"
#include "pulls/actions/pull_mutations.h"
#include "pulls/page/merge_card_texts.h"
#include "pulls/reviews/viewed_files.h"

#include <QPointer>

namespace {

// The author a suggestion's commit names, also in the card that asks for it.
QString suggestionAuthor(const GHReviewComment& comment)
{
    return comment.user ? comment.user->login : QStringLiteral("reviewer");
}

// A changed file whose review may change the dependencies.
bool isDependencyFile(const QString& path)
{
    // Matching ignores case and looks at the last path piece, so "web/Package.JSON" is compared as
    // "package.json". An entry of manifests() can therefore match only if it is written in lower
    // case.
    const QString lower = path.toLower();
    const QString name = lower.section(u'/', -1);
    if (DependencyReview::manifests().contains(name))
        return true;
    // Takes the split lists too, such as "requirements-dev.txt".
    if (name.startsWith(QLatin1String("requirements")) && name.endsWith(QLatin1String(".txt")))
        return true;
    if (name.endsWith(QLatin1String(".csproj")) || name.endsWith(QLatin1String(".fsproj"))
        || name.endsWith(QLatin1String(".vbproj")))
        return true;
    // Tests the whole path, not the name: ".github/workflows/ci.yml" counts, "docs/ci.yml"
    // doesn't.
    return lower.startsWith(QLatin1String(".github/workflows/"))
        && (name.endsWith(QLatin1String(".yml")) || name.endsWith(QLatin1String(".yaml")));
}

} // namespace

bool ConversationDetail::canWriteLineComments() const
{
    return isPull() && isOpen();
}

bool ConversationDetail::canMarkFilesViewed() const
{
    // The node id is what sendViewed addresses the pull request by. An empty map means no viewed
    // states are stored, so there is nothing to mark against.
    return isOpen() && m_pull && m_pull->nodeId && !m_viewedFiles.isEmpty();
}

// Flips the thread on screen first and sends afterwards. The change is made on a copy and stored
// through setThreads. A thread id not in the list changes nothing here, yet the request still goes
// out.
void ConversationDetail::setResolved(const ReviewThread& thread, bool resolved)
{
    if (m_threads) {
        QList<ReviewThread> threads = *m_threads;
        for (ReviewThread& t : threads) {
            if (t.id != thread.id)
                continue;
            t.isResolved = resolved;
            const std::optional<GHUser>& me = m_services.session.me();
            // Resolving names the signed-in user, or an empty login while that user isn't known;
            // unresolving clears the name.
            t.resolvedBy = resolved ? std::optional(me ? me->login : QString()) : std::nullopt;
        }
        setThreads(threads);
    }
    spawn(sendResolved(thread, resolved), this, QStringLiteral("resolving a thread from the page"));
}

QCoro::Task<> ConversationDetail::sendResolved(ReviewThread thread, bool resolve)
{
    // The page can go while the request runs, so both the undo and the code after the await check
    // this pointer first.
    QPointer self(this);
    const QString label = (resolve ? QStringLiteral("Resolved a thread on #") : QStringLiteral("Unresolved a thread on #"))
        + QString::number(m_item.number);
    // The undo goes through this page, so the thread flips on screen too.
    auto undo = [self, thread, resolve] {
        if (self)
            self->setResolved(thread, !resolve);
    };
    // The request captures the id and the flag by value and nothing of the page, so it can finish
    // without it.
    auto pending1 = m_services.actions.perform(label, m_item, undo, [id = thread.id, resolve](GitHub gh, QString) -> QCoro::Task<> {
        QCoro::Task<> sent = PullMutations::resolveThread(gh, id, resolve);
        co_await std::move(sent);
    });
    co_await std::move(pending1);
    // Fetches the threads again so that the server's state replaces the flip setResolved made
    // ahead of the answer.
    if (self)
        co_await reloadThreads();
}

QCoro::Task<bool> ConversationDetail::sendLineReply(GHReviewComment comment, QString text)
{
    QPointer self(this);
    auto pending2 = m_services.actions.replyToComment(m_item, comment, text);
    // The caller learns the result even when the page has gone; only the reload needs the page.
    const bool sent = co_await std::move(pending2);
    if (sent && self)
        co_await reloadThreads();
    co_return sent;
}

void ConversationDetail::confirmSuggestion(const GHReviewComment& comment, const Suggestion& suggestion,
                                           const QStringList& replaced)
{
    if (!m_pull)
        return;
    auto card = std::make_shared<ConfirmRequest>();
    card->title = QStringLiteral("Commit this suggestion?");
    card->subject = MergeCardTexts::shortPath(comment.path) + u':'
        + MergeCardTexts::suggestionLines(comment.startLine, comment.line);
    card->message = QStringLiteral("Commits it to ") + m_pull->head.ref + QStringLiteral(" as \"Apply suggestion from @")
        + suggestionAuthor(comment) + QStringLiteral("\", and resolves the thread. Its checks run again.");
    card->confirm = QStringLiteral("commit");
    card->anchor = QStringLiteral("suggest-") + QString::number(comment.id);
    // The card can be confirmed long after this call returns, so the action keeps its own copies
    // and holds the page weakly.
    card->action = [self = QPointer(this), comment, suggestion, replaced] {
        if (self)
            self->commitSuggestion(comment, suggestion, replaced);
    };
    m_services.overlays.setConfirm(card);
}

void ConversationDetail::commitSuggestion(GHReviewComment comment, Suggestion suggestion, QStringList replaced)
{
    spawn(runSuggestion(std::move(comment), std::move(suggestion), std::move(replaced)), this,
          QStringLiteral("committing a suggestion"));
}

QCoro::Task<> ConversationDetail::runSuggestion(GHReviewComment comment, Suggestion suggestion, QStringList replaced)
{
    // Checked again because the stored pull request may have changed between showing the card and
    // confirming it. The copy below keeps one state across the awaits.
    if (!m_pull)
        co_return;
    const GHPull pull = *m_pull;
    // Both are needed: the head's repository to commit to, and the comment's line as the end of
    // the replaced range.
    if (!pull.head.repo || !comment.line) {
        m_services.overlays.showToast(QStringLiteral("The branch is gone, so the suggestion can't be committed."));
        co_return;
    }
    const qint64 last = *comment.line;
    const qint64 first = comment.startLine && *comment.startLine <= last ? *comment.startLine : last;
    const QString label = QStringLiteral("Committed the suggestion to ") + pull.head.ref;
    QPointer self(this);
    auto pending3 = m_services.actions.applySuggestion(
        label, m_item, pull.head.repo->fullName, comment, pull, first, last, replaced, suggestion.lines,
        suggestionAuthor(comment), threadForComment(comment));
    const bool committed = co_await std::move(pending3);
    if (!committed || !self)
        co_return;
    // The quick reload brings the new head and its checks before the full load. The page is
    // checked again between them, as it may go during the first.
    co_await reloadPull();
    if (self)
        co_await load();
}

void ConversationDetail::markFileViewed(const QString& path, bool viewed)
{
    const std::optional<GitHub>& gh = m_services.session.gh();
    if (!m_pull || !m_pull->nodeId || !gh)
        return;
    // Keeps "no entry" apart from "UNVIEWED", so a failed request can put back exactly what was
    // there.
    const std::optional<QString> previous
        = m_viewedFiles.contains(path) ? std::optional(m_viewedFiles.value(path)) : std::nullopt;
    QMap<QString, QString> files = m_viewedFiles;
    files.insert(path, viewed ? QStringLiteral("VIEWED") : QStringLiteral("UNVIEWED"));
    setViewedFiles(files);
    spawn(sendViewed(*gh, *m_pull->nodeId, path, viewed, previous), this, QStringLiteral("marking a file viewed"));
}

QCoro::Task<> ConversationDetail::sendViewed(GitHub gh, QString nodeId, QString path, bool viewed,
                                             std::optional<QString> previous)
{
    QPointer self(this);
    Overlays& overlays = m_services.overlays;
    std::exception_ptr failure;
    try {
        // The leading :: picks the free function; without it the name would find this class's own
        // member.
        auto pending4 = ::markFileViewed(gh, nodeId, path, viewed);
        co_await std::move(pending4);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a success the screen is already right, since markFileViewed changed it before sending.
    if (!failure || !self)
        co_return;
    // Starts from the map as it is now, not as it was before the request, so marks made on other
    // files meanwhile survive. Only this path goes back.
    QMap<QString, QString> files = m_viewedFiles;
    if (previous)
        files.insert(path, *previous);
    else
        files.remove(path);
    setViewedFiles(files);
    overlays.showToast(errorSentence(failure));
}

QCoro::Task<> ConversationDetail::refreshDependencyReview(Cancellation cancel)
{
    if (!m_pull || !m_pull->base.sha || !m_pull->head.sha)
        co_return;
    bool touched = false;
    // Rows of kind "file" carry the file's path as their text, so the parsed diff is enough to
    // decide whether a review is worth asking for.
    for (const DiffLine& line : m_diff) {
        if (line.kind == QLatin1String("file") && isDependencyFile(line.text)) {
            touched = true;
            break;
        }
    }
    if (!touched) {
        setDeps(DependencyReview::None {});
        setDepsKey(std::nullopt);
        co_return;
    }
    const QString base = *m_pull->base.sha;
    const QString head = *m_pull->head.sha;
    const QString key = base + QStringLiteral("...") + head;
    // The same two commits give the same review, so a finished one isn't fetched again.
    if (m_depsKey == key)
        co_return;
    if (!m_depsKey)
        setDeps(DependencyReview::Loading {});
    auto pending5 = DependencyReview::load(client(cancel), m_repo, base, head);
    const DependencyReview::State result = co_await std::move(pending5);
    if (cancel.isCancelled())
        co_return;
    // A push during the load moves the head; the result then belongs to an older commit and is
    // dropped without storing its key.
    if (!m_pull || m_pull->head.sha != head)
        co_return;
    setDeps(result);
    setDepsKey(key);
    // Opens the section only when the changes yield a summary.
    if (const auto* changes = std::get_if<DependencyReview::Changes>(&result))
        setDepsOpen(DependencyReview::summary(changes->rows).has_value());
}
