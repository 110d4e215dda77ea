// The pull request page's diff section over the page's state: what the
// painted diff is given, the requests it carries back, its height in the
// page's column, and the composer under a row.

#include "pulls/page/conversation_data.h"
#include "pulls/page/conversation_detail.h"
#include "pulls/page/page_choices.h"
#include "pulls/replies/reply_box.h"
#include "ui/page/diff_section.h"

#include "root/app_model.h"
#include "model/session.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "ui/diff/diff_note_area.h"
#include "ui/diff/diff_view.h"
#include "ui/kit/fade_edges.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace diff_section_ui_test {

QList<DiffLine> twoFiles()
{
    return {{"file", 0, 0, "src/a.c"}, {"hunk", 0, 0, "@@ -1,2 +1,3 @@"}, {"context", 1, 1, "int a;"},
        {"add", 0, 2, "int b;"}, {"context", 2, 3, "int c;"}, {"file", 0, 0, "src/b.c"}, {"hunk", 0, 0, "@@ -4 +4 @@"},
        {"del", 4, 0, "old();"}, {"add", 0, 4, "fresh();"}};
}

// Builds one file of added lines numbered from 1, after a file row and a hunk row, so longFile(60)
// returns 62 entries. Having no comments or deletions, its height depends on the row count alone.
QList<DiffLine> longFile(int rows)
{
    QList<DiffLine> lines{{"file", 0, 0, "src/long.c"}, {"hunk", 0, 0, "@@ -0,0 +1 @@"}};
    for (int i = 1; i <= rows; ++i)
        lines.append({"add", 0, i, QStringLiteral("line_%1();").arg(i)});
    return lines;
}

// The path and line match the added "fresh();" row of twoFiles(), and id 7 is what a ReviewThread
// must list in commentIDs to take this comment in.
GHReviewComment commentOnB()
{
    GHReviewComment comment;
    comment.id = 7;
    comment.user = Records::user(QStringLiteral("bob"));
    comment.path = QStringLiteral("src/b.c");
    comment.line = 4;
    comment.body = QStringLiteral("Does fresh() still close the file?");
    return comment;
}

// Holds one open pull request page and a section over its data, so a test changes the page through
// `detail` and reads the result from `view()`. The members are built in declaration order and each
// draws on earlier ones: the clock feeds the model, both feed the services, those feed the page,
// and the section is made from the page. Reordering them would use parts not yet constructed.
class DiffSectionTest : public ::testing::Test {
protected:
    DiffSectionTest()
    {
        model.session().setMe(Records::user(QStringLiteral("me")));
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(section);
        // The stretch takes the spare height of the window, so the section is not pulled taller
        // than it asks to be and the view's height can be compared with diffHeight().
        column->addStretch(1);
        window.resize(900, 700);
    }

    // Static because it also builds `detail` in the member initializers. Any state gives the same
    // pull request, 412, so passing item("closed") to setItem changes the shown item's state and
    // not its identity.
    static Conversation item(const QString& state = QStringLiteral("open"))
    {
        Conversation made = Records::pull(QStringLiteral("octo/tidewater"), 412);
        made.state = state;
        return made;
    }

    DiffView& view() { return *section->view(); }

