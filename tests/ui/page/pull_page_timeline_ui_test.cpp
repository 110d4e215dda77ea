// The page's conversation column on the offscreen platform: the timeline shows
// what the page's state holds, grows to its content so that the page scrolls
// it together with the diff below (one scroll, which decides what both build
// and paint), keeps the user's folds in the page's state and carries out
// jumps to a message.

#include "ui/page/pull_page.h"

#include "root/app_model.h"
#include "model/session.h"
#include "pulls/page/conversation_data.h"
#include "pulls/page/page_choices.h"
#include "support/manual_clock.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "ui/diff/diff_view.h"
#include "ui/page/diff_section.h"
#include "support/timeline_sample.h"
#include "support/wait.h"
#include "ui/timeline/timeline_view.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Its own names, apart from the files compiled with it.
namespace pull_page_timeline_ui_test {

class PullPageTimelineTest : public ::testing::Test {
protected:
    PullPageTimelineTest()
    {
        clock.advance(clock.now().msecsTo(TimelineSample::now));
        model.session().setMe(Records::user(QStringLiteral("me")));
    }

    // A page showing the sample conversation of `messages` messages, loaded
    // by hand as the page's task would.
    std::unique_ptr<PullPage> shownPage(int messages)
    {
        const TimelineRecords sample = TimelineSample::conversation(messages);
        GHRepo repo = Records::repo(QStringLiteral("octo/site"));
        repo.permissions = GHRepo::Permissions{.admin = false, .push = true};
        const ConversationDetail::Services services{model.session(), model.repositories(), model.navigation(),
            model.overlays(), model.inbox(), model.missions(), model.composer(), model.pullActions(),
            model.featureGate(), model.opener(), clock, model.agentHelp(), model.savedReplies()};
        auto made = std::make_unique<PullPage>(services, repo, sample.item);
        made->resize(1000, 760);
        made->show();
        ConversationDetail& detail = made->detail();
        detail.data().setPull(sample.pull);
        detail.data().setComments(sample.comments);
        detail.data().setReviews(sample.reviews);
        detail.data().setReviewComments(sample.reviewComments);
        detail.data().setThreads(sample.threads);
        detail.data().setLoadError(std::nullopt);
        detail.data().setDiff({{"file", 0, 0, "src/ui/timeline/timeline_view.cpp"}, {"hunk", 0, 0, ""},
            {"add", 0, 120, "auto row = rows.begin();"}, {"add", 0, 188, "relayout();"}});
        settle();
        return made;
    }

    // The timeline fits its height after its own layout, one turn of the loop later.
    static void settle()
    {
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
    }

    static QScrollArea* pageScroll(PullPage& page)
    {
        for (QScrollArea* scroll : page.findChildren<QScrollArea*>()) {
            if (scroll->widget() && scroll->widget()->isAncestorOf(page.timeline()))
                return scroll;
        }
        return nullptr;
    }

    static QString messageWithShape(const TimelineView& timeline, RowShape shape)
    {
        for (const TimelineRow& row : timeline.rows()) {
            if (row.shape == shape)
                return row.message.id;
        }
        return {};
    }

