/*
 * Maps a piece of the user's own text to the GitHub REST call that edits or deletes it, and sends
 * that call. The kind decides the path and which of number and id go into it. The two coroutines
 * build the request first and let the client's errors through to their caller.
 */
#include "pulls/own_text.h"

#include "github/github_error.h"

#include <QJsonObject>

QString OwnText::noun() const
{
    switch (kind) {
    case Kind::description:
        return QStringLiteral("description");
    case Kind::comment:
        return QStringLiteral("comment");
    case Kind::review:
        return QStringLiteral("review");
    case Kind::line:
        return QStringLiteral("line comment");
    }
    return {};
}

OwnText::Request OwnText::editRequest(const QString& repo) const
{
    const QString base = QStringLiteral("repos/") + repo;
    // A description goes through the issues path, as GitHub treats every pull request as an issue
    // too. A review is the one kind whose path needs both number and id.
    switch (kind) {
    case Kind::description:
        return {"PATCH", base + QStringLiteral("/issues/") + QString::number(number)};
    case Kind::comment:
        return {"PATCH", base + QStringLiteral("/issues/comments/") + QString::number(id)};
    case Kind::review:
        return {"PUT",
            base + QStringLiteral("/pulls/") + QString::number(number) + QStringLiteral("/reviews/")
                + QString::number(id)};
    case Kind::line:
        return {"PATCH", base + QStringLiteral("/pulls/comments/") + QString::number(id)};
    }
    return {};
}

std::optional<QString> OwnText::deletePath(const QString& repo) const
{
    if (!canDelete())
        return std::nullopt;
    // GitHub uses the same address for editing and deleting a comment, so only the method differs.
    return editRequest(repo).path;
}

QCoro::Task<> editOwnText(GitHub gh, OwnText what, QString repo, QString text)
{
    const OwnText::Request request = what.editRequest(repo);
    const QJsonObject body{{QStringLiteral("body"), text}};
    QCoro::Task<> sent = gh.request(request.method, request.path, body);
    co_await std::move(sent);
}

QCoro::Task<> deleteOwnText(GitHub gh, OwnText what, QString repo)
{
    const std::optional<QString> path = what.deletePath(repo);
    if (!path)
        throw GitHubError::message(
            QStringLiteral("GitHub doesn't let a ") + what.noun() + QStringLiteral(" be deleted."));
    QCoro::Task<> sent = gh.request(QByteArrayLiteral("DELETE"), *path);
    co_await std::move(sent);
}
