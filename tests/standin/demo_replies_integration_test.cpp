/*
 * Checks that comments and reviews posted to the demo's GitHub are kept, listed, edited and
 * deleted under the signed-in user's name, and that a failed check can be followed to its
 * annotation and its log. The tests post through api and then read the list again, so they compare
 * what the server stored and not just what it answered. Counts are taken before each post and
 * compared with the count after it, which leaves the tests free of the sample's exact size.
 */
#include "standin/demo_api.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace demo_replies_integration_test {

// What a person posts on a conversation stays in the demo's GitHub, so the
// page shows it when it reloads, as GitHub would.
class DemoRepliesTest : public DemoRepoTest {
protected:
    // A status other than 200 is recorded and the test goes on; a body that is not a JSON array
    // gives an empty list.
    QJsonArray list(const QString& path)
    {
        const DemoReply reply = api("GET", path);
        EXPECT_EQ(reply.status, 200) << path.toStdString();
        return QJsonDocument::fromJson(reply.body).array();
    }
};

TEST_F(DemoRepliesTest, AReplyToAnIssueIsListedAfterTheOthersAsTheSignedInUsers)
{
    // Counted first, so the check below is for exactly one more, whatever the sample holds.
    const qsizetype before = list(QStringLiteral("/issues/19/comments")).size();
    const DemoReply posted = api(
        "POST", QStringLiteral("/issues/19/comments"), QJsonObject{{"body", "A dash it is; I'll change the slug."}});
    ASSERT_EQ(posted.status, 201);
    EXPECT_EQ(
        QJsonDocument::fromJson(posted.body)["body"].toString(), QStringLiteral("A dash it is; I'll change the slug."));

    const QJsonArray after = list(QStringLiteral("/issues/19/comments"));
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.last()["body"].toString(), QStringLiteral("A dash it is; I'll change the slug."));
    EXPECT_EQ(after.last()["user"]["login"].toString(), QStringLiteral("juniper-hale"));
    // The entry at before - 1 was the last one before the post, so the new comment must have an id
    // of its own.
    EXPECT_NE(after.last()["id"], after.at(before - 1)["id"]);

    // Text of spaces alone counts as blank. The count is read again because a refusal must also
    // leave nothing behind.
    EXPECT_EQ(api("POST", QStringLiteral("/issues/19/comments"), QJsonObject{{"body", "  "}}).status, 422);
    EXPECT_EQ(list(QStringLiteral("/issues/19/comments")).size(), before + 1) << "a blank reply is refused";
}

TEST_F(DemoRepliesTest, AReviewWithALineCommentIsListedWithItsCommentAtItsLine)
{
    // One post adds to two lists, the reviews and the line comments, so both are counted
    // beforehand.
    const qsizetype reviews = list(QStringLiteral("/pulls/17/reviews")).size();
    const qsizetype comments = list(QStringLiteral("/pulls/17/comments")).size();
    const DemoReply posted = api("POST", QStringLiteral("/pulls/17/reviews"),
        QJsonObject{{"event", "COMMENT"}, {"body", "One note on the stamp."},
            {"comments",
                QJsonArray{QJsonObject{{"path", "src/pages/front-matter.js"}, {"line", 16}, {"side", "RIGHT"},
                    {"body", "Worth a test that edits a page twice within one second."}}}}});
    // Sending a review answers 200, unlike a new issue comment, which answers 201.
    ASSERT_EQ(posted.status, 200);

    const QJsonArray allReviews = list(QStringLiteral("/pulls/17/reviews"));
    ASSERT_EQ(allReviews.size(), reviews + 1);
    // The event sent and the state read back are different words: COMMENT becomes COMMENTED, and
    // REQUEST_CHANGES below becomes CHANGES_REQUESTED.
    EXPECT_EQ(allReviews.last()["state"].toString(), QStringLiteral("COMMENTED"));
    EXPECT_EQ(allReviews.last()["body"].toString(), QStringLiteral("One note on the stamp."));
    EXPECT_EQ(allReviews.last()["id"], QJsonDocument::fromJson(posted.body)["id"]);

    const QJsonArray allComments = list(QStringLiteral("/pulls/17/comments"));
    ASSERT_EQ(allComments.size(), comments + 1);
    const QJsonValue made = allComments.last();
    EXPECT_EQ(made["path"].toString(), QStringLiteral("src/pages/front-matter.js"));
    EXPECT_EQ(made["line"].toInt(), 16);
    EXPECT_EQ(made["user"]["login"].toString(), QStringLiteral("juniper-hale"));
    // This id ties the line comment to the review it was sent with.
    EXPECT_EQ(made["pull_request_review_id"], allReviews.last()["id"]);

    const DemoReply asked = api("POST", QStringLiteral("/pulls/17/reviews"),
        QJsonObject{{"event", "REQUEST_CHANGES"}, {"body", "The stamp needs the size."}});
    EXPECT_EQ(QJsonDocument::fromJson(asked.body)["state"].toString(), QStringLiteral("CHANGES_REQUESTED"));
}

