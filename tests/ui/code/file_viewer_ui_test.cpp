// The file viewer as a person uses it: which rows a text gives, the cap and
// its note, the notices of binary files, clicking line numbers with and
// without Shift, Home and End, the view shown under a line, the shared wrap
// switch, and copying a dragged selection of the code. Snapshot under
// ui-snapshots/code/.

#include "ui/code/file_viewer.h"

#include "code/code_colouring.h"
#include "platform/defaults.h"
#include "support/tab_window.h"
#include "support/ui_snapshot.h"
#include "ui/code/file_viewer_lines.h"
#include "ui/code/file_viewer_rows.h"
#include "ui/code/file_viewer_wrap_button.h"
#include "ui/diff/coloured_code.h"
#include "ui/diff/diff_line_row.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace file_viewer_ui_test {

// Every line ends in a line feed, the last one too, and the viewer drops that closing one, so
// numbered(5000) gives 5,000 rows and not 5,001. Both %1 marks take the same number.
QString numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("let value%1 = %1 // line").arg(i));
    return lines.join(u'\n') + u'\n';
}

// Each text goes under the same path, so two calls differ in content alone, and both flags are
// off: neither a binary file nor one too large to show.
FileText text(const QString& content) { return FileText{QStringLiteral("src/main.go"), content, false, false}; }

// Holds a shown viewer of fixed size with selection switched on, and keeps what its signal last
// reported. The wrap setting lives in the shared defaults and outlasts a test, so it's put to true
// both before and after; otherwise a test that leaves wrapping off would change the row heights of
// the next.
class Viewer : public testing::Test {
protected:
    Viewer()
    {
        Defaults::shared().set(QStringLiteral("code.wrap"), true);
        viewer.resize(700, 640);
        viewer.setSelectable(true);
        // The slot stores the whole optional it's handed, so a signal that reports no lines still
        // fills the outer value, with an empty one inside.
        QObject::connect(&viewer, &FileViewer::selectionEdited, &viewer,
            [this](const std::optional<LineSpan>& picked) { edited = picked; });
        viewer.show();
    }
    ~Viewer() override { Defaults::shared().set(QStringLiteral("code.wrap"), true); }

    // Pending events run before this returns, so the tests read rows and scroll bars after any
    // posted layout work.
    void open(const QString& content)
    {
        viewer.setFile(text(content));
        QApplication::processEvents();
    }

    FileViewerRows& rows() { return *viewer.rows(); }

    // A failed assertion leaves only this helper, not the calling test, but it's recorded and
    // names the line. The click goes to the viewport because numberRect is in the viewport's
    // coordinates.
    void clickNumber(int line, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRectF number = rows().numberRect(line);
        ASSERT_FALSE(number.isEmpty()) << "line " << line << " is not laid out";
        QTest::mouseClick(rows().viewport(), Qt::LeftButton, modifiers, number.center().toPoint());
    }

    // rowRect moves with scrolling, so adding the bar's value turns it into a place in the whole
    // content. With the bar at 500 and the row's top at 300, the bar goes to 760 and the row lands
    // 40 pixels below the viewport's top. The bar clamps the value, so a row near either end of
    // the file may land elsewhere.
    void scrollTo(int line)
    {
        rows().verticalScrollBar()->setValue(
            int(rows().rowRect(line).top() + rows().verticalScrollBar()->value()) - 40);
        QApplication::processEvents();
    }

    FileViewer viewer;
    // The outer optional says whether the signal came at all, the inner one what it carried: unset
    // means no signal, set but empty means the selection was cleared.
    std::optional<std::optional<LineSpan>> edited;
};

TEST(FileViewerLines, SplitAtLineFeedsAfterDroppingTheLastOne)
{
    EXPECT_EQ(fileViewerLines(QStringLiteral("a\nb\n")), (QStringList{"a", "b"}));
    // One line feed at the end is dropped and no more, so the second leaves an empty last line.
    EXPECT_EQ(fileViewerLines(QStringLiteral("a\nb\n\n")), (QStringList{"a", "b", ""}));
    EXPECT_EQ(fileViewerLines(QStringLiteral("a\nb")), (QStringList{"a", "b"}));
    // An empty text still has one line, the same as a lone line feed, so an empty file shows one
    // row.
    EXPECT_EQ(fileViewerLines(QString()), (QStringList{""}));
    EXPECT_EQ(fileViewerLines(QStringLiteral("\n")), (QStringList{""}));
    // Only line feeds split; carriage returns stay in the lines, and a line that holds just one
    // isn't empty.
    EXPECT_EQ(fileViewerLines(QStringLiteral("a\r\n\r\nb")), (QStringList{"a\r", "\r", "b"}));
}

