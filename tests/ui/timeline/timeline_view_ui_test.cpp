/*
 * Drives a whole TimelineView with sample records and checks what it lays out, what it reports
 * through signals and which child widgets it makes. Records, folds, agent entries, chips and diffs
 * go in through setters; the tests then click, scroll or drag, and read back row shapes, frames
 * and selected text. Frames and clicks share viewport coordinates, so a frame read before
 * scrolling is out of date afterwards. Message ids are bare, as in "c1", while a message's frame
 * is asked for as "msg-c1". Text size and reduced motion are shared by the whole program, so the
 * tests that change them put them back.
 */
#include "support/timeline_sample.h"
#include "ui/timeline/timeline_view.h"
#include "ui/replies/own_text_editor.h"
#include "ui/replies/own_text_menu.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "platform/defaults.h"
#include "platform/reduce_motion.h"
#include "ui/kit/accessible_rows.h"
#include "ui/kit/spring.h"
#include "ui/kit/text_size.h"
#include "ui/diff/suggested_change_view.h"
#include "ui/markdown/markdown_view.h"
#include "ui/kit/styled_button.h"
#include "ui/timeline/send_to_agent_chip.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace timeline_view_ui_test {

// GoogleTest makes a new fixture for each test, so folds, scroll position and selection do not
// carry over from one test to the next.
class TimelineViewTest : public ::testing::Test {
protected:
    TimelineView view;

    // Size and time are set before the records, so the first layout already has the width and the
    // `now` that the checks count on. Handling events after show() lets that layout settle before
    // frames are read.
    void open(const TimelineRecords& records)
    {
        view.resize(860, 900);
        view.setNow(TimelineSample::now);
        view.setRecords(records);
        view.show();
        QApplication::processEvents();
    }

    // Takes the bare message id. An unknown id marks the test as failed but does not stop it; the
    // `hidden` returned then is a filler, not a finding.
    RowShape shapeOf(const QString& id) const
    {
        for (const TimelineRow& row : view.rows()) {
            if (row.message.id == id)
                return row.shape;
        }
        ADD_FAILURE() << "no message " << id.toStdString();
        return RowShape::hidden;
    }

    // Brings the message's top to 40 pixels below the viewport's top, then clicks `fromTop` pixels
    // into it. With the bar at 500 and the frame at 700, the bar goes to 1160. Near the ends the
    // bar stops short of that, so the frame is read again before the click.
    void clickMessage(const QString& id, double fromTop = 10)
    {
        const std::optional<QRectF> frame = view.frameOf(QStringLiteral("msg-") + id);
        ASSERT_TRUE(frame) << id.toStdString();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + int(frame->top()) - 40);
        const QRectF shown = *view.frameOf(QStringLiteral("msg-") + id);
        view.clickAt(QPointF(shown.center().x(), shown.top() + fromTop));
    }
};

