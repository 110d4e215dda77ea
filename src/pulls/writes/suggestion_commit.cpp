/*
 * Commits a review suggestion to one file on the pull request's head branch, then resolves its
 * thread where that is possible. Inside perform the steps depend on each other: read the file,
 * decode it, splice in the lines, write it back with the sha that was read. A throw before the
 * write leaves the branch as it was.
 */
#include "pulls/writes/pull_actions.h"

#include "github/file_blob_text.h"
#include "github/gh_content.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "pulls/writes/pull_mutations.h"
#include "pulls/writes/suggestion.h"

QCoro::Task<bool> PullActions::applySuggestion(std::optional<QString> label, Conversation conversation,
    QString headRepo, GHReviewComment comment, GHPull pull, qint64 first, qint64 last, QStringList replaced,
    QStringList suggested, QString author, std::optional<ReviewThread> thread)
{
    const QString path = comment.path;
    const QString branch = pull.head.ref;
    QCoro::Task<bool> run = perform(label, conversation, {},
        [headRepo, path, branch, first, last, replaced, suggested, author, thread](
            GitHub gh, QString) -> QCoro::Task<> {
            // The head branch may live in a fork, so the path uses headRepo and ignores the
            // repository perform passes in.
            if (!isFullName(headRepo))
                throw GitHubError::message(QStringLiteral("GitHub names no repository for the head branch."));
            const QString contents = QStringLiteral("repos/") + headRepo + QStringLiteral("/contents/") + path;
            // Without a ref GitHub would serve the file from the default branch.
            const GitHub::Query ref{{QStringLiteral("ref"), branch}};
            QCoro::Task<GHFileBlob> reading = gh.get<GHFileBlob>(contents, ref);
            const GHFileBlob blob = co_await std::move(reading);
            const std::optional<QString> text = fileBlobText(blob);
            if (!text)
                throw GitHubError::message(path + QStringLiteral(" is too large or isn't text, so open it on GitHub."));
            const QString spliced = Suggestion::splice(*text, first, last, replaced, suggested);
            // The text leaves a leading byte order mark out; the file keeps it.
            const QByteArray mark = fileBlobBytes(blob)->startsWith("\xEF\xBB\xBF") ? "\xEF\xBB\xBF" : "";
            // The sha names the version that was read, so GitHub rejects the write if the file has
            // changed in between. Base64 is plain ASCII, which makes the Latin-1 conversion
            // lossless.
            const QJsonObject update{
                {QStringLiteral("message"), QStringLiteral("Apply suggestion from @") + author},
                {QStringLiteral("content"), QString::fromLatin1((mark + spliced.toUtf8()).toBase64())},
                {QStringLiteral("sha"), blob.sha},
                {QStringLiteral("branch"), branch},
            };
            QCoro::Task<> writing = gh.request("PUT", contents, update);
            co_await std::move(writing);
            // The commit is done by now, so a thread that is absent, already resolved or not the
            // user's to resolve ends the action as a success.
            if (!thread || !thread->canResolve || thread->isResolved)
                co_return;
            try {
                QCoro::Task<> resolving = PullMutations::resolveThread(gh, thread->id, true);
                co_await std::move(resolving);
            } catch (...) {
                // The suggestion is committed; an open thread is no failure of that.
            }
        });
    co_return co_await std::move(run);
}
