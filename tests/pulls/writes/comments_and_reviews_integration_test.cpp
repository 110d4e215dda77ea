#include "support/pull_actions_fixture.h"

#include "pulls/writes/suggestion.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace comments_and_reviews_integration_test {

using Writing = PullActionsTest;

PendingComment pending(const QString& path, int line, std::optional<int> startLine = std::nullopt)
{
    PendingComment comment;
    comment.path = path;
    comment.line = line;
    comment.side = QStringLiteral("RIGHT");
    comment.body = QStringLiteral("why?");
    comment.startLine = startLine;
    return comment;
}

TEST_F(Writing, ACommentGoesToTheConversationsIssueComments)
{
    accept("POST", QStringLiteral("/repos/octo/app/issues/8/comments"));
    Conversation issue = conversation(8, QStringLiteral("open"), false);
    EXPECT_TRUE(finish(actions.comment(issue, QStringLiteral("Thanks!\n\n> quoted"))));
    const QList<RecordedRequest> posted = writes();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(QString::fromLatin1(posted[0].method) + u' ' + posted[0].path, "POST /repos/octo/app/issues/8/comments");
    EXPECT_EQ(body(posted[0]), (QJsonObject{{"body", "Thanks!\n\n> quoted"}}));
    EXPECT_EQ(toast(), "Commented on #8");
}

