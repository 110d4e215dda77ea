#pragma once

#include "github/github.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// A text the signed-in user wrote on GitHub and may change from the page:
// the description of a conversation they opened, an issue comment, the text
// of a submitted review, or a line comment. It carries only the numbers that
// name the text on GitHub. A plain value.
struct OwnText {
    enum class Kind { description, comment, review, line };

    Kind kind = Kind::comment;
    qint64 number = 0; // the conversation's number: description, review
    qint64 id = 0; // the comment's or review's id: comment, review, line

    static OwnText description(qint64 number) { return {Kind::description, number, 0}; }
    static OwnText comment(qint64 id) { return {Kind::comment, 0, id}; }
    static OwnText review(qint64 number, qint64 id) { return {Kind::review, number, id}; }
    static OwnText line(qint64 id) { return {Kind::line, 0, id}; }

    // "description", "comment", "review" or "line comment": the word every
    // outcome line and menu item uses.
    QString noun() const;

    struct Request {
        QByteArray method;
        QString path;
        friend bool operator==(const Request&, const Request&) = default;
    };
    // The request that replaces the text in `repo` ("owner/name"): PATCH, or
    // PUT for a review.
    Request editRequest(const QString& repo) const;
    // The DELETE path; none for a description or a review, which GitHub keeps.
    std::optional<QString> deletePath(const QString& repo) const;
    bool canDelete() const { return kind == Kind::comment || kind == Kind::line; }

    friend bool operator==(const OwnText&, const OwnText&) = default;
};

// Sends the edit request with {"body": text}; the reply is not read.
QCoro::Task<> editOwnText(GitHub gh, OwnText what, QString repo, QString text);
// Sends the DELETE request. A text GitHub keeps fails with "GitHub doesn't let
// a <noun> be deleted." without sending anything.
QCoro::Task<> deleteOwnText(GitHub gh, OwnText what, QString repo);
