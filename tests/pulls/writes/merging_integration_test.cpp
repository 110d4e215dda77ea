#include "support/pull_actions_fixture.h"

#include "github/github_error.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace merging_integration_test {

// A merge's result, or its error's sentence.
using Outcome = std::variant<bool, QString>;

class Merging : public PullActionsTest {
protected:
    const QString mergePath = QStringLiteral("/repos/octo/app/pulls/5/merge");

    // Runs a merge; the error's sentence when it fails.
    Outcome merge(
        std::optional<QString> method, std::optional<QString> head, std::optional<QString> branch = std::nullopt)
    {
        try {
            // This merge is called on the class with the session's client, so the session must
            // have one. It throws on failure and leaves the wording on screen to its caller.
            return finish(PullActions::merge(*session.gh(), QStringLiteral("octo/app"), method, head, pr, branch));
        } catch (const GitHubError& error) {
            return error.description();
        }
    }

    // "method sha" of each merge request sent.
    static QStringList attempts()
    {
        QStringList lines;
        for (const RecordedRequest& r : apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/pulls/5/merge"))) {
            const QJsonObject json = body(r);
            EXPECT_EQ(r.method, "PUT");
            // Without a head the sha is missing and reads as an empty string, so trimming turns
            // "merge " into "merge".
            lines.append((json.value("merge_method").toString() + u' ' + json.value("sha").toString()).trimmed());
        }
        return lines;
    }
};

// The words "not allowed" matter: they tell a refused method from other 405 replies.
StandInReply refused(const QString& method)
{
    return StandIn::errorReply(405, QStringLiteral("%1 merges are not allowed on this repository.").arg(method));
}