TEST_F(TimelineViewTest, ClickingAFoldedMessageOpensItAndItsTopLineFoldsItAgain)
{
    open(TimelineSample::conversation(14));
    QSignalSpy changes(&view, &TimelineView::foldsChanged);
    ASSERT_EQ(shapeOf("c1"), RowShape::folded);
    clickMessage("c1");
    EXPECT_EQ(shapeOf("c1"), RowShape::whole);
    EXPECT_TRUE(view.folds().unfolded.contains("c1"));
    // Once the message is whole, the click has to land on its top line to fold it, and 14 pixels
    // down is within that line. The two clicks must give exactly two foldsChanged signals.
    clickMessage("c1", 14);
    EXPECT_EQ(shapeOf("c1"), RowShape::folded);
    EXPECT_TRUE(view.folds().closed.contains("c1"));
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(TimelineViewTest, ABotRunOpensIntoItsMessages)
{
    open(TimelineSample::conversation(14));
    // "c3" heads the run and stands for it as one row, while "c4" lies inside, hidden and without
    // a frame. Opening the run brings "c4" back folded, not whole.
    ASSERT_EQ(shapeOf("c3"), RowShape::botRun);
    ASSERT_EQ(shapeOf("c4"), RowShape::hidden);
    EXPECT_FALSE(view.frameOf("msg-c4"));
    clickMessage("c3");
    EXPECT_EQ(shapeOf("c4"), RowShape::folded);
    EXPECT_TRUE(view.frameOf("msg-c4"));
}

TEST_F(TimelineViewTest, NeedsJumpToTheirMessageOrAskForTheDiff)
{
    open(TimelineSample::conversation(30));
    QSignalSpy diff(&view, &TimelineView::diffRequested);
    QStringList ids;
    for (const TimelineNeed& need : view.needs())
        ids << need.id;
    ASSERT_EQ(ids.first(), QStringLiteral("review"));
    ASSERT_TRUE(ids.contains(QStringLiteral("xr9000")));

    // A click on the "review" need asks for the diff. The need "xr9000" instead leads to the
    // message "r9000" in the conversation.
    view.clickAt(view.frameOf("need-review")->center());
    EXPECT_EQ(diff.size(), 1);

    TimelineFolds folds;
    // The message is closed beforehand, so the jump has to open it as well as scroll to it. The
    // bar goes back to 0 so that the need is clicked from the top of the page.
    folds.closed = {"r9000"};
    view.setFolds(folds);
    view.verticalScrollBar()->setValue(0);
    view.clickAt(view.frameOf("need-xr9000")->center());
    EXPECT_FALSE(view.folds().closed.contains("r9000"));
    EXPECT_TRUE(view.viewport()->rect().intersects(view.frameOf("msg-r9000")->toRect()));
}

TEST_F(TimelineViewTest, AJumpOpensAFoldedMessageAndPutsIt12PercentBelowTheTop)
{
    open(TimelineSample::conversation(30));
    TimelineFolds folds;
    folds.unfoldAll = true;
    // An id in `closed` wins over unfoldAll, so "c2" starts folded among open messages and the
    // jump has something to open.
    folds.closed = {"c2"};
    view.setFolds(folds);
    ASSERT_EQ(shapeOf("c2"), RowShape::folded);
    view.jumpTo("c2");
    EXPECT_EQ(shapeOf("c2"), RowShape::whole);
    // In a viewport 900 pixels high the message's top belongs at 108. The bar moves in whole
    // pixels, so a small difference is allowed.
    EXPECT_NEAR(view.frameOf("msg-c2")->top(), view.viewport()->height() * 0.12, 1.5);
}

TEST_F(TimelineViewTest, TheTitleCanBeSelectedAndIsReadAsTheHeading)
{
    open(TimelineSample::conversation(3));
    QLabel* title = view.findChild<QLabel*>(QStringLiteral("timelineTitle"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->textInteractionFlags() & Qt::TextSelectableByMouse);
    // As plain text, a title with angle brackets or an ampersand shows them as typed; QLabel's
    // automatic format could take them for markup.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_EQ(heading->text(QAccessible::Name), view.titleText());
    EXPECT_FALSE(view.titleText().isEmpty());
}

TEST_F(TimelineViewTest, APaintedLineIsSelectedByDraggingAndCopied)
{
    open(TimelineSample::conversation(30));
    // repaint() paints at once instead of waiting for the event loop, so the line has been painted
    // when its frame is asked for.
    view.viewport()->repaint();
    const TimelineNeed need = view.needs().first();
    const std::optional<QRectF> line = view.paintedLineFrame(need.what);
    ASSERT_TRUE(line) << need.what.toStdString();
    QSignalSpy diff(&view, &TimelineView::diffRequested);
    // The drag starts 1 pixel inside the line and ends 20 past its right edge, so that the first
    // and the last character both fall within the selection.
    const QPoint from(int(line->left()) + 1, int(line->center().y()));
    const QPoint to(int(line->right()) + 20, int(line->center().y()));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.viewport(), to);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(view.selectedText(), need.what);
    EXPECT_TRUE(diff.isEmpty()) << "a drag over the need's row is no click on it";
    saveSnapshot(view, QStringLiteral("timeline"), QStringLiteral("selected-need"));

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), need.what);
    // A click without a drag still acts, and ends the selection.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, from);
    // This click lands where the drag began. It must both clear the selection and act on the need,
    // so the spy that stayed empty during the drag now holds one signal.
    EXPECT_EQ(view.selectedText(), QString());
    EXPECT_EQ(diff.size(), 1);
}