    // Opens a file folded on the page (several files start folded), as a click on its header does.
    void unfold(const QString& path)
    {
        // This toggles, so calling unfold on a file that is already open would fold it.
        view().toggleFold(path);
        // Folding is animated. Setting each running animation to its full duration ends it at
        // once, so the heights measured next are final ones and the test does not wait in real
        // time.
        for (QVariantAnimation* animation : view().findChildren<QVariantAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(animation->duration());
        QApplication::processEvents();
    }

    // The height the view takes for its diff laid out now.
    int diffHeight() { return int(std::ceil(view().layout().height())) + 2 * view().frameWidth(); }

    // Time moves only when a test calls advance(), which keeps delayed jumps and flashes
    // repeatable.
    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    ConversationDetail::Services services{model.session(), model.repositories(), model.navigation(), model.overlays(),
        model.inbox(), model.missions(), model.composer(), model.pullActions(), model.featureGate(), model.opener(),
        clock, model.agentHelp(), model.savedReplies()};
    ConversationDetail detail{services, Records::repo(QStringLiteral("octo/tidewater")), item()};
    QWidget window;
    // Made without a parent. The constructor adds it to the window's layout, which makes the
    // window its owner, and as `window` is declared after `detail` the section is destroyed before
    // the page it reads.
    DiffSection* section = sectionOf(detail);

    // A section over the parts of `page` it shows.
    DiffSection* sectionOf(ConversationDetail& page)
    {
        return new DiffSection({.data = page.data(),
                                   .choices = page.choices(),
                                   .writes = page.diffWrites(),
                                   .replyBox = page.replyBox(),
                                   .ownTexts = page.ownTexts()},
            model.opener(), model.overlays(), clock);
    }
};

// No diff set yet and a diff set to an empty list are different states: the first reads "loading",
// the second "empty" with a text in place of the view.
TEST_F(DiffSectionTest, AnEmptyDiffThatCameBackIsNoLongerLoading)
{
    window.show();
    EXPECT_EQ(section->shownState(), "loading");
    detail.data().setDiff({});
    QApplication::processEvents();
    EXPECT_EQ(section->shownState(), "empty");
    auto* text = section->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("No changes."));
    EXPECT_FALSE(view().isVisible());
}

// Takes one page through loading, a diff with a thread, a resolved thread and a closed pull
// request. Each stage builds on the one before, so the order of the steps matters.
TEST_F(DiffSectionTest, TheViewShowsThePageDiffAndItsThreads)
{
    window.show();
    EXPECT_EQ(section->shownState(), "loading");
    EXPECT_FALSE(view().isVisible());

    detail.data().setDiff(twoFiles());
    detail.data().setReviewComments({commentOnB()});
    // The thread holds no comment itself, only id 7, so the review comment set just before is
    // needed for it to have something to show. canResolve is what the resolve button clicked below
    // depends on.
    detail.data().setThreads(QList<ReviewThread>{
        ReviewThread{.id = QStringLiteral("T1"), .canResolve = true, .canReply = true, .commentIDs = {7}}});
    QApplication::processEvents();
    EXPECT_EQ(section->shownState(), "diff");
    ASSERT_TRUE(view().isVisible());
    EXPECT_EQ(view().inputs().lines, twoFiles());
    EXPECT_EQ(view().inputs().reviewComments, QList<GHReviewComment>{commentOnB()});
    EXPECT_EQ(view().inputs().threads.size(), 1);
    EXPECT_TRUE(view().inputs().notes.takesComments);
    EXPECT_TRUE(view().inputs().notes.replies && view().inputs().notes.resolves);
    EXPECT_TRUE(view().inputs().rowsFirst);
    EXPECT_TRUE(view().layout().blocks()[1].folded) << "several files start folded";
    EXPECT_FALSE(view().inputs().notes.applies) << "no branch to push a suggestion to";
    EXPECT_FALSE(view().inputs().marksViewed) << "the viewed states have not loaded";
    // The second file starts folded, so it is opened before its note area is looked up.
    unfold(QStringLiteral("src/b.c"));
    DiffNoteArea* thread = view().noteArea(QStringLiteral("src/b.c#RIGHT#4"));
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->content().groups.size(), 1);
    saveSnapshot(window, QStringLiteral("page"), QStringLiteral("diff-section-thread"));

    // Resolving in the diff flips the page's thread at once.
    QAbstractButton* resolve = nullptr;
    // The button is found by its text, so a change of that label fails the assertion below and not
    // the resolving itself.
    for (QAbstractButton* button : thread->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("resolve"))
            resolve = button;
    ASSERT_TRUE(resolve);
    resolve->click();
    QApplication::processEvents();
    ASSERT_TRUE(detail.data().threads());
    EXPECT_TRUE(detail.data().threads()->first().isResolved);
    // Checked on both ends: the page's own thread is resolved, and the view has been handed the
    // changed list.
    EXPECT_TRUE(view().inputs().threads.first().isResolved);

    // A closed pull request takes no new line comments, replies or resolves.
    ASSERT_TRUE(detail.data().setItem(item(QStringLiteral("closed"))));
    QApplication::processEvents();
    EXPECT_FALSE(view().inputs().notes.takesComments);
    EXPECT_FALSE(view().inputs().notes.replies || view().inputs().notes.resolves);
}

