/*
 * Commits a reviewer's suggested change to the head branch through GitHub's contents API. The file
 * is read at the branch, decoded, spliced and written back whole, and then the comment's thread is
 * resolved where that is possible. All of it runs as one action inside perform, so an exception
 * from any step up to the write ends in perform's failure path.
 */
#include "pulls/actions/pull_actions.h"

#include "github/gh_content.h"
#include "github/github_error.h"
#include "github/repo_name.h"
#include "pulls/actions/pull_mutations.h"
#include "pulls/actions/suggestion.h"

#include <QStringDecoder>

namespace {

// The file's text, when GitHub sent it as Base64 of UTF-8; characters outside
// the Base64 alphabet (GitHub's line breaks) are skipped.
std::optional<QString> fileText(const GHFileBlob& blob)
{
    if (blob.encoding != QStringLiteral("base64") || !blob.content)
        return std::nullopt;
    QByteArray base64;
    for (const QChar c : *blob.content) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+'
            || u == u'/' || u == u'=')
            base64.append(char(u));
    }
    // Foreign characters are gone by now, so an error here means that the Base64 itself is broken,
    // such as misplaced padding.
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless makes a character cut off at the end of the data an error instead of the start of
    // a next chunk.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work on conversion to QString, so the type must be spelled out: with
    // auto, hasError() would be asked before anything was decoded.
    QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

}

QCoro::Task<bool> PullActions::applySuggestion(std::optional<QString> label, Conversation conversation,
                                               QString headRepo, GHReviewComment comment, GHPull pull, qint64 first,
                                               qint64 last, QStringList replaced, QStringList suggested,
                                               QString author, std::optional<ReviewThread> thread)
{
    const QString path = comment.path;
    const QString branch = pull.head.ref;
    // The action ignores the repository perform passes, because the commit belongs in headRepo,
    // which differs for a fork. Its captures are copies held by the closure, which perform keeps
    // as its own parameter until the action has ended. The empty undo gives the toast nothing to
    // take back.
    QCoro::Task<bool> run = perform(label, conversation, {},
        [headRepo, path, branch, first, last, replaced, suggested, author, thread](GitHub gh, QString) -> QCoro::Task<> {
            if (!isFullName(headRepo))
                throw GitHubError::message(QStringLiteral("GitHub names no repository for the head branch."));
            const QString contents = QStringLiteral("repos/") + headRepo + QStringLiteral("/contents/") + path;
            const GitHub::Query ref {{QStringLiteral("ref"), branch}};
            QCoro::Task<GHFileBlob> reading = gh.get<GHFileBlob>(contents, ref);
            const GHFileBlob blob = co_await std::move(reading);
            const std::optional<QString> text = fileText(blob);
            if (!text)
                throw GitHubError::message(path + QStringLiteral(" is too large or isn't text, so open it on GitHub."));
            const QString spliced = Suggestion::splice(*text, first, last, replaced, suggested);
            // The sha names the version that was read, so GitHub rejects the write if the file has
            // changed in between, rather than losing that change.
            const QJsonObject update {
                {QStringLiteral("message"), QStringLiteral("Apply suggestion from @") + author},
                {QStringLiteral("content"), QString::fromLatin1(spliced.toUtf8().toBase64())},
                {QStringLiteral("sha"), blob.sha},
                {QStringLiteral("branch"), branch},
            };
            QCoro::Task<> writing = gh.request("PUT", contents, update);
            co_await std::move(writing);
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
