/*
 * Checks what the reply box posts to GitHub and what is left in it afterwards. A test fills the
 * box, sends, and then compares the recorded request, the toast, the reload counter and the box's
 * own state. The conversation decides the route: the pull request gets a review in these tests,
 * the issue a plain comment. What the user entered may be cleared only after GitHub has accepted
 * it, so the rejected and blocked cases check that it is still there.
 */
#include "support/pull_actions_fixture.h"

#include "agenthelp/agent_help.h"
#include "pulls/replies/reply_box.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace reply_posting_integration_test {

QCoro::Task<> countReload(int* reloads)
{
    ++*reloads;
    co_return;
}

PendingComment pending(const QString& path, int line, std::optional<int> startLine)
{
    PendingComment comment;
    comment.path = path;
    comment.line = line;
    comment.side = QStringLiteral("LEFT");
    comment.body = QStringLiteral("this?");
    comment.startLine = startLine;
    return comment;
}

class ReplyPosting : public PullActionsTest {
protected:
    // The author is changed to someone other than "me", since approving and requesting changes are
    // offered only on other people's pull requests.
    ReplyPosting()
    {
        Conversation theirs = pr;
        theirs.author = QStringLiteral("octocat");
        box.setItem(theirs);
        box.setRepo(repo(QStringLiteral("octo/app")));
        box.setMe(QStringLiteral("me"));
    }

    // Drops the result of the send; the tests judge it by the request and by what remains in the
    // box.
    void send() { finish(box.send()); }

    int reloads = 0;
    AgentHelp agent{model.missions(), navigation, model.featureGate(), model.overlays()};
    ReplyBox box{
        actions, agent, navigation, model.featureGate(), model.overlays(), [this] { return countReload(&reloads); }};
};

TEST_F(ReplyPosting, PendingLineCommentsMakeAReviewWithTheirRangesAndClearOnlyOnceAccepted)
{
    accept("POST", QStringLiteral("/repos/octo/app/pulls/5/reviews"));
    GHPull pull;
    pull.number = 5;
    pull.head.sha = QStringLiteral("c0ffee");
    box.setPull(pull);
    box.setPending({pending("a.cpp", 14, 10), pending("b.cpp", 3, 3)});
    ASSERT_TRUE(box.canSend()) << "pending comments are enough to send";
    EXPECT_EQ(box.sendTip(), "Submit review");

    send();

    const QList<RecordedRequest> sent = writes();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].path, "/repos/octo/app/pulls/5/reviews");
    const QJsonObject ranged{{"path", "a.cpp"}, {"line", 14}, {"side", "LEFT"}, {"body", "this?"}, {"start_line", 10},
        {"start_side", "LEFT"}};
    const QJsonObject single{{"path", "b.cpp"}, {"line", 3}, {"side", "LEFT"}, {"body", "this?"}};
    // Compares the whole object, which also proves that an empty box adds no "body" key. The
    // commit is the loaded pull's head, tying the line numbers to that version of the code.
    EXPECT_EQ(body(sent[0]),
        (QJsonObject{{"event", "COMMENT"}, {"commit_id", "c0ffee"}, {"comments", QJsonArray{ranged, single}}}));
    EXPECT_EQ(toast(), "Added 2 line comments to #5");
    EXPECT_TRUE(box.pending().isEmpty());
    EXPECT_EQ(reloads, 1);
}

TEST_F(ReplyPosting, ARejectedReviewKeepsTheTextTheVerdictAndThePendingComments)
{
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/pulls/5/reviews"),
        StandIn::json(422, QJsonObject{{"message", "Line could not be resolved"}}));
    // The padding shows two things: the request carries the trimmed "please look", while the box
    // keeps the text exactly as typed once the review is refused.
    box.setReply(QStringLiteral("  please look  \n"));
    box.chooseReviewEvent(QStringLiteral("REQUEST_CHANGES"));
    box.setPending({pending("a.cpp", 4, std::nullopt)});

    send();

    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(body(writes()[0]).value("body"), "please look");
    EXPECT_FALSE(body(writes()[0]).contains("commit_id")) << "the pull request never loaded";
    EXPECT_TRUE(toast().contains(QStringLiteral("Line could not be resolved"))) << toast().toStdString();
    EXPECT_EQ(box.reply(), QStringLiteral("  please look  \n"));
    EXPECT_EQ(box.reviewEvent(), "REQUEST_CHANGES");
    EXPECT_EQ(box.pendingCount(), QStringLiteral("1 line comment"));
    EXPECT_EQ(reloads, 0);
}

TEST_F(ReplyPosting, ApprovingWithAnEmptyBoxSendsNoBodyAndReturnsToComment)
{
    accept("POST", QStringLiteral("/repos/octo/app/pulls/5/reviews"));
    box.chooseReviewEvent(QStringLiteral("APPROVE"));
    send();
    ASSERT_EQ(writes().size(), 1);
    // The whole object again: neither an empty "body" nor an empty "comments" list may be sent
    // along.
    EXPECT_EQ(body(writes()[0]), (QJsonObject{{"event", "APPROVE"}}));
    EXPECT_EQ(toast(), "Approved #5");
    EXPECT_EQ(box.reviewEvent(), "COMMENT");
}

TEST_F(ReplyPosting, AnIssueAlwaysGetsAPlainCommentWhateverTheVerdict)
{
    accept("POST", QStringLiteral("/repos/octo/app/issues/8/comments"));
    box.setItem(conversation(8, QStringLiteral("open"), false));
    // The verdict is set directly although an issue has no use for one, as can be left over from
    // another state. The leading dollar is plain text here, because it starts a command only in
    // ask mode.
    box.setReviewEvent(QStringLiteral("APPROVE"));
    box.setReply(QStringLiteral("$ echo not a command here"));
    send();
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].path, "/repos/octo/app/issues/8/comments");
    EXPECT_EQ(body(writes()[0]), (QJsonObject{{"body", "$ echo not a command here"}}));
    EXPECT_EQ(toast(), "Commented on #8");
    EXPECT_EQ(box.reply(), QString());
    EXPECT_EQ(reloads, 1);
}

TEST_F(ReplyPosting, NothingIsSentWhileAnotherActionRuns)
{
    box.setReply(QStringLiteral("hello"));
    model.overlays().setBusy(true);
    EXPECT_FALSE(box.canSend());
    // Sends even though `canSend()` is false, to show that `send` refuses by itself and doesn't
    // rely on the button being disabled.
    send();
    model.overlays().setBusy(false);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(box.reply(), QStringLiteral("hello"));
}

} // namespace reply_posting_integration_test
} // namespace
