/*
 * Shows a ReplyBoxView over a working ReplyBox and a NextStepFooter over a list of blockers, saves
 * pictures of their states and checks sizes, labels and accessible names beside them. The reply
 * box tests change the model, let the event loop run and then read the widgets, so a check made
 * without that pause could see the old layout. The fixture fills in the item, repository and pull
 * before it builds the view, and the footer test borrows the same three values from the box.
 */
#include "support/opening_support.h"

#include "agenthelp/agent_help.h"
#include "pulls/replies/reply_box.h"
#include "pulls/replies/saved_replies.h"
#include "support/ui_snapshot.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/send_pill.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/type_scale.h"
#include "ui/replies/next_step_footer.h"
#include "ui/replies/reply_box_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
// Its own names, apart from the files compiled with it.
namespace reply_box_gallery_ui_test {

using FixKind = MergeGate::Blocker::Fix::Kind;

// Stands for the reload the box can ask for; it finishes at once and changes nothing.
QCoro::Task<> noReload() { co_return; }

// A reply box at the foot of someone else's open pull request, on a page
// column 900 points wide.
class ReplyBoxGallery : public OpeningTest {
protected:
    ReplyBoxGallery()
    {
        Conversation item = conversation(42);
        // Another login than the "me" given below, which makes this someone else's pull request,
        // one that GitHub lets the reader approve.
        item.author = QStringLiteral("octocat");
        GHRepo r = repo(QStringLiteral("octo/app"));
        r.defaultBranch = QStringLiteral("main");
        // The permissions need a value before push can be set through the arrow.
        r.permissions = GHRepo::Permissions{};
        r.permissions->push = true;
        box.setItem(item);
        box.setRepo(r);
        box.setMe(QStringLiteral("me"));
        box.setAgentName(QStringLiteral("Claude Code"));
        box.setCanStartMission(true);
        GHPull pull;
        pull.number = 42;
        pull.head.ref = QStringLiteral("feature/tide-tables");
        box.setPull(pull);

        page.setFixedWidth(900);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(20, 20, 20, 20);
        view = new ReplyBoxView(box, replies, model.overlays(), [] {});
        column->addWidget(view);
        page.show();
        QApplication::processEvents();
    }

    void snap(const QString& name)
    {
        // Events run on both sides of adjustSize(): first so that the view takes up the model's
        // changes and its size hint is current, then so that the new size is laid out before the
        // picture is taken.
        QApplication::processEvents();
        page.adjustSize();
        QApplication::processEvents();
        saveSnapshot(page, QStringLiteral("timeline"), name);
    }

