#pragma once

#include "github/github.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The GraphQL mutations of the pull-request operations, each one request
// through GitHub::mutate: the pull request or thread is named by its node id,
// passed as the variable "id", never written into the document. They fail as
// GitHub::mutate does (GitHubError::message with the first error's message
// when the reply lists any).
namespace PullMutations {

// Into its base branch's merge queue; with `expectedHead` ("sha") GitHub
// refuses when the head has moved on since.
QCoro::Task<> enqueue(GitHub gh, QString nodeId, std::optional<QString> expectedHead);
QCoro::Task<> dequeue(GitHub gh, QString nodeId);
// `method` is a REST merge method ("merge", "squash", "rebase"), sent
// upper-cased as the variable "m".
QCoro::Task<> enableAutoMerge(GitHub gh, QString nodeId, QString method);
QCoro::Task<> disableAutoMerge(GitHub gh, QString nodeId);
// Converts the pull request to a draft, or marks it ready for review.
QCoro::Task<> setDraft(GitHub gh, QString nodeId, bool draft);
// Opens the pull request that reverts this one; its number when GitHub names it.
QCoro::Task<std::optional<qint64>> revert(GitHub gh, QString nodeId);
// Resolves the review thread, or unresolves it when `resolve` is false.
QCoro::Task<> resolveThread(GitHub gh, QString threadId, bool resolve);

}
