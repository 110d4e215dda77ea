// The page of pull request #5 against the GitHub stand-in, driven where a
// person would: the reply box at the page's foot, the diff's line comments
// held for the review, and the menu and editor of the user's own comment in
// the timeline. Snapshots of the page's foot under ui-snapshots/page/.

#include "support/page_fixture.h"

#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/confirm_request.h"
#include "pulls/page/conversation_data.h"
#include "pulls/replies/own_texts.h"
#include "pulls/replies/reply_box.h"
#include "support/ui_snapshot.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/diff_view.h"
#include "ui/diff/line_composer.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/overlay_layer.h"
#include "ui/page/diff_section.h"
#include "ui/page/pull_page.h"
#include "ui/replies/next_step_footer.h"
#include "ui/replies/own_text_editor.h"
#include "ui/replies/own_text_menu.h"
#include "ui/replies/reply_box_view.h"
#include "ui/timeline/timeline_view.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_bottom_ui_test {

// Drives a loaded pull request page against canned HTTP routes and compares both what its widgets
// show and what it sent. Each test registers its routes, then calls open(), which builds the page
// in a window, waits for the load and clears the request record, so later counts cover only what
// the test did. Input then goes through widgets or their callbacks, waitUntil() holds until the
// reply has taken effect, and sent() and count() read the record. The window owns the page;
// `shown` only points at it and is valid no longer than the window.
class PageBottom : public PageTest {
protected:
    ~PageBottom() override
    {
        // The page goes before the fixture's routes stop answering.
        shown = nullptr;
        window.reset();
    }

    // The page of `item` in a window with its overlay layer, loaded.
    PullPage& open(const Conversation& item)
    {
        const ConversationDetail::Services services{model.session(), model.repositories(), model.navigation(),
            model.overlays(), model.inbox(), model.missions(), model.composer(), model.pullActions(),
            model.featureGate(), model.opener(), clock, model.agentHelp(), model.savedReplies()};
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        new OverlayLayer(window.get(), model.overlays(), clock);
        shown = new PullPage(services, shownRepo(), item, window.get());
        shown->setGeometry(0, 0, 1000, 800);
        window->show();
        // The page is ready only when both the pull and its checks are in. These waits use EXPECT,
        // since an ASSERT returns without a value and this function has to return a reference.
        EXPECT_TRUE(
            waitUntil([this] { return shown->detail().data().pull() && shown->detail().data().checksLoaded(); }));
        EXPECT_TRUE(waitUntil([this] { return !model.overlays().busy(); }));
        QApplication::processEvents();
        // Forgets the requests of the load itself, so that sent() and count() answer for the
        // test's own actions.
        apiStandIn().clearRequests();
        return *shown;
    }

    ReplyBox& box() { return shown->detail().replyBox(); }

    // Returns the JSON body of the first recorded request that matches. A test that sends the same
    // method to the same path twice and wants the second body has to clear the record in between,
    // as the undo test does.
    static QJsonObject sent(const QString& method, const QString& path)
    {
        for (const RecordedRequest& r : apiStandIn().requestsTo(path))
            if (QString::fromLatin1(r.method) == method)
                return QJsonDocument::fromJson(r.body).object();
        // Reached when nothing matched. A matching request whose body is no JSON object gives the
        // same empty object.
        return {};
    }
    static qsizetype count(const QString& method, const QString& path)
    {
        qsizetype n = 0;
        // The comparison binds before the +=, so each request adds 1 when its method matches and 0
        // when it doesn't.
        for (const RecordedRequest& r : apiStandIn().requestsTo(path))
            n += QString::fromLatin1(r.method) == method;
        return n;
    }

