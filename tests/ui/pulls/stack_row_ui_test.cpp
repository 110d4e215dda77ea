// A stack drawn as one row: which pull requests show and which fold, the
// caption, the clicks, and pictures of the row.

#include "ui/pulls/stack_row.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/tip_hover.h"
#include "ui/pulls/pulls_snapshot.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace stack_row_ui_test {

// Builds a chain in which each branch sits on the one before: s1 on main, s2 on s1, s3 on s2. The
// numbers run from 1, so a pull request's number is also its place in the stack.
QList<StackPull> stackOf(int count)
{
    QList<StackPull> chain;
    for (int n = 1; n <= count; ++n) {
        chain.append(StackPull{n, QStringLiteral("Step %1 of the parser rewrite").arg(n), false,
            QStringLiteral("s%1").arg(n), n == 1 ? QStringLiteral("main") : QStringLiteral("s%1").arg(n - 1),
            std::nullopt, QStringLiteral("OPEN"), false});
    }
    return chain;
}

// The row's items as "#n" for steps and "…(a b)" for gaps.
QStringList shape(const QList<StackRow::Item>& items)
{
    // A step is read by its first pull request, a gap by the numbers of those folded into it. A
    // gap over 3 to 6 becomes "…(3 4 5 6)".
    QStringList out;
    for (const StackRow::Item& item : items) {
        if (item.kind == StackRow::Item::Kind::step) {
            out.append(u'#' + QString::number(item.pulls.first().number));
            continue;
        }
        QStringList folded;
        for (const StackPull& p : item.pulls)
            folded.append(QString::number(p.number));
        out.append(QStringLiteral("…(") + folded.join(u' ') + u')');
    }
    return out;
}

// Past five, the row keeps the first, the last, the current one and its direct neighbours. For 4
// of 7 that is 1, 3, 4, 5 and 7, so 2 and 6 each become a gap of one. For 1 of 7 the one neighbour
// is 2, and 3 to 6 share a single gap.
TEST(StackRowItems, BeyondFiveOnlyTheEndsAndTheCurrentNeighbourhoodShow)
{
    EXPECT_EQ(shape(StackRow::items(stackOf(7), 4)), (QStringList{"#1", "…(2)", "#3", "#4", "#5", "…(6)", "#7"}));
    EXPECT_EQ(shape(StackRow::items(stackOf(7), 1)), (QStringList{"#1", "#2", "…(3 4 5 6)", "#7"}));
    EXPECT_EQ(shape(StackRow::items(stackOf(7), 99)), (QStringList{"#1", "#2", "…(3 4 5 6)", "#7"}))
        << "a current number not in the chain counts as the first";
    // Five is the longest stack that shows in full.
    EXPECT_EQ(shape(StackRow::items(stackOf(5), 3)), (QStringList{"#1", "#2", "#3", "#4", "#5"}));
    EXPECT_TRUE(StackRow::items({}, 1).isEmpty());
}

TEST(StackRowView, CaptionsThePlaceAndOpensOthers)
{
    StackRow row(stackOf(7), 4);
    // Children come in the order they were added, which is why the caption can be read as the
    // first label.
    const QList<KitLabel*> labels = row.findChildren<KitLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->givenText(), "stack 4 of 7");
    QStringList gapTips;
    for (KitLabel* label : labels) {
        // Gaps are labels and not buttons, so they are found by their text. The tip names what was
        // folded away.
        if (label->givenText() == u"…")
            gapTips.append(label->findChild<TipHover*>()->text());
    }
    EXPECT_EQ(gapTips, (QStringList{"#2 Step 2 of the parser rewrite", "#6 Step 6 of the parser rewrite"}));

    auto* current = row.findChild<QAbstractButton*>("pull-4");
    auto* below = row.findChild<QAbstractButton*>("pull-3");
    ASSERT_TRUE(current && below);
    EXPECT_FALSE(current->isEnabled());
    EXPECT_EQ(below->findChild<TipHover*>()->text(), "#3 Step 3 of the parser rewrite · open");
    QSignalSpy opened(&row, &StackRow::open);
    row.show();
    QTest::mouseClick(below, Qt::LeftButton);
    // The current step is disabled and Qt gives a disabled button no click, so the count below
    // stays at 1. The signal carries the number of the pull request, here 3.
    QTest::mouseClick(current, Qt::LeftButton);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toLongLong(), 3);
}

TEST(StackRowGallery, Pictures)
{
    // Four pull requests, each changed in one way, so that each gets a different status: merged,
    // approved, changes requested and draft.
    QList<StackPull> mixed = stackOf(4);
    mixed[0].state = "MERGED";
    mixed[1].reviewDecision = "APPROVED";
    mixed[2].reviewDecision = "CHANGES_REQUESTED";
    mixed[3].isDraft = true;
    auto* marked = new StackRow(mixed, 3);
    // The card's layout takes over the row made with new, so the row is deleted with the card and
    // must not be deleted here.
    PullsSnapshot::Card small(marked);
    PullsSnapshot::save(small, "stack_row_marks");
    // Each state has its mark, and the tip names it.
    QStringList marks;
    for (const StackPull& pull : mixed) {
        marks.append(StackRow::mark(pull.status()));
        auto* step = marked->findChild<QAbstractButton*>(QStringLiteral("pull-%1").arg(pull.number));
        ASSERT_NE(step, nullptr);
        EXPECT_TRUE(step->findChild<TipHover*>()->text().endsWith(QStringLiteral("· ") + pull.status()))
            << pull.status().toStdString();
    }
    EXPECT_EQ(marks, (QStringList{"⇢", "✓", "✕", "◌"}));

    auto* folded = new StackRow(stackOf(7), 4);
    PullsSnapshot::Card long7(folded);
    PullsSnapshot::save(long7, "stack_row_folded");
    QStringList shown;
    // Steps are the only buttons in the row, so their object names list what is shown; 2 and 6 are
    // missing.
    for (QAbstractButton* step : folded->findChildren<QAbstractButton*>())
        shown.append(step->objectName());
    EXPECT_EQ(shown, (QStringList{"pull-1", "pull-3", "pull-4", "pull-5", "pull-7"})) << "the rest fold into the gaps";
}

} // namespace stack_row_ui_test
} // namespace
