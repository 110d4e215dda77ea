/*
 * Merges a pull request directly, and moves it in and out of the merge queue and auto-merge.
 * Merging is a static function that sends its own REST requests and throws its errors to the
 * caller, with no toast or refresh. The other four operations hand a PullMutations call to
 * perform. They form two pairs: the one that takes the pull request out can offer an undo that
 * calls its partner, while the one that puts it in offers none.
 */
#include "pulls/writes/pull_actions.h"

#include "core/spawn.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "pulls/writes/number_text.h"
#include "pulls/writes/pull_mutations.h"

#include <QPointer>

namespace {

// GitHub refuses a method the repository doesn't allow with 405 "... not allowed ...".
bool isMethodRefusal(const GitHubError& error)
{
    // The text is tested as well as the status, because GitHub also answers 405 when a pull
    // request can't be merged for other reasons, and trying another method wouldn't help there.
    // Lower-casing makes the match independent of capitals.
    const GitHubError::Http* http = error.as<GitHubError::Http>();
    return http && http->status == 405 && http->message.toLower().contains(QStringLiteral("not allowed"));
}

// Used on the merge request only, where 409 means that the "sha" sent is not the current head.
bool isHeadMoved(const GitHubError& error)
{
    const GitHubError::Http* http = error.as<GitHubError::Http>();
    return http && http->status == 409;
}

}

// A false result doesn't mean that the merge failed, as that is reported by throwing. It means no
// branch was deleted, either because none was named or because the deletion failed.
QCoro::Task<bool> PullActions::merge(GitHub gh, QString repo, std::optional<QString> method,
    std::optional<QString> expectedHead, Conversation conversation, std::optional<QString> branchToDelete)
{
    if (!isFullName(repo))
        throw GitHubError::message(QStringLiteral("There is no repository to merge in."));
    // A method the caller chose makes a list of one, so its refusal is also the last one and is
    // rethrown; no other method is tried in its place.
    const QStringList methods = method
        ? QStringList{*method}
        : QStringList{QStringLiteral("merge"), QStringLiteral("squash"), QStringLiteral("rebase")};
    const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/pulls/")
        + QString::number(conversation.number) + QStringLiteral("/merge");
    for (qsizetype i = 0; i < methods.size(); ++i) {
        QJsonObject body{{QStringLiteral("merge_method"), methods[i]}};
        // Sent again with each method, so a later attempt is held to the same head as the first.
        if (expectedHead)
            body.insert(QStringLiteral("sha"), *expectedHead);
        // Stays false when the request went through, which ends the loop below before a further
        // method can be sent for a pull request already merged.
        bool refused = false;
        try {
            QCoro::Task<> sent = gh.request("PUT", path, body);
            co_await std::move(sent);
        } catch (const GitHubError& error) {
            // A moved head ends the loop whatever methods are left, since changing the method
            // wouldn't bring the old head back.
            if (isHeadMoved(error))
                throw GitHubError::message(QStringLiteral("New commits were pushed to ")
                    + numberText(conversation.number)
                    + QStringLiteral(" since you opened it. Look at them, then merge again."));
            // With no method given, a refusal of "merge" (i = 0) moves on to "squash", while a
            // refusal of "rebase" (i = 2) is rethrown unchanged. An error of another kind is
            // rethrown at whichever method meets it.
            if (!isMethodRefusal(error) || i == methods.size() - 1)
                throw;
            refused = true;
        }
        if (!refused)
            break;
    }
    // Only reached once a merge went through: the loop ends by its break or by an exception,
    // because the last method's refusal throws.
    if (!branchToDelete)
        co_return false;
    try {
        const QString ref = QStringLiteral("repos/") + repo + QStringLiteral("/git/refs/heads/") + *branchToDelete;
        QCoro::Task<> deleting = gh.request("DELETE", ref, QJsonObject{});
        co_await std::move(deleting);
    } catch (...) {
        // Merged all the same; the branch stays (perhaps already gone).
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> PullActions::enqueue(
    Conversation conversation, QString nodeId, QString base, std::optional<QString> expectedHead)
{
    const QString label =
        QStringLiteral("Added ") + numberText(conversation.number) + QStringLiteral(" to the merge queue for ") + base;
    QCoro::Task<bool> run =
        perform(label, conversation, {}, [nodeId, expectedHead](GitHub gh, QString) -> QCoro::Task<> {
            QCoro::Task<> sent = PullMutations::enqueue(gh, nodeId, expectedHead);
            co_await std::move(sent);
        });
    co_return co_await std::move(run);
}

QCoro::Task<bool> PullActions::dequeue(Conversation conversation, QString nodeId, QString base)
{
    const QString label =
        QStringLiteral("Removed ") + numberText(conversation.number) + QStringLiteral(" from the merge queue");
    // This operation is given no expected head, so its undo has none to pass and the pull request
    // goes back with whatever head it has by then.
    std::function<void()> undo = [self = QPointer<PullActions>(this), conversation, nodeId, base] {
        if (self)
            spawn(self->enqueue(conversation, nodeId, base, std::nullopt), self,
                QStringLiteral("putting a pull request back into the merge queue"));
    };
    QCoro::Task<bool> run =
        perform(label, conversation, std::move(undo), [nodeId](GitHub gh, QString) -> QCoro::Task<> {
            QCoro::Task<> sent = PullMutations::dequeue(gh, nodeId);
            co_await std::move(sent);
        });
    co_return co_await std::move(run);
}

QCoro::Task<bool> PullActions::enableAutoMerge(Conversation conversation, QString nodeId, QString method)
{
    const QString label = QStringLiteral("Auto-merge on for ") + numberText(conversation.number)
        + QStringLiteral(": it merges when its checks pass");
    QCoro::Task<bool> run = perform(label, conversation, {}, [nodeId, method](GitHub gh, QString) -> QCoro::Task<> {
        QCoro::Task<> sent = PullMutations::enableAutoMerge(gh, nodeId, method);
        co_await std::move(sent);
    });
    co_return co_await std::move(run);
}

QCoro::Task<bool> PullActions::disableAutoMerge(
    Conversation conversation, QString nodeId, std::optional<QString> method)
{
    const QString label = QStringLiteral("Auto-merge off for ") + numberText(conversation.number);
    // Left empty, the function tells perform that there is nothing to undo. Turning auto-merge on
    // again must name a method, so without one no undo can be built.
    std::function<void()> undo;
    if (method) {
        undo = [self = QPointer<PullActions>(this), conversation, nodeId, method = *method] {
            if (self)
                spawn(self->enableAutoMerge(conversation, nodeId, method), self,
                    QStringLiteral("turning auto-merge back on"));
        };
    }
    QCoro::Task<bool> run =
        perform(label, conversation, std::move(undo), [nodeId](GitHub gh, QString) -> QCoro::Task<> {
            QCoro::Task<> sent = PullMutations::disableAutoMerge(gh, nodeId);
            co_await std::move(sent);
        });
    co_return co_await std::move(run);
}