// Follows a comment from the composer under a row, through send(), into the page's reply box, and
// back to the view when the page clears that box.
TEST_F(DiffSectionTest, ACommentWrittenInTheDiffIsHeldByThePage)
{
    detail.data().setDiff(twoFiles());
    window.show();
    QApplication::processEvents();
    unfold(QStringLiteral("src/a.c"));
    // Measured after the file is unfolded, so the growth found later comes from the composer
    // alone.
    const int before = view().height();
    EXPECT_EQ(before, diffHeight());

    view().commentOn(0, 2, false);
    QApplication::processEvents();
    DiffNoteArea* area = view().noteArea(QStringLiteral("src/a.c#RIGHT#2"));
    ASSERT_TRUE(area && area->composer());
    // The composer shows at its natural height, and the view grows to keep
    // the whole diff in the page's column.
    LineComposer* composer = area->composer();
    EXPECT_TRUE(composer->isVisible());
    EXPECT_GE(composer->height(), composer->sizeHint().height());
    EXPECT_GE(area->height(), composer->height());
    EXPECT_EQ(view().height(), diffHeight());
    // The equality above would also hold if the layout had made no room for the composer and both
    // heights had stayed as they were. This bound rules that out.
    EXPECT_GT(view().height(), before + composer->height() / 2);
    saveSnapshot(window, QStringLiteral("page"), QStringLiteral("diff-section-composer"));

    composer->setDraft(QStringLiteral("Name this one."));
    composer->send();
    QApplication::processEvents();
    ASSERT_EQ(detail.replyBox().pending().size(), 1);
    EXPECT_EQ(detail.replyBox().pending().first().body, QStringLiteral("Name this one."));
    EXPECT_EQ(detail.replyBox().pending().first().line, 2);

    // The page dropping its held comments (a review sent) empties the view's.
    detail.replyBox().setPending({});
    // No events are run after setPending, so the view's list has to be emptied within that call.
    EXPECT_TRUE(view().pending().isEmpty());
}

// The view takes the full height of its diff and has no scroll range of its own, so a jump inside
// it has to be passed outward as scrollRequested.
TEST_F(DiffSectionTest, ALongDiffIsAsTallAsItsRowsAndLeavesScrollingToThePage)
{
    QList<DiffLine> lines = longFile(300);
    lines += twoFiles();
    detail.data().setDiff(lines);
    window.show();
    QApplication::processEvents();
    unfold(QStringLiteral("src/long.c"));
    // The window is only 700 high, so a diff over 2000 could not fit without either the view
    // growing or scrolling by itself.
    EXPECT_GT(diffHeight(), 2000);
    EXPECT_EQ(view().height(), diffHeight());
    EXPECT_EQ(view().verticalScrollBar()->maximum(), 0);

    // Told which part the page shows, a jump becomes the page's to carry out.
    QList<int> asked;
    QObject::connect(section, &DiffSection::scrollRequested, section, [&](int top, bool) { asked.append(top); });
    // The part is given in the view's own coordinates, where the section's top edge lies at minus
    // the view's y.
    view().setVisiblePart(-view().y(), 400);
    // No review comment has been set on the page here, and the jump is expected at the top of the
    // comment's file.
    detail.choices().setFocusComment(commentOnB());
    QApplication::processEvents();
    // Moves the clock on so that a jump waiting on it can take place before `asked` is read.
    clock.advance(200);
    ASSERT_FALSE(asked.isEmpty());
    const std::optional<double> fileTop = view().layout().topOf(fileScrollId(QStringLiteral("src/b.c")));
    ASSERT_TRUE(fileTop);
    // The request is in the section's coordinates: the view's offset in the section plus the
    // file's top in the layout. With the view at 10 and the file at 6000.4, it would be 6010.
    EXPECT_EQ(asked.last(), view().y() + int(std::round(*fileTop)));
    EXPECT_EQ(view().verticalScrollBar()->value(), 0);
}

