#include "support/pull_actions_fixture.h"

#include "model/confirm_request.h"
#include "pulls/replies/own_texts.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace own_texts_integration_test {

// Takes a pointer because a coroutine copies its parameters into its own frame. If the lambdas
// below were coroutines themselves, their captures would stay in the lambda object, which may be
// gone before the coroutine ends.
QCoro::Task<> countReload(int* reloads)
{
    ++*reloads;
    co_return;
}

class OwnTextsTest : public PullActionsTest {
protected:
    // Starts with no confirmation card, so a card found later was put there by the test's own
    // call.
    OwnTextsTest() { model.overlays().setConfirm(nullptr); }

    QString line(const RecordedRequest& r) { return QString::fromLatin1(r.method) + u' ' + r.path; }

    int reloads = 0;
    // The callback captures the fixture, not the OwnTexts, and `reloads` is declared first so that
    // it exists before anything can count.
    OwnTexts texts{actions, model.overlays(), pr, [this] { return countReload(&reloads); }};
};

TEST_F(OwnTextsTest, EachKindIsEditedAndPutBackAtItsOwnPathAndThePageReloadsAfterEach)
{
    // One row per kind. `method` and `path` serve twice: they set up the route and are then
    // compared with both recorded requests, so the undo has to use the same address as the edit.
    struct Case {
        const char* name;
        OwnText what;
        QByteArray method;
        QString path;
        QString noun;
    };
    // The review differs from the others: it is written with PUT, and its path needs the pull
    // request number as well as its own id (5 and 77). The description goes through the issues
    // path with the number 5 alone.
    const Case cases[] = {
        {"description", OwnText::description(5), "PATCH", "/repos/octo/app/issues/5", "description"},
        {"comment", OwnText::comment(901), "PATCH", "/repos/octo/app/issues/comments/901", "comment"},
        {"review", OwnText::review(5, 77), "PUT", "/repos/octo/app/pulls/5/reviews/77", "review"},
        {"line comment", OwnText::line(3402), "PATCH", "/repos/octo/app/pulls/comments/3402", "line comment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        accept(c.method, c.path);
        // Drops what the previous row recorded; otherwise the count of two writes below would hold
        // only for the first row.
        apiStandIn().clearRequests();
        reloads = 0;
        texts.startEditing(QStringLiteral("msg-1"));

        EXPECT_TRUE(finish(texts.save(QStringLiteral("new words"), c.what, QStringLiteral("old words"))));
        EXPECT_EQ(toast(), QStringLiteral("Edited your ") + c.noun + QStringLiteral(" on #5"));
        EXPECT_EQ(reloads, 1);
        EXPECT_FALSE(texts.editingText()) << "the editor closes after the reload";
        // This also starts the undo, as nothing else before the second reload does. The offer is
        // used up by it, so `offersUndo()` is false straight after.
        ASSERT_TRUE(undoShowing(QStringLiteral("Put the ") + c.noun + QStringLiteral(" back")));
        EXPECT_FALSE(offersUndo());
        // The undo is not awaited by the test. Its reload comes after its write, so once the
        // counter goes from 1 to 2 both requests are recorded.
        EXPECT_TRUE(waitUntil([&] { return reloads == 2; }));

        const QList<RecordedRequest> sent = writes();
        ASSERT_EQ(sent.size(), 2);
        for (const RecordedRequest& r : sent)
            EXPECT_EQ(line(r), QString::fromLatin1(c.method) + u' ' + c.path);
        // The requests come in the order they were sent: the edit first, then the put-back with
        // the text given to `save` as the old one.
        EXPECT_EQ(body(sent[0]), (QJsonObject{{"body", "new words"}}));
        EXPECT_EQ(body(sent[1]), (QJsonObject{{"body", "old words"}}));
    }
}

TEST_F(OwnTextsTest, UndoingAnEditOfAnEmptyDescriptionSendsTheEmptyTextBack)
{
    accept("PATCH", QStringLiteral("/repos/octo/app/issues/5"));
    const QString previous = OwnTexts::previousText(QStringLiteral("No description provided."), true);
    EXPECT_TRUE(finish(texts.save(QStringLiteral("Now it has one"), OwnText::description(5), previous)));
    ASSERT_TRUE(undoShowing(QStringLiteral("Put the description back")));
    EXPECT_TRUE(waitUntil([&] { return reloads == 2; }));
    const QList<RecordedRequest> sent = writes();
    ASSERT_EQ(sent.size(), 2);
    // The body must be present and empty. Leaving the key out would be a different request and
    // fails this comparison.
    EXPECT_EQ(body(sent[1]), (QJsonObject{{"body", ""}}));
}

TEST_F(OwnTextsTest, AnEditIsStillPutBackAfterItsPageWasClosed)
{
    accept("PATCH", QStringLiteral("/repos/octo/app/issues/comments/901"));
    // Held by pointer so the test can destroy it between the save and the undo. The callback stays
    // valid because it refers only to the fixture.
    auto page = std::make_unique<OwnTexts>(actions, model.overlays(), pr, [this] { return countReload(&reloads); });
    EXPECT_TRUE(finish(page->save(QStringLiteral("new words"), OwnText::comment(901), QStringLiteral("old words"))));
    // From here on the undo can't rely on the object that offered it; whatever it needs, such as
    // the path and the old words, must be kept apart from the page.
    page.reset();

    ASSERT_TRUE(undoShowing(QStringLiteral("Put the comment back")));
    // The reload it was given comes last; it does nothing once its page is gone.
    EXPECT_TRUE(waitUntil([&] { return reloads == 2; }));
    const QList<RecordedRequest> sent = writes();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(line(sent[1]), "PATCH /repos/octo/app/issues/comments/901");
    EXPECT_EQ(body(sent[1]), (QJsonObject{{"body", "old words"}}));
}

TEST_F(OwnTextsTest, AFailedSaveKeepsTheEditorOpenAndReloadsNothing)
{
    apiStandIn().route("PATCH", QStringLiteral("/repos/octo/app/issues/comments/901"),
        StandIn::json(422, QJsonObject{{"message", "Body is too long"}}));
    texts.startEditing(QStringLiteral("msg-901"));
    // The route answers 422, so `save` yields false. The editor id, the counter and the missing
    // undo offer then show that no step meant for a successful save was taken.
    EXPECT_FALSE(finish(texts.save(QStringLiteral("typed"), OwnText::comment(901), QStringLiteral("before"))));
    EXPECT_EQ(texts.editingText(), QStringLiteral("msg-901"));
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(toast().contains(QStringLiteral("Body is too long"))) << toast().toStdString();
    EXPECT_FALSE(offersUndo());
}

TEST_F(OwnTextsTest, DeletingAsksFirstThenDeletesAndReloads)
{
    accept("DELETE", QStringLiteral("/repos/octo/app/pulls/comments/3402"));
    // The text begins with two blank lines, so the subject has to be its first line with words in
    // it, "why this?", and not simply its first line.
    texts.confirmDelete(QStringLiteral("line-3402"), OwnText::line(3402), QStringLiteral("\n\nwhy this?\nmore"));
    // Holding the shared pointer keeps the card and its action alive while the action runs, even
    // if the overlays let go of it meanwhile.
    const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "Delete your line comment?");
    EXPECT_EQ(card->subject, QStringLiteral("why this?"));
    EXPECT_EQ(card->message, "It's removed from GitHub for everyone. This can't be undone.");
    EXPECT_EQ(card->confirm, "delete");
    EXPECT_TRUE(card->destructive);
    // The anchor is the id passed to `confirmDelete` with "own-" in front: "line-3402" becomes
    // "own-line-3402".
    EXPECT_EQ(card->anchor, QStringLiteral("own-line-3402"));
    EXPECT_TRUE(writes().isEmpty()) << "nothing goes before the answer";

    card->action();
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(line(writes()[0]), "DELETE /repos/octo/app/pulls/comments/3402");
    EXPECT_EQ(toast(), "Deleted your line comment on #5");
    EXPECT_FALSE(offersUndo());
}

