/*
 * Checks what the page does with keys, jumps and saved drafts, working on its model objects
 * without an API. Each test makes a page from a conversation, calls its commands and reads the
 * result from the reply box, the choices or the overlays. Drafts pass through the inbox under the
 * conversation's key, so two pages for the same item share one. A jump out of the checks tab
 * completes after a turn of the event loop, and the tests must run that turn before they look for
 * it.
 */
#include "page_model_fixture.h"

#include "inbox/inbox.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "pulls/replies/reply_box.h"

#include <QCoreApplication>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_commands_test {

using PageCommands = PageModelTest;

TEST_F(PageCommands, ASavedDraftComesBackOnlyIntoAnEmptyBox)
{
    const Conversation item = openPull();
    model.inbox().setDraft(
        QStringLiteral("half a reply"), {Records::pendingComment(), Records::pendingComment(3)}, item.key());
    auto p = page(item);
    p->restoreDraft();
    EXPECT_EQ(p->replyBox().reply(), QStringLiteral("half a reply"));
    EXPECT_EQ(p->replyBox().pending().size(), 2);

    auto typed = page(item);
    typed->replyBox().setReply(QStringLiteral("x"));
    typed->replyBox().setPending({});
    // Saved again after the typing, because the box writes its own changes to the same key. Set
    // any earlier, the draft would have been replaced by "x" and there would be nothing left to
    // restore.
    model.inbox().setDraft(QStringLiteral("half a reply"), {Records::pendingComment()}, item.key());
    typed->restoreDraft();
    EXPECT_EQ(typed->replyBox().reply(), QStringLiteral("x"));
    EXPECT_TRUE(typed->replyBox().pending().isEmpty());

    typed->replyBox().setReply(QStringLiteral("xy"));
    ASSERT_TRUE(model.inbox().draft(item));
    EXPECT_EQ(model.inbox().draft(item)->reply, QStringLiteral("xy")) << "every change is saved under the page's key";
}

TEST_F(PageCommands, KeysActOnlyWhereTheyMeanSomething)
{
    Conversation issue = Records::issue(QStringLiteral("octo/app"), 5);
    issue.state = QStringLiteral("closed");
    auto onIssue = page(issue);
    // An issue has neither checks nor a diff, so these keys must leave the tab and the navigation
    // as they were, while reply still works on a closed one.
    onIssue->handleCommand(InboxKey::checks);
    EXPECT_EQ(onIssue->choices().tab(), PageChoices::Tab::conversation);
    onIssue->handleCommand(InboxKey::nextFile);
    EXPECT_FALSE(onIssue->choices().diffNav());
    onIssue->handleCommand(InboxKey::reply);
    EXPECT_TRUE(onIssue->replyBox().replyFocused());

    auto p = page(openPull());
    p->data().setPull(pull());
    p->handleCommand(InboxKey::nextFile);
    EXPECT_FALSE(p->choices().diffNav()) << "nothing to move in before the diff loads";
    p->data().setDiff({DiffLine{"file", 0, 0, "a.txt"}, DiffLine{"add", 0, 1, "x"}});
    EXPECT_EQ(p->data().diffKeys(), (QSet<QString>{"a.txt#RIGHT#1"}));
    p->handleCommand(InboxKey::checks);
    EXPECT_EQ(p->choices().tab(), PageChoices::Tab::checks);
    // Pressed on the checks tab, the key also has to bring back the conversation, where the diff
    // is shown.
    p->handleCommand(InboxKey::nextFile);
    ASSERT_TRUE(p->choices().diffNav());
    EXPECT_EQ(p->choices().tab(), PageChoices::Tab::conversation);
    const DiffNav first = *p->choices().diffNav();
    p->handleCommand(InboxKey::nextFile);
    EXPECT_EQ(p->choices().diffNav()->kind, DiffNav::Kind::nextFile);
    // The id sets two presses apart. Without it the second request would equal the first and not
    // count as a change.
    EXPECT_NE(p->choices().diffNav()->id, first.id) << "the same key twice is two requests";
}

TEST_F(PageCommands, AJumpFromTheChecksTabWaitsForTheConversationTab)
{
    auto p = page(openPull());
    p->choices().setTab(PageChoices::Tab::checks);
    // The top needs no jump of its own, so none is stored, not even for later.
    p->choices().jump(QStringLiteral("page-top"));
    EXPECT_EQ(p->choices().tab(), PageChoices::Tab::conversation);
    EXPECT_FALSE(p->choices().jumpTo()) << "the tab opens at its top";

    p->choices().setTab(PageChoices::Tab::checks);
    p->choices().jump(QStringLiteral("page-diff"));
    EXPECT_FALSE(p->choices().jumpTo());
    // The jump appears after this turn, once the tab has had time to change.
    QCoreApplication::processEvents();
    EXPECT_EQ(p->choices().jumpTo(), QStringLiteral("page-diff"));

    // Both ids are marked closed to show the difference: taking a jump to `page-diff` leaves its
    // mark, taking one to `c1` removes it.
    p->choices().setClosed({"c1", "page-diff"});
    EXPECT_EQ(p->choices().takeJump(), QStringLiteral("page-diff"));
    EXPECT_TRUE(p->choices().closed().contains("page-diff")) << "an anchor of the page opens nothing";
    p->choices().jump(QStringLiteral("c1"));
    EXPECT_EQ(p->choices().takeJump(), QStringLiteral("c1"));
    EXPECT_FALSE(p->choices().closed().contains("c1")) << "a folded message opens";
    EXPECT_FALSE(p->choices().jumpTo());
}

TEST_F(PageCommands, TheUndoKeyRunsTheToastsUndoOnce)
{
    auto p = page(openPull());
    int undone = 0;
    model.overlays().showToast(QStringLiteral("Closed #5"), [&] { ++undone; });
    p->handleCommand(InboxKey::undo);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(model.overlays().toast());
    // The first press took the toast away along with its undo, so the second finds nothing to run.
    p->handleCommand(InboxKey::undo);
    EXPECT_EQ(undone, 1);
}

} // namespace page_commands_test
} // namespace
