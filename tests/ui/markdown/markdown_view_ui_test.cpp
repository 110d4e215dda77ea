// The Markdown view's folding, spacing, links and pictures, and a long README
// rendered into PNG files under the build folder (ui-snapshots/markdown/, or
// QUILLMORE_SNAPSHOT_DIR) for a person to look at.

#include "ui/markdown/markdown_view.h"

#include "markdown/emoji_codes.h"
#include "markdown/image_loader.h"
#include "support/picture_files.h"
#include "support/picture_host.h"
#include "support/api_stand_in.h"
#include "support/task_wait.h"
#include "ui/kit/palette.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/spring.h"
#include "ui/markdown/markdown_image.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonObject>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QAccessible>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace markdown_view_ui_test {

// The environment variable wins when it is set; otherwise the folder lies beside the one holding
// the test program. It is created if need be, since saving an image doesn't make folders.
QString snapshotFolder()
{
    const QString chosen = qEnvironmentVariable("QUILLMORE_SNAPSHOT_DIR");
    const QString folder = chosen.isEmpty()
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/../ui-snapshots/markdown")
        : chosen;
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

// The view on the window's colour with a margin, as a page shows it.
void save(QWidget& widget, const QString& name)
{
    constexpr int margin = 24;
    // Twice the pixels at a pixel ratio of 2 gives a sharp picture in the same layout: a view 760
    // wide becomes (760 + 48) * 2 = 1616 pixels across. The ratio is set before drawing, so the
    // margin below is in points and not in pixels.
    QImage image((widget.size() + QSize(2 * margin, 2 * margin)) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Palette::sheet);
    // Draws without the view's own window background, so the colour filled in above shows behind
    // the text.
    widget.render(&image, QPoint(margin, margin), QRegion(), QWidget::DrawChildren);
    // A fatal assertion can be used only in a function returning void. It leaves this helper, not
    // the test that called it.
    ASSERT_TRUE(image.save(snapshotFolder() + u'/' + name + QStringLiteral(".png")));
}

// Shows the view at `width`, as tall as it asks.
void showAt(MarkdownView& view, int width)
{
    // The height is asked for twice, because showing the view and running events can change what
    // it needs. A test calls this again after a picture has arrived.
    view.resize(width, view.heightForWidth(width));
    view.show();
    QApplication::processEvents();
    view.resize(width, view.heightForWidth(width));
}

// Blank lines between the paragraphs make each one a block, so `count` is also the number of
// blocks; they are numbered from 0.
QString blocks(int count)
{
    QStringList paragraphs;
    for (int i = 0; i < count; ++i)
        paragraphs.append(QStringLiteral("paragraph %1").arg(i));
    return paragraphs.join(QStringLiteral("\n\n"));
}

TEST(MarkdownView, FoldsAfterTheGivenCountUntilTheButtonIsPressed)
{
    // Ten blocks with a fold at 8 leave two for the button to name.
    MarkdownView view(blocks(10), 8, std::nullopt, false);
    showAt(view, 500);
    EXPECT_EQ(view.shownBlocks(), 8);
    EXPECT_EQ(view.foldLabel(), QStringLiteral("show 2 more ↓"));
    auto* button = view.findChild<StyledButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("show 2 more ↓"));
    // Measured before the click, to compare with the height at the spring's start.
    const int folded = view.heightForWidth(500);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view.shownBlocks(), 10);
    // The button has to be gone from the view at once, not merely hidden, as findChild would find
    // a hidden one.
    EXPECT_EQ(view.findChild<StyledButton*>(), nullptr);

    // The height grows from the folded one on the spring, driven here by hand.
    auto* spring = view.findChild<QVariantAnimation*>(QStringLiteral("foldSpring"));
    ASSERT_NE(spring, nullptr);
    // Paused, the animation no longer follows the clock, so the heights below depend on the times
    // set here and not on the machine's speed.
    spring->pause();
    spring->setCurrentTime(0);
    EXPECT_EQ(view.heightForWidth(500), folded);
    spring->setCurrentTime(Springs::fold.durationMs() / 4);
    const int growing = view.heightForWidth(500);
    EXPECT_GT(growing, folded);
    spring->setCurrentTime(Springs::fold.durationMs());
    const int full = view.heightForWidth(500);
    EXPECT_GT(full, growing);
    // The view's height is a whole number, so it is rounded up to keep the last block from being
    // cut off.
    EXPECT_EQ(full, int(std::ceil(view.blockRects().last().bottom())));

    // A fold at 0 shows no block at all, yet still offers the button for the three that are
    // hidden.
    MarkdownView none(blocks(3), 0, std::nullopt, false);
    EXPECT_EQ(none.shownBlocks(), 0);
    EXPECT_EQ(none.foldLabel(), QStringLiteral("show 3 more ↓"));
    // The count itself is the edge: three blocks with a fold at 3 show in full, and so they do
    // with one at 4, without a button.
    for (const int fold : {3, 4}) {
        MarkdownView all(blocks(3), fold, std::nullopt, false);
        EXPECT_EQ(all.foldLabel(), QString());
        EXPECT_EQ(all.findChild<StyledButton*>(), nullptr);
    }
}

