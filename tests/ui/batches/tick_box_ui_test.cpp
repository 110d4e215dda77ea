#include "ui/batches/tick_box.h"

#include "ui/kit/palette.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The box painted alone on a clear 14 × 14 image.
QImage painted(bool on, bool usable)
{
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TickBox::paint(painter, QPointF(0, 0), on, usable);
    return image;
}

TEST(TickBox, TheTickedBoxIsGreenWithItsMarkAndFadesWhenItCantBeUsed)
{
    // (2, 11) lies on the fill, away from the tick; (6, 9) on the tick's stroke.
    const QColor fill = painted(true, true).pixelColor(2, 11);
    EXPECT_EQ(fill.rgb(), Palette::tick.rgb());
    EXPECT_EQ(fill.alpha(), 255);
    EXPECT_LT(painted(true, true).pixelColor(6, 9).green(), 100) << "the dark tick";

    const QColor faded = painted(true, false).pixelColor(2, 11);
    EXPECT_NEAR(faded.alphaF(), 0.3, 0.02);
    EXPECT_NEAR(faded.greenF(), Palette::tick.greenF(), 0.02);

    EXPECT_EQ(painted(false, true).pixelColor(7, 7).alpha(), 0) << "an unticked box is clear inside";
}

}
