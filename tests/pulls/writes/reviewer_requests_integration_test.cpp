#include "support/pull_actions_fixture.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace reviewer_requests_integration_test {

using Reviewers = PullActionsTest;

// The id 812 must agree with the reply route in the test below, since the action builds its path
// from it.
GHReviewComment lineComment(std::optional<qint64> line, std::optional<qint64> originalLine)
{
    GHReviewComment comment;
    comment.id = 812;
    comment.path = QStringLiteral("src/main.cpp");
    comment.line = line;
    comment.originalLine = originalLine;
    return comment;
}

TEST_F(Reviewers, ARepliesInTheCommentsThreadNamingItsLine)
{
    struct Case {
        std::optional<qint64> line;
        std::optional<qint64> originalLine;
        const char* toast;
    };
    const Case cases[] = {
        {12, 4, "Replied on line 12 of #5"},
        {std::nullopt, 4, "Replied on line 4 of #5"},
        {std::nullopt, std::nullopt, "Replied on line 0 of #5"},
    };
    // Set once for all three cases: clearRequests() drops the recorded requests but leaves the
    // routes in place.
    accept("POST", QStringLiteral("/repos/octo/app/pulls/5/comments/812/replies"));
    for (const Case& c : cases) {
        apiStandIn().clearRequests();
        EXPECT_TRUE(
            finish(actions.replyToComment(pr, lineComment(c.line, c.originalLine), QStringLiteral(" yes, *done* "))));
        EXPECT_EQ(toast(), QString::fromUtf8(c.toast));
        const QList<RecordedRequest> posted = writes();
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted[0].method, "POST");
        EXPECT_EQ(posted[0].path, "/repos/octo/app/pulls/5/comments/812/replies");
        // The text is sent exactly as typed, with the spaces at both ends and the Markdown stars.
        EXPECT_EQ(body(posted[0]), (QJsonObject{{"body", " yes, *done* "}}));
    }
}

TEST_F(Reviewers, AsksThenWithdrawsWithTheToastOfWhatChanged)
{
    struct Case {
        const char* name;
        QStringList askUsers, askTeams, withdrawUsers, withdrawTeams;
        QStringList requests; // "METHOD reviewers|team_reviewers"
        QString toast;
    };
    // Users and teams are counted together: mona, hubot and core make "3 reviewers". A single one
    // is named instead, a team with @ before it. When there is something to ask and something to
    // withdraw, the toast names no one.
    const Case cases[] = {
        {"one user", {"mona"}, {}, {}, {}, {"POST mona|"}, "Asked mona to review #5"},
        {"one team", {}, {"core"}, {}, {}, {"POST |core"}, "Asked @core to review #5"},
        {"three people", {"mona", "hubot"}, {"core"}, {}, {}, {"POST mona,hubot|core"},
            "Asked 3 reviewers to review #5"},
        {"withdraw only", {}, {}, {"mona"}, {"docs"}, {"DELETE mona|docs"}, "Took back the request for 2 reviewers"},
        {"withdraw one team", {}, {}, {}, {"docs"}, {"DELETE |docs"}, "Took back the request for @docs"},
        {"both", {"mona"}, {}, {}, {"docs"}, {"POST mona|", "DELETE |docs"}, "Updated the reviewers on #5"},
    };
    accept("POST", QStringLiteral("/repos/octo/app/pulls/5/requested_reviewers"));
    accept("DELETE", QStringLiteral("/repos/octo/app/pulls/5/requested_reviewers"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        EXPECT_TRUE(finish(actions.updateReviewers(pr, c.askUsers, c.askTeams, c.withdrawUsers, c.withdrawTeams)));
        QStringList requests;
        for (const RecordedRequest& r : writes()) {
            EXPECT_EQ(r.path, "/repos/octo/app/pulls/5/requested_reviewers");
            const QJsonObject json = body(r);
            // Both keys are sent even when one list is empty, so a request for a team alone still
            // carries an empty "reviewers". keys() gives them sorted, whatever order they were put
            // in.
            EXPECT_EQ(json.keys(), QStringList({"reviewers", "team_reviewers"}));
            QStringList users, teams;
            for (const QJsonValue& v : json.value("reviewers").toArray())
                users.append(v.toString());
            for (const QJsonValue& v : json.value("team_reviewers").toArray())
                teams.append(v.toString());
            // Joins both lists into one line, so asking mona and hubot and the team core reads
            // "POST mona,hubot|core". An empty side leaves its half blank, as in "POST |core".
            requests.append(QString::fromLatin1(r.method) + u' ' + users.join(u',') + u'|' + teams.join(u','));
        }
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(toast(), c.toast);
    }
}

// Four empty lists count as success, not as a failure: the result is true although no request was
// made, and the overlay is not left busy.
TEST_F(Reviewers, NothingToChangeSendsNothingAndSaysNothing)
{
    EXPECT_TRUE(finish(actions.updateReviewers(pr, {}, {}, {}, {})));
    settle();
    EXPECT_TRUE(requestLines().isEmpty());
    EXPECT_EQ(toast(), QString());
    EXPECT_FALSE(model.overlays().busy());
}

TEST_F(Reviewers, AFailedRequestLeavesTheWithdrawalUnsent)
{
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/pulls/5/requested_reviewers"),
        StandIn::errorReply(422, QStringLiteral("Reviews may only be requested from collaborators.")));
    // mona's withdrawal would need a DELETE after the POST. As the POST is refused with 422, the
    // list of sent requests below ends with it and mona stays asked.
    EXPECT_FALSE(finish(actions.updateReviewers(pr, {"stranger"}, {}, {"mona"}, {})));
    settle();
    EXPECT_EQ(sent(), QStringList({"POST /repos/octo/app/pulls/5/requested_reviewers"}));
    // The message's own full stop is dropped before the status is added. Just the start is
    // compared, so further text after the status does not fail the test.
    EXPECT_TRUE(toast().startsWith("GitHub: Reviews may only be requested from collaborators (422)"))
        << toast().toStdString();
}

// Unlike closing, this can go back and forth: the unresolving done by the first undo offers an
// undo again.
TEST_F(Reviewers, ResolvingOffersTheWayBackAndTheWayBackOffersItAgain)
{
    const ReviewThread thread{.id = QStringLiteral("PRRT_kwDOA"), .isResolved = false, .canResolve = true};
    EXPECT_TRUE(finish(actions.setThreadResolved(pr, thread, true)));
    EXPECT_EQ(toast(), "Resolved a thread on #5");
    ASSERT_TRUE(undoShowing("Unresolved a thread on #5"));
    EXPECT_TRUE(offersUndo());

    const QList<RecordedRequest> posts = apiStandIn().requestsTo(QStringLiteral("/graphql"));
    // The first post comes from the action and the second from its undo. The count is asserted
    // because both are indexed below.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(body(posts[0]).value("query").toString(),
        "mutation($id: ID!) { resolveReviewThread(input: {threadId: $id}) { thread { id } } }");
    EXPECT_EQ(body(posts[1]).value("query").toString(),
        "mutation($id: ID!) { unresolveReviewThread(input: {threadId: $id}) { thread { id } } }");
    // The thread's id travels as a variable, so the query text stays the same for every thread.
    for (const RecordedRequest& post : posts)
        EXPECT_EQ(body(post).value("variables").toObject(), (QJsonObject{{"id", "PRRT_kwDOA"}}));
    expectValidDocuments();
}

} // namespace reviewer_requests_integration_test
} // namespace