// Each result lists where the rows of one line start, as character offsets. A row breaks after the
// last space that fits, so the space stays at the end of its row; with no such space the row is
// cut at the full width.
TEST(WrapPlainLine, BreaksAfterTheLastFittingSpaceOutsideTheIndentation)
{
    using Starts = QList<qsizetype>;
    EXPECT_EQ(wrapPlainLine(QString(), 10), (Starts{0}));
    EXPECT_EQ(wrapPlainLine(QStringLiteral("0123456789"), 10), (Starts{0}));
    // Twenty-two characters without a space at width 10 are cut hard, into rows of 10, 10 and 2.
    EXPECT_EQ(wrapPlainLine(QStringLiteral("0123456789abcdefghij12"), 10), (Starts{0, 10, 20}));
    EXPECT_EQ(wrapPlainLine(QStringLiteral("let a = b + c"), 10), (Starts{0, 10}));
    // The first ten characters end inside bc, and the last space among them is at offset 8, so the
    // next row starts at 9 and keeps bc+cd whole.
    EXPECT_EQ(wrapPlainLine(QStringLiteral("let ab = bc+cd"), 10), (Starts{0, 9}));
    // The width counts anew from each start: the first six characters end with the space at 5, and
    // the six from offset 6 are "the en", whose space at 9 puts the third start at 10.
    EXPECT_EQ(wrapPlainLine(QStringLiteral("go to the end"), 6), (Starts{0, 6, 10}));
    // The eight leading spaces are no place to break; the space at offset 9, after x, is one, so
    // the second row starts at 10.
    EXPECT_EQ(wrapPlainLine(QStringLiteral("        x = 1"), 10), (Starts{0, 10}));
    // A width of zero counts as one, which gives each character its own row. A row that took
    // nothing would never reach the end of the line.
    EXPECT_EQ(wrapPlainLine(QStringLiteral("abc"), 0), (Starts{0, 1, 2}));
}

// The rule is a plain function of the current selection, the clicked line and whether Shift is
// held, so it's checked here without a widget.
TEST(LineNumberClicks, SelectClearAndGrowWithShift)
{
    const LineSpan seven{7, 7};
    EXPECT_EQ(clickedLineSelection(std::nullopt, 7, false), seven);
    EXPECT_EQ(clickedLineSelection(seven, 7, false), std::nullopt);
    // A plain click clears only when the line is the whole selection; on one line of a longer span
    // it narrows the span to that line.
    EXPECT_EQ(clickedLineSelection(LineSpan{7, 12}, 7, false), seven);
    EXPECT_EQ(clickedLineSelection(seven, 12, true), (LineSpan{7, 12}));
    // Shift widens the span to take in the clicked line, so 9, already inside 7 to 12, changes
    // nothing, while 3 moves the start and leaves the end at 12.
    EXPECT_EQ(clickedLineSelection(LineSpan{7, 12}, 9, true), (LineSpan{7, 12}));
    EXPECT_EQ(clickedLineSelection(LineSpan{7, 12}, 3, true), (LineSpan{3, 12}));
    // Shift on the one chosen line keeps it, where a plain click would clear it.
    EXPECT_EQ(clickedLineSelection(seven, 7, true), seven);
    EXPECT_EQ(clickedLineSelection(std::nullopt, 5, true), (LineSpan{5, 5}));
}

