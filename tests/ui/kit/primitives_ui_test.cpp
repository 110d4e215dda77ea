// The kit's small primitives that screens share: their pictures under
// ui-snapshots/kit/ for a person to look at, and the behaviour the screens
// rely on (one click per press, the panel keys, the focus outline).

#include "support/ui_snapshot.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/fade_edges.h"
#include "ui/kit/fact_cell.h"
#include "ui/kit/focus_frame.h"
#include "ui/kit/fonts.h"
#include "ui/kit/grain.h"
#include "ui/kit/header_stat.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/panel_keys.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/send_pill.h"
#include "ui/kit/status_strip.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/wrap_box.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

namespace {
// Its own names, apart from the files compiled with it.
namespace primitives_ui_test {

// Delivers an enter event by hand, so a widget looks hovered without a real pointer over it;
// sendEvent returns only after the widget has handled it.
void hoverOn(QWidget* widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &enter);
}

KitLabel* label(const QString& text, QColor colour = Palette::text)
{
    return new KitLabel(text, {.size = 12.5, .colour = colour});
}

// A row of labels on a wash that brightens under the pointer.
PlainButton* rowButton(const QString& text, bool hovered)
{
    auto* button = new PlainButton(6, 10, 28);
    button->add(label(QStringLiteral("●"), Palette::good));
    button->add(label(text));
    // The wash is chosen at paint time from the hover flag, so one background function covers both
    // looks and hoverOn need only change the button's state.
    button->setBackground([](QPainter& painter, const QRectF& frame, bool hover) {
        Surfaces::fill(painter, frame, 6, Palette::white(hover ? 0.08 : 0.035));
    });
    if (hovered)
        hoverOn(button);
    return button;
}

// Only a picture: a key cap drawn whole by its look.
PlainButton* capButton(
    const QString& key, std::function<void()> action = [] {})
{
    // Size and painting use the same key and font, so the cap is measured for the text it shows.
    // The key is captured by value because both functions outlive this call.
    return new PlainButton([key] { return paddedTextSize(key, monoFont(11), 6, 20); },
        [key](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 5, Palette::white(0.06));
            painter.setFont(monoFont(11));
            painter.setPen(Palette::dim);
            painter.drawText(frame, Qt::AlignCenter, key);
        },
        std::move(action));
}

SendPill* pill(const QString& text, QColor colour, bool ready)
{
    auto* pill = new SendPill;
    pill->setLook(text, colour, ready);
    return pill;
}

QWidget* row(const QList<QWidget*>& cells, int spacing = 12)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Adding a cell to the layout makes the box its parent, so deleting the box deletes the cells.
    // The stretch after them takes the spare width and keeps them together at the left.
    for (QWidget* cell : cells)
        layout->addWidget(cell);
    layout->addStretch(1);
    return box;
}

// Chat rows painted with the shared frame: name column, content, age.
class ChatRows : public QWidget {
public:
    // The 4 must match the number of rows in paintEvent, or rows fall outside the widget or a
    // blank strip is left.
    ChatRows() { setFixedSize(560, 4 * rowHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QList<std::pair<ChatRowLook, QString>> rows{
            {{.login = QStringLiteral("octocat"), .name = QStringLiteral("octocat"), .when = QStringLiteral("2h")},
                QStringLiteral("Could the retry wait longer?")},
            {{.login = QStringLiteral("me"), .name = QStringLiteral("you"), .mine = true, .when = QStringLiteral("1h")},
                QStringLiteral("Doubled it, and capped at a minute.")},
            {{.login = QStringLiteral("ci-bot"),
                 .name = QStringLiteral("ci-bot"),
                 .quiet = true,
                 .when = QStringLiteral("40m")},
                QStringLiteral("3 checks passed")},
            {{.login = QStringLiteral("agent"),
                 .name = QStringLiteral("agent"),
                 .when = QStringLiteral("now"),
                 .tint = Palette::accent,
                 .ai = true},
                QStringLiteral("Working on the follow-up…")},
        };
        double top = 0;
        for (const auto& [look, text] : rows) {
            // The frame is inset by the padding on all four sides, while top moves on by the full
            // row height, so neighbouring rows stay two paddings apart.
            const QRectF frame(ChatRowLook::padding, top + ChatRowLook::padding, width() - 2 * ChatRowLook::padding,
                rowHeight - 2 * ChatRowLook::padding);
            // The baseline comes from the name's font and is used for the content too, so both
            // texts sit on one line even where their fonts differ in height.
            const double baseline = frame.top() + QFontMetricsF(chatNameFont()).ascent();
            look.paint(painter, frame, baseline);
            painter.setFont(monoFont(12.5));
            painter.setPen(look.quiet ? Palette::faint : Palette::text);
            painter.drawText(QPointF(frame.left() + look.contentLeft(), baseline), text);
            top += rowHeight;
        }
    }

private:
    static constexpr int rowHeight = 30;
};

// Gives each test a fresh page with one column. A picture test adds captioned specimens and ends
// with snap; a test of behaviour can put widgets straight into column. The page owns the column
// and what is laid out in it, and all of it goes with the fixture.
class Primitives : public ::testing::Test {
protected:
    Primitives()
    {
        page.setFixedWidth(640);
        column = new QVBoxLayout(&page);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(16);
    }