TEST(MarkdownView, AScreenReaderHearsTheShownTextAsItsName)
{
    // Each list item is a block of its own: the heading, the paragraph and two items make four, so
    // the fold at 4 hides just the last paragraph.
    MarkdownView view(QStringLiteral("# Cache\n\nKeeps **parsed** headers.\n\n- one\n- two\n\nMore after the fold."), 4,
        std::nullopt, false);
    showAt(view, 500);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(access, nullptr);
    const QString name = access->text(QAccessible::Name);
    for (const char* shown : {"Cache", "Keeps parsed headers.", "one", "two"})
        EXPECT_TRUE(name.contains(QLatin1String(shown))) << shown << " in " << name.toStdString();
    EXPECT_FALSE(name.contains(QStringLiteral("**"))) << "the words, not the Markdown";
    EXPECT_FALSE(name.contains(QStringLiteral("More after the fold"))) << "only what shows";
    view.expand();
    // Asks the same interface again, so the name has to be worked out from what shows now and not
    // kept from the first call.
    EXPECT_TRUE(access->text(QAccessible::Name).contains(QStringLiteral("More after the fold")));
}

TEST(FoldSpring, RisesFromRestToRestWithTheSlightOvershootOfItsDamping)
{
    // The ends have to be exact: a fold starts at its folded height and must finish at its full
    // one, with no jump when the animation stops.
    EXPECT_EQ(Springs::fold.position(0), 0);
    EXPECT_EQ(Springs::fold.position(1), 1);
    double highest = 0;
    double previous = 0;
    bool rising = true;
    // Samples the curve at 0.01 to 0.99. A steady rise is asked of the first half only, because a
    // curve that overshoots has to come down again later.
    for (int step = 1; step < 100; ++step) {
        const double now = Springs::fold.position(step / 100.0);
        highest = std::max(highest, now);
        if (step <= 50)
            rising = rising && now > previous;
        previous = now;
    }
    EXPECT_TRUE(rising);
    EXPECT_GT(highest, 1.0) << "a damping fraction below 1 overshoots";
    // Less than one percent over: a fold that grows by 400 points goes under 4 points too far.
    EXPECT_LT(highest, 1.01);
    EXPECT_NEAR(Springs::fold.position(0.99), 1, 0.005) << "settled before the end";
    // Over half of it done within the first quarter, as a 0.5 s response does.
    EXPECT_GT(Springs::fold.position(0.25), 0.5);
}

// The space between two blocks beyond the list's own 10 points.
double extraAbove(const MarkdownView& view, int index)
{
    // `index` has to be at least 1, since the block before it is read too. A gap of 24 points
    // gives 14.
    const QList<QRectF> rects = view.blockRects();
    return rects.at(index).top() - rects.at(index - 1).bottom() - 10;
}

TEST(MarkdownView, SpacesBlocksByWhatTheyAre)
{
    // The blocks are 0 the heading, 1 an item, 2 the bold line, 3 an item, 4 the text after it, 5
    // the plain text and 6 the second heading. The bold line after an item thus gets 24 points in
    // all, text after an item 16, plain text after text 10 and a later heading 22.
    MarkdownView view(
        QStringLiteral("# First\n\n- item\n\n**A bold line**\n\n- item\n\nafter a bullet\n\nplain\n\n## Later"), 24,
        std::nullopt, false);
    showAt(view, 500);
    EXPECT_EQ(view.blockRects().first().top(), 0);
    EXPECT_DOUBLE_EQ(extraAbove(view, 2), 14);
    EXPECT_DOUBLE_EQ(extraAbove(view, 4), 6);
    EXPECT_DOUBLE_EQ(extraAbove(view, 5), 0);
    EXPECT_DOUBLE_EQ(extraAbove(view, 6), 12);

    // The last argument is true here, and the same bold line after an item gets 8 extra points
    // instead of 14.
    MarkdownView chat(QStringLiteral("- item\n\n**A bold line**"), 24, std::nullopt, true);
    showAt(chat, 500);
    EXPECT_DOUBLE_EQ(extraAbove(chat, 1), 8);
}

