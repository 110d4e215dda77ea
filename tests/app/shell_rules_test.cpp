/*
 * Checks the shell's small decisions by calling the functions behind them with plain values,
 * without starting the application or showing a window. Quitting and the undo key are tables of
 * cases, run once per row with the row's name in the test's name. The other tests parse and
 * measure the mark, count who is waiting, and sort window edges, screens and links. Times, sizes
 * and settings are all passed in, so no test depends on another or on the order they run in.
 */
#include "app/main_view.h"
#include "app/main_window_keys.h"
#include "app/mark_path.h"
#include "app/quillmore_app.h"
#include "app/quit_policy.h"
#include "app/single_instance.h"
#include "app/tray_icon.h"
#include "app/window_frame.h"
#include "platform/defaults.h"
#include "support/case_name.h"

#include <QJsonValue>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace shell_rules_test {

// ---- Quitting after the last window ----

struct QuitCase {
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores
    // and no repeats.
    const char* name;
    // Empty means the key is left out of the defaults altogether, which is a different case from a
    // stored false.
    std::optional<QJsonValue> stored; // under "menuBarIcon"
    bool quits;
};

class QuitPolicyTest : public ::testing::TestWithParam<QuitCase> { };

TEST_P(QuitPolicyTest, QuitsOnlyWhenTheUserSwitchedTheTrayIconOff)
{
    // A fresh folder for each case, so the defaults start empty and the user's own are never
    // touched.
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    if (GetParam().stored)
        defaults.set(QStringLiteral("menuBarIcon"), *GetParam().stored);
    EXPECT_EQ(quitsAfterLastWindowClosed(defaults), GetParam().quits);
}

// A missing value counts as the icon being on, so the application stays. Once something is stored,
// only true keeps it running: the text "yes" quits just as false does.
INSTANTIATE_TEST_SUITE_P(Stored, QuitPolicyTest,
    ::testing::Values(QuitCase{"nothing", std::nullopt, false}, QuitCase{"on", QJsonValue(true), false},
        QuitCase{"off", QJsonValue(false), true}, QuitCase{"text", QJsonValue(QStringLiteral("yes")), true}),
    CaseName());

// ---- The undo key ----

using UndoKey = MainWindowKeys::UndoKey;

struct UndoCase {
    const char* name;
    UndoKey press;
    bool undoes;
};

// The press that meets every condition for an undo. The cases below each change one part of it.
UndoKey plainZ()
{
    return {.section = AppSection::missions,
        .undoOffered = true,
        .overlayShowing = false,
        .modifiers = {},
        .key = Qt::Key_Z,
        .typing = false};
}

// Takes the press by value, so the change is made to a copy and no case affects another.
UndoKey with(UndoKey press, auto change)
{
    change(press);
    return press;
}

class UndoKeyTest : public ::testing::TestWithParam<UndoCase> { };

TEST_P(UndoKeyTest, TakesBackOnlyAPlainZOutsideTextAndTheInbox)
{
    EXPECT_EQ(MainWindowKeys::isUndoKey(GetParam().press), GetParam().undoes);
}

// Each row departs from the plain press in at most one field, so a failing row points to the rule
// that broke. Shift is the one modifier let through. The inbox is left out because it handles Z
// itself.
INSTANTIATE_TEST_SUITE_P(Presses, UndoKeyTest,
    ::testing::Values(UndoCase{"z_in_missions", plainZ(), true},
        UndoCase{"shift_z", with(plainZ(), [](UndoKey& p) { p.modifiers = Qt::ShiftModifier; }), true},
        UndoCase{"z_in_code", with(plainZ(), [](UndoKey& p) { p.section = AppSection::code; }), true},
        UndoCase{"z_in_the_inbox", with(plainZ(), [](UndoKey& p) { p.section = AppSection::inbox; }), false},
        UndoCase{"no_undo_offered", with(plainZ(), [](UndoKey& p) { p.undoOffered = false; }), false},
        UndoCase{"a_sheet_open", with(plainZ(), [](UndoKey& p) { p.overlayShowing = true; }), false},
        UndoCase{"typing", with(plainZ(), [](UndoKey& p) { p.typing = true; }), false},
        UndoCase{"alt_z", with(plainZ(), [](UndoKey& p) { p.modifiers = Qt::AltModifier; }), false},
        UndoCase{"ctrl_z", with(plainZ(), [](UndoKey& p) { p.modifiers = Qt::ControlModifier; }), false},
        UndoCase{"meta_z", with(plainZ(), [](UndoKey& p) { p.modifiers = Qt::MetaModifier; }), false},
        UndoCase{"another_letter", with(plainZ(), [](UndoKey& p) { p.key = Qt::Key_X; }), false}),
    CaseName());

// ---- The mark ----

QList<QPointF> points(const QPainterPath& path)
{
    // Only positions are kept, not the kind of element. A curve adds three entries: its two
    // control points and its end.
    QList<QPointF> list;
    for (int i = 0; i < path.elementCount(); ++i)
        list.append(path.elementAt(i));
    return list;
}

