#include "pulls/writes/pull_mutations.h"
#include "pulls/reviews/review_threads.h"
#include "pulls/reviews/viewed_files.h"

#include "support/api_stand_in.h"
#include "support/graphql_schema.h"
#include "support/task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace review_graphql_integration_test {

QJsonObject bodyOf(const RecordedRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

// Wraps the fields in the envelope that both reading queries expect, data.repository.pullRequest.
QJsonObject pullData(const QJsonObject& pull)
{
    return QJsonObject{{"data", QJsonObject{{"repository", QJsonObject{{"pullRequest", pull}}}}}};
}

class ReviewGraphQL : public testing::Test {
protected:
    void SetUp() override
    {
        api = &apiStandIn();
        api->clearRequests();
    }
    QList<RecordedRequest> sent() const { return api->requestsTo("/graphql"); }

    GitHubStandIn* api = nullptr;
    GitHub gh{QStringLiteral("t0ken")};
};

// A thread counts as resolved exactly when `resolvedBy` is given, so the two fields cannot
// contradict each other. The second comment, if there is one, gets a null id: three comments carry
// 1000, null and 1002.
QJsonObject threadNode(const QString& id, int comments, const QJsonValue& resolvedBy = QJsonValue::Null)
{
    QJsonArray nodes;
    for (int i = 0; i < comments; ++i)
        nodes.append(
            QJsonObject{{"fullDatabaseId", i == 1 ? QJsonValue::Null : QJsonValue(QString::number(1000 + i))}});
    return QJsonObject{{"id", id}, {"isResolved", !resolvedBy.isNull()}, {"isOutdated", false},
        {"viewerCanResolve", true}, {"viewerCanUnresolve", false}, {"viewerCanReply", true}, {"resolvedBy", resolvedBy},
        {"comments", QJsonObject{{"nodes", nodes}}}};
}

TEST_F(ReviewGraphQL, ThreadsAreReadWithTheirCommentIdsAndVariables)
{
    api->route("POST", "/graphql",
        StandIn::json(200,
            pullData({{"reviewThreads",
                QJsonObject{{"nodes",
                    QJsonArray{threadNode("T1", 3), threadNode("T2", 1, QJsonObject{{"login", "ann"}})}}}}})));
    // The doubled slash is deliberate: the empty part between the slashes is skipped, and the
    // variables below still say octo and repo.
    const QList<ReviewThread> threads = finish(fetchReviewThreads(gh, "octo//repo", 42));
    ASSERT_EQ(threads.size(), 2);
    EXPECT_EQ(threads[0].id, "T1");
    EXPECT_EQ(threads[0].commentIDs, (QList<qint64>{1000, 1002})); // the null id is left out
    EXPECT_FALSE(threads[0].resolvedBy);
    EXPECT_TRUE(threads[0].canResolve);
    EXPECT_TRUE(threads[0].canReply);
    EXPECT_TRUE(threads[1].isResolved);
    EXPECT_EQ(threads[1].resolvedBy, "ann");

    ASSERT_EQ(sent().size(), 1);
    const QJsonObject body = bodyOf(sent()[0]);
    EXPECT_EQ(body.value("query").toString(), reviewThreadsQuery());
    // The length pins the query's text. The line above compares the request with the same function
    // and would not notice a change in it.
    EXPECT_EQ(reviewThreadsQuery().size(), 310);
    EXPECT_EQ(body.value("variables").toObject(), (QJsonObject{{"o", "octo"}, {"n", "repo"}, {"num", 42}}));
}

TEST_F(ReviewGraphQL, NullItemsAreLeftOutAndSixtyFourBitCommentIdsKept)
{
    // GitHub's schema lets every node be null; one such node costs only itself.
    QJsonObject thread = threadNode("T1", 0);
    // The id is 2^53 + 1, the first whole number a double cannot hold. It arrives as a string and
    // must not pass through a JSON number, which would make it ...992.
    thread.insert("comments",
        QJsonObject{{"nodes", QJsonArray{QJsonValue::Null, QJsonObject{{"fullDatabaseId", "9007199254740993"}}}}});
    api->route("POST", "/graphql",
        StandIn::json(
            200, pullData({{"reviewThreads", QJsonObject{{"nodes", QJsonArray{QJsonValue::Null, thread}}}}})));
    const QList<ReviewThread> threads = finish(fetchReviewThreads(gh, "octo/repo", 42));
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads[0].commentIDs, (QList<qint64>{9007199254740993}));

    api->route("POST", "/graphql",
        StandIn::json(200,
            pullData({{"files",
                QJsonObject{
                    {"nodes",
                        QJsonArray{QJsonObject{{"path", "a"}, {"viewerViewedState", "VIEWED"}}, QJsonValue::Null}},
                    {"pageInfo", QJsonObject{{"hasNextPage", false}}}}}})));
    // The null file costs only itself, just as the null thread did.
    EXPECT_EQ(finish(fetchViewedFiles(gh, "octo/repo", 7)), (QMap<QString, QString>{{"a", "VIEWED"}}));

    // Here the whole list is null, without any error reported, and that reads as no threads.
    api->route("POST", "/graphql",
        StandIn::json(200, pullData({{"reviewThreads", QJsonObject{{"nodes", QJsonValue::Null}}}})));
    EXPECT_TRUE(finish(fetchReviewThreads(gh, "octo/repo", 42)).isEmpty());
}