    // Opens the dropdown of `menu` with a click and runs the item titled `title`.
    void choose(OwnTextMenu* menu, const QString& title)
    {
        // A failed ASSERT in this helper leaves only the helper; the calling test runs on with the
        // failure recorded.
        ASSERT_TRUE(menu);
        QTest::mouseClick(menu->dropdown(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(model.overlays().dropdown()) << "the menu opened";
        // The list is copied before the dropdown is cleared, because clearing may drop the object
        // that holds the items while one of their actions still has to run.
        const QList<DropItem> items = model.overlays().dropdown()->items;
        model.overlays().setDropdown(nullptr);
        for (const DropItem& item : items)
            if (item.title == title)
                return item.action();
        FAIL() << "no item " << title.toStdString();
    }

    void snapBottom(const QString& name)
    {
        QApplication::processEvents();
        // Found by object name, so renaming the widget in the page breaks the snapshot tests at
        // the ASSERT below.
        QWidget* bottom = shown->findChild<QWidget*>(QStringLiteral("page-bottom"));
        ASSERT_TRUE(bottom);
        saveSnapshot(*bottom, QStringLiteral("page"), name);
    }

    std::unique_ptr<QWidget> window;
    PullPage* shown = nullptr;
};

// The GET and POST routes share one array: the post appends to it and the next read returns it.
// The new comment therefore reaches the timeline through a reload, with the text the server was
// given.
TEST_F(PageBottom, ACommentTypedInTheBoxIsPostedThenTheReloadedTimelineShowsIt)
{
    // The routes outlive the test inside the stand-in.
    auto comments = std::make_shared<QJsonArray>();
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/5/comments"),
        [comments](const RecordedRequest&) { return StandIn::json(200, *comments); });
    apiStandIn().route(
        "POST", QStringLiteral("/repos/octo/app/issues/5/comments"), [comments](const RecordedRequest& request) {
            // The body is copied from the request instead of written out here, so the message
            // checked at the end shows what was really sent, trimmed of the spaces and newline
            // typed around it.
            const QJsonObject comment{{"id", 77}, {"body", QJsonDocument::fromJson(request.body)["body"]},
                {"user", QJsonObject{{"login", "me"}}}, {"created_at", "2026-01-02T09:00:00Z"}};
            comments->append(comment);
            return StandIn::json(201, comment);
        });
    PullPage& page = open(pr);
    ReplyBoxView* view = page.replyBox();
    ASSERT_TRUE(view && view->isVisible());
    const QString name = view->field()->accessibleName();
    EXPECT_FALSE(name.isEmpty()) << "a reader finds the field by its name";

    // The leading spaces and the trailing newline are there on purpose: the draft has to keep them
    // exactly as typed, while the posted body has to come without them.
    view->field()->setPlainText(QStringLiteral("  Rebased on main; the flaky test is gone.\n"));
    EXPECT_EQ(view->field()->accessibleName(), name) << "and still finds it once it holds text";
    ASSERT_TRUE(model.inbox().draft(pr));
    EXPECT_EQ(model.inbox().draft(pr)->reply, QStringLiteral("  Rebased on main; the flaky test is gone.\n"))
        << "what is typed is the page's draft";

    QTest::mouseClick(view->sendButton(), Qt::LeftButton);
    // The emptied box shows that the post was accepted and the idle overlays that the action has
    // ended; the checks below rely on both.
    ASSERT_TRUE(waitUntil([&] { return box().reply().isEmpty() && !model.overlays().busy(); }));
    EXPECT_EQ(sent("POST", QStringLiteral("/repos/octo/app/issues/5/comments")),
        QJsonObject({{"body", "Rebased on main; the flaky test is gone."}}));
    EXPECT_EQ(toast(), QStringLiteral("Commented on #5"));
    EXPECT_TRUE(view->field()->toPlainText().isEmpty());
    // Either outcome is accepted: the draft is gone altogether, or it remains with an empty reply.
    EXPECT_TRUE(!model.inbox().draft(pr) || model.inbox().draft(pr)->reply.isEmpty());
    // One message is there without any comment, so a single comment makes two.
    ASSERT_TRUE(waitUntil([&] { return page.timeline()->messages().size() == 2; }));
    EXPECT_EQ(page.timeline()->messages().last().text, QStringLiteral("Rebased on main; the flaky test is gone."));
}

// Follows one line comment through its three holders, the reply box, the diff and the inbox draft.
// All of them have to gain it together, keep it when the review is refused and lose it once the
// review is accepted.
TEST_F(PageBottom, ALineCommentMadeInTheDiffGoesWithTheReviewAndStaysUntilGitHubTakesIt)
{
    // The replies are used in order: the first post is refused with 422 and the second accepted
    // with 200.
    apiStandIn().route("POST", QStringLiteral("/repos/octo/app/pulls/5/reviews"),
        QList<StandInReply>{StandIn::errorReply(422, QStringLiteral("Validation Failed")),
            StandIn::json(200, QJsonObject{{"id", 300}, {"state", "COMMENTED"}})});
    PullPage& page = open(pr);
    DiffView* diff = page.diffSection()->findChild<DiffView*>();
    ASSERT_TRUE(diff);
    ASSERT_TRUE(waitUntil([&] { return page.diffSection()->shownState() == QStringLiteral("diff"); }));

    // The added line "new" is line 1 of the new side; the first row is the
    // hunk, the next the removed line.
    diff->commentOn(0, 2, false);
    QApplication::processEvents();
    // The key is made of path, side and line number, the same three values the review request
    // carries further down.
    DiffNoteArea* area = diff->noteArea(QStringLiteral("a.txt#RIGHT#1"));
    ASSERT_TRUE(area && area->composer());
    area->composer()->setDraft(QStringLiteral("Keep the old name as an alias."));
    area->composer()->send();
    QApplication::processEvents();

    ASSERT_EQ(box().pending().size(), 1) << "the diff's comment is the box's";
    EXPECT_EQ(box().pendingCount(), QStringLiteral("1 line comment"));
    // With a line comment pending, the send button submits a review, which goes to the reviews
    // route and not to the issue's comments.
    EXPECT_EQ(box().sendTip(), QStringLiteral("Submit review"));
    EXPECT_TRUE(page.replyBox()->controls()->isVisible());
    EXPECT_EQ(model.inbox().draft(pr)->pending.size(), 1);
    snapBottom(QStringLiteral("page-bottom-pending"));

    // Refused: everything stays for another try.
    QTest::mouseClick(page.replyBox()->sendButton(), Qt::LeftButton);
    // A refusal leaves the pending list as it was, so that list can't tell when the reply is in.
    // The wait uses the request count and the idle state instead.
    ASSERT_TRUE(waitUntil([&] {
        return count("POST", QStringLiteral("/repos/octo/app/pulls/5/reviews")) == 1 && !model.overlays().busy();
    }));
    EXPECT_EQ(box().pending().size(), 1);
    EXPECT_EQ(diff->pending().size(), 1);

    QTest::mouseClick(page.replyBox()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return box().pending().isEmpty(); }));
    const QJsonObject review = sent("POST", QStringLiteral("/repos/octo/app/pulls/5/reviews"));
    EXPECT_EQ(review["event"].toString(), QStringLiteral("COMMENT"));
    // Nothing was typed in the reply box, so the review leaves out "body" altogether and doesn't
    // send an empty string.
    EXPECT_FALSE(review.contains("body"));
    EXPECT_EQ(review["commit_id"].toString(), QStringLiteral("abc"));
    EXPECT_EQ(review["comments"].toArray(),
        QJsonArray({QJsonObject{
            {"path", "a.txt"}, {"line", 1}, {"side", "RIGHT"}, {"body", "Keep the old name as an alias."}}}));
    EXPECT_EQ(toast(), QStringLiteral("Commented on line 1 of #5"));
    EXPECT_TRUE(diff->pending().isEmpty());
    EXPECT_TRUE(!model.inbox().draft(pr) || model.inbox().draft(pr)->pending.isEmpty());
}

