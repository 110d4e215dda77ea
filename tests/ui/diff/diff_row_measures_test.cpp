/*
 * Compares row heights computed from a character count with heights measured from the text itself,
 * at lengths around the wrap limit.
 */
#include "ui/diff/diff_line_row.h"

#include <gtest/gtest.h>

// The arithmetic height of a plain line agrees with the measured wrapping.
TEST(DiffRowMeasures, PlainHeightMatchesTheWrappedHeight)
{
    DiffMetrics metrics;
    const DiffRowMeasures measures = DiffRowMeasures::forWidth(metrics, 400);
    const int per = measures.charsPerLine;
    ASSERT_GT(per, 4);
    for (const int length : {0, 1, per - 1, per, per + 1, 3 * per, 3 * per + 2}) {
        const DiffLine line{QStringLiteral("add"), 0, 1, QString(length, u'x')};
        EXPECT_DOUBLE_EQ(measures.plainHeight(length), measures.height(line)) << length;
    }
    // The tab and the x count as 5 characters, which fit on one line since per is above 4.
    const DiffLine tabbed{QStringLiteral("ctx"), 1, 1, QStringLiteral("\tx")};
    EXPECT_DOUBLE_EQ(measures.plainHeight(5), measures.height(tabbed));
}
