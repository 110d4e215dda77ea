/*
 * Checks how a press and a pointer position become a selection over lines of painted text. A drag
 * runs start, then extend, after which the same object answers with the copied text and with the
 * columns to paint on a line. The text comes from the caller: text takes a function that gives a
 * line, and columnsOf takes a line's length. The last test makes the same calls inside a paint
 * event and saves a picture, asserting nothing about it.
 */
#include "support/qt_printers.h"

#include "support/ui_snapshot.h"
#include "ui/kit/avatar.h"
#include "ui/kit/fonts.h"
#include "ui/kit/painted_selection.h"
#include "ui/kit/palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace painted_selection_ui_test {

using Columns = std::pair<qsizetype, qsizetype>;

const QStringList lines{QStringLiteral("int main(void)"), QStringLiteral("{"), QStringLiteral("    return 0;")};

QString copied(const PaintedSelection& selection)
{
    // Gives an empty string past the last line, so a selection asking for a line that is not there
    // cannot index outside the list.
    return selection.text([](int line) { return line < lines.size() ? lines[line] : QString(); });
}

struct DragCase {
    const char* name;
    TextSpot from;
    TextSpot to;
    QString text;
};

class Drags : public testing::TestWithParam<DragCase> { };

// Either way a drag goes, the same text; columns past a line's end stop there.
TEST_P(Drags, SelectTheTextBetweenPressAndPointer)
{
    const DragCase& c = GetParam();
    PaintedSelection selection;
    selection.start(c.from);
    selection.extend(c.to);
    EXPECT_EQ(copied(selection), c.text);
    // A second object keeps the reversed drag free of anything left by the first.
    PaintedSelection backwards;
    backwards.start(c.to);
    backwards.extend(c.from);
    EXPECT_EQ(copied(backwards), c.text);
}

// The lines are 14, 1 and 13 columns long. A drag from {0, 14} starts behind the first line's last
// character, so that line gives no characters but still its line break.
INSTANTIATE_TEST_SUITE_P(PaintedSelection, Drags,
    testing::Values(DragCase{"withinALine", {0, 4}, {0, 8}, QStringLiteral("main")},
        DragCase{"acrossLines", {0, 4}, {2, 10}, QStringLiteral("main(void)\n{\n    return")},
        DragCase{"pastTheEnd", {1, 0}, {1, 99}, QStringLiteral("{")},
        DragCase{"emptyLineKept", {0, 14}, {2, 0}, QStringLiteral("\n{\n")},
        DragCase{"nothing", {2, 3}, {2, 3}, QString()}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(PaintedSelection, APressAloneSelectsNothingAndColumnsFollowTheLines)
{
    PaintedSelection selection;
    selection.extend({1, 1});
    EXPECT_TRUE(selection.isEmpty()) << "a drag without a press";
    selection.start({0, 4});
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_FALSE(selection.columnsOf(0, 14));
    // Pressed at {0, 4} with the pointer at {2, 4}, the first line runs from 4 to its end, the
    // middle one is taken whole and the last stops at 4.
    selection.extend({2, 4});
    EXPECT_EQ(selection.columnsOf(0, 14), Columns(4, 14));
    EXPECT_EQ(selection.columnsOf(1, 1), Columns(0, 1));
    EXPECT_EQ(selection.columnsOf(2, 13), Columns(0, 4));
    EXPECT_FALSE(selection.columnsOf(3, 5));
    EXPECT_FALSE(selection.columnsOf(1, 0)) << "an empty line holds nothing to paint";
    selection.clear();
    EXPECT_TRUE(selection.isEmpty());
}

TEST(PaintedSelection, APointFallsOnTheNearestCharacterBoundary)
{
    const QFontMetricsF metrics(monoFont(13));
    // Five UTF-16 units: a, é, two for the emoji and b. Column 3 would split the emoji, and the
    // text's end is column 5.
    const QString text = QStringLiteral("a\u00e9\U0001F600b");
    const double a = metrics.horizontalAdvance(QStringLiteral("a"));
    EXPECT_EQ(PaintedSelection::columnAt(metrics, text, -5), 0);
    EXPECT_EQ(PaintedSelection::columnAt(metrics, text, a * 0.4), 0);
    EXPECT_EQ(PaintedSelection::columnAt(metrics, text, a * 0.6), 1);
    // Never inside the two halves of the emoji.
    const double beforeEmoji = metrics.horizontalAdvance(text.left(2));
    const double afterEmoji = metrics.horizontalAdvance(text.left(4));
    for (double x = beforeEmoji; x <= afterEmoji; x += 1)
        EXPECT_NE(PaintedSelection::columnAt(metrics, text, x), 3) << x;
    EXPECT_EQ(PaintedSelection::columnAt(metrics, text, 10'000), text.size());
}

// A picture for a person: lines of code with a selection across them, and
// an avatar's picture beside its monogram.
class SelectionPicture : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont font = monoFont(13);
        painter.setFont(font);
        PaintedSelection selection;
        selection.start({0, 4});
        selection.extend({2, 10});
        for (int i = 0; i < lines.size(); ++i) {
            // The rectangle has no width; TextDontClip lets the text run out of it to the right.
            const QRectF line(16, 16 + i * 20, 0, 20);
            painter.setPen(Palette::soft);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, lines[i]);
            // No columns means nothing is selected on this line, so the optional is read only when
            // set; the selection is painted over the text already drawn.
            if (const auto columns = selection.columnsOf(i, lines[i].size()))
                PaintedSelection::paint(painter, font, line, lines[i], *columns);
        }
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(QColor(200, 120, 60));
        Avatar::paint(painter, QRectF(220, 16, 28, 28), QStringLiteral("octocat"), false, QImage());
        Avatar::paint(painter, QRectF(256, 16, 28, 28), QStringLiteral("octocat"), false, picture);
    }
};

TEST(PaintedSelectionGallery, SelectedCodeAndAvatars)
{
    SelectionPicture picture;
    picture.resize(300, 90);
    saveSnapshot(picture, QStringLiteral("kit"), QStringLiteral("painted-selection"));
}

}
}
