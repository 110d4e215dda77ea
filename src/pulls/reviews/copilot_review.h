#pragma once

#include "github/github.h"
#include "records/conversation.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Defaults;
class ModelClock;
class Overlays;

// Asking the hosted reviewer to review a pull request, and remembering for
// seven days that GitHub refused it to the account or the repository, so the
// reviewers control can leave the entry out meanwhile. The refusals live in
// Defaults under "copilotReviewRefused": "account:" + lower-case login or
// "repo:" + lower-case owner/name, to the refusal's time in seconds since
// 1970. GUI thread.
namespace CopilotReview {

inline const QString refusalsKey = QStringLiteral("copilotReviewRefused");
inline constexpr qint64 refusalWindowSeconds = 604800;
// The login under which GitHub takes a review request for Copilot.
inline const QString reviewerLogin = QStringLiteral("copilot-pull-request-reviewer[bot]");

// What the request reads of the model: the client, the signed-in login
// (empty when nobody is) and the repository the app shows.
struct Asker {
    std::optional<GitHub> gh;
    QString login;
    std::optional<QString> shownRepo;
};

// A refusal for the account or the repository no older than the window
// (exactly seven days still counts).
bool refused(const Defaults& defaults, const QDateTime& now, const QString& fullName, const QString& login);

// Stores `now` under the account key when GitHub's message speaks of the
// "actor" (any letter case), else under the repository key.
void recordRefusal(
    Defaults& defaults, const QDateTime& now, const QString& fullName, const QString& login, const QString& message);

// Requests Copilot as a reviewer of the item (in its repository, else the
// shown one) and toasts the outcome: accepted, already reviewing (409), a
// passing limit (422 about quota or effort, not remembered), a refusal (a 422
// saying the reviewer isn't available to the account or the repository,
// remembered), or the error's own sentence (any other 422 too, not
// remembered). Without a client or a
// repository (or with a name that isn't owner/name) nothing is sent or
// shown. True when GitHub accepted. The referenced objects must outlive the
// task (the model's own do).
QCoro::Task<bool> request(Conversation item, Asker asker, Defaults& defaults, ModelClock& clock, Overlays& overlays);

} // namespace CopilotReview