TEST(MarkdownView, HandsClickedLinksOut)
{
    MarkdownView view(QStringLiteral("[open the docs](https://a.example/docs)"), 24, std::nullopt, false);
    showAt(view, 500);
    QSignalSpy clicked(&view, &MarkdownView::linkActivated);
    // 20 points in is within the link's words, on the middle of its line. The second click, at 490
    // of 500 points, is past the end of them and must not open anything.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, int(view.blockRects().first().center().y())));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toString(), QStringLiteral("https://a.example/docs"));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(490, 2));
    EXPECT_EQ(clicked.size(), 1);
}

TEST(MarkdownView, ImagesWithoutABaseShowTheirAltText)
{
    // Without a base there is nothing to resolve the relative path against, so the words stand in
    // for the picture and no image widget is made.
    MarkdownView alt(QStringLiteral("![a diagram](img/a.png)"), 24, std::nullopt, false);
    showAt(alt, 500);
    EXPECT_EQ(alt.findChild<MarkdownImage*>(), nullptr);
    EXPECT_GT(alt.blockRects().first().height(), 0);
    // With no words either, the block stays in the list but takes no height.
    MarkdownView empty(QStringLiteral("![](img/a.png)"), 24, std::nullopt, false);
    showAt(empty, 500);
    EXPECT_EQ(empty.blockRects().first().height(), 0);
    // This one has a base, so the missing image widget is due to the data address itself.
    MarkdownView data(
        QStringLiteral("![inline](data:image/png;base64,AAAA)"), 24, QUrl("https://a.example/o/r/main/"), false);
    showAt(data, 500);
    EXPECT_EQ(data.findChild<MarkdownImage*>(), nullptr);
}

