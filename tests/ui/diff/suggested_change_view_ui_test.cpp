// The suggested-change view: its rows and header for each kind of
// suggestion, the commit button with its tip and confirmation anchor, and
// snapshots under ui-snapshots/diff/.

#include "support/overlay_fixture.h"

#include "support/ui_snapshot.h"
#include "code/code_colouring.h"
#include "ui/diff/suggested_change_view.h"
#include "ui/kit/icons.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"

#include <QImage>
#include <QVBoxLayout>

#include <cstdlib>

namespace {
// Its own names, apart from the files compiled with it.
namespace suggested_change_view_ui_test {

using Row = SuggestedChangeView::Row;

// Leaves the suggestion's second field empty; the first snapshot below fills it with a sentence.
Suggestion suggesting(QStringList lines) { return Suggestion{std::move(lines), {}}; }

// Checks the two static functions without making a widget. The rows need both the suggestion and
// the current lines, while the title is made from the suggestion alone.
TEST(SuggestedChangeRows, RemovedLinesThenAddedOnesAsWritten)
{
    // `original` tells two cases apart: no value means the current lines are not known, an empty
    // list means there are none. Neither gives removed rows. In each expected row, true marks a
    // removed line and false an added one. The carriage return case shows that just one is taken
    // from the end: a tab with two of them keeps one.
    const struct {
        const char* name;
        QStringList lines;
        std::optional<QStringList> original;
        QList<Row> rows;
        const char* title;
    } cases[] = {
        {"deleting two lines", {}, QStringList{QStringLiteral("a"), QStringLiteral("b")},
            {{true, QStringLiteral("a")}, {true, QStringLiteral("b")}}, "suggests deleting"},
        {"no current lines", {QStringLiteral("x")}, std::nullopt, {{false, QStringLiteral("x")}}, "suggested change"},
        {"a carriage return goes, other trailing space stays", {QStringLiteral("new  \r"), QStringLiteral("\t\r\r")},
            QStringList{QStringLiteral("old \r")},
            {{true, QStringLiteral("old ")}, {false, QStringLiteral("new  ")}, {false, QStringLiteral("\t\r")}},
            "suggested change"},
        {"equal lines stay two rows", {QStringLiteral("}"), QStringLiteral("}")}, QStringList{},
            {{false, QStringLiteral("}")}, {false, QStringLiteral("}")}}, "suggested change"},
    };
    for (const auto& c : cases) {
        // The name is printed on failure, since the loop otherwise hides which case broke.
        EXPECT_EQ(SuggestedChangeView::rows(suggesting(c.lines), c.original), c.rows) << c.name;
        EXPECT_EQ(SuggestedChangeView::title(suggesting(c.lines)), QString::fromUtf8(c.title)) << c.name;
    }
}

class SuggestedChange : public OverlayFixture { };

// Follows the button from its look to its effect: the frame registered for the confirmation, then
// one click and one call. The view itself only calls back; asking the user is left to whoever gave
// it the callback.
TEST_F(SuggestedChange, TheCommitButtonAsksThroughApplyBesideItsAnchor)
{
    int applied = 0;
    // The window is the parent and deletes the view, so no delete follows. The callback refers to
    // a local counter and must not run after the test ends.
    auto* view = new SuggestedChangeView(
        suggesting({QStringLiteral("return a + b;")}), QStringList{QStringLiteral("return a - b;")},
        [&applied] { ++applied; }, QStringLiteral("suggestion-41"), &window);
    // The height is asked for at the same width the view is given, so that wrapped rows fit.
    view->setGeometry(40, 60, 520, view->heightForWidth(520));
    showWindow();
    StyledButton* button = view->commitButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("commit suggestion"));
    EXPECT_EQ(button->findChild<TipHover*>()->text(), QStringLiteral("Commit this change to the branch (asks first)"));
    // The name given to the constructor must lead to the button's own frame, not the view's, or
    // the confirmation would open beside the wrong thing.
    EXPECT_EQ(layer->anchors().frame(QStringLiteral("suggestion-41")), layer->frameOf(button));
    EXPECT_GT(button->x(), view->width() / 2) << "at the header's trailing end";

    click(button);
    EXPECT_EQ(applied, 1);