// Walks one comment through edit, undo and delete. The comments route keeps returning the same
// list, so each reload brings back the original text, whatever the PATCH contained; that is why
// the delete card still quotes the first wording.
TEST_F(PageBottom, AnOwnCommentIsEditedWithUndoAndDeletedFromTheTimeline)
{
    // The first comment is by "me" and the second by "ann", and the timeline keys them c0 and c1.
    // The two newlines that open the first body make it visible whether a step keeps the raw text
    // or trims it.
    routeList(QStringLiteral("/repos/octo/app/issues/5/comments"),
        QJsonArray{QJsonObject{{"id", 901}, {"body", "\n\nShip it after the freeze."},
                       {"user", QJsonObject{{"login", "me"}}}, {"created_at", "2026-01-02T09:00:00Z"}},
            QJsonObject{{"id", 902}, {"body", "Someone else's."}, {"user", QJsonObject{{"login", "ann"}}},
                {"created_at", "2026-01-02T10:00:00Z"}}});
    apiStandIn().route(
        "PATCH", QStringLiteral("/repos/octo/app/issues/comments/901"), StandIn::json(200, QJsonObject{}));
    apiStandIn().route("DELETE", QStringLiteral("/repos/octo/app/issues/comments/901"), StandIn::statusOnly(204));
    PullPage& page = open(pr);
    TimelineView* timeline = page.timeline();
    ASSERT_TRUE(waitUntil([&] { return timeline->messages().size() == 3; }));
    QApplication::processEvents();
    EXPECT_TRUE(timeline->ownMenu(QStringLiteral("c0")));
    EXPECT_FALSE(timeline->ownMenu(QStringLiteral("c1"))) << "another's comment has no menu";

    choose(timeline->ownMenu(QStringLiteral("c0")), QStringLiteral("edit comment"));
    QApplication::processEvents();
    OwnTextEditor* editor = timeline->ownEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(timeline->ownMenu(QStringLiteral("c0"))) << "the menu hides while its text is edited";
    EXPECT_EQ(editor->textBox()->toPlainText(), QStringLiteral("\n\nShip it after the freeze."));
    // The two trailing spaces have to be gone from the request, which ends at "lifts."
    editor->textBox()->setPlainText(QStringLiteral("Ship it after the freeze lifts.  "));
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return !timeline->ownEditor(); })) << "the editor closes after the reload";
    EXPECT_EQ(sent("PATCH", QStringLiteral("/repos/octo/app/issues/comments/901")),
        QJsonObject({{"body", "Ship it after the freeze lifts."}}));
    EXPECT_EQ(toast(), QStringLiteral("Edited your comment on #5"));

    ASSERT_TRUE(model.overlays().toastUndo());
    // sent() returns the first match, so without this it would find the PATCH of the edit and not
    // the one of the undo.
    apiStandIn().clearRequests();
    // The first pair of parentheses fetches the undo callback and the second runs it.
    model.overlays().toastUndo()();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("Put the comment back"); }));
    // The undo restores the body exactly, including the newlines a normal save would trim.
    EXPECT_EQ(sent("PATCH", QStringLiteral("/repos/octo/app/issues/comments/901")),
        QJsonObject({{"body", "\n\nShip it after the freeze."}}));
    EXPECT_FALSE(model.overlays().toastUndo()) << "the undo has no undo of its own";

    ASSERT_TRUE(waitUntil([&] { return timeline->ownMenu(QStringLiteral("c0")); }));
    choose(timeline->ownMenu(QStringLiteral("c0")), QStringLiteral("delete"));
    ASSERT_TRUE(model.overlays().confirm());
    // A copy, so the card's fields and its action stay usable even if the model replaces or drops
    // its own card.
    const ConfirmRequest card = *model.overlays().confirm();
    EXPECT_EQ(card.title, QStringLiteral("Delete your comment?"));
    // The card quotes the comment without its leading newlines.
    EXPECT_EQ(card.subject, QStringLiteral("Ship it after the freeze."));
    EXPECT_EQ(card.anchor, QStringLiteral("own-c0"));
    EXPECT_EQ(count("DELETE", QStringLiteral("/repos/octo/app/issues/comments/901")), 0) << "nothing before the answer";
    // Stands for the person's yes. The count of 0 just before shows that opening the card sends
    // nothing.
    card.action();
    ASSERT_TRUE(waitUntil([&] { return toast() == QStringLiteral("Deleted your comment on #5"); }));
    EXPECT_EQ(count("DELETE", QStringLiteral("/repos/octo/app/issues/comments/901")), 1);
}