TEST_F(TimelineViewTest, TheSummaryAndAnOutsideCommentFocusTheirComment)
{
    open(TimelineSample::conversation(30));
    QSignalSpy focused(&view, &TimelineView::lineCommentFocused);
    view.jumpTo("r9000");
    ASSERT_EQ(shapeOf("r9000"), RowShape::whole);
    const std::optional<QRectF> frame = view.frameOf("msg-r9000");
    ASSERT_TRUE(frame);
    // Scan the row for the two kinds of targets, top to bottom.
    QList<qint64> ids;
    // Below the top line, whose click would fold the row.
    for (double y = frame->top() + 40; y < frame->bottom(); y += 2) {
        // Clicking every 2 pixels down one column finds the targets without knowing their heights.
        // The frame is read once before the loop, so these clicks must not change the row's place
        // or height.
        view.clickAt(QPointF(frame->left() + 140, y));
        if (!focused.isEmpty()) {
            const qint64 id = focused.takeFirst().at(0).value<GHReviewComment>().id;
            // Several clicks hit the same target, so an id is noted when it differs from the one
            // before. Clicks giving 9001, 9001, 9002 leave 9001, 9002; coming back to an earlier
            // target would add it again and fail the check.
            if (ids.isEmpty() || ids.last() != id)
                ids << id;
        }
    }
    // The one placed comment, then the two the diff lacks.
    EXPECT_EQ(ids, (QList<qint64>{9001, 9002, 9003}));
}

TEST_F(TimelineViewTest, OnlyBodiesNearTheViewAreWidgets)
{
    TimelineRecords records = TimelineSample::conversation(300);
    open(records);
    TimelineFolds folds;
    // With every message open, 300 messages would need far more than 60 bodies at once, so staying
    // under that limit shows that bodies away from the view are not kept.
    folds.unfoldAll = true;
    view.setFolds(folds);
    const qsizetype atTop = view.liveBodies();
    EXPECT_GT(atTop, 0);
    EXPECT_LT(atTop, 60);
    QScrollBar* bar = view.verticalScrollBar();
    for (int value = 0; value < bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        EXPECT_LT(view.liveBodies(), 60);
    }
}

TEST_F(TimelineViewTest, OnlyRowsNearTheViewHoldChipsAndAMovedChipSendsItsNewRow)
{
    const TimelineRecords records = TimelineSample::conversation(300);
    open(records);
    QHash<QString, TimelineView::AgentChip> chips;
    for (const QString& id : TimelineSample::othersComments(records))
        chips.insert(id, TimelineView::AgentChip{QStringLiteral("claude"), false});
    view.setAgentChips(chips);
    QSignalSpy asked(&view, &TimelineView::sendToAgentRequested);
    const int height = view.viewport()->height();
    QScrollBar* bar = view.verticalScrollBar();
    QString lastShown;
    // Half-page steps make neighbouring stops overlap, so a row cut by the viewport's edge at one
    // stop is met again at the next.
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep() / 2) {
        bar->setValue(value);
        const QList<SendToAgentChip*> made = view.viewport()->findChildren<SendToAgentChip*>();
        // Hidden chips are left out of the count, as the view may keep some that are not in use.
        EXPECT_LT(std::count_if(made.cbegin(), made.cend(), [](const QWidget* chip) { return chip->isVisible(); }),
            chips.size() / 2)
            << "at " << value;
        for (const TimelineRow& shown : view.rows()) {
            const QString& id = shown.message.id;
            // A folded bot run is one row without a chip.
            if (!chips.contains(id) || shown.shape == RowShape::hidden || shown.shape == RowShape::botRun)
                continue;
            const QRectF row = *view.frameOf(QStringLiteral("msg-") + id);
            const SendToAgentChip* live = view.agentChip(id);
            // The viewport spans 0 to `height`. At a height of 900, a row ending above -900 or
            // starting below 1800 is more than a screen away and must have no chip.
            if (row.bottom() < -height || row.top() > 2 * height) {
                EXPECT_EQ(live, nullptr) << id.toStdString() << " is a screen away at " << value;
                continue;
            }
            // Rows out of view but less than a screen away may or may not have a chip, so nothing
            // is expected of them.
            if (row.bottom() <= 0 || row.top() >= height)
                continue;
            ASSERT_NE(live, nullptr) << id.toStdString() << " shows at " << value;
            EXPECT_TRUE(live->isVisible());
            EXPECT_TRUE(row.contains(QRectF(live->geometry()).center())) << id.toStdString();
            lastShown = id;
        }
    }

    // Scrolled to the end, the chips made at the top sit on rows further down.
    const QRectF row = *view.frameOf(QStringLiteral("msg-") + lastShown);
    // The chip's button is expected to be visible with the pointer over the row, so the hover
    // comes before the click. The id sent must be that of the row the chip sits on now, not of one
    // it served before.
    view.hoverAt(row.center());
    StyledButton* button = view.agentChip(lastShown)->button();
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.value(0).value(0).toString(), lastShown);
}