TEST_F(ReviewGraphQL, AMissingPullRequestGivesNoThreadsAndABadNameSendsNothing)
{
    api->route("POST", "/graphql", StandIn::json(200, R"({"data":{"repository":{"pullRequest":null}}})"));
    EXPECT_TRUE(finish(fetchReviewThreads(gh, "octo/repo", 1)).isEmpty());
    // Forgets the request just made, so that the check at the end covers only the bad names: three
    // parts, or one.
    api->clearRequests();
    EXPECT_TRUE(finish(fetchReviewThreads(gh, "octo/repo/extra", 1)).isEmpty());
    EXPECT_TRUE(finish(fetchReviewThreads(gh, "octo", 1)).isEmpty());
    EXPECT_TRUE(finish(fetchViewedFiles(gh, "octo", 1)).isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(ReviewGraphQL, ThreadsGitHubCouldNotReadFailWithItsMessageNotAsNone)
{
    // GitHub nulls the pull request when its non-null threads fail, and says where.
    api->route("POST", "/graphql",
        StandIn::json(200,
            QJsonObject{{"data", QJsonObject{{"repository", QJsonObject{{"pullRequest", QJsonValue()}}}}},
                {"errors",
                    QJsonArray{QJsonObject{{"path", QJsonArray{"repository", "pullRequest", "reviewThreads"}},
                        {"message", "Something went wrong while executing your query."}}}}}));
    // The same null pull request as a missing one, but with an error beside it. Returning an empty
    // list would claim that there are no threads.
    const GitHubError error = failureOf<GitHubError>(fetchReviewThreads(gh, "octo/repo", 42));
    EXPECT_EQ(error.description(), "Something went wrong while executing your query.");
}

TEST_F(ReviewGraphQL, AThreadWithoutItsRequiredFieldsFailsTheRead)
{
    // This node is there but incomplete. Unlike a null node it is not skipped: the whole read
    // fails.
    api->route("POST", "/graphql",
        StandIn::json(
            200, pullData({{"reviewThreads", QJsonObject{{"nodes", QJsonArray{QJsonObject{{"id", "T"}}}}}}})));
    EXPECT_THROW(finish(fetchReviewThreads(gh, "octo/repo", 1)), JsonDecodingError);
}

// A pull request of `files` files, 100 a page, paged by the cursor "c<page>".
GitHubStandIn::Handler filePages(int files, int failingPage = -1)
{
    return [files, failingPage](const RecordedRequest& request) {
        const QJsonObject variables = bodyOf(request).value("variables").toObject();
        // The first request has no cursor and means page 0. After that "c2" loses its first letter
        // and gives page 2.
        const int page = variables.contains("after") ? variables.value("after").toString().mid(1).toInt() : 0;
        // Pages count from 0, so the default of -1 fails none of them.
        if (page == failingPage)
            return StandIn::errorReply(502, "Bad Gateway");
        QJsonArray nodes;
        // The last page may be short: with 150 files, page 1 holds f100 to f149. Files with odd
        // numbers are the viewed ones.
        for (int i = page * 100; i < std::min(files, (page + 1) * 100); ++i)
            nodes.append(QJsonObject{
                {"path", QStringLiteral("f%1").arg(i)}, {"viewerViewedState", i % 2 ? "VIEWED" : "UNVIEWED"}});
        // With 150 files, page 0 has more because 100 < 150, and page 1 has not because 200 is
        // past the end.
        const bool more = (page + 1) * 100 < files;
        return StandIn::json(200,
            pullData({{"files",
                QJsonObject{{"nodes", nodes},
                    {"pageInfo",
                        QJsonObject{{"hasNextPage", more}, {"endCursor", QStringLiteral("c%1").arg(page + 1)}}}}}}));
    };
}

TEST_F(ReviewGraphQL, ViewedFilesAreReadFivePagesAtMost)
{
    // 650 files would take seven pages. Reading ends after five, with f0 to f499, and the rest is
    // left out without an error.
    api->route("POST", "/graphql", filePages(650));
    const QMap<QString, QString> viewed = finish(fetchViewedFiles(gh, "octo/repo", 7));
    EXPECT_EQ(viewed.size(), 500);
    EXPECT_EQ(viewed.value("f1"), "VIEWED");
    EXPECT_EQ(viewed.value("f498"), "UNVIEWED");
    EXPECT_FALSE(viewed.contains("f500"));

    const QList<RecordedRequest> requests = sent();
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(bodyOf(requests[0]).value("query").toString(), ViewedFilesQuery::files());
    EXPECT_EQ(ViewedFilesQuery::files().size(), 240);
    EXPECT_EQ(
        bodyOf(requests[0]).value("variables").toObject(), (QJsonObject{{"o", "octo"}, {"n", "repo"}, {"num", 7}}));
    EXPECT_EQ(bodyOf(requests[1]).value("variables").toObject(),
        (QJsonObject{{"o", "octo"}, {"n", "repo"}, {"num", 7}, {"after", "c1"}}));
    // The fifth and last request asks for page 4, so each cursor came from the reply before it.
    EXPECT_EQ(bodyOf(requests[4]).value("variables").toObject().value("after"), "c4");
}

TEST_F(ReviewGraphQL, ViewedFilesStopAtTheLastPageOrAMissingCursor)
{
    api->route("POST", "/graphql", filePages(150));
    EXPECT_EQ(finish(fetchViewedFiles(gh, "octo/repo", 7)).size(), 150);
    EXPECT_EQ(sent().size(), 2);

    api->clearRequests();
    // The reply claims a next page but gives no cursor for it. Asking again without one would
    // fetch the first page once more, so the read ends with what it has.
    api->route("POST", "/graphql",
        StandIn::json(200,
            pullData({{"files",
                QJsonObject{{"nodes", QJsonArray{QJsonObject{{"path", "a"}, {"viewerViewedState", "DISMISSED"}}}},
                    {"pageInfo", QJsonObject{{"hasNextPage", true}, {"endCursor", QJsonValue::Null}}}}}})));
    EXPECT_EQ(finish(fetchViewedFiles(gh, "octo/repo", 7)), (QMap<QString, QString>{{"a", "DISMISSED"}}));
    EXPECT_EQ(sent().size(), 1);
}

TEST_F(ReviewGraphQL, AFailingThirdPageFailsTheWholeRead)
{
    // Page 2 is the third request. The 200 files already read are not returned as a partial
    // result, and no fourth request follows.
    api->route("POST", "/graphql", filePages(650, 2));
    EXPECT_THROW(finish(fetchViewedFiles(gh, "octo/repo", 7)), GitHubError);
    EXPECT_EQ(sent().size(), 3);
}

TEST_F(ReviewGraphQL, MarkingAndResolvingSendTheirMutationsWithVariables)
{
    // One reply serves all four calls, as none of them needs anything from the data.
    api->route("POST", "/graphql", StandIn::json(200, R"({"data":{}})"));
    finish(markFileViewed(gh, "PR_node", "src/a b.c", true));
    finish(markFileViewed(gh, "PR_node", "src/a b.c", false));
    finish(PullMutations::resolveThread(gh, "T_node", true));
    finish(PullMutations::resolveThread(gh, "T_node", false));
    const QList<RecordedRequest> requests = sent();
    ASSERT_EQ(requests.size(), 4);
    // The path keeps its space: it travels as a JSON variable and is neither escaped nor put into
    // the query text.
    const QJsonObject file{{"id", "PR_node"}, {"path", "src/a b.c"}};
    const QJsonObject thread{{"id", "T_node"}};
    // Whole bodies are compared, so an extra field would fail the test just as a changed query
    // would.
    EXPECT_EQ(bodyOf(requests[0]),
        (QJsonObject{
            {"query",
                "mutation($id: ID!, $path: String!) { markFileAsViewed(input: {pullRequestId: $id, path: $path}) { clientMutationId } }"},
            {"variables", file}}));
    EXPECT_EQ(bodyOf(requests[1]),
        (QJsonObject{
            {"query",
                "mutation($id: ID!, $path: String!) { unmarkFileAsViewed(input: {pullRequestId: $id, path: $path}) { clientMutationId } }"},
            {"variables", file}}));
    EXPECT_EQ(bodyOf(requests[2]),
        (QJsonObject{{"query", "mutation($id: ID!) { resolveReviewThread(input: {threadId: $id}) { thread { id } } }"},
            {"variables", thread}}));
    EXPECT_EQ(bodyOf(requests[3]),
        (QJsonObject{
            {"query", "mutation($id: ID!) { unresolveReviewThread(input: {threadId: $id}) { thread { id } } }"},
            {"variables", thread}}));
}

TEST_F(ReviewGraphQL, AMutationsGraphQLErrorIsThrown)
{
    // The status is 200, so the failure shows only in the body's errors and has to be looked for
    // there.
    api->route("POST", "/graphql", StandIn::json(200, R"({"errors":[{"message":"Resource not accessible"}]})"));
    try {
        finish(PullMutations::resolveThread(gh, "T_node", true));
        // Reached only if nothing was thrown; without it the test would pass with the error
        // swallowed.
        ADD_FAILURE() << "no error";
    } catch (const GitHubError& error) {
        EXPECT_EQ(error.description(), "Resource not accessible");
    }
}

TEST_F(ReviewGraphQL, EveryRequestSentIsValidAgainstTheSchema)
{
    api->route("POST", "/graphql", filePages(150));
    finish(fetchViewedFiles(gh, "octo/repo", 7));
    // A null pull request is answer enough, since only the request itself is checked here.
    api->route("POST", "/graphql", StandIn::json(200, R"({"data":{"repository":{"pullRequest":null}}})"));
    finish(fetchReviewThreads(gh, "octo/repo", 42));
    api->route("POST", "/graphql", StandIn::json(200, R"({"data":{}})"));
    for (const bool on : {true, false}) {
        finish(markFileViewed(gh, "PR_node", "src/a.c", on));
        finish(PullMutations::resolveThread(gh, "T_node", on));
    }
    const QList<GraphQLRequest> requests = sentGraphQL();
    // Two pages of viewed files, one read of threads, and two mutations for each of the two values
    // of `on`: 2 + 1 + 4. The count makes sure that no request escapes the schema check.
    ASSERT_EQ(requests.size(), 7);
    expectValidGraphQL(requests);
}

} // namespace review_graphql_integration_test
} // namespace
