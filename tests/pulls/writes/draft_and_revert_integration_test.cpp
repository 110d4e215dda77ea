/*
 * Turns a pull request into a draft and back, reverts it and replies on a line, checking the
 * GraphQL or REST request sent and the toast that follows. Where a case needs a certain GraphQL
 * reply, answerGraphQL sets it up, and documentOf takes the mutation's text out of a recorded
 * request. Success has to be read from the reply's body, as GraphQL errors arrive with status 200.
 */
#include "support/pull_actions_fixture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace draft_and_revert_integration_test {

using DraftAndRevert = PullActionsTest;

const QString nodeId = QStringLiteral("PR_kwDOA5");

void answerGraphQL(const QByteArray& reply)
{
    apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::json(200, reply));
}

QString documentOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object().value("query").toString();
}

// An undo can itself be undone: one change and two undos make three mutations, to draft, to ready
// and to draft again.
TEST_F(DraftAndRevert, DraftAndReadyUndoEachOther)
{
    EXPECT_TRUE(finish(actions.setPullDraft(pr, nodeId, true)));
    EXPECT_EQ(toast(), "#5 is now a draft");
    ASSERT_TRUE(undoShowing("#5 is ready for review"));
    ASSERT_TRUE(undoShowing("#5 is now a draft"));

    const QList<RecordedRequest> posts = apiStandIn().requestsTo(QStringLiteral("/graphql"));
    ASSERT_EQ(posts.size(), 3);
    const QStringList names{"convertPullRequestToDraft", "markPullRequestReadyForReview", "convertPullRequestToDraft"};
    for (qsizetype i = 0; i < posts.size(); ++i) {
        EXPECT_EQ(documentOf(posts[i]),
            QStringLiteral("mutation($id: ID!) { ") + names[i]
                + QStringLiteral("(input: {pullRequestId: $id}) { clientMutationId } }"));
        EXPECT_EQ(body(posts[i]).value("variables").toObject(), (QJsonObject{{"id", nodeId}}));
    }
    expectValidDocuments();
}

TEST_F(DraftAndRevert, AFailedDraftChangeSaysWhyAndOffersNoUndo)
{
    // The message in the errors list becomes the toast word for word.
    answerGraphQL(R"({"errors":[{"message":"Pull request is already a draft"}]})");
    EXPECT_FALSE(finish(actions.setPullDraft(pr, nodeId, true)));
    EXPECT_EQ(toast(), "Pull request is already a draft");
    EXPECT_FALSE(offersUndo());
}

TEST_F(DraftAndRevert, RevertOpensAPullRequestAndNamesItAfterTheRefresh)
{
    struct Case {
        const char* name;
        QByteArray reply;
        std::optional<qint64> opened;
        QString toast;
    };
    // A success may come without a number, when the payload names no pull request: the result is
    // empty and so is the toast. A reply without the payload is a failure instead. "*" stands for
    // a sentence whose wording isn't checked.
    const Case cases[] = {
        {"opened", R"({"data":{"revertPullRequest":{"revertPullRequest":{"number":88}}}})", 88,
            "Opened #88 to revert #5"},
        {"no pull request named", R"({"data":{"revertPullRequest":{"revertPullRequest":null}}})", std::nullopt, ""},
        {"no payload", R"({"data":{}})", std::nullopt, "*"},
        {"refused", R"({"errors":[{"message":"Cannot revert"}]})", std::nullopt, "Cannot revert"},
        // GitHub's own form of a refusal: a null payload beside its reason.
        {"refused with a null payload",
            R"({"data":{"revertPullRequest":null},"errors":[{"type":"UNPROCESSABLE","path":["revertPullRequest"],)"
            R"("message":"Pull request could not be reverted"}]})",
            std::nullopt, "Pull request could not be reverted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        // The second case expects no toast, and the first one's would still be showing.
        model.overlays().dismissToast();
        answerGraphQL(c.reply);
        EXPECT_EQ(finish(actions.revert(pr, nodeId)), c.opened);
        if (c.toast == QLatin1String("*"))
            EXPECT_FALSE(toast().isEmpty()); // the decoding error's sentence
        else
            EXPECT_EQ(toast(), c.toast);
        const QStringList lines = requestLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), "POST /graphql");
        // The inbox is refreshed only after a success, and before its toast.
        EXPECT_EQ(lines.contains("GET /repos/octo/app/issues"), c.opened.has_value() || c.toast.isEmpty());
    }
    // The requests were cleared at the start of each round, so these are the last case's alone.
    const QList<RecordedRequest> posts = apiStandIn().requestsTo(QStringLiteral("/graphql"));
    EXPECT_EQ(documentOf(posts.first()),
        "mutation($id: ID!) { revertPullRequest(input: {pullRequestId: $id}) { revertPullRequest { number } } }");
    EXPECT_EQ(body(posts.first()).value("variables").toObject(), (QJsonObject{{"id", nodeId}}));
    expectValidDocuments();
}

TEST_F(DraftAndRevert, ALineReplyIsTheCommentsReply)
{
    accept("POST", QStringLiteral("/repos/octo/app/pulls/5/comments/77/replies"));
    GHReviewComment comment;
    comment.id = 77;
    // The current line isn't set here, and the toast takes its 12 from the original one.
    comment.originalLine = 12;
    EXPECT_TRUE(finish(actions.replyOnLine(comment, QStringLiteral("done"), pr)));
    EXPECT_EQ(toast(), "Replied on line 12 of #5");
    EXPECT_EQ(sent(), QStringList({"POST /repos/octo/app/pulls/5/comments/77/replies"}));
}

} // namespace draft_and_revert_integration_test
} // namespace
