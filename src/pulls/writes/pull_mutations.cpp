/*
 * Builds the GraphQL document and variables for each pull-request mutation and sends them through
 * GitHub::mutate. The node id goes in through idVariables, and what varies in a document's text is
 * chosen from fixed strings. Only revert reads its reply, through three small structs that mirror
 * the nesting of the JSON; the others just wait for the request to end and let its errors pass
 * through.
 */
#include "pulls/writes/pull_mutations.h"

#include "github/json_codec.h"

namespace PullMutations {

namespace {

// The key must stay "id", because every document here declares its variable as $id.
QJsonObject idVariables(const QString& nodeId) { return QJsonObject{{QStringLiteral("id"), nodeId}}; }

struct RevertedPull {
    qint64 number = 0;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"number">(&RevertedPull::number)}; }
};

// The optional lets GitHub answer with a payload that names no pull request, which revert turns
// into an empty result.
struct RevertPayload {
    std::optional<RevertedPull> revertPullRequest;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"revertPullRequest">(&RevertPayload::revertPullRequest)};
    }
};

// The mutation and the field inside its payload share one name, hence the two levels:
// {"revertPullRequest": {"revertPullRequest": {"number": 7}}} yields 7.
struct RevertReply {
    RevertPayload revertPullRequest;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"revertPullRequest">(&RevertReply::revertPullRequest)};
    }
};

}

QCoro::Task<> enqueue(GitHub gh, QString nodeId, std::optional<QString> expectedHead)
{
    QJsonObject variables = idVariables(nodeId);
    QString document;
    // There are two documents because $sha is declared as required: declaring it without sending a
    // value would make GitHub reject the request. The variable and the document that uses it
    // therefore have to be set together.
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
    // The input field is "id" here, unlike the "pullRequestId" of the other pull-request
    // mutations. A GraphQL object needs at least one selected field, so clientMutationId is asked
    // for although nobody reads it.
    const QString document =
        QStringLiteral("mutation($id: ID!) { dequeuePullRequest(input: {id: $id}) { clientMutationId } }");
    const QJsonObject variables = idVariables(nodeId);
    co_await gh.mutate(document, variables);
}

QCoro::Task<> enableAutoMerge(GitHub gh, QString nodeId, QString method)
{
    const QString document =
        QStringLiteral("mutation($id: ID!, $m: PullRequestMergeMethod!) { enablePullRequestAutoMerge(input: "
                       "{pullRequestId: $id, mergeMethod: $m}) { clientMutationId } }");
    QJsonObject variables = idVariables(nodeId);
    // GraphQL names the merge methods by upper-case enum values, so "squash" goes out as "SQUASH".
    variables.insert(QStringLiteral("m"), method.toUpper());
    co_await gh.mutate(document, variables);
}

QCoro::Task<> setDraft(GitHub gh, QString nodeId, bool draft)
{
    // A mutation's name can't be a GraphQL variable, so it is joined into the text, picked from
    // these two constants.
    const QString name =
        draft ? QStringLiteral("convertPullRequestToDraft") : QStringLiteral("markPullRequestReadyForReview");
    const QString document = QStringLiteral("mutation($id: ID!) { ") + name
        + QStringLiteral("(input: {pullRequestId: $id}) { clientMutationId } }");
    const QJsonObject variables = idVariables(nodeId);
    co_await gh.mutate(document, variables);
}

QCoro::Task<std::optional<qint64>> revert(GitHub gh, QString nodeId)
{
    const QString document = QStringLiteral(
        "mutation($id: ID!) { revertPullRequest(input: {pullRequestId: $id}) { revertPullRequest { number } } }");
    const QJsonObject variables = idVariables(nodeId);
    // The payload is required; its pull request may be null. A refusal comes
    // as a null payload with GitHub's reason in "errors".
    const RevertReply reply = co_await gh.mutate<RevertReply>(document, variables);
    // The outer member is the payload and the inner one the optional pull request, so the number
    // may be read only after this test.
    if (!reply.revertPullRequest.revertPullRequest)
        co_return std::nullopt;
    co_return reply.revertPullRequest.revertPullRequest->number;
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
    // Both mutations take the same input and return the same thread field, so the name is the only
    // difference. The "id" variable carries a thread's node id here, not a pull request's.
    const QString document = QStringLiteral("mutation($id: ID!) { ")
        + (resolve ? QStringLiteral("resolveReviewThread") : QStringLiteral("unresolveReviewThread"))
        + QStringLiteral("(input: {threadId: $id}) { thread { id } } }");
    const QJsonObject variables = idVariables(threadId);
    co_await gh.mutate(document, variables);
}

}
