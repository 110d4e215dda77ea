/*
 * Draws step rows onto a black image and reads pixel brightness from it, so that dimming and a
 * missing time are checked by colour, and the same row is asked for its accessible name. Icon
 * actions are clicked inside an icon box to see that their callbacks run and that the box sizes
 * itself around them. A last test stacks several rows and a box in one page and saves a picture of
 * it.
 */
#include "ui/kit/icon_action.h"
#include "ui/workflows/icon_box.h"
#include "ui/workflows/step_row.h"

#include "support/ui_snapshot.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace step_row_ui_test {

// The brightest red channel inside `area`: text over black reaches its
// colour's value where a stem covers a whole pixel, and stays under it elsewhere.
int brightest(const QImage& image, const QRect& area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, qRed(image.pixel(x, y)));
    }
    return most;
}

// Only DrawChildren is passed, so the widget's own window background is left out and the black
// fill stays behind the text. Without that, brightest() would measure the background too.
QImage picture(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(StepRowView, DimsASkippedNameAndShowsTimeOnlyWhenGiven)
{
    StepRow row({.mark = QStringLiteral("✓"),
        .markColour = QColor(91, 214, 138),
        .number = 3,
        .name = QStringLiteral("Run tests"),
        .time = QStringLiteral("1m 4s")});
    row.resize(420, 26);
    EXPECT_EQ(row.height(), 26);
    // These strips follow the row's layout at 420 wide: the name is sampled from x 46 to 195, the
    // time in the last 80 pixels, 340 to 419. A change to the row's columns has to move them as
    // well.
    const QRect name(46, 0, 150, 26);
    const QRect end(340, 0, 80, 26);
    QImage shown = picture(row);
    EXPECT_GT(brightest(shown, name), 150) << "text grey";
    EXPECT_GT(brightest(shown, end), 60) << "the time in dim grey";
    EXPECT_LE(brightest(shown, end), 92);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&row)->text(QAccessible::Name), "3 Run tests, 1m 4s");

    // The new face gives no time, so the time of the first face must go: the end strip has to fall
    // to exactly 0, which also shows that nothing of the old face is painted there.
    row.setFace({.mark = QStringLiteral("–"),
        .markColour = QColor(92, 92, 89),
        .number = 4,
        .name = QStringLiteral("Deploy"),
        .skipped = true,
        .state = QStringLiteral("skipped")});
    shown = picture(row);
    EXPECT_GT(brightest(shown, name), 60) << "the name, dimmed";
    EXPECT_LE(brightest(shown, name), 92);
    EXPECT_EQ(brightest(shown, end), 0) << "no time";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&row)->text(QAccessible::Name), "4 Deploy, skipped");
}

TEST(IconActionView, ClickRunsTheActionAndTheTipNamesIt)
{
    int runs = 0;
    IconBox box;
    auto* open =
        new IconAction(QStringLiteral("arrow.up.right"), QStringLiteral("Open on GitHub"), false, [&] { ++runs; });
    // This one has an empty action, and clicking it below must do nothing: runs stays at 1, from
    // the first icon alone.
    auto* cancel = new IconAction(QStringLiteral("xmark"), QStringLiteral("Cancel run"), true, {});
    box.add(open);
    box.add(cancel);
    box.show();
    QTest::mouseClick(open, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(open->accessibleName(), QStringLiteral("Open on GitHub"));
    // Two 30 × 26 icons, 2 apart, 2 around: the box keeps that size.
    EXPECT_EQ(box.sizeHint(), QSize(2 + 30 + 2 + 30 + 2, 2 + 26 + 2));
    EXPECT_EQ(box.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
}

TEST(StepRowView, Snapshot)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(0);
    column->addWidget(new StepRow({.mark = QStringLiteral("✓"),
        .markColour = QColor(91, 214, 138),
        .number = 1,
        .name = QStringLiteral("Set up job"),
        .time = QStringLiteral("2s")}));
    // The page is 440 wide with 16 on each side, which leaves the row 408, too little for this
    // name beside its time.
    column->addWidget(new StepRow({.mark = QStringLiteral("✕"),
        .markColour = QColor(240, 121, 107),
        .number = 2,
        .name = QStringLiteral("Run tests with a name long enough to be cut where the row ends"),
        .time = QStringLiteral("12m 40s")}));
    column->addWidget(new StepRow({.mark = QStringLiteral("●"),
        .markColour = QColor(229, 192, 123),
        .number = 3,
        .name = QStringLiteral("Upload coverage"),
        .time = QStringLiteral("5s")}));
    // A two-digit number and no time, to show in the picture how the columns line up with the rows
    // above.
    column->addWidget(new StepRow({.mark = QStringLiteral("–"),
        .markColour = QColor(92, 92, 89),
        .number = 14,
        .name = QStringLiteral("Deploy"),
        .skipped = true}));
    auto* box = new IconBox;
    box->add(new IconAction(QStringLiteral("arrow.up.right"), QStringLiteral("Open on GitHub"), false, {}));
    box->add(new IconAction(QStringLiteral("arrow.clockwise"), QStringLiteral("Re-run"), false, {}));
    column->addSpacing(10);
    column->addWidget(box, 0, Qt::AlignLeft);
    page.resize(440, 160);
    page.show();
    saveSnapshot(page, QStringLiteral("actions"), QStringLiteral("step-rows"));
}

}
}
