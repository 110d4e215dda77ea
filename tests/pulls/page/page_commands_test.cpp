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
    model.inbox().setDraft(QStringLiteral("half a reply"), {Records::pendingComment(), Records::pendingComment(3)},
                           item.key());
    auto p = page(item);
    p->restoreDraft();
    EXPECT_EQ(p->replyBox().reply(), QStringLiteral("half a reply"));
    EXPECT_EQ(p->replyBox().pending().size(), 2);

    auto typed = page(item);
    typed->replyBox().setReply(QStringLiteral("x"));
    typed->replyBox().setPending({});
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
    onIssue->handleCommand(InboxKey::checks);
    EXPECT_EQ(onIssue->tab(), QStringLiteral("conversation"));
    onIssue->handleCommand(InboxKey::nextFile);
    EXPECT_FALSE(onIssue->diffNav());
    onIssue->handleCommand(InboxKey::reply);
    EXPECT_TRUE(onIssue->replyBox().replyFocused());

    auto p = page(openPull());
    p->setPull(pull());
    p->handleCommand(InboxKey::nextFile);
    EXPECT_FALSE(p->diffNav()) << "nothing to move in before the diff loads";
    p->setDiff({DiffLine {"file", 0, 0, "a.txt"}, DiffLine {"add", 0, 1, "x"}});
    EXPECT_EQ(p->diffKeys(), (QSet<QString> {"a.txt#RIGHT#1"}));
    p->handleCommand(InboxKey::checks);
    EXPECT_EQ(p->tab(), QStringLiteral("checks"));
    p->handleCommand(InboxKey::nextFile);
    ASSERT_TRUE(p->diffNav());
    EXPECT_EQ(p->tab(), QStringLiteral("conversation"));
    const DiffNav first = *p->diffNav();
    p->handleCommand(InboxKey::nextFile);
    EXPECT_EQ(p->diffNav()->kind, DiffNav::Kind::nextFile);
    EXPECT_NE(p->diffNav()->id, first.id) << "the same key twice is two requests";
}

TEST_F(PageCommands, AJumpFromTheChecksTabWaitsForTheConversationTab)
{
    auto p = page(openPull());
    p->setTab(QStringLiteral("checks"));
    p->jump(QStringLiteral("page-top"));
    EXPECT_EQ(p->tab(), QStringLiteral("conversation"));
    EXPECT_FALSE(p->jumpTo()) << "the tab opens at its top";

    p->setTab(QStringLiteral("checks"));
    p->jump(QStringLiteral("page-diff"));
    EXPECT_FALSE(p->jumpTo());
    QCoreApplication::processEvents();
    EXPECT_EQ(p->jumpTo(), QStringLiteral("page-diff"));

    p->setClosed({"c1", "page-diff"});
    EXPECT_EQ(p->takeJump(), QStringLiteral("page-diff"));
    EXPECT_TRUE(p->closed().contains("page-diff")) << "an anchor of the page opens nothing";
    p->jump(QStringLiteral("c1"));
    EXPECT_EQ(p->takeJump(), QStringLiteral("c1"));
    EXPECT_FALSE(p->closed().contains("c1")) << "a folded message opens";
    EXPECT_FALSE(p->jumpTo());
}

TEST_F(PageCommands, TheUndoKeyRunsTheToastsUndoOnce)
{
    auto p = page(openPull());
    int undone = 0;
    model.overlays().showToast(QStringLiteral("Closed #5"), [&] { ++undone; });
    p->handleCommand(InboxKey::undo);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(model.overlays().toast());
    p->handleCommand(InboxKey::undo);
    EXPECT_EQ(undone, 1);
}

} // namespace page_commands_test
} // namespace
