/*
 * Sends the GraphQL mutations for a pull request's merge queue, auto-merge and review threads.
 * Each coroutine pairs a document with variables named as the document declares them, then awaits
 * the client. No result is handed back: finishing normally means success, and an exception from
 * the client passes through to the caller.
 */
#include "pulls/actions/pull_mutations.h"

namespace PullMutations {

namespace {

// The documents below all call their node $id; a mutation with a second variable adds it to this
// object.
QJsonObject idVariables(const QString& nodeId) { return QJsonObject {{QStringLiteral("id"), nodeId}}; }

}

QCoro::Task<> enqueue(GitHub gh, QString nodeId, std::optional<QString> expectedHead)
{
    QJsonObject variables = idVariables(nodeId);
    QString document;
    // With an expected head, GitHub refuses to enqueue a pull request whose head has moved on. The
    // documents differ because $sha is declared non-null and so can't be left without a value.
    if (expectedHead) {
        variables.insert(QStringLiteral("sha"), *expectedHead);
        document = QStringLiteral("mutation($id: ID!, $sha: GitObjectID!) { enqueuePullRequest(input: "
                                  "{pullRequestId: $id, expectedHeadOid: $sha}) { clientMutationId } }");
    } else {
        document = QStringLiteral(
            "mutation($id: ID!) { enqueuePullRequest(input: {pullRequestId: $id}) { clientMutationId } }");
    }
    co_await gh.mutate(document, variables);
}

QCoro::Task<> dequeue(GitHub gh, QString nodeId)
{
    const QString document
        = QStringLiteral("mutation($id: ID!) { dequeuePullRequest(input: {id: $id}) { clientMutationId } }");
    const QJsonObject variables = idVariables(nodeId);
    co_await gh.mutate(document, variables);
}

QCoro::Task<> enableAutoMerge(GitHub gh, QString nodeId, QString method)
{
    const QString document = QStringLiteral(
        "mutation($id: ID!, $m: PullRequestMergeMethod!) { enablePullRequestAutoMerge(input: "
        "{pullRequestId: $id, mergeMethod: $m}) { clientMutationId } }");
    QJsonObject variables = idVariables(nodeId);
    // The values of GitHub's merge method enum are upper case: squash is sent as SQUASH.
    variables.insert(QStringLiteral("m"), method.toUpper());
    co_await gh.mutate(document, variables);
}

QCoro::Task<> disableAutoMerge(GitHub gh, QString nodeId)
{
    const QString document = QStringLiteral(
        "mutation($id: ID!) { disablePullRequestAutoMerge(input: {pullRequestId: $id}) { clientMutationId } }");
    const QJsonObject variables = idVariables(nodeId);
    co_await gh.mutate(document, variables);
}

QCoro::Task<> resolveThread(GitHub gh, QString threadId, bool resolve)
{
    // GraphQL takes no variable for a field's name, so the choice is made in the document's text;
    // both mutations take the same input.
    const QString document = QStringLiteral("mutation($id: ID!) { ")
        + (resolve ? QStringLiteral("resolveReviewThread") : QStringLiteral("unresolveReviewThread"))
        + QStringLiteral("(input: {threadId: $id}) { thread { id } } }");
    const QJsonObject variables = idVariables(threadId);
    co_await gh.mutate(document, variables);
}

}