// The person's own comment and line comment can be edited and deleted, as
// the page's menu does; another's is refused as GitHub refuses it, and ids
// of the comments after a deleted one stay what they were.
TEST_F(DemoRepliesTest, OwnCommentsAreEditedAndDeletedAndAnothersAreRefused)
{
    // Puts a comment of the user's at the end, so that deleting an earlier one leaves something
    // after it whose id can be checked.
    api("POST", QStringLiteral("/issues/19/comments"), QJsonObject{{"body", "A later reply."}});
    const QJsonArray before = list(QStringLiteral("/issues/19/comments"));
    ASSERT_GE(before.size(), 3);
    QString mine, theirs;
    // Takes the first comment of the user's and the first of anyone else's. The isEmpty tests keep
    // the later reply from replacing the one already found.
    for (const QJsonValue& comment : before) {
        const QString id = QString::number(comment["id"].toInteger());
        if (comment["user"]["login"] == QStringLiteral("juniper-hale") && mine.isEmpty())
            mine = id;
        else if (comment["user"]["login"] != QStringLiteral("juniper-hale") && theirs.isEmpty())
            theirs = id;
    }
    ASSERT_FALSE(mine.isEmpty());
    ASSERT_FALSE(theirs.isEmpty());
    const QString own = QStringLiteral("/issues/comments/") + mine;

    ASSERT_EQ(api("PATCH", own, QJsonObject{{"body", "Confirmed: a dash."}}).status, 200);
    // A blank edit is refused, and the list read next must still hold the text from the edit
    // before it.
    EXPECT_EQ(api("PATCH", own, QJsonObject{{"body", " "}}).status, 422);
    QStringList bodies;
    for (const QJsonValue& comment : list(QStringLiteral("/issues/19/comments")))
        bodies.append(comment["body"].toString());
    EXPECT_TRUE(bodies.contains(QStringLiteral("Confirmed: a dash."))) << bodies.join(u'|').toStdString();

    const QString others = QStringLiteral("/issues/comments/") + theirs;
    // The comment exists but belongs to someone else, so the answer is 403 and not the 404 that a
    // deleted one gives below.
    EXPECT_EQ(api("PATCH", others, QJsonObject{{"body", "Not mine."}}).status, 403);
    EXPECT_EQ(api("DELETE", others).status, 403);

    ASSERT_EQ(api("DELETE", own).status, 204);
    const QJsonArray after = list(QStringLiteral("/issues/19/comments"));
    ASSERT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(after.last()["id"], before.last()["id"]) << "the later comment keeps its id";
    // The issue carries its own comment count, which must follow the deletion too.
    EXPECT_EQ(read<QJsonObject>(QStringLiteral("/issues/19"))["comments"].toInt(), after.size());
    // Once deleted, the comment is gone for both verbs: a second delete does not answer 204 again,
    // and an edit does not bring it back.
    EXPECT_EQ(api("DELETE", own).status, 404);
    EXPECT_EQ(api("PATCH", own, QJsonObject{{"body", "Back?"}}).status, 404);

    // The line comment of a review the person just sent.
    api("POST", QStringLiteral("/pulls/17/reviews"),
        QJsonObject{{"event", "COMMENT"}, {"body", "A note."},
            {"comments",
                QJsonArray{QJsonObject{{"path", "src/pages/front-matter.js"}, {"line", 16}, {"side", "RIGHT"},
                    {"body", "Worth a test."}}}}});
    const QJsonArray lines = list(QStringLiteral("/pulls/17/comments"));
    // Line comments are edited under /pulls/comments/, apart from the /issues/comments/ used
    // above. The one just sent is the last in the list.
    const QString line = QStringLiteral("/pulls/comments/") + QString::number(lines.last()["id"].toInteger());
    ASSERT_EQ(api("PATCH", line, QJsonObject{{"body", "Worth a test of two edits."}}).status, 200);
    EXPECT_EQ(list(QStringLiteral("/pulls/17/comments")).last()["body"].toString(),
        QStringLiteral("Worth a test of two edits."));
    ASSERT_EQ(api("DELETE", line).status, 204);
    // The size was taken with the new comment in it, so one fewer means that just this comment
    // went.
    EXPECT_EQ(list(QStringLiteral("/pulls/17/comments")).size(), lines.size() - 1);
}