TEST_F(Viewer, ShowsOneRowPerLineAndTheNoteOnlyPastTheCap)
{
    open(QStringLiteral("a\nb\n"));
    EXPECT_EQ(rows().rowCount(), 2);
    open(QStringLiteral("a\nb\n\n"));
    EXPECT_EQ(rows().rowCount(), 3);
    open(QString());
    EXPECT_EQ(rows().rowCount(), 1);

    // The painted note is read with the list of lines.
    const auto heard = [this] {
        return QAccessible::queryAccessibleInterface(&rows())->text(QAccessible::Description);
    };
    // Five thousand lines is the largest count without the note. One line more leaves the row
    // count where it is and brings both the painted note and its spoken text.
    open(numbered(5000));
    EXPECT_EQ(rows().rowCount(), 5000);
    EXPECT_FALSE(rows().showsNote());
    EXPECT_EQ(heard(), QString());
    open(numbered(5001));
    EXPECT_EQ(rows().rowCount(), 5000);
    EXPECT_TRUE(rows().showsNote());
    EXPECT_EQ(heard(), QStringLiteral("Showing the first 5,000 lines."));
    EXPECT_TRUE(rows().isVisible());
    EXPECT_TRUE(viewer.notice().isEmpty());
    // A short file after a long one must take the spoken note away again.
    open(numbered(3));
    EXPECT_EQ(heard(), QString());
}

TEST_F(Viewer, BinaryFilesShowOnlyTheirNotice)
{
    // Marked both binary and too large: the size notice wins over the binary one, and the rows and
    // the wrap switch are hidden.
    viewer.setFile(FileText{QStringLiteral("big.bin"), {}, true, true});
    EXPECT_EQ(viewer.notice(), QStringLiteral("This file is too large to show here."));
    EXPECT_FALSE(rows().isVisible());
    EXPECT_FALSE(viewer.findChild<FileViewerWrapButton*>()->isVisible());

    viewer.setFile(FileText{QStringLiteral("logo.png"), {}, true, false});
    EXPECT_EQ(viewer.notice(), QStringLiteral("This is a binary file."));

    // A text file after a binary one must clear the notice and bring the switch back.
    open(QStringLiteral("x\n"));
    EXPECT_TRUE(viewer.notice().isEmpty());
    EXPECT_TRUE(viewer.findChild<FileViewerWrapButton*>()->isVisible());
}

TEST_F(Viewer, ClickingNumbersSelectsClearsAndShiftGrows)
{
    open(numbered(30));
    clickNumber(7);
    EXPECT_EQ(edited, std::optional<LineSpan>(LineSpan{7, 7}));
    EXPECT_EQ(viewer.selection(), (LineSpan{7, 7}));
    clickNumber(7);
    // Checked before the dereference: the second click must have sent a signal, and that signal
    // must have carried no lines.
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(*edited, std::nullopt);
    EXPECT_EQ(viewer.selection(), std::nullopt);

    clickNumber(7);
    clickNumber(12, Qt::ShiftModifier);
    EXPECT_EQ(viewer.selection(), (LineSpan{7, 12}));
    clickNumber(9, Qt::ShiftModifier);
    EXPECT_EQ(viewer.selection(), (LineSpan{7, 12}));
    clickNumber(9);
    EXPECT_EQ(viewer.selection(), (LineSpan{9, 9}));

    viewer.setSelection(std::nullopt);
    clickNumber(5, Qt::ShiftModifier);
    EXPECT_EQ(viewer.selection(), (LineSpan{5, 5}));
}

TEST_F(Viewer, ClicksOnTheCodeOrWithoutSelectionChangeNothing)
{
    open(numbered(30));
    const QRectF row = rows().rowRect(4);
    // Forty pixels in from the row's right end is well clear of the number column on the left, so
    // this click lands in the code area.
    QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, QPoint(int(row.right()) - 40, int(row.center().y())));
    EXPECT_FALSE(edited.has_value());

    // With selection off, even a click on a number sends no signal.
    viewer.setSelectable(false);
    clickNumber(4);
    EXPECT_FALSE(edited.has_value());
    EXPECT_EQ(viewer.selection(), std::nullopt);
}

TEST_F(Viewer, TheSameFileAgainKeepsWhereItWasScrolled)
{
    open(numbered(300));
    scrollTo(200);
    const int scrolled = rows().verticalScrollBar()->value();
    // A bar still at 0 would make the next check pass whether or not the place is kept.
    ASSERT_GT(scrolled, 0);
    open(numbered(300));
    EXPECT_EQ(rows().verticalScrollBar()->value(), scrolled);
    // One more line under the same path makes it another text, and the viewer starts at the top
    // again.
    open(numbered(301));
    EXPECT_EQ(rows().verticalScrollBar()->value(), 0);
}