// The body is compared as a whole object, so a key that should have been left out, such as
// commit_id without a commit, fails a case just as a wrong value does.
TEST_F(Writing, AReviewSendsOnlyWhatItHasAndSaysWhatItWas)
{
    accept("POST", QStringLiteral("/repos/octo/app/pulls/5/reviews"));
    const QJsonObject single{{"path", "a.cpp"}, {"line", 4}, {"side", "RIGHT"}, {"body", "why?"}};
    const QJsonObject ranged{{"path", "b.cpp"}, {"line", 9}, {"side", "RIGHT"}, {"body", "why?"}, {"start_line", 7},
        {"start_side", "RIGHT"}};
    struct Case {
        const char* name;
        QString event;
        QString text;
        QList<PendingComment> comments;
        std::optional<QString> commit;
        QJsonObject body;
        QString toast;
    };
    const Case cases[] = {
        {"approve with a line comment", "APPROVE", "LGTM", {pending("a.cpp", 4)}, "abc123",
            {{"event", "APPROVE"}, {"body", "LGTM"}, {"commit_id", "abc123"}, {"comments", QJsonArray{single}}},
            "Approved #5"},
        {"request changes", "REQUEST_CHANGES", "Not yet", {}, std::nullopt,
            {{"event", "REQUEST_CHANGES"}, {"body", "Not yet"}}, "Requested changes on #5"},
        {"comment alone", "COMMENT", "Hm", {}, std::nullopt, {{"event", "COMMENT"}, {"body", "Hm"}}, "Commented on #5"},
        {"one line comment, start equal to line", "COMMENT", "", {pending("a.cpp", 4, 4)}, std::nullopt,
            {{"event", "COMMENT"}, {"comments", QJsonArray{single}}}, "Commented on line 4 of #5"},
        {"two line comments, one a range", "COMMENT", "", {pending("a.cpp", 4), pending("b.cpp", 9, 7)}, std::nullopt,
            {{"event", "COMMENT"}, {"comments", QJsonArray{single, ranged}}}, "Added 2 line comments to #5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        EXPECT_TRUE(finish(actions.submitReview(pr, c.event, c.text, c.comments, c.commit)));
        const QList<RecordedRequest> posted = writes();
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(
            QString::fromLatin1(posted[0].method) + u' ' + posted[0].path, "POST /repos/octo/app/pulls/5/reviews");
        EXPECT_EQ(body(posted[0]), c.body);
        EXPECT_EQ(toast(), c.toast);
    }
}

// The suggestion is on a file in fork/app, while pr belongs to octo/app, so a read or write sent
// to the base repository would miss the routes set up here.
class SuggestionCommit : public PullActionsTest {
protected:
    SuggestionCommit()
    {
        comment.path = QStringLiteral("src/app.txt");
        comment.line = 3;
        pull.head.ref = QStringLiteral("feature/tide");
    }

    // Routes the read and the write of the file. The GET gives the same text and sha however many
    // writes went before, so a case can apply the same suggestion several times.
    void serveFile(const QByteArray& text, const QString& encoding = QStringLiteral("base64"))
    {
        // GitHub wraps its Base64 at 60 characters.
        QByteArray wrapped;
        const QByteArray base64 = text.toBase64();
        for (qsizetype i = 0; i < base64.size(); i += 60)
            wrapped += base64.mid(i, 60) + '\n';
        apiStandIn().route("GET", QStringLiteral("/repos/fork/app/contents/src/app.txt"),
            StandIn::json(200,
                QJsonObject{{"sha", "blob-1"}, {"content", QString::fromLatin1(wrapped)}, {"encoding", encoding}}));
        apiStandIn().route(
            "PUT", QStringLiteral("/repos/fork/app/contents/src/app.txt"), StandIn::json(200, QJsonObject{}));
    }

    bool apply(
        qint64 first, qint64 last, const QStringList& replaced, std::optional<ReviewThread> thread = std::nullopt)
    {
        return finish(actions.applySuggestion(QStringLiteral("Committed the suggestion to feature/tide"), pr,
            QStringLiteral("fork/app"), comment, pull, first, last, replaced, {"two = 2", "three = 3"},
            QStringLiteral("mona"), thread));
    }

    // Decodes the first recorded PUT, passing over the GET on the same path. Later writes aren't
    // looked at, and without a PUT the result is empty.
    QByteArray writtenText() const
    {
        const QList<RecordedRequest> puts =
            apiStandIn().requestsTo(QStringLiteral("/repos/fork/app/contents/src/app.txt"));
        for (const RecordedRequest& r : puts) {
            if (r.method == "PUT")
                return QByteArray::fromBase64(body(r).value("content").toString().toLatin1());
        }
        return {};
    }

    GHReviewComment comment;
    GHPull pull;
};

TEST_F(SuggestionCommit, ReadsSplicesWritesAndResolvesTheThread)
{
    // The file ends its lines in CRLF while the replaced lines carry no carriage return, so the
    // comparison has to ignore it and the new lines have to take it on.
    serveFile("one\r\n2\r\n3\r\nfour\r\n");
    const ReviewThread thread{.id = QStringLiteral("PRRT_1"), .isResolved = false, .canResolve = true};
    EXPECT_TRUE(apply(2, 3, {"2", "3"}, thread));

    EXPECT_EQ(sent(),
        QStringList(
            {"GET /repos/fork/app/contents/src/app.txt", "PUT /repos/fork/app/contents/src/app.txt", "POST /graphql"}));
    const QList<RecordedRequest> all = writes();
    EXPECT_EQ(all[0].queryItem("ref"), "feature/tide");
    EXPECT_EQ(all[0].rawQuery, "ref=feature%2Ftide");
    const QJsonObject update = body(all[1]);
    // keys() is sorted, so this fixes the exact set of fields. The sha is that of the blob just
    // read, by which GitHub notices a file changed in between.
    EXPECT_EQ(update.keys(), QStringList({"branch", "content", "message", "sha"}));
    EXPECT_EQ(update.value("message"), "Apply suggestion from @mona");
    EXPECT_EQ(update.value("sha"), "blob-1");
    EXPECT_EQ(update.value("branch"), "feature/tide");
    EXPECT_FALSE(update.value("content").toString().contains(u'\n'));
    EXPECT_EQ(writtenText(), "one\r\ntwo = 2\r\nthree = 3\r\nfour\r\n");
    EXPECT_EQ(body(all[2]).value("variables").toObject(), (QJsonObject{{"id", "PRRT_1"}}));
    expectValidDocuments();
    EXPECT_EQ(toast(), "Committed the suggestion to feature/tide");
}

// Resolving the thread is an extra step after the commit. It is left out when the thread is
// already resolved or can't be resolved, and its failure doesn't turn the commit into a failure.
TEST_F(SuggestionCommit, ALeftAloneThreadAndAFailedResolutionStillCommit)
{
    serveFile("one\n2\n3\n");
    // Here the carriage return is in the replaced line and not in the file, the reverse of the
    // CRLF case, and it still matches.
    EXPECT_TRUE(apply(
        2, 3, {"2\r", "3"}, ReviewThread{.id = QStringLiteral("PRRT_1"), .isResolved = true, .canResolve = true}));
    EXPECT_TRUE(apply(
        2, 3, {"2", "3"}, ReviewThread{.id = QStringLiteral("PRRT_1"), .isResolved = false, .canResolve = false}));
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/graphql")).isEmpty());
    EXPECT_EQ(writtenText(), "one\ntwo = 2\nthree = 3\n");

    apiStandIn().route("POST", QStringLiteral("/graphql"), StandIn::json(200, R"({"errors":[{"message":"no"}]})"));
    EXPECT_TRUE(
        apply(2, 3, {"2", "3"}, ReviewThread{.id = QStringLiteral("PRRT_1"), .isResolved = false, .canResolve = true}));
    EXPECT_EQ(toast(), "Committed the suggestion to feature/tide");
}

TEST_F(SuggestionCommit, AFileThatOpensWithAByteOrderMarkKeepsIt)
{
    // The mark isn't part of the first line a reviewer sees.
    serveFile("\xEF\xBB\xBF"
              "2\n3\nfour\n");
    comment.line = 2;
    EXPECT_TRUE(apply(1, 2, {"2", "3"}));
    EXPECT_EQ(writtenText(),
        "\xEF\xBB\xBF"
        "two = 2\nthree = 3\nfour\n");
}

TEST_F(SuggestionCommit, StaleLinesOrAnUnreadableFileAreRefusedBeforeAnyWrite)
{
    struct Case {
        const char* name;
        QByteArray file;
        QString encoding;
        qint64 first, last;
        QStringList replaced;
        QString toast;
    };
    const QString stale =
        QStringLiteral("Those lines have changed since the suggestion. Look at the latest diff first.");
    const QString unreadable = QStringLiteral("src/app.txt is too large or isn't text, so open it on GitHub.");
    const Case cases[] = {
        {"edited since", "one\n2 changed\n3\n", "base64", 2, 3, {"2", "3"}, stale},
        {"first line 0", "one\n2\n3\n", "base64", 0, 1, {"one"}, stale},
        {"last before first", "one\n2\n3\n", "base64", 3, 2, {}, stale},
        {"beyond the end", "one\n2\n", "base64", 2, 5, {"2", "", "x", "y"}, stale},
        {"not Base64", "one\n2\n3\n", "none", 2, 3, {"2", "3"}, unreadable},
        {"not UTF-8", "one\n\xff\xfe\n3\n", "base64", 2, 3, {"2", "3"}, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apiStandIn().clearRequests();
        serveFile(c.file, c.encoding);
        EXPECT_FALSE(apply(c.first, c.last, c.replaced));
        // A PUT sent late would still be recorded before the list is read.
        settle();
        EXPECT_EQ(sent(), QStringList({"GET /repos/fork/app/contents/src/app.txt"}));
        EXPECT_EQ(toast(), c.toast);
    }
}

} // namespace comments_and_reviews_integration_test
} // namespace
