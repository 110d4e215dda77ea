/*
 * Sends replies to review comments, changes of the requested reviewers and thread resolutions to
 * GitHub. Each action builds its label first, then hands perform a coroutine lambda that makes the
 * requests, and returns the bool perform yields. Replies and reviewer changes pass an empty undo;
 * resolving a thread passes one that calls the same method with the flag reversed.
 */
#include "pulls/writes/pull_actions.h"

#include "core/spawn.h"
#include "pulls/writes/number_text.h"
#include "pulls/writes/pull_mutations.h"

#include <QPointer>

#include <QJsonArray>

namespace {

// One name when the list holds one, else the count: "octocat", "3 reviewers".
QString namesText(const QStringList& names)
{
    return names.size() == 1 ? names.first() : QString::number(names.size()) + QStringLiteral(" reviewers");
}

// The "@" is for the label; the request body is built from the team names without it.
QStringList withTeams(const QStringList& users, const QStringList& teams)
{
    QStringList names = users;
    for (const QString& team : teams)
        names.append(u'@' + team);
    return names;
}

// Both keys are present even when a list is empty, which then becomes an empty array.
QJsonObject reviewersBody(const QStringList& users, const QStringList& teams)
{
    return QJsonObject{
        {QStringLiteral("reviewers"), QJsonArray::fromStringList(users)},
        {QStringLiteral("team_reviewers"), QJsonArray::fromStringList(teams)},
    };
}

}

QCoro::Task<bool> PullActions::replyToComment(Conversation conversation, GHReviewComment comment, QString text)
{
    const qint64 line = comment.line.value_or(comment.originalLine.value_or(0));
    const QString label = QStringLiteral("Replied on line ") + QString::number(line) + QStringLiteral(" of ")
        + numberText(conversation.number);
    const qint64 number = conversation.number;
    const qint64 commentId = comment.id;
    // A lambda coroutine reads its captures from the closure object, not from its own frame, so
    // the closure has to stay alive until the last co_await is over.
    QCoro::Task<bool> run =
        perform(label, conversation, {}, [number, commentId, text](GitHub gh, QString repo) -> QCoro::Task<> {
            const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/pulls/") + QString::number(number)
                + QStringLiteral("/comments/") + QString::number(commentId) + QStringLiteral("/replies");
            const QJsonObject body{{QStringLiteral("body"), text}};
            QCoro::Task<> sent = gh.request("POST", path, body);
            co_await std::move(sent);
        });
    co_return co_await std::move(run);
}

QCoro::Task<bool> PullActions::updateReviewers(Conversation conversation, QStringList askUsers, QStringList askTeams,
    QStringList withdrawUsers, QStringList withdrawTeams)
{
    const QStringList asked = withTeams(askUsers, askTeams);
    const QStringList withdrawn = withTeams(withdrawUsers, withdrawTeams);
    // Nothing to change is not an update: no request, no toast, no refresh.
    if (asked.isEmpty() && withdrawn.isEmpty())
        co_return true;
    QString label;
    // Withdrawing just "mona" reads "Took back the request for mona"; asking two users and one
    // team reads "Asked 3 reviewers to review …". The early return above guarantees that the last
    // branch has someone to name.
    if (!withdrawn.isEmpty() && !asked.isEmpty())
        label = QStringLiteral("Updated the reviewers on ") + numberText(conversation.number);
    else if (!withdrawn.isEmpty())
        label = QStringLiteral("Took back the request for ") + namesText(withdrawn);
    else
        label = QStringLiteral("Asked ") + namesText(asked) + QStringLiteral(" to review ")
            + numberText(conversation.number);
    const qint64 number = conversation.number;
    QCoro::Task<bool> run = perform(label, conversation, {},
        [number, askUsers, askTeams, withdrawUsers, withdrawTeams](GitHub gh, QString repo) -> QCoro::Task<> {
            const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/pulls/") + QString::number(number)
                + QStringLiteral("/requested_reviewers");
            // New requests go out before withdrawals, one after the other. If the first throws,
            // the second is not sent; if the second throws, the first has already taken effect. An
            // empty side sends nothing.
            if (!askUsers.isEmpty() || !askTeams.isEmpty()) {
                const QJsonObject body = reviewersBody(askUsers, askTeams);
                QCoro::Task<> sent = gh.request("POST", path, body);
                co_await std::move(sent);
            }
            if (!withdrawUsers.isEmpty() || !withdrawTeams.isEmpty()) {
                const QJsonObject body = reviewersBody(withdrawUsers, withdrawTeams);
                QCoro::Task<> sent = gh.request("DELETE", path, body);
                co_await std::move(sent);
            }
        });
    co_return co_await std::move(run);
}

QCoro::Task<bool> PullActions::setThreadResolved(Conversation conversation, ReviewThread thread, bool resolve)
{
    const QString label =
        (resolve ? QStringLiteral("Resolved a thread on ") : QStringLiteral("Unresolved a thread on "))
        + numberText(conversation.number);
    // The undo may be called after this object is gone, and the QPointer then turns it into a
    // no-op. It runs the whole action again with its own label and its own undo, so an undo can be
    // undone.
    std::function<void()> undo = [self = QPointer<PullActions>(this), conversation, thread, resolve] {
        if (self)
            spawn(self->setThreadResolved(conversation, thread, !resolve), self,
                QStringLiteral("undoing a thread's resolution"));
    };
    const QString threadId = thread.id;
    // The repository name goes unused here because a GraphQL node id identifies the thread by
    // itself.
    QCoro::Task<bool> run =
        perform(label, conversation, std::move(undo), [threadId, resolve](GitHub gh, QString) -> QCoro::Task<> {
            QCoro::Task<> sent = PullMutations::resolveThread(gh, threadId, resolve);
            co_await std::move(sent);
        });
    co_return co_await std::move(run);
}
