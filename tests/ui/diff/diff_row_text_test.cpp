#include "ui/diff/diff_row_text.h"

#include <gtest/gtest.h>

// A file's header row as a screen reader reads it: what the painted header
// shows, its counts, its viewed mark and whether it is folded.
TEST(DiffRowTextTest, AFileHeaderTellsItsCountsItsViewedMarkAndItsFold)
{
    const DiffLayoutItem item{.kind = DiffLayoutItem::Kind::header, .block = 0};
    const DiffViewModel model;
    struct Case {
        QString viewedState;
        bool folded;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("UNVIEWED"), false, QStringLiteral("src/site.js, 5 added, 4 removed")},
        {QStringLiteral("UNVIEWED"), true, QStringLiteral("src/site.js, 5 added, 4 removed, folded")},
        {QStringLiteral("VIEWED"), true, QStringLiteral("src/site.js, 5 added, 4 removed, viewed, folded")},
        {QStringLiteral("VIEWED"), false, QStringLiteral("src/site.js, 5 added, 4 removed, viewed")},
        {QStringLiteral("DISMISSED"), false, QStringLiteral("src/site.js, 5 added, 4 removed")},
    };
    for (const Case& c : cases) {
        DiffFileHeader header{.path = QStringLiteral("src/site.js"), .adds = 5, .dels = 4};
        header.viewedState = c.viewedState;
        header.folded = c.folded;
        EXPECT_EQ(diffRowText(item, model, header), c.text) << c.viewedState.toStdString();
    }
}