    // With neither current lines nor a callback there is no button at all, not a disabled one. The
    // second check looks through the children, so a button made but not returned would also fail.
    SuggestedChangeView bare(suggesting({QStringLiteral("x")}), std::nullopt, {}, QStringLiteral("unused"));
    EXPECT_EQ(bare.commitButton(), nullptr);
    EXPECT_EQ(bare.findChild<StyledButton*>(), nullptr);
}

// The text has no spaces, so it fits only if wrapping can break inside a word. Heights are
// compared with each other and not with fixed numbers, as they depend on the font: the long line
// must add over 30 at a width of 300, and need less height again at 1200.
TEST(SuggestedChangeLayout, LongLinesWrapAndTheViewGrows)
{
    SuggestedChangeView short_(suggesting({QStringLiteral("x")}), std::nullopt, {}, QStringLiteral("a"));
    SuggestedChangeView long_(suggesting({QString(400, u'x')}), std::nullopt, {}, QStringLiteral("a"));
    EXPECT_GT(long_.heightForWidth(300), short_.heightForWidth(300) + 30);
    EXPECT_LT(long_.heightForWidth(1200), long_.heightForWidth(300));
}

// Whether some pixel of `image` is drawn in the keyword colour of the code.
bool showsKeywordColour(const QImage& image)
{
    // The keyword token must have a colour of its own, since the optional is read without a check.
    const QColor keyword = *codeTokenColour(CodeToken::keyword);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed glyph edges blend the text colour with the background, so an exact match
            // could miss. Each channel may differ by up to 23: a value of 200 accepts 177 to 223,
            // and all three must match in the same pixel.
            if (std::abs(pixel.red() - keyword.red()) < 24 && std::abs(pixel.green() - keyword.green()) < 24
                && std::abs(pixel.blue() - keyword.blue()) < 24)
                return true;
        }
    }
    return false;
}

// `return` is the keyword looked for. Each pass shows one row of one kind, so a colour found in
// the picture can't have come from the other kind.
TEST(SuggestedChangeLayout, CodeIsColouredAsInTheDiff)
{
    for (const bool removed : {false, true}) {
        const QStringList code{QStringLiteral("return 42;")};
        SuggestedChangeView view(removed ? suggesting({}) : suggesting(code),
            removed ? std::optional(code) : std::nullopt, {}, QStringLiteral("a"));
        // The view is never shown, so nothing else gives it a size before it is drawn.
        view.resize(400, view.heightForWidth(400));
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds whatever was in memory. Without the fill, stray pixels could pass for
        // the keyword colour.
        image.fill(Palette::sheet);
        view.render(&image);
        EXPECT_TRUE(showsKeywordColour(image)) << (removed ? "removed" : "added") << " row";
    }
}

TEST(SuggestedChangeLayout, TheHeaderHasTheWandOfTheIconSet)
{
    // Stops here if the name has no resource, so that a missing icon isn't reported as a failed
    // tint.
    ASSERT_FALSE(Icons::resourceFor(QStringLiteral("wand.and.stars")).isEmpty());
    EXPECT_FALSE(Icons::tinted(QStringLiteral("wand.and.stars"), 12, Palette::faint, 2).isNull());
}

// One page holds three views: an edit with a sentence, a deletion, and a suggestion with neither
// current lines nor a button. The page sits on the stack and deletes the views it took in through
// the layout.
TEST(SuggestedChangeGallery, Snapshots)
{
    QWidget page;
    page.setFixedWidth(640);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // The current lines end in carriage returns and the suggested ones don't, so this picture also
    // shows such returns being dropped. The first and last lines are otherwise equal and still
    // appear on both sides.
    column->addWidget(new SuggestedChangeView(
        Suggestion{
            {QStringLiteral("    if (retries > limit) {"),
                QStringLiteral("        return Err(Error::GaveUp { attempts: retries, last: last_error.take() });"),
                QStringLiteral("    }")},
            QStringLiteral("Keep the last error.")},
        QStringList{QStringLiteral("    if (retries > limit) {\r"),
            QStringLiteral("        return Err(Error::GaveUp);\r"), QStringLiteral("    }\r")},
        [] {}, QStringLiteral("suggestion-1")));
    column->addWidget(new SuggestedChangeView(
        suggesting({}),
        QStringList{QStringLiteral("// drop once the old client is gone"), QStringLiteral("legacyHandshake();")}, [] {},
        QStringLiteral("suggestion-2")));
    column->addWidget(
        new SuggestedChangeView(suggesting({QStringLiteral("let total = items.iter().map(|i| i.price).sum();")}),
            std::nullopt, {}, QStringLiteral("suggestion-3")));
    // heightForWidth gives -1 when the layout has no height that depends on width; the size hint
    // then takes over.
    page.resize(640, std::max(page.heightForWidth(640), page.sizeHint().height()));
    page.show();
    QApplication::processEvents();
    // Showing the page and handling its events can change what the views ask for, so the height is
    // taken again before the picture. Without this the last view could be cut off.
    page.resize(640, std::max(page.heightForWidth(640), page.sizeHint().height()));
    saveSnapshot(page, QStringLiteral("diff"), QStringLiteral("suggested_change"));
}

} // namespace suggested_change_view_ui_test
} // namespace
