// Renders the conversation tab into PNG files under the build folder
// (ui-snapshots/timeline/, or QUILLMORE_SNAPSHOT_DIR), for a person to look at.

#include "support/ui_snapshot.h"
#include "support/timeline_sample.h"
#include "ui/timeline/timeline_view.h"

#include <QScrollBar>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace timeline_gallery_ui_test {

// The row of each shape, counted.
int rowsShaped(const TimelineView& view, RowShape shape)
{
    // The count runs over view.rows(), which also holds rows scrolled out of view, so the result
    // does not depend on the scroll position.
    return int(std::count_if(
        view.rows().begin(), view.rows().end(), [shape](const TimelineRow& row) { return row.shape == shape; }));
}

// The frame of `anchor` lies wholly inside the viewport.
bool inView(const TimelineView& view, const QString& anchor)
{
    // Frames are in viewport coordinates and move with scrolling, so the same anchor can pass at
    // one scroll position and fail at another. An anchor without a frame counts as not in view.
    const std::optional<QRectF> frame = view.frameOf(anchor);
    return frame && QRectF(view.viewport()->rect()).contains(*frame);
}

TEST(TimelineGallery, ALongConversationFromTopToBottom)
{
    TimelineView view;
    view.resize(860, 1100);
    view.setNow(TimelineSample::now);
    view.setRecords(TimelineSample::conversation(40));
    // The two entries are dated 45 and 44 minutes before the fixed `now`, so the question comes
    // before its answer and the pictures do not change with the clock.
    view.setAgentEntries({
        AgentEntry{.id = "q1",
            .at = TimelineSample::now.addSecs(-45 * 60),
            .kind = AgentEntry::Kind::asked,
            .agent = "claude",
            .text = "which of the two places dan marked is still in the diff?"},
        AgentEntry{.id = "a1",
            .at = TimelineSample::now.addSecs(-44 * 60),
            .kind = AgentEntry::Kind::answer,
            .agent = "claude",
            .text = "Only `timeline_view.cpp:188` is still in the diff. The other file moved to "
                    "`src/pulls/timeline/timeline_rows.cpp`, so its comment shows inline."},
    });
    view.show();
    saveSnapshot(view, QStringLiteral("timeline"), QStringLiteral("conversation-top"));
    EXPECT_TRUE(inView(view, QStringLiteral("head-title")));
    EXPECT_GT(rowsShaped(view, RowShape::botRun), 0) << "bots' runs fold to one row";
    // The scroll range comes from the laid-out content, so the maximum is read after the view has
    // its records and is shown. The checks below then see the last message and the count of bodies
    // made at that end.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    saveSnapshot(view, QStringLiteral("timeline"), QStringLiteral("conversation-end"));
    EXPECT_TRUE(inView(view, QStringLiteral("msg-") + view.messages().last().id)) << "the last message ends the column";
    EXPECT_LT(view.liveBodies(), 30) << "only bodies near the view are made";
}

TEST(TimelineGallery, ABotRunOpened)
{
    TimelineView view;
    view.resize(860, 1100);
    view.setNow(TimelineSample::now);
    view.setRecords(TimelineSample::conversation(14));
    view.show();
    const std::optional<QRectF> run = view.frameOf(QStringLiteral("msg-c3"));
    ASSERT_TRUE(run);
    // Hidden rows are counted before the click, because the messages inside a closed run are
    // hidden rows. Opening the run must lower that number, whatever the sample holds.
    const int folded = rowsShaped(view, RowShape::hidden);
    view.clickAt(run->center());
    saveSnapshot(view, QStringLiteral("timeline"), QStringLiteral("bots-opened"));
    EXPECT_TRUE(view.folds().openBotRuns.contains(QStringLiteral("c3")));
    EXPECT_LT(rowsShaped(view, RowShape::hidden), folded) << "the opened run shows its messages";
}

TEST(TimelineGallery, EveryMessageWhole)
{
    TimelineView view;
    view.resize(860, 1100);
    view.setNow(TimelineSample::now);
    view.setRecords(TimelineSample::conversation(14));
    // unfoldAll is set before the view is shown. It must open long messages and bot runs alike,
    // which is why the folded, botRun and hidden shapes are all expected at zero.
    TimelineFolds folds;
    folds.unfoldAll = true;
    view.setFolds(folds);
    view.show();
    view.verticalScrollBar()->setValue(600);
    saveSnapshot(view, QStringLiteral("timeline"), QStringLiteral("all-whole"));
    EXPECT_EQ(rowsShaped(view, RowShape::folded), 0);
    EXPECT_EQ(rowsShaped(view, RowShape::botRun), 0);
    EXPECT_EQ(rowsShaped(view, RowShape::hidden), 0);
}

TEST(TimelineGallery, AnIssueWithoutDescriptionAndAFailedLoad)
{
    TimelineView view;
    view.resize(860, 400);
    // The records are filled by hand with a title and a load error but no body. The view must
    // still lay out the head, leave out the description row and find room for the error.
    TimelineRecords records;
    records.item = Records::issue(QStringLiteral("octo/site"), 12);
    records.item.title = QStringLiteral("Crash when opening an empty diff");
    records.item.author = QStringLiteral("renovate[bot]");
    records.item.created = TimelineSample::ago(300);
    records.me = QStringLiteral("me");
    records.loadError = QStringLiteral("GitHub didn't answer: the network connection was lost.");
    view.setNow(TimelineSample::now);
    view.setRecords(records);
    view.show();
    saveSnapshot(view, QStringLiteral("timeline"), QStringLiteral("issue-empty"));
    EXPECT_EQ(rowsShaped(view, RowShape::description), 0) << "no description, no document";
    // The content height and a frame's bottom can be compared here because the view has not been
    // scrolled. After scrolling, the frame would be shifted by the scroll value.
    EXPECT_GT(view.contentHeight(), view.frameOf(QStringLiteral("head-title"))->bottom())
        << "the failure's sentence follows the title";
}

} // namespace timeline_gallery_ui_test
} // namespace