    void add(const QString& caption, QWidget* content)
    {
        column->addWidget(label(caption, Palette::faint));
        column->addWidget(content);
    }

    // The stretch comes last so that spare height gathers under the content, which makes this the
    // final step for a page. Showing the page and running the event queue lets pending layout work
    // finish before the picture is taken.
    void snap(const QString& name)
    {
        column->addStretch(1);
        page.adjustSize();
        page.show();
        QApplication::processEvents();
        saveSnapshot(page, QStringLiteral("kit"), name);
    }

    QWidget page;
    QVBoxLayout* column;
};

TEST_F(Primitives, Gallery)
{
    add(QStringLiteral("plain buttons: a row of labels (normal, hovered), a picture"),
        row({rowButton(QStringLiteral("open in editor"), false), rowButton(QStringLiteral("open in editor"), true),
            capButton(QStringLiteral("esc")), capButton(QStringLiteral("Ctrl↵"))}));
    add(QStringLiteral("send pill: ready, not ready"),
        row({pill(QStringLiteral("send"), Palette::lightFill, true),
            pill(QStringLiteral("send"), Palette::lightFill, false),
            pill(QStringLiteral("ask agent"), Palette::accent, true)}));

    // The strip asks for its items with a compact flag; when it is set, the elapsed time is left
    // out and the status alone remains.
    auto* strip = new StatusStrip([](bool compact) {
        QList<StatusStrip::Item> items{{{{.label = QStringLiteral("status"),
                                            .value = QStringLiteral("running"),
                                            .colour = Palette::good,
                                            .dot = true}},
            {}}};
        if (!compact)
            items.append(
                {{{.label = QStringLiteral("elapsed"), .value = QStringLiteral("4m 12s"), .colour = Palette::text}},
                    {}});
        return items;
    });
    auto* trailing = new PlainButton(0, 10, 26);
    trailing->add(label(QStringLiteral("stop")));
    auto* header = new PanelHeader(true, strip, trailing);
    add(QStringLiteral("panel header with a status strip, ruled"), header);

    auto* facts = row({new FactCell(QStringLiteral("branch"), label(QStringLiteral("feature/tides"))),
                          new FactCell(QStringLiteral("agent"), label(QStringLiteral("claude"))),
                          new FactCell(QString(), label(QStringLiteral("(no caption)")))},
        24);
    add(QStringLiteral("fact cells"), facts);

    auto* wrap = new WrapBox(6, 6);
    for (const QString& name :
        {QStringLiteral("bug"), QStringLiteral("needs review"), QStringLiteral("good first issue"),
            QStringLiteral("docs"), QStringLiteral("performance"), QStringLiteral("help wanted")})
        wrap->add(capButton(name));
    // Fixes the width at the 260 that the checks below pass in, so the picture and the numbers
    // describe the same wrapping.
    wrap->setFixedWidth(260);
    add(QStringLiteral("wrap box, 260 points wide"), wrap);

    add(QStringLiteral("chat rows: someone, you, a quiet bot, tinted"), new ChatRows);

    auto* idle = new QPlainTextEdit(QStringLiteral("without the focus"));
    auto* lit = new QPlainTextEdit(QStringLiteral("with the focus"));
    QList<QWidget*> frames;
    for (QPlainTextEdit* editor : {idle, lit}) {
        editor->setFrameStyle(QFrame::NoFrame);
        // The viewport's own background is switched off here and the base colour made transparent
        // below, so the fill painted by the frame shows through the editor.
        editor->viewport()->setAutoFillBackground(false);
        editor->setFont(monoFont(13));
        QPalette colours = editor->palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        colours.setColor(QPalette::Text, Palette::text);
        editor->setPalette(colours);
        // The frame is told which editor to follow, and the layout below then places that editor
        // inside it; the 7-point margin leaves the outline uncovered.
        auto* frame = new FocusFrame(editor, formFieldLook());
        frame->setFixedSize(220, 60);
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(7, 7, 7, 7);
        inside->addWidget(editor);
        frames.append(frame);
    }
    add(QStringLiteral("focus-lit frames"), row(frames));
    // The page has to be shown and active for setFocus to give the editor the keyboard at once;
    // otherwise both frames would be pictured unlit.
    page.show();
    QApplication::setActiveWindow(&page);
    lit->setFocus();
    QApplication::processEvents();

    EXPECT_EQ(wrap->framesAt(260).size(), 6);
    EXPECT_GT(wrap->heightForWidth(260), 20) << "six chips do not fit one line of 260 points";
    snap(QStringLiteral("primitives"));
}

TEST_F(Primitives, APictureButtonActsOncePerLeftClickAndGrowsWithItsLabel)
{
    int clicks = 0;
    QString key = QStringLiteral("esc");
    // The sizing function holds key by reference, so changing the string changes what it returns
    // with no call to the button.
    auto* button = new PlainButton([&key] { return paddedTextSize(key, monoFont(11), 6, 20); },
        [](QPainter&, const QRectF&) {}, [&clicks] { ++clicks; });
    column->addWidget(button);
    page.show();
    QApplication::processEvents();

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::RightButton);
    QTest::mouseClick(button, Qt::MiddleButton);
    EXPECT_EQ(clicks, 1);