TEST_F(DiffSectionTest, TheArrowKeysKeepTheirRowClearOfThePagesFadedEdges)
{
    // Set in a page that fades its top 22 and bottom 32 points, as the pull request's does.
    QScrollArea page;
    page.setWidgetResizable(true);
    page.resize(900, 400);
    fadeEdges(&page, 22, 32);
    auto* content = new QWidget;
    (new QVBoxLayout(content))->addWidget(section);
    page.setWidget(content);
    section->followVisiblePart(&page);
    // The request counts from the section's top but the scroll bar counts from the content's, so
    // the point is mapped first. Without that, the layout's margin above the section would be
    // lost.
    QObject::connect(section, &DiffSection::scrollRequested, &page,
        [&](int top, bool) { page.verticalScrollBar()->setValue(section->mapTo(content, QPoint(0, top)).y()); });
    detail.data().setDiff(longFile(60));
    page.show();
    QApplication::processEvents();
    view().setFocus();

    int scrolled = 0;
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(&view(), Qt::Key_Down);
        QApplication::processEvents();
        const std::optional<qsizetype> row = view().accessibleFocusRow();
        ASSERT_TRUE(row);
        const DiffLayoutItem& item = view().layout().items()[*row];
        // Mapping to the viewport takes in how far the page has scrolled, so the limits below are
        // distances from the visible edges.
        const int top = view().mapTo(page.viewport(), QPoint(0, int(item.top))).y();
        const int bottom = top + int(std::ceil(item.lineHeight()));
        EXPECT_LE(bottom, page.viewport()->height() - 32) << "step " << step;
        // Until the page has scrolled there is nothing above to bring down, so a first row may lie
        // within the top 22 points. The top limit is therefore checked only after scrolling.
        if (page.verticalScrollBar()->value() > 0) {
            ++scrolled;
            EXPECT_GE(top, 22) << "step " << step;
        }
    }
    // If the page never scrolled, the top limit would never have been tested and the loop would
    // prove little.
    EXPECT_GT(scrolled, 0) << "the rows went past the page's bottom";
}

// Requests made through the page's choices, a step to the next thread and a comment to focus, must
// reach the view's cursor and its flashed row.
TEST_F(DiffSectionTest, ThePageKeysMoveTheView)
{
    detail.data().setDiff(twoFiles());
    detail.data().setReviewComments({commentOnB()});
    detail.data().setThreads(QList<ReviewThread>{ReviewThread{.id = QStringLiteral("T1"), .commentIDs = {7}}});
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(view().state().cursor, -1);
    // The fresh id tells this request from an earlier one of the same kind.
    detail.choices().setDiffNav(DiffNav{DiffNav::Kind::nextThread, QUuid::createUuid()});
    QApplication::processEvents();
    EXPECT_GE(view().state().cursor, 0);

    // Cleared so that the mark found below can only come from the focused comment and not from the
    // step to the thread.
    view().state().flashed.reset();
    detail.choices().setFocusComment(commentOnB());
    QApplication::processEvents();
    clock.advance(400);
    EXPECT_EQ(view().state().flashed, QStringLiteral("src/b.c#RIGHT#4"));
}

// The head branch lives in the same repository whose permissions are varied, so push access there
// decides `applies`. Commenting must stay possible in both passes.
TEST_F(DiffSectionTest, OnlyAReaderWhoMayPushTheBranchIsOfferedToCommitASuggestion)
{
    GHPull pull;
    pull.number = 412;
    pull.head.ref = QStringLiteral("diff-stream");
    pull.head.repo = GHPull::Ref::Repo{QStringLiteral("octo/tidewater")};
    pull.base.ref = QStringLiteral("main");
    pull.base.repo = pull.head.repo;
    for (const bool push : {false, true}) {
        GHRepo repo = Records::repo(QStringLiteral("octo/tidewater"));
        repo.permissions = GHRepo::Permissions{.admin = false, .push = push};
        ConversationDetail page{services, repo, item()};
        // This section is put in no layout, so the pointer owns it. Declared after `page`, it is
        // destroyed first at the end of each pass.
        const std::unique_ptr<DiffSection> shown(sectionOf(page));
        page.data().setDiff(twoFiles());
        page.data().setPull(pull);
        QApplication::processEvents();
        EXPECT_TRUE(shown->view()->inputs().notes.takesComments) << "anyone may comment on an open pull request";
        EXPECT_EQ(shown->view()->inputs().notes.applies, push) << push;
    }
}

} // namespace diff_section_ui_test
} // namespace