TEST_F(Viewer, HomeAndEndWithOrWithoutCtrlGoToTheFirstAndTheLastLine)
{
    open(numbered(3000));
    QScrollBar* bar = rows().verticalScrollBar();
    // Without a range to scroll, both the top and the end would be at 0 and the keys would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    // Rows are measured in the viewport's coordinates, so containment proves that the whole row is
    // in view and not just its edge.
    const QRectF inView = rows().viewport()->rect();
    for (const Qt::KeyboardModifiers modifiers :
        {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QTest::keyClick(&rows(), Qt::Key_End, modifiers);
        EXPECT_EQ(bar->value(), bar->maximum()) << int(modifiers);
        EXPECT_TRUE(inView.contains(rows().rowRect(3000))) << int(modifiers);
        QTest::keyClick(&rows(), Qt::Key_Home, modifiers);
        EXPECT_EQ(bar->value(), 0) << int(modifiers);
        EXPECT_TRUE(inView.contains(rows().rowRect(1))) << int(modifiers);
    }
}

TEST(ViewerKeys, TabReachesTheLinesWithTheRingAndTheKeysMoveThem)
{
    auto* viewer = new FileViewer;
    TabWindow shown(viewer, {700, 500});
    viewer->setFile(text(numbered(300)));
    QApplication::processEvents();
    FileViewerRows* rows = viewer->rows();
    // Taken before Tab brings the focus in, to have a picture without the ring to compare with.
    const QImage unringed = rows->grab().toImage();

    shown.tab();
    ASSERT_TRUE(rows->hasFocus());
    EXPECT_NE(rows->grab().toImage(), unringed) << "the ring over the lines";
    // Page Down first moves the rows off the top, which gives Home a way to go.
    QTest::keyClick(rows, Qt::Key_PageDown);
    EXPECT_GT(rows->verticalScrollBar()->value(), 0);
    QTest::keyClick(rows, Qt::Key_Up);
    QTest::keyClick(rows, Qt::Key_Home);
    EXPECT_EQ(rows->verticalScrollBar()->value(), 0);
}

TEST_F(Viewer, TheInlineViewSitsUnderItsLineAndScrollsWithTheRows)
{
    open(numbered(200));
    auto* card = new QLabel(QStringLiteral("answer"));
    card->setFixedHeight(90);
    viewer.setInline(40, card);
    scrollTo(40);
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->parentWidget(), rows().viewport());
    EXPECT_EQ(card->geometry().top(), qRound(rows().rowRect(40).bottom()));
    // A QRectF's bottom is its top plus its height, while a QRect's is one less, hence the added
    // 1. With the card's top at 400 and a height of 90, geometry().bottom() is 489 and row 41
    // starts at 490.
    EXPECT_EQ(qRound(rows().rowRect(41).top()), card->geometry().bottom() + 1);

    const int top = card->geometry().top();
    rows().verticalScrollBar()->setValue(rows().verticalScrollBar()->value() + 50);
    QApplication::processEvents();
    EXPECT_EQ(card->geometry().top(), top - 50);
    EXPECT_EQ(card->geometry().top(), qRound(rows().rowRect(40).bottom()));
}

// A card whose height follows what it holds, as an answer's does.
class Growing : public QWidget {
public:
    QSize sizeHint() const override { return {200, m_height}; }
    // updateGeometry tells the parent that the size hint has changed; setting the height alone
    // would notify nobody.
    void grow(int height)
    {
        m_height = height;
        updateGeometry();
    }

private:
    int m_height = 120;
};

