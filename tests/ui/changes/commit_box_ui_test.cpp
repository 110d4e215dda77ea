/*
 * Drives a CommitBox through a window with typed keys and clicks, and checks both what it shows
 * and what ends up in the repository. The fixture's box stays null until showBox() runs, so a test
 * changes files or sets a draft first, shows the box, and only then looks up fields by object
 * name. Results are read back from the box's state, the model's toast and git's own log.
 */
#include "ui/changes/changes_window_fixture.h"

#include "changes/commit_draft_state.h"
#include "ui/changes/commit_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/send_pill.h"
#include "ui/kit/typing_box_area.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace {
namespace commit_box_ui_test {

class CommitBoxView : public ChangesWindowFixture {
protected:
    void showBox()
    {
        box = new CommitBox(*screen, services);
        place(box);
    }
    // Looked up anew at each call through the box, so showBox() must have run. findChild() gives
    // null when no child of that type has the name.
    QLineEdit* summary() const { return box->findChild<QLineEdit*>(QStringLiteral("commitSummary")); }
    QPlainTextEdit* details() const { return box->findChild<QPlainTextEdit*>(QStringLiteral("commitDetails")); }
    SendPill* button() const { return box->findChild<SendPill*>(QStringLiteral("commitButton")); }
    QString lastMessage() const
    {
        // %B is the raw message, subject and body. Trimming drops the newlines git prints after
        // it.
        return git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B")}).output().trimmed();
    }

    CommitBox* box = nullptr;
};

TEST_F(CommitBoxView, TypingAMessageAndPressingCtrlReturnCommits)
{
    write(QStringLiteral("src/app.txt"), "changed\n");
    refresh();
    showBox();
    EXPECT_FALSE(button()->isEnabled());
    // The window gave its first field the keyboard when it showed.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // The spy stands before the focus moves, so the signal cannot be missed. Focus was cleared
    // above because a summary that already had it would report no change.
    QSignalSpy focus(box, &CommitBox::summaryFocusChanged);
    box->focusSummary();
    ASSERT_TRUE(waitUntil([&] { return focus.count() == 1; }));
    EXPECT_EQ(focus.first().first().toBool(), true);
    // The Changes screen's letter keys stay off while the box has the keyboard.
    EXPECT_TRUE(isTextEditor(QApplication::focusWidget()));

    type(QStringLiteral("#42: fix the login"));
    // Return in the summary does not commit.
    press(Qt::Key_Return);
    // An empty optional means no operation holds the working copy, so Return started no commit
    // even though the button is ready.
    EXPECT_EQ(copy->busy(), std::nullopt);
    EXPECT_TRUE(button()->ready());
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), details());
    type(QStringLiteral("# Why"));
    press(Qt::Key_Return);
    type(QStringLiteral("The token expired."));
    saveSnapshot(*box, QStringLiteral("changes"), QStringLiteral("commit-box-text"));

    press(Qt::Key_Return, Qt::ControlModifier);
    // The commit runs asynchronously; the emptied summary is the sign that it went through, so the
    // log is read after it.
    ASSERT_TRUE(waitUntil([&] { return summary()->text().isEmpty(); }));
    // A blank line joins summary and details. Both start with "#", which git's usual cleanup of an
    // edited message would strip as comments; here they must survive.
    EXPECT_EQ(lastMessage(), QStringLiteral("#42: fix the login\n\n# Why\nThe token expired."));
    EXPECT_EQ(model->overlays().toast(), QStringLiteral("Committed to main"));
    EXPECT_TRUE(details()->toPlainText().isEmpty());
    EXPECT_FALSE(summary()->hasFocus());
    EXPECT_FALSE(details()->hasFocus());
    EXPECT_FALSE(button()->isEnabled());
}

TEST_F(CommitBoxView, TheHeaderTheCounterAndTheAmendSwitchFollowTheBox)
{
    write(QStringLiteral("a.txt"), "a\n");
    write(QStringLiteral("b.txt"), "b\n");
    refresh();
    showBox();
    auto* target = box->findChild<KitLabel*>(QStringLiteral("commitTarget"));
    EXPECT_EQ(target->givenText(), QStringLiteral("all 2 files → main"));
    auto* counter = box->findChild<KitLabel*>(QStringLiteral("commitCounter"));
    box->focusSummary();
    // Fifty characters are the last length without a counter; the next one makes it appear with
    // 51.
    type(QString(50, u'x'));
    EXPECT_FALSE(counter->isVisible());
    type(QStringLiteral("x"));
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->givenText(), QStringLiteral("51"));
    box->state().addCoauthor(QStringLiteral("Ada Lovelace <ada@example.com>"));
    saveSnapshot(*box, QStringLiteral("changes"), QStringLiteral("commit-box-coauthor"));
    auto* chip = box->findChild<QWidget*>(QStringLiteral("commitCoauthorChip"));
    ASSERT_NE(chip, nullptr);
    click(chip);
    EXPECT_TRUE(box->state().coauthors().isEmpty());

    // A click on the box's free space brings the caret back to the summary.
    summary()->clearFocus();
    QWidget* frame = box->findChild<QWidget*>(QStringLiteral("commitBoxFrame"));
    // The click goes to the window's handle rather than to a widget, so Qt picks the receiver
    // itself. The point therefore has to be mapped from the frame to the window.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, frame->mapTo(&window, QPoint(6, 6)));
    EXPECT_TRUE(waitUntil([&] { return summary()->hasFocus(); }));

    click(box->findChild<QWidget*>(QStringLiteral("commitAmend")));
    ASSERT_TRUE(waitUntil([&] { return box->state().amend(); }));
    EXPECT_EQ(target->givenText(), QStringLiteral("the last commit on main"));
    EXPECT_EQ(button()->text(), QStringLiteral("amend"));
}

TEST_F(CommitBoxView, AnAgentsDraftFillsTheFields)
{
    // Set before the box exists, so the box must pick up a waiting draft when it is built. The
    // second draft arrives while it is shown and replaces the first.
    screen->setCommitDraft(QStringLiteral("Waiting draft"), QString());
    showBox();
    EXPECT_EQ(summary()->text(), QStringLiteral("Waiting draft"));
    screen->setCommitDraft(QStringLiteral("Use the cache"), QStringLiteral("Reads once per session."));
    EXPECT_EQ(summary()->text(), QStringLiteral("Use the cache"));
    EXPECT_EQ(details()->toPlainText(), QStringLiteral("Reads once per session."));
}

}
}
