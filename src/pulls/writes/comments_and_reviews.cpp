/*
 * Posts a plain comment, or a whole review, on a conversation's item with a single POST. Both
 * operations fix their toast label first, then hand perform an action that holds its data by
 * value; perform supplies the client and the repository name, and its result becomes theirs. A
 * review's JSON is complete before perform is called, with the pending line comments inside it, so
 * the verdict, the text and the line comments travel in one request instead of one request per
 * line.
 */
#include "pulls/writes/pull_actions.h"

#include "pulls/writes/number_text.h"

#include <QJsonArray>

namespace {

QString reviewLabel(const QString& event, const QList<PendingComment>& pending, qint64 number)
{
    const QString item = numberText(number);
    if (event == QLatin1String("APPROVE"))
        return QStringLiteral("Approved ") + item;
    if (event == QLatin1String("REQUEST_CHANGES"))
        return QStringLiteral("Requested changes on ") + item;
    if (pending.isEmpty())
        return QStringLiteral("Commented on ") + item;
    if (pending.size() == 1)
        return QStringLiteral("Commented on line ") + QString::number(pending.first().line) + QStringLiteral(" of ")
            + item;
    return QStringLiteral("Added ") + QString::number(pending.size()) + QStringLiteral(" line comments to ") + item;
}

// A range whose start is not above its line goes as a one-line comment.
QJsonObject lineCommentJson(const PendingComment& comment)
{
    QJsonObject json{
        {QStringLiteral("path"), comment.path},
        {QStringLiteral("line"), comment.line},
        {QStringLiteral("side"), comment.side},
        {QStringLiteral("body"), comment.body},
    };
    if (comment.startLine && *comment.startLine < comment.line) {
        json.insert(QStringLiteral("start_line"), *comment.startLine);
        json.insert(QStringLiteral("start_side"), comment.side);
    }
    return json;
}

QJsonObject reviewJson(const QString& event, const QString& body, const QList<PendingComment>& pending,
    const std::optional<QString>& commitId)
{
    QJsonObject json{{QStringLiteral("event"), event}};
    // Absent parts are left out instead of being sent empty: a bare approval is just the event
    // key.
    if (!body.isEmpty())
        json.insert(QStringLiteral("body"), body);
    if (commitId)
        json.insert(QStringLiteral("commit_id"), *commitId);
    if (!pending.isEmpty()) {
        QJsonArray comments;
        for (const PendingComment& comment : pending)
            comments.append(lineCommentJson(comment));
        json.insert(QStringLiteral("comments"), comments);
    }
    return json;
}

}

QCoro::Task<bool> PullActions::comment(Conversation conversation, QString body)
{
    const qint64 number = conversation.number;
    const QString label = QStringLiteral("Commented on ") + numberText(number);
    QCoro::Task<bool> run = perform(label, conversation, {}, [number, body](GitHub gh, QString repo) -> QCoro::Task<> {
        // GitHub takes conversation comments on pull requests under issues too, so one path serves
        // both kinds of item.
        const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/issues/") + QString::number(number)
            + QStringLiteral("/comments");
        const QJsonObject json{{QStringLiteral("body"), body}};
        QCoro::Task<> sent = gh.request("POST", path, json);
        co_await std::move(sent);
    });
    co_return co_await std::move(run);
}

QCoro::Task<bool> PullActions::submitReview(Conversation conversation, QString event, QString body,
    QList<PendingComment> pending, std::optional<QString> commitId)
{
    const qint64 number = conversation.number;
    const QString label = reviewLabel(event, pending, number);
    const QJsonObject json = reviewJson(event, body, pending, commitId);
    QCoro::Task<bool> run = perform(label, conversation, {}, [number, json](GitHub gh, QString repo) -> QCoro::Task<> {
        const QString path = QStringLiteral("repos/") + repo + QStringLiteral("/pulls/") + QString::number(number)
            + QStringLiteral("/reviews");
        QCoro::Task<> sent = gh.request("POST", path, json);
        co_await std::move(sent);
    });
    co_return co_await std::move(run);
}