    const int narrow = button->sizeHint().width();
    // sizeHint must ask the sizing function again after this; a width remembered from the first
    // call would stay equal to narrow.
    key = QStringLiteral("Ctrl+Shift+↵");
    EXPECT_GT(button->sizeHint().width(), narrow);
}

// A field that records the keys that reach it, without the modifier keys'
// own presses.
class RecordingField : public QLineEdit {
public:
    // Holds key codes in order of arrival. A key that PanelKeys takes is missing from it, which is
    // how the tests tell taken keys from passed ones.
    QList<int> reached;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QTest sends a held modifier as a press of its own before the key, so Shift+Return would
        // otherwise be recorded twice, as Shift and as Return.
        if (!QList<int>{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}.contains(event->key()))
            reached.append(event->key());
        QLineEdit::keyPressEvent(event);
    }
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool inTitle; // typed in the field with a Return of its own, else in the body
    const char* expected; // which action ran; "" when the key reached the field
};

class PanelKeysTable : public ::testing::TestWithParam<KeyCase> { };

// Runs one row of the table on a fresh panel with two fields. Each action writes its name to ran,
// so one string shows both whether an action ran and which.
TEST_P(PanelKeysTable, ActsOnItsKeysAndLeavesTheRestToTheField)
{
    const KeyCase c = GetParam();
    QWidget panel;
    auto* title = new RecordingField;
    auto* body = new RecordingField;
    auto* layout = new QVBoxLayout(&panel);
    layout->addWidget(title);
    layout->addWidget(body);
    QString ran;
    auto* keys = new PanelKeys(
        {.escape = [&ran] { ran = QStringLiteral("escape"); }, .submit = [&ran] { ran = QStringLiteral("submit"); }},
        &panel);
    // The title gets a Return action of its own; the body is watched without one, so a plain
    // Return there must pass through.
    keys->watch(title, [&ran] { ran = QStringLiteral("next"); });
    keys->watch(body);
    panel.show();

    RecordingField* field = c.inTitle ? title : body;
    QTest::keyClick(field, c.key, c.modifiers);

    EXPECT_EQ(ran, QString::fromLatin1(c.expected));
    // Together with ran this rules out both a key that acts and still reaches the field, and one
    // that is swallowed without acting.
    EXPECT_EQ(field->reached.size(), QByteArray(c.expected).isEmpty() ? 1 : 0)
        << "a key acted on is taken; the others reach the field";
}