TEST_F(DemoRepliesTest, AFailedCheckSaysWhatItsLinterSaidAboutTheChange)
{
    // Another repository than the one the other tests post to, so the full address is built here
    // and passed to demoApi.
    const QString quarry = server.baseUrl() + QStringLiteral("repos/fernwood-labs/quarry-cli");
    const QJsonObject pull =
        QJsonDocument::fromJson(demoApi(network, quarry + QStringLiteral("/pulls/88"), "GET").body).object();
    // Check runs are listed by commit, so the pull request is read first for the sha of its head.
    const QString head = pull["head"]["sha"].toString();
    ASSERT_FALSE(head.isEmpty());
    const QJsonArray runs = QJsonDocument::fromJson(
        demoApi(network, quarry + QStringLiteral("/commits/") + head + QStringLiteral("/check-runs"), "GET")
            .body)["check_runs"]
                                .toArray();
    ASSERT_FALSE(runs.isEmpty());
    // The linter's run is expected last in the list, and its id leads to both the annotations and
    // the log.
    const QJsonValue lint = runs.last();
    EXPECT_EQ(lint["conclusion"].toString(), QStringLiteral("failure"));
    const QString id = QString::number(lint["id"].toInteger());

    const QJsonArray notes = QJsonDocument::fromJson(
        demoApi(network, quarry + QStringLiteral("/check-runs/") + id + QStringLiteral("/annotations"), "GET").body)
                                 .array();
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.first()["path"].toString(), QStringLiteral("quarry/commands/jobs.py"));
    EXPECT_EQ(notes.first()["start_line"].toInt(), 20);
    EXPECT_EQ(notes.first()["message"].toString(), QStringLiteral("E501 Line too long (106 > 100)"));

    // As GitHub does, the log is behind a signed address, fetched without the token.
    QNetworkRequest ask{QUrl(quarry + QStringLiteral("/actions/jobs/") + id + QStringLiteral("/logs"))};
    ask.setRawHeader("Authorization", QByteArray("Bearer ") + DemoGitHub::token);
    // With the redirect left unfollowed, the first answer still holds the target address, which
    // can then be fetched by a separate request.
    ask.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkReply> redirect(network.get(ask));
    ASSERT_TRUE(waitUntil([&redirect] { return redirect->isFinished(); }));
    // Without a redirect the attribute is empty and the address invalid, so the test stops here.
    const QUrl signedAddress = redirect->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    ASSERT_TRUE(signedAddress.isValid());
    // resolved handles a relative target as well as a full one. The new request carries no
    // Authorization header, so the log has to be served on the address alone.
    const std::unique_ptr<QNetworkReply> fetched(network.get(QNetworkRequest(redirect->url().resolved(signedAddress))));
    ASSERT_TRUE(waitUntil([&fetched] { return fetched->isFinished(); }));
    const DemoReply log{fetched->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), fetched->readAll()};
    EXPECT_EQ(log.status, 200);
    EXPECT_TRUE(log.body.contains("quarry/commands/jobs.py:20:101: E501 Line too long (106 > 100)"))
        << log.body.constData();
    EXPECT_FALSE(log.body.contains("stage_7")) << "the job's own stages are not this check's";
}

} // namespace demo_replies_integration_test
} // namespace