TEST_F(OwnTextsTest, ACommentIsDeletedAtItsIssueCommentPath)
{
    accept("DELETE", QStringLiteral("/repos/octo/app/issues/comments/901"));
    // Calls `remove` directly, which skips the confirmation card. Comment 901 goes to
    // issues/comments, while the line comment above went to pulls/comments.
    EXPECT_TRUE(finish(texts.remove(OwnText::comment(901))));
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(line(writes()[0]), "DELETE /repos/octo/app/issues/comments/901");
    EXPECT_EQ(toast(), "Deleted your comment on #5");
}

TEST_F(OwnTextsTest, TextsGitHubKeepsAreNeverDeleted)
{
    // No route is set up here, because the refusal has to come before any request. The user learns
    // the reason from the toast, which names the kind.
    for (const OwnText& what : {OwnText::description(5), OwnText::review(5, 77)}) {
        EXPECT_FALSE(finish(texts.remove(what)));
        EXPECT_EQ(toast(), QStringLiteral("GitHub doesn't let a ") + what.noun() + QStringLiteral(" be deleted."));
    }
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(reloads, 0);
}

TEST_F(OwnTextsTest, AnEmptyTextHasNoSubjectInTheConfirmation)
{
    texts.confirmDelete(QStringLiteral("msg-2"), OwnText::comment(2), QStringLiteral("\n\n"));
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_FALSE(model.overlays().confirm()->subject);
}

TEST_F(OwnTextsTest, ATextTypedOnGitHubNamesItsFirstLineWithoutItsLineBreak)
{
    // GitHub keeps what is typed on its site with CR LF breaks.
    texts.confirmDelete(QStringLiteral("msg-2"), OwnText::comment(2), QStringLiteral("\r\n\r\nwhy this?\r\nmore"));
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(model.overlays().confirm()->subject, QStringLiteral("why this?"));

    // The second call replaces the first card. With only CR LF breaks in the text, a leftover
    // carriage return must not count as a first line, so the subject is absent rather than a blank
    // one.
    texts.confirmDelete(QStringLiteral("msg-2"), OwnText::comment(2), QStringLiteral("\r\n\r\n"));
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_FALSE(model.overlays().confirm()->subject);
}

} // namespace own_texts_integration_test
} // namespace