// A refused PATCH has to leave three things in place: the open editor, the new text in it, and the
// model's note of which comment is being edited.
TEST_F(PageBottom, AFailedSaveKeepsTheEditorWithWhatWasTyped)
{
    routeList(QStringLiteral("/repos/octo/app/issues/5/comments"),
        QJsonArray{QJsonObject{{"id", 901}, {"body", "Ship it."}, {"user", QJsonObject{{"login", "me"}}},
            {"created_at", "2026-01-02T09:00:00Z"}}});
    apiStandIn().route("PATCH", QStringLiteral("/repos/octo/app/issues/comments/901"),
        StandIn::errorReply(403, QStringLiteral("Must have admin rights to Repository.")));
    PullPage& page = open(pr);
    TimelineView* timeline = page.timeline();
    ASSERT_TRUE(waitUntil([&] { return timeline->ownMenu(QStringLiteral("c0")); }));
    choose(timeline->ownMenu(QStringLiteral("c0")), QStringLiteral("edit comment"));
    QApplication::processEvents();
    ASSERT_TRUE(timeline->ownEditor());
    timeline->ownEditor()->textBox()->setPlainText(QStringLiteral("Ship it today."));
    timeline->ownEditor()->save();
    // The toast reports the refusal, and saving() going false shows that the editor can be used
    // again.
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty() && !timeline->ownEditor()->saving(); }));
    EXPECT_TRUE(toast().contains(QStringLiteral("Must have admin rights"))) << toast().toStdString();
    ASSERT_TRUE(timeline->ownEditor());
    EXPECT_EQ(timeline->ownEditor()->textBox()->toPlainText(), QStringLiteral("Ship it today."));
    EXPECT_EQ(page.detail().ownTexts().editingText(), QStringLiteral("c0"));
}

