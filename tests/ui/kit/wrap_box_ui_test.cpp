// The kit's boxes that set views side by side: the wrap box in a column that
// gives it its width, and the fact cell's caption above its content.

#include "ui/kit/fact_cell.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/wrap_box.h"
#include "support/wait.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Its own names, apart from the files compiled with it.
namespace wrap_box_ui_test {

QWidget* block(int width, int height)
{
    auto* made = new QWidget;
    made->setFixedSize(width, height);
    return made;
}

// A page whose column holds the view under test over a stretch.
class Column : public ::testing::Test {
protected:
    Column()
    {
        column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }

    template <class View>
    View* show(View* view, int width)
    {
        column->addWidget(view, 0, Qt::AlignTop | Qt::AlignLeft);
        column->addStretch();
        page.resize(width, 400);
        page.show();
        QApplication::processEvents();
        return view;
    }

    void resize(int width)
    {
        page.resize(width, 400);
        QApplication::processEvents();
    }

    QWidget page;
    QVBoxLayout* column = nullptr;
};

using WrapBoxTest = Column;

TEST_F(WrapBoxTest, TakesTheHeightOfItsLinesAtItsWidthAndReflowsWhenAViewGoes)
{
    auto* box = new WrapBox(6, 6);
    QList<QWidget*> blocks{block(40, 20), block(40, 30), block(40, 20)};
    for (QWidget* b : blocks)
        box->add(b);
    column->addWidget(box);
    column->addStretch();
    page.resize(100, 400);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(box->sizeHint(), QSize(132, 30));
    EXPECT_EQ(box->height(), 56) << "two lines: 30, 6 between, 20";
    EXPECT_EQ(blocks[1]->geometry(), QRect(46, 0, 40, 30));
    EXPECT_EQ(blocks[2]->geometry(), QRect(0, 36, 40, 20));

    resize(200);
    EXPECT_EQ(box->height(), 30);
    EXPECT_EQ(blocks[2]->geometry(), QRect(92, 0, 40, 20));

    // A hidden view takes no place; a deleted one leaves the box.
    resize(100);
    blocks[0]->hide();
    QApplication::processEvents();
    EXPECT_EQ(blocks[2]->geometry(), QRect(46, 0, 40, 20));
    EXPECT_TRUE(waitUntil([box] { return box->height() == 30; })) << "the column follows within a turn or two";
    delete blocks[1];
    QApplication::processEvents();
    EXPECT_EQ(blocks[2]->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(box->heightForWidth(100), 20);
    EXPECT_EQ(box->framesAt(100).size(), 1);
}

using FactCellTest = Column;

TEST_F(FactCellTest, ABlankCaptionKeepsItsLineAndTheContentSitsCentredInEighteenPoints)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* plain = new QLabel(QStringLiteral("main"));
    auto* own = new KitLabel(QStringLiteral("claude"), {.size = 14, .colour = Palette::text});
    auto* named = new FactCell(QStringLiteral("branch"), plain);
    auto* blank = new FactCell(QString(), own);
    line->addWidget(named, 0, Qt::AlignTop);
    line->addWidget(blank, 0, Qt::AlignTop);
    show(row, 400);

    EXPECT_EQ(named->caption()->shownText(), "BRANCH");
    EXPECT_EQ(named->caption()->palette().color(QPalette::WindowText), Palette::faint);
    EXPECT_EQ(blank->caption()->givenText(), " ");
    EXPECT_EQ(blank->caption()->height(), named->caption()->height());
    EXPECT_EQ(blank->sizeHint().height(), named->sizeHint().height());

    // A content without a font of its own gets the cell's; one with its own keeps it.
    EXPECT_EQ(plain->font(), monoFont(12));
    EXPECT_EQ(own->font(), KitLabel(QString(), {.size = 14}).font());

    const QRect holder = plain->parentWidget()->geometry();
    EXPECT_GE(holder.height(), 18);
    EXPECT_EQ(holder.top() - named->caption()->geometry().bottom() - 1, 5);
    EXPECT_LE(std::abs(plain->geometry().center().y() - holder.height() / 2), 1) << "centred in its line";
}

} // namespace wrap_box_ui_test
} // namespace