    // The order of these members matters. Each is built from ones above it, and they are destroyed
    // from the bottom up, so the page takes the view down while the box and the replies it refers
    // to still exist.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    SavedReplies replies{defaults};
    AgentHelp agent{model.missions(), navigation, model.featureGate(), model.overlays()};
    ReplyBox box{
        model.pullActions(), agent, navigation, model.featureGate(), model.overlays(), [] { return noReload(); }};
    QWidget page;
    ReplyBoxView* view = nullptr;
};

TEST_F(ReplyBoxGallery, EachModeAndLayout)
{
    // Without this the field could hold the keyboard from the page being shown, and the box would
    // not be idle.
    view->field()->clearFocus();
    snap(QStringLiteral("reply_box_idle"));
    EXPECT_FALSE(view->controls()->isVisible()) << "an idle box shows only its field";

    // Focus is set in the model, so the controls appear without the field having to hold the real
    // keyboard.
    box.setReplyFocused(true);
    box.setReply(QStringLiteral("Thanks, this reads well."));
    snap(QStringLiteral("reply_box_github"));
    EXPECT_TRUE(view->controls()->isVisible());
    EXPECT_EQ(view->modeButtons().size(), 5);

    PendingComment comment;
    comment.path = QStringLiteral("src/tide.cpp");
    comment.line = 12;
    comment.side = QStringLiteral("RIGHT");
    // One comment given twice is enough for a picture with two pending; the next state but one
    // clears them again.
    box.setPending({comment, comment});
    box.chooseReviewEvent(QStringLiteral("APPROVE"));
    box.setReply(QString());
    snap(QStringLiteral("reply_box_approve"));

    box.chooseReviewEvent(QStringLiteral("REQUEST_CHANGES"));
    box.setPending({});
    // Far past the 36 characters that leave the controls where they are, and with a line break of
    // its own, so this picture has the controls below the text.
    box.setReply(QStringLiteral("The tide table skips the leap day; could you add a case for it?\nAnd the README still "
                                "names the old flag."));
    snap(QStringLiteral("reply_box_changes_long"));

    box.chooseMode(ReplyMode::ask);
    box.setReply(QString());
    snap(QStringLiteral("reply_box_ask"));

    box.chooseMode(ReplyMode::shell);
    box.setReply(QStringLiteral("make test"));
    snap(QStringLiteral("reply_box_shell"));
    // The cast is unchecked and relies on the send button being a SendPill.
    EXPECT_EQ(static_cast<SendPill*>(view->sendButton())->text(), "run");
}

// Every control of the box is reached with Tab and read by what it shows, its
// tip after it; the saved replies, an icon, are read by what they hold.
TEST_F(ReplyBoxGallery, EachControlIsReachedByTabAndReadByWhatItShows)
{
    box.setReplyFocused(true);
    QApplication::processEvents();
    // The last row asks the box for its label, so it holds for whichever mode is chosen. An empty
    // description means that the description is not compared, not that it must be empty.
    const struct {
        QString name;
        QString description;
    } cases[]{
        {QStringLiteral("comment"), QString()}, // the review's, which has no tip
        {QStringLiteral("approve"), QString()},
        {QStringLiteral("› ask Claude Code"),
            QStringLiteral("Ask Claude Code in a working copy of this branch; only you see it")},
        {QStringLiteral("$ shell"), QStringLiteral("Run a command in that working copy")},
        {QStringLiteral("Saved replies"), QString()},
        {box.sendLabel(), QString()},
    };
    for (const auto& c : cases) {
        QWidget* found = nullptr;
        for (QWidget* control : view->controls()->findChildren<QWidget*>()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            // Controls are found by the name a screen reader would say, so a wrong name shows up
            // as a control not found. Hidden ones are passed over, and so are widgets without an
            // accessible interface.
            if (control->isVisibleTo(view) && face && face->text(QAccessible::Name) == c.name)
                found = control;
        }
        ASSERT_NE(found, nullptr) << c.name.toStdString();
        // Tab focus is one bit of the policy; a policy that also takes clicks passes too.
        EXPECT_TRUE(found->focusPolicy() & Qt::TabFocus) << c.name.toStdString();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(found);
        // A button that opens a menu has a role of its own, so either role will do.
        EXPECT_TRUE(face->role() == QAccessible::Button || face->role() == QAccessible::ButtonMenu)
            << c.name.toStdString();
        if (!c.description.isEmpty()) {
            EXPECT_EQ(face->text(QAccessible::Description), c.description);
        }
    }
}

// The caption of the empty field is the field's own name, so a reader passes
// the caption over and says it once.
TEST_F(ReplyBoxGallery, TheEmptyFieldsCaptionIsReadOnceAsTheFieldsName)
{
    const QString caption = box.placeholder();
    KitLabel* shown = nullptr;
    for (KitLabel* label : view->field()->findChildren<KitLabel*>()) {
        if (label->givenText() == caption)
            shown = label;
    }
    ASSERT_NE(shown, nullptr);
    // The two checks look at odds but belong together: the caption is drawn on screen, while its
    // accessible state says invisible so that a reader skips it.
    EXPECT_TRUE(shown->isVisibleTo(view));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(shown)->state().invisible);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view->field())->text(QAccessible::Name), caption);
}

TEST_F(ReplyBoxGallery, TheControlsMoveBelowAtTheThirtySeventhCharacter)
{
    box.setReplyFocused(true);
    box.setReply(QString(36, u'a'));
    QApplication::processEvents();
    // Measured with 36 characters, the longest text that leaves the controls in place, to compare
    // with the next one.
    const int shortTop = view->controls()->geometry().top();
    box.setReply(QString(37, u'a'));
    QApplication::processEvents();
    // The margin of 10 points keeps a small shift of the controls from passing as the move to a
    // lower row.
    EXPECT_GT(view->controls()->geometry().top(), shortTop + 10);
    // The move must not cost any of the text.
    EXPECT_TRUE(view->field()->toPlainText() == QString(37, u'a'));
}

