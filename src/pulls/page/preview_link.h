#pragma once

#include "github/github.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Where an open pull request's changes are deployed for preview: the
// deployments GitHub records for its head commit, else the links bots left
// in its comments.
namespace PreviewLink {

// One issue comment as the lookup reads it: the author's login and the body
// (each the empty text when GitHub gives none), and the author's account type
// when GitHub gave it.
struct Comment {
    QString login;
    QString body;
    std::optional<QString> accountType;
};

// Of `comments` (oldest first), the newest bot comment's last link whose host ends in "." and one of the
// known preview hosts, as written; none otherwise. Pure.
std::optional<QString> fromComments(const QList<Comment>& comments);

// The https address of the first of the commit's first five deployments
// whose newest status is a success; at most six requests, one after
// another. Never throws: a failure gives none or skips that deployment.
QCoro::Task<std::optional<QString>> fromDeployments(GitHub gh, QString repo, QString sha);

} // namespace PreviewLink