TEST_F(TimelineViewTest, AgentEntriesFollowTheMessageBeforeThemInTime)
{
    const TimelineRecords records = TimelineSample::conversation(14);
    open(records);
    const QDateTime beforeAll = TimelineSample::now.addDays(-30);
    const QDateTime afterLast = TimelineSample::now.addSecs(-60);
    // "late" is passed before "early", so the places checked below must come from the times and
    // not from the order of the list. The early entry follows the description, although it is
    // dated 30 days back.
    view.setAgentEntries({
        AgentEntry{.id = "late", .at = afterLast, .kind = AgentEntry::Kind::answer, .agent = "claude", .text = "Done."},
        AgentEntry{.id = "early", .at = beforeAll, .kind = AgentEntry::Kind::asked, .agent = "claude", .text = "why?"},
    });
    const QString last = view.messages().last().id;
    EXPECT_DOUBLE_EQ(view.frameOf("msg-early")->top(), view.frameOf("msg-body")->bottom());
    EXPECT_DOUBLE_EQ(view.frameOf("msg-late")->top(), view.frameOf("msg-" + last)->bottom());

    // A reader hears who asked, as the line shows it, and the agent's answer as the agent's.
    const AccessibleRows* reader = AccessibleRows::of(&view);
    ASSERT_NE(reader, nullptr);
    QStringList heard;
    for (qsizetype row = 0; row < reader->accessibleRowCount(); ++row)
        heard.append(reader->accessibleRowText(row));
    const auto asked = std::find_if(heard.cbegin(), heard.cend(),
        [](const QString& text) { return text.startsWith(QStringLiteral("you asked claude")); });
    ASSERT_NE(asked, heard.cend()) << heard.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(asked->contains(QStringLiteral("\u201cwhy?\u201d"))) << asked->toStdString();
    // Both entries name "claude" as their agent, but in a question that is the one asked. Reading
    // it as "claude: why?" would credit the words to the wrong speaker.
    EXPECT_FALSE(heard.contains(QStringLiteral("claude: why?")));
    EXPECT_TRUE(heard.contains(QStringLiteral("claude: Done.")));
}

// A stand-in for the mission's diff: a block of a known height.
class DiffBlock : public QWidget {
public:
    QSize sizeHint() const override { return {400, 300}; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x3a, 0x5a, 0x8c)); }
};

// A paused spring counts as running. The test depends on this, since it pauses a spring halfway
// and looks it up again to finish it. With no spring under way the result is null.
QVariantAnimation* runningSpring(const QObject& owner)
{
    for (auto* spring : owner.findChildren<QVariantAnimation*>(QStringLiteral("answerDiffSpring")))
        if (spring->state() != QAbstractAnimation::Stopped)
            return spring;
    return nullptr;
}