    ManualClock clock;
    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
};

TEST_F(PullPageTimelineTest, TheTimelineShowsThePageStateAndTheDiffFollowsIt)
{
    auto page = shownPage(14);
    TimelineView* timeline = page->timeline();
    const TimelineRecords sample = TimelineSample::conversation(14);
    EXPECT_EQ(timeline->titleText(), sample.item.title);
    EXPECT_EQ(timeline->records().comments.size(), sample.comments.size());
    EXPECT_EQ(timeline->records().reviews.size(), sample.reviews.size());
    EXPECT_EQ(timeline->records().reviewComments.size(), sample.reviewComments.size());
    EXPECT_EQ(timeline->records().me, QStringLiteral("me"));
    EXPECT_TRUE(timeline->records().diffLoaded);
    EXPECT_FALSE(timeline->needs().isEmpty());

    // The timeline never scrolls on its own: the page's column holds it whole,
    // at every width, with the diff section below it.
    for (const int width : {1000, 640, 1400}) {
        page->resize(width, 760);
        settle();
        EXPECT_EQ(timeline->height(), int(std::ceil(timeline->contentHeight()))) << width;
        const int timelineBottom = timeline->mapTo(page.get(), QPoint(0, timeline->height())).y();
        EXPECT_GE(page->diffSection()->mapTo(page.get(), QPoint(0, 0)).y(), timelineBottom) << width;
    }
    page->resize(1000, 760);
    saveSnapshot(*page, QStringLiteral("page"), QStringLiteral("pull-timeline"));

    // A new comment reaches the timeline and makes the column taller.
    const int before = timeline->height();
    QList<GHComment> comments = page->detail().data().comments();
    GHComment late;
    late.id = 9999;
    late.user = Records::user(QStringLiteral("cat"));
    late.body = QStringLiteral("One more thing: the summary line wraps at the smallest width.");
    late.createdAt = TimelineSample::ago(1);
    comments.append(late);
    page->detail().data().setComments(comments);
    QApplication::processEvents();
    EXPECT_EQ(timeline->records().comments.size(), comments.size());
    EXPECT_GT(timeline->height(), before);
}

TEST_F(PullPageTimelineTest, FoldsMadeInTheTimelineAreKeptByThePage)
{
    auto page = shownPage(14);
    TimelineView* timeline = page->timeline();
    const QString folded = messageWithShape(*timeline, RowShape::folded);
    ASSERT_FALSE(folded.isEmpty());
    const std::optional<QRectF> frame = timeline->frameOf(QStringLiteral("msg-") + folded);
    ASSERT_TRUE(frame);
    timeline->clickAt(QPointF(frame->center().x(), frame->top() + 10));
    EXPECT_TRUE(page->detail().choices().unfolded().contains(folded));
    EXPECT_TRUE(timeline->folds().unfolded.contains(folded));

    // And the page's own choices (the "more" menu's unfold all) reach the timeline.
    page->detail().choices().setUnfoldAll(true);
    settleChanges();
    EXPECT_TRUE(timeline->folds().unfoldAll);
}

TEST_F(PullPageTimelineTest, JumpingToAClosedMessageOpensItAndScrollsItNearTheTop)
{
    auto page = shownPage(30);
    TimelineView* timeline = page->timeline();
    QScrollArea* scroll = pageScroll(*page);
    ASSERT_TRUE(scroll);
    // A message well inside the column, so that the scroll is not held at either end.
    QString target;
    for (const TimelineRow& row : timeline->rows()) {
        const std::optional<QRectF> at = timeline->frameOf(QStringLiteral("msg-") + row.message.id);
        if (target.isEmpty() && at && at->top() > 400 && at->top() < timeline->contentHeight() - 800)
            target = row.message.id;
    }
    ASSERT_FALSE(target.isEmpty());
    page->detail().choices().setClosed({target});
    settleChanges();
    EXPECT_TRUE(timeline->folds().closed.contains(target));

    page->detail().choices().jump(target);
    QApplication::processEvents();
    EXPECT_FALSE(timeline->folds().closed.contains(target));
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    const std::optional<QRectF> frame = timeline->frameOf(QStringLiteral("msg-") + target);
    ASSERT_TRUE(frame);
    const int shownAt = timeline->viewport()->mapTo(scroll->viewport(), frame->topLeft().toPoint()).y();
    EXPECT_NEAR(shownAt, scroll->viewport()->height() * 0.12, 2);

    page->detail().choices().jump(QStringLiteral("page-diff"));
    QApplication::processEvents();
    const int diffAt = page->diffSection()->mapTo(scroll->viewport(), QPoint(0, 0)).y();
    const QScrollBar* bar = scroll->verticalScrollBar();
    EXPECT_TRUE(diffAt == 0 || (bar->value() == bar->maximum() && diffAt > 0)) << diffAt;
    EXPECT_LE(diffAt + page->diffSection()->height(), scroll->viewport()->height());
}

TEST_F(PullPageTimelineTest, AJumpToTheDiffHoldsItWhileTheConversationAboveGrows)
{
    auto page = shownPage(30);
    QScrollArea* scroll = pageScroll(*page);
    ASSERT_TRUE(scroll);
    const QScrollBar* bar = scroll->verticalScrollBar();
    const auto diffAt = [&] { return page->diffSection()->mapTo(scroll->viewport(), QPoint(0, 0)).y(); };
    // At the top of the column, or as near as its end lets it come.
    const auto diffShown = [&] { return diffAt() == 0 || (bar->value() == bar->maximum() && diffAt() > 0); };
    page->detail().choices().jump(PageChoices::pageDiff());
    // Taking the jump clears it: that change comes out a turn after the jump's own.
    settleChanges();
    settle();
    ASSERT_TRUE(diffShown()) << diffAt();

    QList<GHComment> comments = page->detail().data().comments();
    for (int i = 0; i < 3; ++i) {
        GHComment late;
        late.id = 9000 + i;
        late.user = Records::user(QStringLiteral("cat"));
        late.body = QStringLiteral("One more thing: the summary line wraps at the smallest width.");
        late.createdAt = TimelineSample::ago(1);
        comments.append(late);
    }
    page->detail().data().setComments(comments);
    settleChanges();
    settle();
    EXPECT_TRUE(diffShown()) << diffAt();
}

TEST_F(PullPageTimelineTest, ALongPageScrollsOnceAndBuildsOnlyTheBodiesNearWhatShows)
{
    auto page = shownPage(160);
    QList<DiffLine> diff;
    for (const QString& file : {QStringLiteral("src/first.c"), QStringLiteral("src/second.c")}) {
        diff.append({"file", 0, 0, file});
        diff.append({"hunk", 0, 0, "@@ -0,0 +1,300 @@"});
        for (int i = 1; i <= 300; ++i)
            diff.append({"add", 0, i, QStringLiteral("step_%1();").arg(i)});
    }
    page->detail().data().setDiff(diff);
    settle();
    TimelineView* timeline = page->timeline();
    DiffView* view = page->diffSection()->view();
    // Several files start folded on the page: open both, as their headers' clicks do.
    for (const QString& file : {QStringLiteral("src/first.c"), QStringLiteral("src/second.c")})
        view->toggleFold(file);
    for (QVariantAnimation* animation : view->findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
    // The view's new height travels up the column's layouts, one turn each.
    settle();
    settle();
    QScrollArea* scroll = pageScroll(*page);
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();

    // Neither nests a scroll: both are as tall as their content, inside the column's one.
    EXPECT_EQ(timeline->height(), int(std::ceil(timeline->contentHeight())));
    EXPECT_EQ(view->height(), int(std::ceil(view->layout().height())) + 2 * view->frameWidth());
    EXPECT_GT(view->height(), 2 * scroll->viewport()->height());
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(timeline->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(bar->maximum(), timeline->height() + view->height() - scroll->viewport()->height());

    // At the top only the bodies within a screen of the view exist.
    const qsizetype total = timeline->messages().size();
    EXPECT_GT(timeline->liveBodies(), 0);
    EXPECT_LT(timeline->liveBodies(), total / 4) << "of " << total;

    // Down in the diff none of the conversation's bodies are kept.
    page->detail().choices().jump(QStringLiteral("page-diff"));
    QApplication::processEvents();
    bar->setValue(bar->value() + 2 * scroll->viewport()->height());
    QApplication::processEvents();
    EXPECT_EQ(timeline->liveBodies(), 0);
    saveSnapshot(*page, QStringLiteral("page"), QStringLiteral("long-page-in-diff"));

    // A jump inside the diff moves the column, not the diff.
    bar->setValue(0);
    GHReviewComment comment;
    comment.id = 77;
    comment.user = Records::user(QStringLiteral("bob"));
    comment.path = QStringLiteral("src/second.c");
    comment.line = 250;
    comment.body = QStringLiteral("Is this step still needed?");
    page->detail().data().setReviewComments({comment});
    settle();
    page->detail().choices().setFocusComment(comment);
    QApplication::processEvents();
    clock.advance(200);
    QApplication::processEvents();
    const std::optional<double> second = view->layout().topOf(fileScrollId(QStringLiteral("src/second.c")));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    const int fileAt = view->mapTo(scroll->viewport(), QPoint(0, int(second.value_or(-1000)))).y();
    EXPECT_NEAR(fileAt, 0, 2);
}

} // namespace pull_page_timeline_ui_test
} // namespace