// Ctrl decides before the title's own Return does, so Ctrl+Enter there gives submit, not next. The
// keypad flag and an added Shift do not change a Ctrl press, but Shift on a plain Return in the
// title leaves it to the field.
INSTANTIATE_TEST_SUITE_P(Keys, PanelKeysTable,
    ::testing::Values(KeyCase{"escape", Qt::Key_Escape, Qt::NoModifier, false, "escape"},
        KeyCase{"ctrlReturn", Qt::Key_Return, Qt::ControlModifier, false, "submit"},
        KeyCase{"ctrlShiftReturn", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, false, "submit"},
        KeyCase{"ctrlKeypadEnter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true, "submit"},
        KeyCase{"returnInTitle", Qt::Key_Return, Qt::NoModifier, true, "next"},
        KeyCase{"keypadEnterInTitle", Qt::Key_Enter, Qt::KeypadModifier, true, "next"},
        KeyCase{"shiftReturnInTitle", Qt::Key_Return, Qt::ShiftModifier, true, ""},
        KeyCase{"returnInBody", Qt::Key_Return, Qt::NoModifier, false, ""},
        KeyCase{"letter", Qt::Key_A, Qt::NoModifier, true, ""}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Neither escape nor submit is given, only a Return action for the field. Ctrl+Return must not
// fall back to that one, so returns stays 0 and both keys arrive at the field in order.
TEST(PanelKeysWithoutActions, LetEscapeAndCtrlReturnThrough)
{
    RecordingField field;
    int returns = 0;
    auto* keys = new PanelKeys({}, &field);
    keys->watch(&field, [&returns] { ++returns; });
    field.show();

    QTest::keyClick(&field, Qt::Key_Escape);
    QTest::keyClick(&field, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(field.reached, (QList<int>{Qt::Key_Escape, Qt::Key_Return}));
}

TEST(PlainButtonFocus, TabReachesItAClickLeavesTheFieldAndOnlyTheKeyboardShowsTheRing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    int clicks = 0;
    auto* button =
        new PlainButton([] { return QSize(80, 24); }, [](QPainter&, const QRectF&) {}, [&clicks] { ++clicks; });
    layout->addWidget(field);
    layout->addWidget(button);
    window.show();
    QApplication::setActiveWindow(&window);
    // The field starts with the keyboard, so that idle shows the button unfocused; the later
    // pictures are compared with it pixel for pixel.
    field->setFocus();
    QApplication::processEvents();
    const QImage idle = button->grab().toImage();

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(field->hasFocus()) << "a click must not take the keyboard from a text field";

    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    QApplication::processEvents();
    EXPECT_NE(button->grab().toImage(), idle) << "the keyboard's focus shows a ring";
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(button, key);
    // One mouse click and three keys, Space, Return and Enter, make 4.
    EXPECT_EQ(clicks, 4);

    // Takes the focus away first: setting it on a widget that already has it would do nothing, and
    // the new reason would not be seen.
    field->setFocus();
    button->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(button->grab().toImage(), idle) << "a focus the keyboard did not bring shows no ring";
    field->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(button->grab().toImage(), idle);
}

TEST(FocusFrameOutline, LightsWhileTheFieldHasTheKeyboardOnly)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new QPlainTextEdit;
    // Black on black with a white lit outline makes the outline the part that can brighten, so a
    // lightness reading tells the two states apart.
    auto* frame =
        new FocusFrame(editor, {.radius = 8, .fill = Qt::black, .outline = Qt::black, .litOutline = Qt::white});
    frame->setFixedSize(200, 60);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(8, 8, 8, 8);
    inside->addWidget(editor);
    auto* other = new QLineEdit;
    layout->addWidget(frame);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);

    // A point on the outline's top edge, away from the rounded corners.
    const auto outlineAt = [frame] {
        // Lets the focus change take effect before the frame is painted into the picture.
        QApplication::processEvents();
        return frame->grab().toImage().pixelColor(frame->width() / 2, 0).lightness();
    };
    other->setFocus();
    const int idle = outlineAt();
    editor->setFocus();
    const int lit = outlineAt();
    other->setFocus();
    const int again = outlineAt();

    EXPECT_GT(lit, idle);
    EXPECT_EQ(again, idle);
}

// A white view faded over 20 points at its top and 40 at its bottom, on black.
TEST(FadeEdgesMask, FadesTheEdgeBandsAndLeavesTheMiddleWhole)
{
    QWidget back;
    back.resize(40, 200);
    back.setAutoFillBackground(true);
    back.setPalette(QPalette(Qt::black));
    auto* view = new QWidget(&back);
    view->setGeometry(0, 0, 40, 200);
    view->setAutoFillBackground(true);
    view->setPalette(QPalette(Qt::white));
    fadeEdges(view, 20, 40);
    // The parent is grabbed, not the view, so the faded rows are blended with the black behind
    // them.
    const QImage shot = back.grab().toImage();
    const auto level = [&shot](int y) { return qGray(shot.pixel(20, y)); };

    // The bands cover rows 0 to 20 and 160 to 200. Rows 10 and 180 lie halfway into them, so both
    // should be near 127; rows 21 and 158 lie just outside and are almost white. The end rows may
    // reach 15, because a row's centre is already a little way into the fade.
    EXPECT_LT(level(0), 16);
    EXPECT_GT(level(10), 96);
    EXPECT_LT(level(10), 160);
    EXPECT_GT(level(21), 240);
    EXPECT_EQ(level(100), 255);
    EXPECT_GT(level(158), 240);
    EXPECT_GT(level(180), 96);
    EXPECT_LT(level(180), 160);
    EXPECT_LT(level(199), 16);
}

// The grain is the run's tile, pixel for pixel at twice the density and every
// second pixel at one, faded to the strength asked for.
TEST(GrainPaint, TilesTheRunsNoiseAtTheDevicesDensityAndStrength)
{
    const QImage& tile = Grain::image();
    for (const int ratio : {1, 2}) {
        // The image is sized in device pixels and told its ratio, so the painter below works in
        // the same 300 × 140 points at both densities.
        QImage surface(300 * ratio, 140 * ratio, QImage::Format_ARGB32_Premultiplied);
        surface.setDevicePixelRatio(ratio);
        surface.fill(Qt::transparent);
        {
            // Lives in a scope of its own so that painting has ended before the pixels are read.
            QPainter painter(&surface);
            Grain::paint(painter, QRectF(0, 0, 300, 140), 0.5);
        }
        for (const QPoint at : {QPoint(0, 0), QPoint(37, 91), QPoint(130, 10), QPoint(299, 139)}) {
            const QPoint device = at * ratio;
            // Both ratios lead to the same tile pixel for one point: x = 37 gives 37 · 2 / 1 = 74
            // at ratio 1 and 74 · 2 / 2 = 74 at ratio 2. Past 256 pixels the tile starts over: 299
            // gives 598 % 256 = 86.
            const QRgb want = tile.pixel(device.x() * 2 / ratio % 256, device.y() * 2 / ratio % 256);
            const QRgb got = surface.pixel(device);
            SCOPED_TRACE(QStringLiteral("ratio %1 at %2,%3").arg(ratio).arg(at.x()).arg(at.y()).toStdString());
            // Strength 0.5 halves alpha and red alike; the tolerance allows one level of rounding.
            EXPECT_NEAR(qAlpha(got), qAlpha(want) / 2.0, 1.01);
            EXPECT_NEAR(qRed(got), qRed(want) / 2.0, 1.01);
        }
    }
}

// A symbol rendered ahead on a worker is painted in each colour asked, its
// shape the same in all; weights stay apart, and an unknown name has none.
TEST(IconShapes, APreparedSymbolTakesEachTintOverOneShape)
{
    const double ratio = qApp->devicePixelRatio();
    Icons::prepare(QStringLiteral("bell"), 11);
    const auto alphas = [](const QImage& image) {
        QList<int> values;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                values.append(qAlpha(image.pixel(x, y)));
        }
        return values;
    };
    QList<int> shape;
    for (const QColor& colour : {Palette::dim, Palette::bright, QColor(200, 40, 40)}) {
        const QImage tinted = Icons::tinted(QStringLiteral("bell"), 11 * 1.2, colour, ratio);
        ASSERT_FALSE(tinted.isNull());
        // The first colour sets the shape that the later ones are compared with.
        if (shape.isEmpty())
            shape = alphas(tinted);
        EXPECT_EQ(alphas(tinted), shape);
        // Guards against an all but empty image, for which the colour check below would have no
        // pixels to look at.
        EXPECT_GT(std::count_if(shape.cbegin(), shape.cend(), [](int alpha) { return alpha > 200; }), 4);
        for (int y = 0; y < tinted.height(); ++y) {
            for (int x = 0; x < tinted.width(); ++x) {
                const QColor pixel = tinted.pixelColor(x, y);
                // Only nearly opaque pixels are compared, as rounding at low alpha can shift a
                // colour away from the one asked for.
                if (pixel.alpha() > 200) {
                    EXPECT_NEAR(pixel.red(), colour.red(), 2) << x << "," << y;
                }
            }
        }
    }
    // Bold must not be answered with the regular shape of the same name and size.
    EXPECT_NE(alphas(Icons::tinted(QStringLiteral("bell"), 11 * 1.2, Palette::dim, ratio, QFont::Bold)), shape);
    Icons::prepare(QStringLiteral("no.such.symbol"), 11);
    EXPECT_TRUE(Icons::tinted(QStringLiteral("no.such.symbol"), 11 * 1.2, Palette::dim, ratio).isNull());
}

// The one-pass fill gives the pixels of the colour put down and the grain
// laid over it, wherever the area starts and whatever was under it.
TEST(GrainFill, GivesThePixelsOfAFillWithTheGrainOverIt)
{
    for (const int ratio : {1, 2}) {
        // The second area starts away from the origin, which catches a grain aligned to the area's
        // corner in one way of painting and to the surface in the other.
        for (const QRectF area : {QRectF(0, 0, 300, 140), QRectF(17, 9, 200, 100)}) {
            const auto painted = [&](bool onePass) {
                QImage surface(320 * ratio, 150 * ratio, QImage::Format_ARGB32_Premultiplied);
                surface.setDevicePixelRatio(ratio);
                // A half-transparent red lies underneath; if it showed through in only one of the
                // results, the equality would break.
                surface.fill(QColor(200, 40, 40, 128));
                QPainter painter(&surface);
                if (onePass) {
                    Grain::fill(painter, area, Palette::windowBase, 0.5);
                } else {
                    // Source replaces the pixels, alpha included, rather than blending with the
                    // red; the mode then goes back to SourceOver because the grain has to be laid
                    // over the new colour.
                    painter.setCompositionMode(QPainter::CompositionMode_Source);
                    painter.fillRect(area, Palette::windowBase);
                    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                    Grain::paint(painter, area, 0.5);
                }
                return surface;
            };
            SCOPED_TRACE(QStringLiteral("ratio %1 from %2,%3").arg(ratio).arg(area.x()).arg(area.y()).toStdString());
            EXPECT_EQ(painted(true), painted(false));
        }
    }
}

// A shadow is solid under its shape, fades out within its blur and is the
// same either way round; a second colour of the same shape is its own.
TEST(ShadowPaint, FadesEvenlyFromItsShapeAndTakesEachColourAsked)
{
    // The shape leaves 30 points free on all four sides, more than its blur of 12, and the offset
    // is zero, so the shadow has room to fade out and must be symmetric.
    const auto shadowOf = [](const QColor& colour) {
        QImage surface(140, 100, QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        Surfaces::shadow(painter, QRectF(30, 30, 80, 40), 4, 12, QPointF(), colour);
        return surface;
    };
    const QImage black = shadowOf(QColor(0, 0, 0, 200));
    EXPECT_NEAR(qAlpha(black.pixel(70, 50)), 200, 2);
    for (const QPoint out : {QPoint(5, 50), QPoint(70, 5), QPoint(134, 94)})
        EXPECT_EQ(qAlpha(black.pixel(out)), 0) << out.x() << "," << out.y();
    // Row 50 and column 70 cross the shape's middle: the shadow on the edge at 30 is compared with
    // the one 8 points further out.
    EXPECT_GT(qAlpha(black.pixel(30, 50)), qAlpha(black.pixel(22, 50)));
    EXPECT_GT(qAlpha(black.pixel(70, 30)), qAlpha(black.pixel(70, 22)));
    for (int y = 0; y < 100; y += 3) {
        for (int x = 0; x < 140; x += 3)
            ASSERT_EQ(qAlpha(black.pixel(x, y)), qAlpha(black.pixel(139 - x, 99 - y))) << x << "," << y;
    }
    EXPECT_EQ(shadowOf(QColor(0, 0, 0, 200)), black);
    // The shape is the same as before and only the colour differs; a shadow kept by shape alone
    // would come back black here.
    const QImage red = shadowOf(QColor(255, 0, 0, 200));
    EXPECT_GT(qRed(red.pixel(70, 50)), 150);
    EXPECT_EQ(qRed(black.pixel(70, 50)), 0);
}

// A dark grey surface of 330 × 450 points at `scale`.
QImage darkSurface(double scale)
{
    // At 1.5 this is 495 × 675 pixels; with the ratio set below, callers keep drawing in points.
    QImage surface(QSize(330, 450) * scale, QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(scale);
    surface.fill(QColor(30, 30, 30));
    return surface;
}

// A tall fill paints its middle and its rounded ends apart, band by band; it
// must give the pixels of the rounded rectangle filled whole: on whole and
// fractional points, at 1×, 1.5× and 2×, translated by part of a point, with
// square, squeezed and short shapes, and where a clip leaves only some rows
// to paint.
TEST(RoundedFill, GivesThePixelsOfTheWholeShapeFilled)
{
    struct Case {
        QRectF rect;
        double radius;
        double scale;
        QPointF shift;
    };
    // A radius of 30 in a width of 50 cannot fit, since two corners need 60. The 30 × 20 shape
    // with radius 8 has only 4 points of straight side between its rounded ends.
    const Case cases[] = {{QRectF(10, 10, 300, 420), 14, 1, {}}, {QRectF(4.5, 6.5, 120, 260), 10, 1, {}},
        {QRectF(8, 8, 90, 250), 9, 2, {}}, {QRectF(3.25, 2.75, 60.5, 300.3), 6, 1.5, {}},
        {QRectF(2, 2, 40, 300), 0, 1, {}}, {QRectF(5, 5, 50, 400), 30, 1, {}}, {QRectF(5, 5, 30, 20), 8, 2, {}},
        {QRectF(6, 6, 200, 380), 10, 1, {0.3, 0.6}}};
    // With whole set it fills the path in one antialiased piece as the reference; otherwise it
    // calls Surfaces::fill. Scale, shift and clip are the same for both, so a difference comes
    // from the way of filling.
    const auto painted = [](const Case& c, const QColor& colour, bool clipped, bool whole) {
        QImage surface = darkSurface(c.scale);
        QPainter painter(&surface);
        painter.translate(c.shift);
        if (clipped)
            painter.setClipRect(QRectF(0, 61.3, 330, 97.4));
        if (whole) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(Surfaces::rounded(c.rect, c.radius), colour);
        } else {
            Surfaces::fill(painter, c.rect, c.radius, colour);
        }
        return surface;
    };
    // Translucent colours show what an opaque one hides: a row painted twice where two bands meet
    // would come out lighter than its neighbours.
    for (const QColor& colour : {Palette::white(0.025), QColor(250, 250, 250, 200), QColor(250, 250, 250)}) {
        for (const Case& c : cases) {
            for (const bool clipped : {false, true}) {
                EXPECT_EQ(painted(c, colour, clipped, false), painted(c, colour, clipped, true))
                    << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "×" << c.rect.height() << " radius "
                    << c.radius << " at " << c.scale << " alpha " << colour.alpha() << (clipped ? " clipped" : "");
            }
        }
    }
}

// The outline paints its sides and corners apart; it must give the pixels of
// the rounded rectangle stroked whole, to within the rounding of the edges'
// coverage: on whole and half points, at 1×, 1.5× and 2×, with square and
// squeezed corners.
TEST(OutlinePaint, GivesThePixelsOfTheWholeShapeStroked)
{
    struct Case {
        QRectF rect;
        double radius;
        double scale;
    };
    // Two corners of radius 10 need 20 points, more than the height of 14, which squeezes them.
    const Case cases[] = {{QRectF(10, 10, 300, 420), 14, 1}, {QRectF(4.5, 6.5, 120, 60), 10, 1},
        {QRectF(8, 8, 90, 50), 9, 2}, {QRectF(3, 3, 60, 14), 10, 1}, {QRectF(2, 2, 40, 30), 0, 1},
        {QRectF(5, 5, 50, 50), 0.5, 1.5}};
    const QColor colour = Palette::white(0.07);
    for (const Case& c : cases) {
        const auto painted = [&](bool whole) {
            QImage surface = darkSurface(c.scale);
            QPainter painter(&surface);
            if (whole) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(colour, 1));
                // The pen is 1 point wide and centred on the path, so the path is moved in by half
                // a point to keep the stroke inside the rectangle. The radius shrinks by the same
                // half, 14 to 13.5, and stops at 0 for square corners.
                painter.drawPath(
                    Surfaces::rounded(c.rect.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, c.radius - 0.5)));
            } else {
                Surfaces::outline(painter, c.rect, c.radius, colour);
            }
            return surface;
        };
        const QImage whole = painted(true);
        const QImage parts = painted(false);
        // Keeps the largest difference over the whole image, so a failure is reported once per
        // shape instead of once per pixel.
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = whole.pixel(x, y);
                const QRgb b = parts.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        EXPECT_LE(worst, 3) << c.rect.x() << "," << c.rect.y() << " radius " << c.radius << " at " << c.scale;
        // Makes sure something was stroked at the middle of the top edge; two blank surfaces would
        // pass the comparison above. For the first shape that is pixel (160, 10).
        EXPECT_NE(whole.pixel(QPoint(int((c.rect.center().x()) * c.scale), int(c.rect.top() * c.scale))),
            QColor(30, 30, 30).rgb());
    }
}

}
}