QByteArray picture()
{
    QImage image(1200, 520, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient wash(0, 0, 1200, 520);
    wash.setColorAt(0, QColor(24, 60, 48));
    wash.setColorAt(1, QColor(18, 28, 52));
    painter.fillRect(image.rect(), wash);
    painter.setPen(QColor(232, 232, 230));
    QFont font = painter.font();
    font.setPixelSize(64);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("tidewater"));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Covers the kinds of block the view draws, for the gallery below. The selection there counts
// blocks: 0 the title, 1 the banner, 2 the first paragraph, 3 and 4 the two notices, 5 the Install
// heading and 6 the code. A block added near the top moves these numbers.
const QString readme = QStringLiteral(R"(# tidewater

![the tidewater banner](docs/banner.png)

A small, fast **tide table** for the command line :tada: It reads `harbour.toml`, fetches the week's tides and prints them as a table, a chart or JSON.

> [!NOTE]
> Tide data comes from public sources; check local notices before you sail.

> [!WARNING]
> Versions before 0.4 read heights in feet.

## Install

```sh
cargo install tidewater
tidewater --harbour "Port Isaac" --days 3
```

## Usage

- `tidewater today` prints the next four tides
- `tidewater week --chart` draws the heights as a bar chart
  with one bar per hour
- [x] works offline once the tables are cached
- [ ] moon phases

1. Write a `harbour.toml`
2. Run `tidewater check`

| Command | What it prints | Speed |
|:--|:--|--:|
| `today` | the next four tides | 12 ms |
| `week --chart` | a chart of seven days, one bar per hour, with the spring tides marked | 40 ms |
| `export` | every tide as [JSON](https://tide.example/schema) | 8 ms |

> Quotes from users stay quiet: *"The only tide tool I keep open."*

---

### Links

See the [documentation](https://tide.example/docs), or the [https://tide.example/faq](https://elsewhere.example/faq) page. Written with love :heart: and ~~too much~~ coffee.
)");

TEST(MarkdownView, GoingAwayAbortsItsPictureDownload)
{
    ClosedSharedTemporaryFolder temporaryFolder;
    PictureHost host;
    // Served slowly, so that the download is still running when the view is deleted.
    host.serve("/o/r/main/slow.png", {.slow = true});
    // Done before the view exists, so that the loader already knows the host when the picture is
    // asked for.
    ImageLoader::shared().exemptOrigin(host.url("/"));

    // Made on the heap, so the test can delete it in the middle of the download.
    auto* view =
        new MarkdownView(QStringLiteral("before\n\n![a slow picture](slow.png)"), 24, host.url("/o/r/main/"), false);
    showAt(*view, 500);
    auto* image = view->findChild<MarkdownImage*>();
    ASSERT_NE(image, nullptr);
    // Waits for the first bytes; deleting the view before them wouldn't show that a running
    // transfer is stopped.
    ASSERT_TRUE(waitUntil([&] { return host.streamed() > 0; }));
    ASSERT_FALSE(image->failed()) << "the download is still running";

    EXPECT_EQ(ImageLoader::shared().running(), 1);

    delete view;
    EXPECT_TRUE(waitUntil([&] { return ImageLoader::shared().running() == 0; })) << "the download kept running";
    EXPECT_LT(host.streamed(), ImageLoader::largestFile) << "ended by the view going away, not by the size limit";
    // The broken-off download must not leave a partial file behind.
    EXPECT_EQ(temporaryFiles(), QStringList());
}

TEST(MarkdownViewGallery, LongReadme)
{
    EmojiCodes& emoji = EmojiCodes::shared();
    // Set up before the list is loaded, so that its one signal is counted.
    QSignalSpy arrived(&emoji, &EmojiCodes::mapChanged);
    PictureHost host;
    // The path is the view's base followed by the address in the readme, docs/banner.png.
    host.serve("/o/r/main/docs/banner.png", {.body = picture()});
    ImageLoader::shared().exemptOrigin(host.url("/"));

    // Drawn before the emoji list arrives, drawn again after.
    MarkdownView view(readme, 60, host.url("/o/r/main/"), false);
    showAt(view, 760);
    apiStandIn().route("GET", QStringLiteral("/emojis"),
        StandIn::json(200,
            QJsonObject{{QStringLiteral("tada"), QStringLiteral("https://x.test/unicode/1f389.png")},
                {QStringLiteral("heart"), QStringLiteral("https://x.test/unicode/2764.png")}}));
    // The route has to be in place by now, since the load asks for it. The view is already on
    // screen, so it has to take in the new emoji by itself.
    finish(emoji.load(GitHub(QStringLiteral("t"))));
    EXPECT_EQ(arrived.size(), 1);
    auto* image = view.findChild<MarkdownImage*>();
    ASSERT_NE(image, nullptr);
    // Ends on either outcome, so a failed download shows up in the next check straight away
    // instead of running into the time limit.
    ASSERT_TRUE(waitUntil([image] { return image->image().has_value() || image->failed(); }));
    EXPECT_TRUE(image->image().has_value());
    // Sized anew, because the banner and the emoji arrived after the first layout.
    showAt(view, 760);
    save(view, QStringLiteral("readme"));

    // Without a base this view loads no banner and shows its alt text, so it can be saved at once.
    MarkdownView narrow(readme, 60, std::nullopt, true);
    showAt(narrow, 420);
    save(narrow, QStringLiteral("readme-chat-narrow"));

    MarkdownView folded(readme, 8, std::nullopt, false);
    showAt(folded, 760);
    save(folded, QStringLiteral("readme-folded"));

    // A selection from inside the first paragraph into the code block.
    MarkdownView selected(readme, 60, std::nullopt, false);
    showAt(selected, 760);
    const QList<QRectF> rects = selected.blockRects();
    // The points come from the blocks' own rectangles, so they still hit the paragraph and the
    // code block when fonts or wrapping change the heights.
    const QPoint from(120, int(rects.at(2).top()) + 8);
    const QPoint to(200, int(rects.at(6).center().y()));
    QTest::mousePress(&selected, Qt::LeftButton, {}, from);
    QTest::mouseMove(&selected, to);
    QTest::mouseRelease(&selected, Qt::LeftButton, {}, to);
    EXPECT_FALSE(selected.selectedText().isEmpty());
    save(selected, QStringLiteral("readme-selection"));
}

} // namespace markdown_view_ui_test
} // namespace