// The diff under an answer opens and closes on a spring: the answer's entry
// grows and shrinks with it, what follows moves along, and the diff shows, and
// takes clicks, only above the entry's moving bottom.
TEST_F(TimelineViewTest, AnAnswersDiffOpensAndClosesOnASpring)
{
    // The setting is written out so that the spring runs whatever was stored before. It is removed
    // at the end of the test.
    Defaults::shared().set(ReduceMotion::settingKey(), false);
    open(TimelineSample::conversation(3));
    view.setAgentEntries({AgentEntry{.id = "a",
        .at = TimelineSample::now.addDays(-30),
        .kind = AgentEntry::Kind::answer,
        .agent = "claude",
        .text = "Done."}});
    const QString next = QStringLiteral("msg-") + view.messages().at(1).id;
    const double closed = view.frameOf("msg-a")->height();
    const double nextTop = view.frameOf(next)->top();
    // The full growth of the entry: the 300 pixels of DiffBlock's size hint and 12 more around it.
    const double full = 12 + 300;

    // Pausing takes the spring off the clock, so the heights do not depend on the machine's speed.
    // At a progress of 1 the time set is the spring's end, where Qt stops the animation, and
    // whatever waits for its end happens.
    const auto drive = [&](double progress) {
        QVariantAnimation* spring = runningSpring(view);
        ASSERT_NE(spring, nullptr);
        spring->pause();
        spring->setCurrentTime(int(spring->duration() * progress));
    };
    // A spring covers half its way in the first fifth of its time.
    constexpr double halfWay = 0.2;
    const auto expectHalfway = [&](QWidget* diff, double from, double to) {
        const double height = view.frameOf("msg-a")->height();
        // The share of `full` runs from `from` to `to` along the spring's curve. At a position of
        // 0.6, opening gives 0.6 of 312, about 187 pixels, and closing gives 0.4, about 125.
        EXPECT_NEAR(height, closed + (from + (to - from) * Springs::quick.position(halfWay)) * full, 0.5);
        EXPECT_GT(height, closed + 50);
        EXPECT_LT(height, closed + full - 50);
        EXPECT_NEAR(view.frameOf(next)->top() - nextTop, height - closed, 0.01) << "what follows moves along";
        ASSERT_TRUE(diff->isVisible());
        const QRect shown = diff->mask().boundingRect();
        EXPECT_NEAR(diff->y() + shown.height(), view.frameOf("msg-a")->bottom() - 4, 1) << "cut at the entry's bottom";
        // The point lies 20 pixels below the visible part but still inside the widget's geometry,
        // as the next check makes sure. A miss in childAt is then due to the mask and not to the
        // widget's edge.
        const QPoint below(diff->x() + 20, diff->y() + shown.height() + 20);
        ASSERT_LT(below.y(), diff->geometry().bottom());
        EXPECT_NE(view.viewport()->childAt(below), diff) << "the part not shown takes no clicks";
    };

    auto* diff = new DiffBlock;
    view.setAnswerDiff("a", diff);
    drive(halfWay);
    expectHalfway(diff, 0, 1);
    saveSnapshot(view, QStringLiteral("timeline"), QStringLiteral("answer-diff-opening"));
    drive(1);
    EXPECT_DOUBLE_EQ(view.frameOf("msg-a")->height(), closed + full);
    // An empty region here means that no mask is set, so the open diff is shown whole and takes
    // clicks over its full height.
    EXPECT_TRUE(diff->mask().isEmpty());
    EXPECT_EQ(diff->height(), 300);

    // Closing: the diff is no longer the answer's, but stays until it has closed.
    const QPointer<QWidget> closing(diff);
    // Passing null starts the closing. answerDiff() gives null from then on, but the view keeps
    // the widget until the spring ends and then deletes it, which the QPointer shows by turning
    // null.
    view.setAnswerDiff("a", nullptr);
    EXPECT_EQ(view.answerDiff("a"), nullptr);
    drive(halfWay);
    ASSERT_TRUE(closing);
    expectHalfway(diff, 1, 0);
    drive(1);
    EXPECT_FALSE(closing);
    EXPECT_DOUBLE_EQ(view.frameOf("msg-a")->height(), closed);
    EXPECT_DOUBLE_EQ(view.frameOf(next)->top(), nextTop);

    // Opened again while it closes: the new diff takes the old one's place and
    // grows on from the height reached, without a jump.
    auto* first = new DiffBlock;
    view.setAnswerDiff("a", first);
    drive(1);
    const QPointer<QWidget> leaving(first);
    view.setAnswerDiff("a", nullptr);
    drive(halfWay);
    const double reached = view.frameOf("msg-a")->height();
    auto* again = new DiffBlock;
    // Giving a new diff in mid-closing deletes the leaving one at once instead of at the end of
    // its spring. The entry's height must stay at `reached`, since the new spring sets out from
    // there.
    view.setAnswerDiff("a", again);
    EXPECT_FALSE(leaving);
    EXPECT_NEAR(view.frameOf("msg-a")->height(), reached, 0.5);
    drive(1);
    EXPECT_DOUBLE_EQ(view.frameOf("msg-a")->height(), closed + full);
    EXPECT_EQ(view.answerDiff("a"), again);
    // The diff is closed to the end, so the part with reduced motion starts from the closed height
    // with no spring left over.
    view.setAnswerDiff("a", nullptr);
    drive(1);

    // With reduced motion it opens and closes at once.
    Defaults::shared().set(ReduceMotion::settingKey(), true);
    QApplication::processEvents();
    view.setAnswerDiff("a", new DiffBlock);
    EXPECT_EQ(runningSpring(view), nullptr);
    EXPECT_DOUBLE_EQ(view.frameOf("msg-a")->height(), closed + full);
    view.setAnswerDiff("a", nullptr);
    EXPECT_DOUBLE_EQ(view.frameOf("msg-a")->height(), closed);
    Defaults::shared().remove(ReduceMotion::settingKey());
}