// With no method chosen, merge, squash and rebase are tried in that order. The next one is tried
// after a 405 whose message says "not allowed", in small or capital letters; another 405, a 409 or
// a 429 ends the attempts.
TEST_F(Merging, TriesTheNextMethodOnlyWhileGitHubRefusesOneAsNotAllowed)
{
    struct Case {
        const char* name;
        std::optional<QString> method;
        QList<StandInReply> replies;
        QStringList attempts;
        // false is a success here: merged, with no branch deleted. A failure is the error's
        // sentence.
        Outcome outcome;
    };
    // Some lists hold a success that must stay unused. Were the chosen squash to go on after its
    // refusal, it would get the 200, and the outcome would be false instead of the sentence.
    const Case cases[] = {
        {"rebase only", std::nullopt,
            {refused("Merge"), refused("Squash"), StandIn::json(200, QJsonObject{{"merged", true}})},
            {"merge c0ffee", "squash c0ffee", "rebase c0ffee"}, false},
        {"none allowed", std::nullopt, {refused("Merge"), refused("Squash"), refused("Rebase")},
            {"merge c0ffee", "squash c0ffee", "rebase c0ffee"},
            QStringLiteral("GitHub: Rebase merges are not allowed on this repository (405)")},
        {"a chosen method gets no fallback", QStringLiteral("squash"),
            {refused("Squash"), StandIn::json(200, QJsonObject{})}, {"squash c0ffee"},
            QStringLiteral("GitHub: Squash merges are not allowed on this repository (405)")},
        {"capitals count", std::nullopt,
            {StandIn::errorReply(405, QStringLiteral("Merge commits NOT ALLOWED")), StandIn::json(200, QJsonObject{})},
            {"merge c0ffee", "squash c0ffee"}, false},
        {"another 405 stops", std::nullopt,
            {StandIn::errorReply(405, QStringLiteral("Pull Request is not mergeable")),
                StandIn::json(200, QJsonObject{})},
            {"merge c0ffee"}, QStringLiteral("GitHub: Pull Request is not mergeable (405)")},
        {"new commits first", std::nullopt, {StandIn::errorReply(409, QStringLiteral("Head branch was modified."))},
            {"merge c0ffee"},
            QStringLiteral("New commits were pushed to #5 since you opened it. Look at them, then merge again.")},
        {"new commits later", std::nullopt,
            {refused("Merge"), StandIn::errorReply(409, QStringLiteral("Head branch was modified."))},
            {"merge c0ffee", "squash c0ffee"},
            QStringLiteral("New commits were pushed to #5 since you opened it. Look at them, then merge again.")},
        {"rate limited", std::nullopt, {StandIn::errorReply(429, QStringLiteral("slow down"))}, {"merge c0ffee"},
            QStringLiteral("GitHub's rate limit was reached.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        apiStandIn().route("PUT", mergePath, c.replies);
        EXPECT_EQ(merge(c.method, QStringLiteral("c0ffee")), c.outcome);
        EXPECT_EQ(attempts(), c.attempts);
        EXPECT_EQ(toast(), QString()) << "merging words nothing itself";
        EXPECT_FALSE(model.overlays().busy());
    }
}

TEST_F(Merging, WithoutAnExpectedHeadTheBodyHasTheMethodOnly)
{
    apiStandIn().route("PUT", mergePath, StandIn::json(200, QJsonObject{}));
    EXPECT_EQ(merge(QStringLiteral("merge"), std::nullopt), Outcome(false));
    // Compared as raw text, so a sha sent as null or empty would show.
    EXPECT_EQ(apiStandIn().lastRequest().body, R"({"merge_method":"merge"})");
}

TEST_F(Merging, DeletesTheBranchAfterwardsAndSaysWhetherThatWorked)
{
    apiStandIn().route("PUT", mergePath, StandIn::json(200, QJsonObject{}));
    // One answer for each of the two merges below: the deletion works, then is refused.
    apiStandIn().route("DELETE", QStringLiteral("/repos/octo/app/git/refs/heads/feature/tide"),
        QList<StandInReply>{
            StandIn::json(204, QByteArray()),
            StandIn::errorReply(422, QStringLiteral("Reference does not exist")),
        });
    // The result tells whether the branch went. The 422 on the second deletion gives false and not
    // an error, since the merge itself is done by then.
    EXPECT_EQ(merge(std::nullopt, std::nullopt, QStringLiteral("feature/tide")), Outcome(true));
    EXPECT_EQ(apiStandIn().lastRequest().body, "{}");
    EXPECT_EQ(merge(std::nullopt, std::nullopt, QStringLiteral("feature/tide")), Outcome(false));
    // Only the writes: a search an earlier case of this program started may still arrive.
    QStringList writes = requestLines();
    writes.removeIf([](const QString& line) { return line.startsWith(u"GET "); });
    EXPECT_EQ(writes,
        QStringList({"PUT /repos/octo/app/pulls/5/merge", "DELETE /repos/octo/app/git/refs/heads/feature/tide",
            "PUT /repos/octo/app/pulls/5/merge", "DELETE /repos/octo/app/git/refs/heads/feature/tide"}));
}

TEST_F(Merging, TheQueueAndAutoMergeSendTheirMutationsWithTheirToasts)
{
    // With a head the mutation also declares $sha and passes it as expectedHeadOid, so that GitHub
    // queues the pull request only at that commit.
    const QString withHead = QStringLiteral(
        "mutation($id: ID!, $sha: GitObjectID!) { enqueuePullRequest(input: {pullRequestId: $id, expectedHeadOid: $sha}) { clientMutationId } }");
    const QString withoutHead =
        QStringLiteral("mutation($id: ID!) { enqueuePullRequest(input: {pullRequestId: $id}) { clientMutationId } }");
    struct Case {
        const char* name;
        // A function and not a task: a QCoro task starts as soon as it is made, which would send
        // the request before the round that checks it.
        std::function<QCoro::Task<bool>()> run;
        QString document;
        QJsonObject variables;
        QString toast;
        bool undo;
    };
    // Undo is offered for taking off, not for adding. Turning auto-merge back on needs a method,
    // so without a known one there is no undo. The lower-case "squash" goes out as the enum value
    // SQUASH.
    const Case cases[] = {
        {"enqueue with a head", [&] { return actions.enqueue(pr, "PR_1", "main", QStringLiteral("c0ffee")); }, withHead,
            {{"id", "PR_1"}, {"sha", "c0ffee"}}, "Added #5 to the merge queue for main", false},
        {"enqueue without", [&] { return actions.enqueue(pr, "PR_1", "main", std::nullopt); }, withoutHead,
            {{"id", "PR_1"}}, "Added #5 to the merge queue for main", false},
        {"dequeue", [&] { return actions.dequeue(pr, "PR_1", "main"); },
            "mutation($id: ID!) { dequeuePullRequest(input: {id: $id}) { clientMutationId } }", {{"id", "PR_1"}},
            "Removed #5 from the merge queue", true},
        {"auto-merge on", [&] { return actions.enableAutoMerge(pr, "PR_1", "squash"); },
            "mutation($id: ID!, $m: PullRequestMergeMethod!) { enablePullRequestAutoMerge(input: {pullRequestId: $id, mergeMethod: $m}) { clientMutationId } }",
            {{"id", "PR_1"}, {"m", "SQUASH"}}, "Auto-merge on for #5: it merges when its checks pass", false},
        {"auto-merge off, method known", [&] { return actions.disableAutoMerge(pr, "PR_1", QStringLiteral("rebase")); },
            "mutation($id: ID!) { disablePullRequestAutoMerge(input: {pullRequestId: $id}) { clientMutationId } }",
            {{"id", "PR_1"}}, "Auto-merge off for #5", true},
        {"auto-merge off, method unknown", [&] { return actions.disableAutoMerge(pr, "PR_1", std::nullopt); },
            "mutation($id: ID!) { disablePullRequestAutoMerge(input: {pullRequestId: $id}) { clientMutationId } }",
            {{"id", "PR_1"}}, "Auto-merge off for #5", false},
    };
    // The two lengths differ by 43: 20 characters for ", $sha: GitObjectID!" and 23 for ",
    // expectedHeadOid: $sha".
    EXPECT_EQ(withHead.size(), 134);
    EXPECT_EQ(withoutHead.size(), 91);
    // Gathered here because the recorded requests are cleared in each round.
    QList<GraphQLRequest> sent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        EXPECT_TRUE(finish(c.run()));
        const QList<RecordedRequest> posts = writes();
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(body(posts[0]), (QJsonObject{{"query", c.document}, {"variables", c.variables}}));
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(offersUndo(), c.undo);
        sent += sentGraphQL();
    }
    expectValidGraphQL(sent);
}

TEST_F(Merging, UndoingPutsBackWhatWasTakenOff)
{
    struct Case {
        const char* name;
        std::function<QCoro::Task<bool>()> run;
        QString toastAfterUndo;
        QJsonObject variablesAfterUndo;
    };
    QList<GraphQLRequest> sent;
    const Case cases[] = {
        {"back into the queue, whatever the head", [&] { return actions.dequeue(pr, "PR_1", "release"); },
            "Added #5 to the merge queue for release", {{"id", "PR_1"}}},
        {"auto-merge on again with its method",
            [&] { return actions.disableAutoMerge(pr, "PR_1", QStringLiteral("rebase")); },
            "Auto-merge on for #5: it merges when its checks pass", {{"id", "PR_1"}, {"m", "REBASE"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        EXPECT_TRUE(finish(c.run()));
        // The undo sends the second mutation of the round, which is the one compared below.
        ASSERT_TRUE(undoShowing(c.toastAfterUndo));
        // The undo's own toast offers no further undo, unlike the change between draft and ready.
        EXPECT_FALSE(offersUndo());
        const QList<RecordedRequest> posts = writes();
        ASSERT_EQ(posts.size(), 2);
        // For the queue there is no sha among the variables, so the pull request goes back in at
        // whatever commit it has by then.
        EXPECT_EQ(body(posts[1]).value("variables").toObject(), c.variablesAfterUndo);
        sent += sentGraphQL();
    }
    expectValidGraphQL(sent);
}

// Null data with two errors under status 200 is a failure, and the first message alone is shown.
// The single request shows that no refresh follows.
TEST_F(Merging, AMutationGitHubAnswersWithErrorsFailsWithTheFirstMessage)
{
    apiStandIn().route("POST", QStringLiteral("/graphql"),
        StandIn::json(200,
            R"({"data":{"enablePullRequestAutoMerge":null},"errors":[{"message":"Pull request is in clean status"},{"message":"second"}]})"));
    EXPECT_FALSE(finish(actions.enableAutoMerge(pr, "PR_1", "merge")));
    settle();
    EXPECT_EQ(toast(), "Pull request is in clean status");
    EXPECT_FALSE(offersUndo());
    EXPECT_EQ(sent(), QStringList({"POST /graphql"}));
}

} // namespace merging_integration_test
} // namespace
