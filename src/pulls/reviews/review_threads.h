#pragma once

#include "github/github.h"
#include "pulls/writes/review_thread.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// Reading the review threads of a pull request over GitHub's GraphQL API
// (resolving one is PullMutations::resolveThread). One request through the
// client; throws the client's errors unchanged; touches no page and shows
// nothing. GUI thread (the client's).

// The first 100 threads of a pull request with the first 100 comment ids
// each, in GitHub's order. A repository name that is not exactly owner/name
// (empty pieces dropped) sends nothing and gives no threads; so does a
// repository or pull request GitHub doesn't know. A reply whose threads came
// back with an error throws GitHubError::message with GitHub's message.
QCoro::Task<QList<ReviewThread>> fetchReviewThreads(GitHub gh, QString fullName, qint64 number);

// The GraphQL text, exposed for the schema check.
QString reviewThreadsQuery();