// The mark after the name credits an agent on this computer, or the hosted
// reviewer by any of its logins; it stands 5 points after the name and never
// past the name column.
TEST(ChatRowLookTest, TheAiMarkCreditsAnAgentOrTheHostedReviewer)
{
    struct Case {
        const char* name;
        ChatRowLook look;
        std::optional<QString> by;
    };
    const QList<Case> cases{
        {"agent", {.login = "claude", .name = "claude", .ai = true}, QStringLiteral("claude, on this computer")},
        {"reviewer bot", {.login = "copilot-pull-request-reviewer[bot]", .name = "Copilot"}, QStringLiteral("Copilot")},
        {"reviewer", {.login = "copilot-pull-request-reviewer", .name = "copilot-pull-request-reviewer"},
            QStringLiteral("Copilot")},
        {"Copilot", {.login = "Copilot", .name = "Copilot"}, QStringLiteral("Copilot")},
        {"person", {.login = "octocat", .name = "octocat"}, std::nullopt},
        {"other bot", {.login = "ci-bot[bot]", .name = "ci-bot"}, std::nullopt},
    };
    const QRectF row(10, 5, 500, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.look.aiBy(), c.by);
        const std::optional<QRectF> mark = c.look.aiMarkRect(row, 20);
        // The mark's rectangle and the credit must be there together or not at all.
        ASSERT_EQ(mark.has_value(), c.by.has_value());
        if (!mark)
            continue;
        const QFontMetricsF names(chatNameFont());
        // Measures the name as it is shown: one too long for the column is shortened in the
        // middle, and the mark follows the shortened text.
        const QString shown = names.elidedText(c.look.name, Qt::ElideMiddle, c.look.nameWidth());
        const double nameEnd = row.left() + names.horizontalAdvance(shown);
        const double columnEnd = row.left() + c.look.contentLeft();
        // A short name has the mark after its gap; where that would pass the column's end, the
        // mark is moved left to end there. The smaller of the two positions is therefore the
        // bound, with 0.01 for rounding.
        EXPECT_GE(mark->left(), std::min(nameEnd + ChatRowLook::markGap, columnEnd - mark->width()) - 0.01);
        EXPECT_LE(mark->right(), columnEnd + 0.01);
        EXPECT_GT(mark->width(), 0);
    }
}
