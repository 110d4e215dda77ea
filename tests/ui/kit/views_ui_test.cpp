#include "support/overlay_fixture.h"

#include "model/tip_state.h"
#include "standin/github_stand_in.h"
#include "markdown/image_loader.h"
#include "ui/kit/avatar.h"
#include "ui/kit/avatar_pictures.h"
#include "ui/kit/glass_segments.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_header.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/widget_picture.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <cmath>

namespace {
// Its own names, apart from the files compiled with it.
namespace views_ui_test {

class SegmentsTest : public OverlayFixture {
protected:
    // Runs the control's animations to their end, as time would.
    static void settle(GlassSegments& segments)
    {
        // Setting a running animation to its full duration gives it its end value and stops it.
        // Animations that are not running are passed over, so settling does not disturb values
        // that are already at rest.
        for (QVariantAnimation* animation : segments.findChildren<QVariantAnimation*>()) {
            if (animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(animation->duration());
        }
    }
};

TEST_F(SegmentsTest, TheUnderlineGlidesToTheClickedTab)
{
    auto* segments = new GlassSegments(
        {{QStringLiteral("all"), QStringLiteral("All")}, {QStringLiteral("open"), QStringLiteral("Open")},
            {QStringLiteral("closed"), QStringLiteral("Closed")}},
        QStringLiteral("all"), &window);
    segments->setGeometry(20, 20, 400, segments->sizeHint().height());
    showWindow();
    QSignalSpy chosen(segments, &GlassSegments::selectionChanged);
    // The labels come out in lower case although the options were given capitalised, and the
    // separators are drawn texts of their own. Selection still goes by the option's key, which is
    // what the signal carries.
    EXPECT_EQ(segments->shownTexts(),
        (QStringList{QStringLiteral("all"), QStringLiteral("  /  "), QStringLiteral("open"), QStringLiteral("  /  "),
            QStringLiteral("closed")}));
    const QRectF from = segments->underline();
    EXPECT_EQ(from.left(), segments->labelFrame(QStringLiteral("all")).left());

    // labelFrame is in the control's own coordinates and click takes the window's, hence the
    // mapping.
    click(segments->mapTo(&window, segments->labelFrame(QStringLiteral("closed")).center().toPoint()));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("closed"));
    EXPECT_EQ(segments->underline(), from) << "the bar starts where it was";
    settle(*segments);
    const QRectF closed = segments->labelFrame(QStringLiteral("closed"));
    EXPECT_EQ(segments->underline().left(), closed.left());
    EXPECT_EQ(segments->underline().width(), closed.width());
    EXPECT_EQ(segments->underline().height(), 1.5);
    EXPECT_EQ(segments->scrollOffset(), 0) << "everything fits: no scrolling";
}

TEST_F(SegmentsTest, ChoosingATabPartlyOutOfViewScrollsItJustIntoView)
{
    QList<GlassSegments::Option> options;
    for (int i = 0; i < 8; ++i)
        options.append({QString::number(i), QStringLiteral("section%1").arg(i)});
    auto* segments = new GlassSegments(options, QStringLiteral("0"), &window);
    segments->setGeometry(20, 20, 300, segments->sizeHint().height());
    showWindow();

    // Eight labels do not fit in 300 pixels, and the sixth is cut by the right edge. The control
    // scrolls no further than it must, so that label ends up with its right edge at 300 and not in
    // the middle.
    segments->setSelection(QStringLiteral("5"));
    settle(*segments);
    const QRectF shown = segments->labelFrame(QStringLiteral("5"));
    EXPECT_NEAR(shown.right(), 300, 0.5);
    EXPECT_GT(segments->scrollOffset(), 0);
    // The underline and the label frame are both reported with the scroll applied. If one of them
    // left it out, they would differ by the scroll offset.
    EXPECT_NEAR(segments->underline().left(), shown.left(), 0.01);
}

TEST_F(OverlayFixture, ListHeaderDropsTheNoteWholeBeforeCuttingTheTitle)
{
    auto* header = new ListHeader(
        {QStringLiteral("Pull requests"), 12, QStringLiteral("open"), QStringLiteral("3 drafts")}, nullptr, &window);
    header->setGeometry(0, 0, 600, header->sizeHint().height());
    showWindow();
    EXPECT_TRUE(header->showsNote());
    EXPECT_EQ(header->shownTitle(), QStringLiteral("PULL REQUESTS"));

    // Ten pixels short of the preferred width is enough to cost the note, which goes as a whole,
    // while the title stays uncut. At 120 there is no note left to give up, and the title itself
    // is shortened.
    header->resize(header->sizeHint().width() - 10, header->height());
    EXPECT_FALSE(header->showsNote());
    EXPECT_EQ(header->shownTitle(), QStringLiteral("PULL REQUESTS"));

    header->resize(120, header->height());
    EXPECT_TRUE(header->shownTitle().contains(QStringLiteral("…")));
}

// A label deep in the trailing view grows ("fixing…" becomes "review · 1"):
// the view is placed again at its new width, not left clipping the label.
TEST_F(OverlayFixture, ListHeaderPlacesItsTrailingViewAgainWhenItsLabelGrows)
{
    auto* trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new PlainButton(0);
    auto* label = new KitLabel(QStringLiteral("fixing…"), {.size = 11.5, .colour = Palette::dim});
    button->add(label);
    row->addWidget(button);
    auto* header = new ListHeader({QStringLiteral("Changes"), 2}, trailing, &window);
    header->setGeometry(0, 0, 400, header->sizeHint().height());
    showWindow();
    const int before = label->width();

    label->setText(QStringLiteral("review · 1"));
    // The new text asks for a layout through posted events. The second turn serves requests that
    // were posted while the first was being handled.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(label->width(), before);
    // Having grown is not enough: a label wider than before could still be clipped, so it must
    // also have at least the width it asks for.
    EXPECT_GE(label->width(), label->sizeHint().width());
}

TEST_F(OverlayFixture, AHintCutToItsWidthDropsWholeSentencesBeforeCuttingOne)
{
    const QString first = QStringLiteral("Claude Code may run these to check its work.");
    const QString hint = first + QStringLiteral(" Never when a brief quotes someone else.");
    auto* label = new KitLabel(
        hint, {.size = 11.5, .colour = Palette::faint, .elide = Qt::ElideRight, .wholeSentences = true}, &window);
    showWindow();
    const QFontMetricsF metrics(label->font());
    const struct {
        const char* what;
        double width;
        QString shown;
    } cases[] = {
        {"room for all", metrics.horizontalAdvance(hint) + 4, hint},
        {"one word short of all", metrics.horizontalAdvance(hint) - metrics.horizontalAdvance(QStringLiteral(" else.")),
            first},
        {"just the first", metrics.horizontalAdvance(first) + 2, first},
    };
    for (const auto& c : cases) {
        // Widget widths are whole pixels, so the measured width is rounded up; rounding down could
        // cost a text that just fits.
        label->setGeometry(10, 10, int(std::ceil(c.width)), 20);
        EXPECT_EQ(label->shownText(), c.shown) << c.what;
    }
    // At half its width not even the first sentence fits, and there is no whole sentence left to
    // fall back on. It is then cut at its end with an ellipsis instead of leaving the label blank.
    label->setGeometry(10, 10, int(metrics.horizontalAdvance(first) / 2), 20);
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << "a first sentence too long is cut";
    EXPECT_TRUE(label->shownText().startsWith(QStringLiteral("Claude")));
}

TEST_F(OverlayFixture, CrumbLinksOnlyTheParentAnswersEscapeAndTipsLowerCase)
{
    int back = 0, top = 0;
    auto* header =
        new CrumbHeader({{QStringLiteral("Actions"), [&] { ++top; }}, {QStringLiteral("All runs"), [&] { ++back; }},
                            {QStringLiteral("Build #42"), {}}},
            QStringLiteral("main"), nullptr, &window);
    header->setGeometry(0, 0, 800, 38);
    showWindow();
    const QList<CrumbLink*> links = header->findChildren<CrumbLink*>();
    // Three crumbs make two links, because the last has no action and stands for the page itself.
    // Of the two, the one nearest the end is the parent, and it is the one Escape follows.
    ASSERT_EQ(links.size(), 2);
    EXPECT_FALSE(links[0]->answersEscape());
    EXPECT_TRUE(links[1]->answersEscape());
    EXPECT_EQ(links[1]->accessibleDescription(), QStringLiteral("Back to all runs"));

    press(Qt::Key_Escape);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(top, 0);
    hover(links[1]);
    clock.advance(450);
    ASSERT_TRUE(state.tip());
    EXPECT_EQ(state.tip()->shortcut, QStringLiteral("esc"));
}

// What reaches a text field: the keys it was pressed with.
class KeyLog : public QObject {
public:
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

TEST_F(OverlayFixture, ACoveredScreensEscapeGoesToWhatCoversIt)
{
    int back = 0;
    auto* header = new CrumbHeader({{QStringLiteral("All runs"), [&] { ++back; }}, {QStringLiteral("Build #42"), {}}},
        std::nullopt, nullptr, &window);
    header->setGeometry(0, 0, 800, 38);
    // The palette's field, over the screen and outside it.
    auto* field = new QLineEdit(&window);
    field->setGeometry(200, 100, 400, 30);
    // The log goes out of scope before the window that owns the field. Qt drops a destroyed filter
    // from the objects it was installed on, so the field is not left pointing at it.
    KeyLog log;
    field->installEventFilter(&log);
    showWindow();

    state.setShowSearch(true);
    field->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(back, 0) << "the screen behind the palette stays";
    EXPECT_EQ(log.keys, QList<int>{Qt::Key_Escape});

    // Focus is still in the field, so the search state alone decides who gets Escape: with it off,
    // the header's link answers again.
    state.setShowSearch(false);
    press(Qt::Key_Escape);
    EXPECT_EQ(back, 1);
}

// A picture for a cross-fade or a fold keeps the window's backdrop showing
// through where the widget paints nothing; QWidget::grab put the palette's
// light grey there, which flashed as a solid block mid-fade.
TEST(WidgetPictureTest, LeavesWhatTheWidgetDoesNotPaintTransparent)
{
    QWidget page;
    page.resize(120, 60);
    auto* mark = new QWidget(&page);
    mark->setAutoFillBackground(true);
    QPalette red = mark->palette();
    red.setColor(QPalette::Window, Qt::red);
    mark->setPalette(red);
    mark->setGeometry(10, 10, 20, 20);

    // A check on the test itself: the point (100, 50) lies outside the red mark, and an ordinary
    // grab is opaque there. Otherwise the zero alpha expected below would prove nothing.
    ASSERT_EQ(page.grab().toImage().pixelColor(100, 50).alpha(), 255) << "grab fills the ground";
    const QImage picture = widgetPicture(&page).toImage();
    EXPECT_EQ(picture.size(), QSize(120, 60));
    EXPECT_EQ(picture.pixelColor(100, 50).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(15, 15), QColor(Qt::red));
    const QImage part = widgetPicture(&page, QRect(5, 5, 30, 30)).toImage();
    EXPECT_EQ(part.size(), QSize(30, 30));
    // The part starts at (5, 5), so its pixel (10, 10) is the page's (15, 15), inside the mark.
    // Its pixel (2, 2) is the page's (7, 7), where nothing is painted.
    EXPECT_EQ(part.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(part.pixelColor(2, 2).alpha(), 0);
}

// The stand-in serves a picture; avatars fetch it without the token.
class AvatarTest : public OverlayFixture {
protected:
    static QByteArray png()
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // The path's leading slash is dropped, so the join relies on baseUrl() ending in one.
    QString address(const char* path) const { return server.baseUrl() + QString::fromLatin1(path).mid(1); }

    GitHubStandIn server;
};

TEST_F(AvatarTest, APictureReplacesTheMonogramAndAFailureKeepsIt)
{
    // Avatars fetch from public https addresses or exempted origins, so the exemption has to come
    // before the first avatar is made. The loader is shared, but each test has a server of its own
    // and must exempt it again.
    ImageLoader::shared().exemptOrigin(QUrl(server.baseUrl()));
    server.route("GET", QStringLiteral("/u/1"), StandInReply{200, {{"Content-Type", "image/png"}}, png()});
    server.route("GET", QStringLiteral("/u/2"), StandIn::statusOnly(404));
    auto* good = new Avatar(QStringLiteral("octocat"), 20, false, address("/u/1?v=4"), &window);
    auto* bad = new Avatar(QStringLiteral("ghost"), 20, false, address("/u/2"), &window);
    good->move(10, 10);
    bad->move(40, 10);
    showWindow();

    ASSERT_TRUE(waitUntil([&] { return good->showsPicture(); }));
    // A picture that has not been asked for yet is not shown either, so the request is awaited
    // before the failure is judged.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/u/2")).size() == 1; }));
    QApplication::processEvents();
    EXPECT_FALSE(bad->showsPicture());
    const RecordedRequest request = server.requestsTo(QStringLiteral("/u/1")).first();
    // The query already in the address is kept and the size added to it: an avatar of 20 asks for
    // 40, twice its side.
    EXPECT_EQ(request.rawQuery, QByteArray("v=4&s=40"));
    EXPECT_FALSE(request.hasHeader("Authorization"));

    // Decoded once: a second avatar of the same size shows it at once.
    auto* again = new Avatar(QStringLiteral("octocat"), 20, false, address("/u/1?v=4"), &window);
    again->show();
    // No events run between show() and this check, so the picture can only come from what is
    // already decoded.
    EXPECT_TRUE(again->showsPicture());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/u/1")).size(), 1);
}

TEST_F(AvatarTest, ManyRowsOfOneAuthorAskForThePictureOnce)
{
    ImageLoader::shared().exemptOrigin(QUrl(server.baseUrl()));
    server.route("GET", QStringLiteral("/u/3"), StandInReply{200, {{"Content-Type", "image/png"}}, png()});
    QList<Avatar*> rows;
    for (int i = 0; i < 30; ++i) {
        auto* row = new Avatar(QStringLiteral("hubot"), 20, false, address("/u/3"), &window);
        row->move(10 + (i % 10) * 24, 40 + (i / 10) * 24);
        rows.append(row);
    }
    showWindow();
    // The requests are counted after all thirty rows have their picture, so a row that fetched for
    // itself would be in the count.
    ASSERT_TRUE(waitUntil(
        [&] { return std::all_of(rows.cbegin(), rows.cend(), [](Avatar* a) { return a->showsPicture(); }); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/u/3")).size(), 1);
}

TEST(AvatarPictures, FetchesOnlyPublicHttpsOrAnExemptOrigin)
{
    // A loader of its own keeps exemptions made on the shared one out of these answers.
    ImageLoader loader;
    AvatarPictures pictures(loader);
    EXPECT_TRUE(pictures.allowed(QUrl(QStringLiteral("https://avatars.example/u/1"))));
    EXPECT_FALSE(pictures.allowed(QUrl(QStringLiteral("http://avatars.example/u/1"))));
    EXPECT_FALSE(pictures.allowed(QUrl(QStringLiteral("https://127.0.0.1/u/1"))));
    EXPECT_FALSE(pictures.allowed(QUrl(QStringLiteral("http://127.0.0.1:9/u/1"))));
    EXPECT_FALSE(pictures.allowed(QUrl(QStringLiteral("file:///etc/passwd"))));
    // Exempting the origin after pictures was built still takes effect, so the rule is looked up
    // at each call. The port is part of the origin: 9 is let through and 10 is not.
    loader.exemptOrigin(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_TRUE(pictures.allowed(QUrl(QStringLiteral("http://127.0.0.1:9/u/1"))));
    EXPECT_FALSE(pictures.allowed(QUrl(QStringLiteral("http://127.0.0.1:10/u/1"))));
}

} // namespace views_ui_test
} // namespace