TEST(MarkPathTest, ParsesMovesLinesCurvesAndSkipsWhatIsNeither)
{
    // One "L" serves both pairs that follow it, giving lines to (10, 0) and (10, 10).
    const QPainterPath square = parseIconPath(QStringLiteral("M 0 0 L 10 0 10 10 Z"));
    ASSERT_EQ(square.elementCount(), 4); // move, two lines, the close line back
    EXPECT_EQ(points(square).mid(0, 3), (QList<QPointF>{{0, 0}, {10, 0}, {10, 10}}));

    // The lone 10 is half a pair and draws nothing, so only the move is left.
    EXPECT_EQ(parseIconPath(QStringLiteral("M 0 0 L 10")).elementCount(), 1);
    // A curve takes six numbers; the seventh is dropped.
    const QPainterPath curve = parseIconPath(QStringLiteral("M 0 0 C 1 2 3 4 5 6 7"));
    // The move plus three elements for the curve. Element 1 is the first control point and element
    // 3 the end, which is (5, 6) because 7 is left over.
    ASSERT_EQ(curve.elementCount(), 4);
    EXPECT_TRUE(curve.elementAt(1).type == QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(curve.elementAt(3)), QPointF(5, 6));
    // After "Z" the pending command goes on; junk pieces are skipped.
    const QPainterPath afterClose = parseIconPath(QStringLiteral("M 0 0 L 5 5 Z 7 7 x 3a 8 8"));
    // With "x" and "3a" skipped, the numbers 7 7 8 8 remain and make two more lines, the last
    // ending at (8, 8).
    EXPECT_EQ(points(afterClose).last(), QPointF(8, 8));
    EXPECT_TRUE(afterClose.elementAt(afterClose.elementCount() - 1).isLineTo());
}

TEST(MarkPathTest, TheTwoOutlinesAreOneHookTurnedHalfAround)
{
    for (bool lower : {false, true}) {
        // Each line has its own "L" in the text, so counting the letters counts the lines. The
        // first coordinate must have exactly three digits after its point.
        const QStringList tokens = markOutline(lower).split(QLatin1Char(' '));
        EXPECT_EQ(tokens.count(QStringLiteral("M")), 1);
        EXPECT_EQ(tokens.count(QStringLiteral("L")), 264);
        EXPECT_EQ(tokens.last(), QStringLiteral("Z"));
        EXPECT_TRUE(tokens[1].contains(QLatin1Char('.')) && tokens[1].section(QLatin1Char('.'), 1).size() == 3);
    }
    const QRectF upper = parseIconPath(markOutline(false)).boundingRect();
    const QRectF lower = parseIconPath(markOutline(true)).boundingRect();
    // A half turn about (50, 50) takes x to 100 - x and y to 100 - y. The upper box's 17.5 and
    // 86.5 become 82.5 and 13.5, and its 15.5 and 58.5 become 84.5 and 41.5: the lower box.
    EXPECT_EQ(upper, QRectF(QPointF(17.5, 15.5), QPointF(86.5, 58.5)));
    EXPECT_EQ(lower, QRectF(QPointF(13.5, 41.5), QPointF(82.5, 84.5)));
    const QList<QPointF> a = points(parseIconPath(markOutline(false)));
    const QList<QPointF> b = points(parseIconPath(markOutline(true)));
    ASSERT_EQ(a.size(), b.size());
    // Matching points must add up to 100 across. Two values rounded to three decimals can be off
    // by 0.001 together, which the tolerance allows for.
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i].x() + b[i].x(), 100, 0.002);
}

// ---- The tray count ----

InboxItem waitingFrom(const QString& author, qint64 number)
{
    // Repository and number make up the key "mona/app#4" that hidden items are stored under, and
    // the updated time is what a done item is compared with.
    InboxItem item;
    item.item.number = number;
    item.item.repo = QStringLiteral("mona/app");
    item.item.author = author;
    item.item.updated = QStringLiteral("2026-01-10T00:00:00Z");
    return item;
}

TEST(TrayCountTest, CountsPeopleOnceTheInboxLoadedAndLeavesDoneItemsOut)
{
    const QDateTime now = QDateTime(QDate(2026, 1, 12), QTime(9, 0), Qt::UTC);
    const QList<InboxItem> waiting{waitingFrom(QStringLiteral("ana"), 1), waitingFrom(QStringLiteral("bo"), 2),
        waitingFrom(QStringLiteral("dependabot[bot]"), 3), waitingFrom(QStringLiteral("cy"), 4)};
    // Nothing is counted before the inbox has loaded, even with items at hand.
    EXPECT_EQ(waitingFromPeople(false, waiting, {}, {}, now), 0);
    EXPECT_EQ(waitingFromPeople(true, {}, {}, {}, now), 0);
    // Four wait, but the author ending in "[bot]" is no person, which leaves three.
    EXPECT_EQ(waitingFromPeople(true, waiting, {}, {}, now), 3);

    // Done with no end time, and its updated time equals the item's, so there is no news to bring
    // it back.
    HiddenItems hidden;
    hidden.insert(QStringLiteral("mona/app#4"),
        HiddenItem{.until = std::nullopt, .updated = QStringLiteral("2026-01-10T00:00:00Z")});
    Senders senders{{QStringLiteral("bo"), true}};
    // Of the four, the bot, the done item from cy and bo, who is marked in the senders, drop out.
    // Only ana is left.
    EXPECT_EQ(waitingFromPeople(true, waiting, hidden, senders, now), 1);
}

