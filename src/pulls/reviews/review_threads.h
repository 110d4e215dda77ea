#pragma once

#include "github/github.h"
#include "pulls/reviews/review_thread.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// Review threads over GitHub's GraphQL API. Each call sends one request
// through the client and throws the client's errors unchanged; none touches
// the page or shows anything. GUI thread (the client's).

// The first 100 threads of a pull request with the first 100 comment ids
// each, in GitHub's order. A repository name that is not exactly owner/name
// (empty pieces dropped) sends nothing and gives no threads; so does a
// repository or pull request GitHub doesn't know.
QCoro::Task<QList<ReviewThread>> fetchReviewThreads(GitHub gh, QString fullName, qint64 number);

// Resolves (true) or reopens (false) the thread with that node id.
QCoro::Task<> resolveReviewThread(GitHub gh, QString threadId, bool resolve);

// The GraphQL texts, exposed for the schema check.
namespace ReviewThreadsQuery {
QString threads();
QString resolve(bool resolve);
}
