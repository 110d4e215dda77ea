#include "ui/diff/diff_file_header.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
namespace diff_file_header_ui_test {

constexpr int width = 700, height = 36;

// The quiet header painted on black, as a file of a pull request's diff shows it.
QImage painted(const DiffFileHeader& header)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintQuietFileHeader(painter, QRectF(0, 0, width, height), header);
    return image;
}

// Whether any pixel between x `from` and `to` holds ink that `matches`.
template <class Match>
bool inkBetween(const QImage& image, int from, int to, Match matches)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to; ++x)
            if (matches(image.pixelColor(x, y)))
                return true;
    return false;
}

bool green(const QColor& c) { return c.green() > 120 && c.green() > c.red() + 60; }
bool red(const QColor& c) { return c.red() > 120 && c.red() > c.green() + 60; }

// A folded file that nobody hovers still shows how much it changes and a mark
// that it opens, which turns as it does.
TEST(DiffFileHeaderUi, AFoldedQuietHeaderShowsItsCountsAndAFoldMarkThatTurns)
{
    DiffFileHeader header;
    header.path = QStringLiteral("src/pages/front-matter.js");
    header.adds = 15;
    header.dels = 4;
    header.viewedBox = true;
    QList<QImage> marks;
    for (const bool folded : {true, false}) {
        header.folded = folded;
        header.open = folded ? 0 : 1;
        const QImage image = painted(header);
        // The counts sit left of the viewed box at the right end.
        const int box = int(viewedBoxRect(QRectF(0, 0, width, height), header).left());
        EXPECT_TRUE(inkBetween(image, box - 120, box, green)) << "added count, folded " << folded;
        EXPECT_TRUE(inkBetween(image, box - 120, box, red)) << "removed count, folded " << folded;
        marks.append(image.copy(0, 0, 10, height));
        EXPECT_TRUE(inkBetween(image, 0, 10, [](const QColor& c) { return c.value() > 40; }))
            << "fold mark, folded " << folded;
    }
    EXPECT_NE(marks[0], marks[1]) << "the mark turns as the file opens";
}

}
}