TEST(TrayCountTest, ThePictureCarriesTheCountOnlyFromOne)
{
    // Drawing the same picture twice must give equal images; otherwise the difference from the one
    // with a 3 would prove nothing.
    const QImage alone = trayImage(0, 32, Qt::white);
    EXPECT_EQ(alone, trayImage(0, 32, Qt::white));
    EXPECT_NE(alone, trayImage(3, 32, Qt::white));
}

// ---- Window, screens, links ----

TEST(WindowFrameTest, EdgesAreSixPointsWideOnEverySide)
{
    // Positions run from 0 to 1319 and 0 to 809. On the left 0 to 5 belong to the edge and 6 no
    // longer does; on the right the edge starts at 1320 - 6 = 1314. In a corner both edges are
    // reported.
    const QSize size(1320, 810);
    EXPECT_EQ(WindowFrame::edgesAt({600, 400}, size), Qt::Edges());
    EXPECT_EQ(WindowFrame::edgesAt({0, 400}, size), Qt::LeftEdge);
    EXPECT_EQ(WindowFrame::edgesAt({5, 400}, size), Qt::LeftEdge);
    EXPECT_EQ(WindowFrame::edgesAt({6, 400}, size), Qt::Edges());
    EXPECT_EQ(WindowFrame::edgesAt({1319, 809}, size), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(WindowFrame::edgesAt({1314, 0}, size), Qt::RightEdge | Qt::TopEdge);
}

TEST(MainViewScreenTest, SettingsAlwaysThenNoRepositoryThenTheSection)
{
    using Screen = MainView::Screen;
    EXPECT_EQ(MainView::screenFor(AppSection::settings, false), Screen::settings);
    EXPECT_EQ(MainView::screenFor(AppSection::settings, true), Screen::settings);
    // Without a repository these four sections all give way to the same screen; settings needs
    // none.
    for (AppSection section : {AppSection::inbox, AppSection::missions, AppSection::code, AppSection::changes})
        EXPECT_EQ(MainView::screenFor(section, false), Screen::noRepository);
    EXPECT_EQ(MainView::screenFor(AppSection::inbox, true), Screen::inbox);
    EXPECT_EQ(MainView::screenFor(AppSection::missions, true), Screen::missions);
    EXPECT_EQ(MainView::screenFor(AppSection::code, true), Screen::code);
    EXPECT_EQ(MainView::screenFor(AppSection::changes, true), Screen::changes);
}

TEST(LaunchLinksTest, OnlyArgumentsWithASchemeAreLinks)
{
    // QUrl turns a scheme into lower case, so the letter case can only be judged on the argument
    // as it was given. "C:stuff" has a colon but is not one of the application's schemes.
    const QList<QUrl> links = QuillmoreApp::linksIn(
        {QStringLiteral("quillmore"), QStringLiteral("--verbose"), QStringLiteral("quillmore://mona/app/pulls/7"),
            QStringLiteral("notes.txt"), QStringLiteral("C:stuff"), QStringLiteral("QuillMore://mona/app/pulls/8"),
            QStringLiteral("QUILLMORE-DEV://mona/app/pulls/9"), QStringLiteral("quillmore-dev://mona/app/pulls/10")});
    // The application's schemes count only in their own letter case.
    EXPECT_EQ(links,
        (QList<QUrl>{QUrl(QStringLiteral("quillmore://mona/app/pulls/7")),
            QUrl(QStringLiteral("quillmore-dev://mona/app/pulls/10"))}));
}

TEST(HandOverMessageTest, WholeLinesAreLinksAndACutLastLineIsDropped)
{
    // A line counts only once its line break has arrived. The last piece has none and could be
    // half a link, so it is dropped although it looks whole. The empty line and the plain text
    // give nothing.
    EXPECT_EQ(SingleInstance::parseMessage("quillmore://a/b\n\nnot a link\nquillmore://c/d\nquillmore://cut"),
        (QList<QUrl>{QUrl(QStringLiteral("quillmore://a/b")), QUrl(QStringLiteral("quillmore://c/d"))}));
    EXPECT_TRUE(SingleInstance::parseMessage("").isEmpty());
}

} // namespace shell_rules_test
} // namespace