// Stands in for a save that GitHub turned down: the task finishes with false.
QCoro::Task<bool> refused() { co_return false; }

TEST_F(TimelineViewTest, EachOwnTextOpensItsEditorFromWhatIsOnGitHub)
{
    TimelineRecords records;
    records.item = Records::pull(QStringLiteral("octo/site"), 412);
    records.item.author = QStringLiteral("me");
    records.item.body.clear();
    records.item.created = TimelineSample::ago(600);
    records.me = QStringLiteral("me");
    records.pull = GHPull{};
    // The diff counts as loaded but the records bring no files for it, so the line comment further
    // down has no place there and is drawn in the timeline.
    records.diffLoaded = true;
    GHComment comment;
    comment.id = 300;
    comment.user = Records::user(QStringLiteral("me"));
    comment.body = QStringLiteral("Ship it.");
    comment.createdAt = TimelineSample::ago(300);
    GHComment theirs = comment;
    theirs.id = 301;
    theirs.user = Records::user(QStringLiteral("ann"));
    records.comments = {comment, theirs};
    GHReview review;
    review.id = 50;
    review.user = Records::user(QStringLiteral("me"));
    review.state = QStringLiteral("COMMENTED");
    review.submittedAt = TimelineSample::ago(200);
    records.reviews = {review};
    // On a line the loaded diff no longer has: drawn in the timeline.
    GHReviewComment line;
    line.id = 7001;
    line.user = Records::user(QStringLiteral("me"));
    line.body = QStringLiteral("Rename this.");
    line.path = QStringLiteral("src/gone.cpp");
    line.line = 3;
    line.createdAt = TimelineSample::ago(200);
    line.pullRequestReviewId = 50;
    records.reviewComments = {line};
    open(records);

    EXPECT_TRUE(view.ownMenu(QStringLiteral("body")));
    // Conversation comments are named by their place in the list, so comment 300 is "c0" and 301
    // is "c1". Reviews and line comments carry their own ids, as in "r50" and "line-7001".
    EXPECT_TRUE(view.ownMenu(QStringLiteral("c0")));
    EXPECT_FALSE(view.ownMenu(QStringLiteral("c1"))) << "another's comment";
    EXPECT_FALSE(view.ownMenu(QStringLiteral("r50"))) << "a review without text has nothing to edit";
    EXPECT_TRUE(view.ownMenu(QStringLiteral("line-7001")));

    struct Saved {
        OwnText what;
        QString text;
        QString previous;
    };
    std::optional<Saved> saved;
    // The callback notes its arguments as soon as it is called and then hands back the refusing
    // task, so `saved` is filled even though the save fails.
    view.setOwnSave([&saved](OwnText what, QString text, QString previous) {
        saved = Saved{what, text, previous};
        return refused();
    });
    struct Case {
        const char* id;
        OwnText what;
        QString original;
    };
    const Case cases[] = {
        {"body", OwnText::description(412), QString()}, // the placeholder of an empty description is not its text
        {"c0", OwnText::comment(300), QStringLiteral("Ship it.")},
        {"line-7001", OwnText::line(7001), QStringLiteral("Rename this.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each case, so that a save which does not reach the callback cannot pass on
        // the values of the case before.
        saved.reset();
        view.setFolds(TimelineFolds{.editingText = QString::fromLatin1(c.id)});
        QApplication::processEvents();
        OwnTextEditor* editor = view.ownEditor();
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(view.ownMenu(QString::fromLatin1(c.id))) << "the menu hides while its text is edited";
        EXPECT_EQ(editor->textBox()->toPlainText(), c.original);
        // The blank space around the words tells two texts apart: the one sent is trimmed, while
        // the box must keep what was typed after the refusal.
        editor->textBox()->setPlainText(QStringLiteral("\n  New words  \n"));
        editor->save();
        QApplication::processEvents();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->what, c.what);
        EXPECT_EQ(saved->text, QStringLiteral("New words"));
        EXPECT_EQ(saved->previous, c.original);
        EXPECT_EQ(view.ownEditor(), editor) << "a refused save keeps the editor and its text";
        EXPECT_EQ(editor->textBox()->toPlainText(), QStringLiteral("\n  New words  \n"));
    }

    QSignalSpy changes(&view, &TimelineView::foldsChanged);
    // The editor still open is that of the last case, "line-7001". Cancelling clears editingText
    // and reports it once; the editor is looked for again after events are handled, and the menu
    // is back.
    view.ownEditor()->cancel();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_FALSE(view.folds().editingText);
    QApplication::processEvents();
    EXPECT_FALSE(view.ownEditor());
    EXPECT_TRUE(view.ownMenu(QStringLiteral("line-7001")));
}

TEST(TimelineViewTextSize, TheBodiesAreMeasuredAgainAfterTheTextSizeChanges)
{
    TimelineView view;
    view.resize(860, 1100);
    view.setNow(TimelineSample::now);
    view.setRecords(TimelineSample::conversation(8));
    view.show();
    QApplication::processEvents();
    // The text size is shared by the program, so the old index is kept here and set again at the
    // end for the tests that follow.
    const int was = TextSize::shared().index();
    const double before = view.contentHeight();
    TextSize::shared().setIndex(3);
    QApplication::processEvents();
    const QList<MarkdownView*> bodies = view.findChildren<MarkdownView*>();
    ASSERT_FALSE(bodies.isEmpty());
    for (const MarkdownView* body : bodies)
        if (body->isVisible()) {
            // A body's height must match what its text now needs at its width. A height kept from
            // the old size would cut the text off or leave a gap. Bodies not shown are skipped.
            EXPECT_NEAR(body->height(), body->heightForWidth(body->width()), 1) << body->text().left(40).toStdString();
        }
    EXPECT_GT(view.contentHeight(), before);
    TextSize::shared().setIndex(was);
}

TEST(TimelineViewSuggestion, ASuggestionOutsideTheDiffShowsAsAChangeUnderItsNote)
{
    TimelineView view;
    view.resize(860, 1100);
    view.setNow(TimelineSample::now);
    TimelineRecords records = TimelineSample::conversation(2);
    // Comment 9003 is one the diff lacks, so its suggestion is drawn in the timeline. Its text is
    // changed before setRecords, so the view sees the suggestion from the start.
    for (GHReviewComment& comment : records.reviewComments)
        if (comment.id == 9003)
            comment.body = QStringLiteral("Shorter:\n\n```suggestion\nSee the model.\n```");
    view.setRecords(records);
    view.show();
    QApplication::processEvents();
    const QList<SuggestedChangeView*> changes = view.findChildren<SuggestedChangeView*>();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes.first()->isVisible());
    EXPECT_EQ(changes.first()->commitButton(), nullptr) << "its lines are not in the diff";
    // y() is counted from the viewport's top, so adding the bar's value gives the place in the
    // whole content. Taking off 300 leaves the change 300 pixels down, with its note above it in
    // the picture.
    view.verticalScrollBar()->setValue(changes.first()->y() + view.verticalScrollBar()->value() - 300);
    QApplication::processEvents();
    saveSnapshot(view, QStringLiteral("timeline"), QStringLiteral("suggestion-outside-the-diff"));
    QStringList texts;
    for (const MarkdownView* body : view.findChildren<MarkdownView*>())
        texts.append(body->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Shorter:")));
    // The fenced block is taken out of the comment's text and drawn as the change, so the Markdown
    // body keeps just the note "Shorter:".
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("```suggestion"))) << "no code block of the suggestion";
}

} // namespace timeline_view_ui_test
} // namespace