TEST_F(Viewer, AnAnswerPlacedOutOfViewComesIntoViewAndStaysThereUntilThePersonScrolls)
{
    open(numbered(200));
    // isVisible stays true for a widget scrolled out of its parent's area, so the whole card must
    // also lie within the viewport.
    const auto inView = [this](const QWidget* card) {
        return card->isVisible() && rows().viewport()->rect().contains(card->geometry());
    };
    auto* card = new QLabel(QStringLiteral("answer"));
    card->setFixedHeight(90);
    viewer.setInline(200, card); // a question about the whole file: under its last line
    QApplication::processEvents();
    EXPECT_TRUE(inView(card)) << "the card at " << card->geometry().top() << " in a viewport of "
                              << rows().viewport()->height();

    // The answer grows: the card made anew on its line stays in view while the person hasn't scrolled.
    auto* grown = new QLabel(QStringLiteral("answer, and what the agent found"));
    grown->setFixedHeight(240);
    viewer.setInline(200, grown);
    QApplication::processEvents();
    EXPECT_TRUE(inView(grown));
    // Placed at 120 pixels, this card then asks for 300 without another setInline, so the rows
    // must make room and scroll on their own.
    auto* growing = new Growing;
    viewer.setInline(200, growing);
    QApplication::processEvents();
    growing->grow(300); // an answer that grows in place
    QApplication::processEvents();
    EXPECT_TRUE(inView(growing));

    // Moving the bar stands for the person's own scroll, which ends the following of the card.
    rows().verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    auto* refreshed = new QLabel(QStringLiteral("answer, now longer"));
    refreshed->setFixedHeight(90);
    viewer.setInline(200, refreshed);
    QApplication::processEvents();
    EXPECT_EQ(rows().verticalScrollBar()->value(), 0) << "the same question's card again stays where the person is";

    auto* other = new QLabel(QStringLiteral("another answer"));
    other->setFixedHeight(90);
    // Another line means another question, so its card comes into view although the person has
    // scrolled before.
    viewer.setInline(120, other);
    QApplication::processEvents();
    EXPECT_TRUE(inView(other));
}

TEST_F(Viewer, AnInlineViewPastTheShownLinesShowsNothing)
{
    open(numbered(6000));
    const double last = rows().rowRect(5000).bottom() - rows().rowRect(1).top();
    auto* card = new QLabel(QStringLiteral("answer"));
    card->setFixedHeight(90);
    viewer.setInline(6000, card);
    QApplication::processEvents();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(rows().rowRect(5000).bottom() - rows().rowRect(1).top(), last);
}

TEST_F(Viewer, TheWrapSwitchIsSharedByEveryViewer)
{
    // Four hundred characters don't fit a viewer 700 pixels wide, so this line grows taller than
    // its short neighbour while wrapping is on.
    const QString longLine = QString(400, u'x');
    open(QStringLiteral("short\n") + longLine + u'\n');
    FileViewer other;
    other.resize(700, 300);
    other.setFile(text(QStringLiteral("a\n") + longLine));
    other.show();
    QApplication::processEvents();
    const double wrapped = rows().rowRect(2).height();
    EXPECT_GT(wrapped, rows().rowRect(1).height());
    EXPECT_EQ(rows().horizontalScrollBar()->maximum(), 0);

    auto* button = viewer.findChild<FileViewerWrapButton*>();
    EXPECT_EQ(button->tip(), QStringLiteral("Long lines wrap"));
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    // The fallback is the opposite of the expected value, here and in the later check, so a
    // setting that was never stored would fail.
    EXPECT_FALSE(Defaults::shared().boolValue(QStringLiteral("code.wrap"), true));
    EXPECT_EQ(button->tip(), QStringLiteral("Long lines scroll sideways"));
    // Only the first viewer's button was clicked. The second follows through the shared setting,
    // and both lose the wrapped height and gain a sideways range.
    for (FileViewer* each : {&viewer, &other}) {
        EXPECT_EQ(each->rows()->rowRect(2).height(), each->rows()->rowRect(1).height());
        EXPECT_GT(each->rows()->horizontalScrollBar()->maximum(), 0);
    }
    other.rows()->horizontalScrollBar()->setValue(40);
    saveSnapshot(other, QStringLiteral("code"), QStringLiteral("file-viewer-sideways"));

    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("code.wrap"), false));
    EXPECT_EQ(rows().rowRect(2).height(), wrapped);
    EXPECT_EQ(rows().horizontalScrollBar()->maximum(), 0);
}