TEST_F(ReplyBoxGallery, InANarrowBoxTheChipsDropWholeWordsAndKeepTheirFirstTwo)
{
    box.setReplyFocused(true);
    box.chooseMode(ReplyMode::ask);
    box.setReply(QStringLiteral("why?"));
    // The same chips are measured at the full column and again after the page shrinks, so they
    // have to fit their words anew.
    for (const int width : {900, 700}) {
        page.setFixedWidth(width);
        QApplication::processEvents();
        const QFontMetricsF metrics(TypeScale::secondary.font());
        for (QWidget* widget : view->modeButtons()) {
            const auto* chip = qobject_cast<QAbstractButton*>(widget);
            ASSERT_TRUE(chip);
            const QString label = chip->text();
            // A chip without this property shows its whole label.
            const QString shown =
                chip->property("shownText").isValid() ? chip->property("shownText").toString() : label;
            // What is shown must be the label or a beginning of it that ends at a space: "› ask
            // Claude" passes for "› ask Claude Code", "› ask Cla" does not.
            EXPECT_TRUE(label == shown || label.startsWith(shown + QLatin1Char(' '))) << shown.toStdString();
            // Words are counted by their spaces. "› ask Claude Code" has three, so at least min(1,
            // 3) = 1 must remain, as in "› ask"; a label of one word has none and needs none.
            EXPECT_GE(shown.count(QLatin1Char(' ')), std::min<qsizetype>(1, label.count(QLatin1Char(' '))))
                << label.toStdString() << " keeps its first two words";
            // The text has to fit in the chip's width less 18 points, with half a point allowed
            // for rounding.
            EXPECT_LE(metrics.horizontalAdvance(shown), chip->width() - 18 + 0.5)
                << label.toStdString() << " at " << width << " reads whole";
        }
    }
}

TEST_F(ReplyBoxGallery, FooterWithBlockers)
{
    // Left as it is by default, since no step is clicked here.
    NextStepVerbs verbs;
    QWidget footerPage;
    footerPage.setFixedWidth(720);
    auto* column = new QVBoxLayout(&footerPage);
    column->setContentsMargins(20, 20, 20, 20);
    auto* footer = new NextStepFooter(model.overlays(), model.featureGate(), verbs);
    column->addWidget(footer);
    NextStepPage stepPage;
    stepPage.item = box.item();
    stepPage.repo = box.repo();
    stepPage.pull = box.pull();
    // The branch lives in the same repository as the pull request, not in a fork. The fixture's
    // pull does not say so, and only this copy is changed.
    stepPage.pull->head.repo = GHPull::Ref::Repo{QStringLiteral("octo/app")};
    stepPage.canUpdate = true;
    using Fix = MergeGate::Blocker::Fix;
    const QList<MergeGate::Blocker> blockers{
        {"conflict", "This branch has conflicts with main that must be resolved", false, Fix::of(FixKind::checkout)},
        {"behind", "12 commits behind main", false, Fix::of(FixKind::update)},
        {"check:build", "build is still running", true, Fix::of(FixKind::checks)},
        {"stack", "#40, underneath, has merged. Move this onto main first.", false, Fix::of(FixKind::retarget)},
        {"threads", "2 threads are not resolved yet", false, Fix::of(FixKind::threads)},
        {"review", "Needs 1 more approving review", true, Fix::of(FixKind::reviewers)},
    };
    footer->setBlockers(blockers, stepPage);
    footerPage.show();
    QApplication::processEvents();
    footerPage.adjustSize();
    saveSnapshot(footerPage, QStringLiteral("timeline"), QStringLiteral("footer_blockers"));
    // Six blockers go in and four buttons come out: the conflict's is the first and the stack's
    // the fourth, in the order of the list.
    ASSERT_EQ(footer->stepButtons().size(), 4);
    EXPECT_EQ(footer->stepButtons()[0]->text(), "resolve");
    EXPECT_EQ(footer->stepButtons()[3]->text(), "move onto main");

    model.overlays().setBusy(true);
    EXPECT_FALSE(footer->stepButtons()[0]->isEnabled()) << "the steps rest while an action runs";
    // Put back so that the next picture does not show resting steps.
    model.overlays().setBusy(false);

    // Drops the first four blockers and leaves the threads and the review.
    footer->setBlockers(blockers.mid(4), stepPage);
    QApplication::processEvents();
    footerPage.adjustSize();
    saveSnapshot(footerPage, QStringLiteral("timeline"), QStringLiteral("footer_soft"));
}

} // namespace reply_box_gallery_ui_test
} // namespace