// The comment is 30 seconds old at first and 210 after the clock moves on by 3 minutes, so its age
// has to read differently. Comparing images shows that it was repainted, not merely recomputed.
TEST_F(PageBottom, TheAgesMoveOnWithTheModelClockWithoutALoad)
{
    routeList(QStringLiteral("/repos/octo/app/issues/5/comments"),
        QJsonArray{QJsonObject{{"id", 902}, {"body", "Looks right."}, {"user", QJsonObject{{"login", "ann"}}},
            {"created_at", clock.now().addSecs(-30).toUTC().toString(Qt::ISODate)}}});
    PullPage& page = open(pr);
    ASSERT_TRUE(waitUntil([&] { return page.timeline()->messages().size() == 2; }));
    // Taken as a baseline before the clock moves, so the check at the end concerns only reads
    // caused by the passing of time.
    const qsizetype reads = count("GET", QStringLiteral("/repos/octo/app/issues/5/comments"));
    const QImage before = page.timeline()->grab().toImage();
    clock.advance(3 * 60'000);
    QApplication::processEvents();
    EXPECT_NE(page.timeline()->grab().toImage(), before) << "the age was repainted";
    EXPECT_EQ(count("GET", QStringLiteral("/repos/octo/app/issues/5/comments")), reads) << "nothing was fetched";
}

} // namespace page_bottom_ui_test
} // namespace