TEST_F(Viewer, CopiesTheDraggedTextWithItsTabs)
{
    open(QStringLiteral("first\n\tif x {\nthird line\n"));
    // Text left on the clipboard from before could otherwise pass for the copy.
    QGuiApplication::clipboard()->clear();
    const QRectF second = rows().rowRect(2);
    const QRectF third = rows().rowRect(3);
    const QRectF number = rows().numberRect(2);
    // One pixel right of the number column is the start of the second line's code, ahead of its
    // tab, so the tab belongs to the selection.
    const QPoint from(int(number.right()) + 1, int(second.center().y()));
    const QPoint to(int(number.right()) + 200, int(third.center().y()));
    QTest::mousePress(rows().viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(rows().viewport(), to);
    // Built by hand so that the move carries the left button as held, which is what tells a drag
    // from a plain move of the pointer.
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), rows().viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows().viewport(), &drag);
    QTest::mouseRelease(rows().viewport(), Qt::LeftButton, {}, to);
    QTest::keyClick(rows().viewport(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\tif x {\nthird line"));
}

// Whether some pixel of `image` is drawn in `colour` (within anti-aliasing's reach).
bool drawsIn(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added up, so (200, 100, 50) matches (210,
            // 95, 60) with 10 + 5 + 10 = 25, and a sum of 30 no longer matches.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 30)
                return true;
        }
    }
    return false;
}

QImage rendered(QWidget& widget)
{
    // Twice the size with a pixel ratio of 2 draws the widget at its own scale with finer glyphs,
    // so strokes are likelier to hold pixels in the full text colour. The fill is needed because a
    // new QImage starts with undefined pixels.
    QImage image(widget.size() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

TEST_F(Viewer, PaintsTheCodeInItsColours)
{
    open(QStringLiteral("return 42\n"));
    const QImage plain = rendered(viewer);
    EXPECT_TRUE(drawsIn(plain, *codeTokenColour(CodeToken::keyword)));
    EXPECT_TRUE(drawsIn(plain, *codeTokenColour(CodeToken::number)));
    // This line holds no string, so finding that colour would mean the match is too loose to tell
    // the kinds apart.
    EXPECT_FALSE(drawsIn(plain, *codeTokenColour(CodeToken::string)));

    open(QStringLiteral("\t\"tab\" // then a comment\n"));
    const QImage tabbed = rendered(viewer);
    EXPECT_TRUE(drawsIn(tabbed, *codeTokenColour(CodeToken::string)));
    EXPECT_TRUE(drawsIn(tabbed, *codeTokenColour(CodeToken::comment)));
}

// A viewer that was scrolled a notch at a time, painted at every notch,
// shows the pixels a viewer opened at the same place shows: the strips kept
// between frames line up with the ones painted anew.
TEST(ViewerScrolling, ShowsWhatAFreshViewerShowsAtTheSamePlace)
{
    struct Case {
        const char* name;
        bool wrap;
        QList<QPoint> scrolls; // where the scroll bars are set, one notch after another
    };
    // Steps of 72 pixels leave most of the last frame in use, while 216 to 900 and 0 to 2400 go
    // past the viewer's height of 500 and leave nothing to keep. The last case mixes steps in both
    // directions with steps sideways alone.
    const QList<Case> cases{
        {"down then up, wrapped", true, {{0, 72}, {0, 144}, {0, 216}, {0, 900}, {0, 828}, {0, 30}}},
        {"a jump past a screen, then a notch", true, {{0, 2400}, {0, 2472}}},
        {"sideways and down, unwrapped", false, {{40, 0}, {80, 72}, {20, 144}, {0, 144}}},
    };
    QString content;
    for (int i = 1; i <= 300; ++i)
        content += QStringLiteral("\tif value%1 := compute(%1, \"text %1\"); value%1 > 0 { return value%1 } // a long "
                                  "line that wraps at the width of the viewer %1\n")
                       .arg(i);
    // Both bars move before the one grab, so a diagonal step is compared as a single change.
    const auto grabAt = [](FileViewer& viewer, QPoint scroll) {
        viewer.rows()->horizontalScrollBar()->setValue(scroll.x());
        viewer.rows()->verticalScrollBar()->setValue(scroll.y());
        return viewer.rows()->viewport()->grab().toImage();
    };
    const auto open = [&content](FileViewer& viewer, const std::optional<LineSpan>& chosen) {
        viewer.resize(700, 500);
        viewer.setFile(text(content));
        viewer.setSelection(chosen);
        viewer.show();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().set(QStringLiteral("code.wrap"), c.wrap);
        FileViewer scrolled;
        open(scrolled, std::nullopt);
        scrolled.rows()->viewport()->grab(); // the first frame, which the notches then move
        for (const QPoint scroll : c.scrolls) {
            const QImage shown = grabAt(scrolled, scroll);
            // Built anew for each notch and taken straight to its place, so nothing in its picture
            // comes from the notches before.
            FileViewer fresh;
            open(fresh, std::nullopt);
            // A bar that stopped short would stop short in both viewers, and their equal pictures
            // would prove less than the case claims.
            ASSERT_EQ(scrolled.rows()->verticalScrollBar()->value(), scroll.y());
            EXPECT_EQ(shown, grabAt(fresh, scroll)) << "at " << scroll.x() << "," << scroll.y();
        }
        // The rows are see-through: left of the numbers, the viewer's backdrop shows.
        const QImage whole = scrolled.grab().toImage();
        const QWidget* viewport = scrolled.rows()->viewport();
        EXPECT_EQ(whole.pixelColor(viewport->mapTo(&scrolled, QPoint(1, viewport->height() / 2))).name().toStdString(),
            whole.pixelColor(1, 1).name().toStdString());
        // A change that is no scroll paints the kept rows anew.
        scrolled.setSelection(LineSpan{1, 300});
        FileViewer fresh;
        open(fresh, LineSpan{1, 300});
        EXPECT_EQ(grabAt(scrolled, c.scrolls.last()), grabAt(fresh, c.scrolls.last())) << "with lines chosen";
    }
    // This test has no fixture to put the shared setting back, and its last case leaves wrapping
    // off.
    Defaults::shared().set(QStringLiteral("code.wrap"), true);
}

TEST(ShownCodeRuns, FollowTheTabsAndStopAtTheCut)
{
    const ColouredLine line = tokenizeCodeLine(QStringLiteral("\ta\t\"b\""));
    using T = CodeToken;
    // Each run is a first column, a width and a kind. A tab takes four columns wherever it stands:
    // 0 to 3 for the first, a at 4, then 5 to 8 for the second, which puts the three characters of
    // the string at 9 to 11.
    EXPECT_EQ(shownCodeRuns(line, 4, 12),
        (QList<CodeRun>{{0, 4, T::plain}, {4, 1, T::plain}, {5, 4, T::plain}, {9, 3, T::string}}));
    // A cut at column 10 leaves one column of the string; a cut at 5 falls between two runs and
    // adds no empty one.
    EXPECT_EQ(shownCodeRuns(line, 4, 10),
        (QList<CodeRun>{{0, 4, T::plain}, {4, 1, T::plain}, {5, 4, T::plain}, {9, 1, T::string}}));
    EXPECT_EQ(shownCodeRuns(line, 4, 5), (QList<CodeRun>{{0, 4, T::plain}, {4, 1, T::plain}}));
}

TEST(DiffRows, PaintTheirCodeInItsColours)
{
    const DiffMetrics metrics = DiffMetrics::measure(10);
    const DiffRowMeasures measures = DiffRowMeasures::forWidth(metrics, 600);
    const DiffLineRow row{DiffLine{QStringLiteral("add"), 0, 3, QStringLiteral("\treturn \"done\"")}};
    // Twice the row's 600 units across, to match the pixel ratio set next; the painter then works
    // in the row's own units.
    QImage image(1200, int(measures.height(row.line)) * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintDiffLineRow(painter, QRectF(0, 0, 600, measures.height(row.line)), row, measures);
    painter.end();
    EXPECT_TRUE(drawsIn(image, *codeTokenColour(CodeToken::keyword)));
    EXPECT_TRUE(drawsIn(image, *codeTokenColour(CodeToken::string)));
}

TEST_F(Viewer, Snapshot)
{
    open(QStringLiteral(
        "package main\n\nimport \"fmt\"\n\n// Greet says hello to who, a given number of times.\n"
        "func Greet(who string, times int) {\n\tfor i := 0; i < times; i++ {\n"
        "\t\tfmt.Println(\"hello, \" + who) // greet\n\t}\n}\n\nfunc main() {\n"
        "\tGreet(\"world\", 3_000) // a long line that wraps at the viewer's width and goes on "
        "past it, to show where its second line starts\n\tvar ratio = 0.75\n\tif ratio > 1.5e3 { return }\n}\n"));
    viewer.setSelection(LineSpan{6, 8});
    auto* card = new QLabel(QStringLiteral("  the answer card goes here"));
    card->setFixedHeight(60);
    card->setStyleSheet(QStringLiteral("background: #1a1a1a; color: #c4c4c0; border-radius: 8px;"));
    viewer.setInline(8, card);
    // Narrower than the fixture's 700 pixels and set after the card, so the snapshot shows rows
    // and card laid out again for the new width.
    viewer.resize(640, 560);
    saveSnapshot(viewer, QStringLiteral("code"), QStringLiteral("file-viewer"));
}

} // namespace file_viewer_ui_test
} // namespace
