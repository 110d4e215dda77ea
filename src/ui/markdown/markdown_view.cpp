/*
 * Turns parsed Markdown blocks into drawable pieces, stacks them in a vertical list, and lets
 * mouse and keyboard select, copy and follow links in them. rebuild() makes one Piece for each
 * shown block, layout() gives each its top and height for a width, and painting, hit tests and
 * copying read those places. The layout is cached by width, so a change of height at the same
 * width must set m_laidWidth to -1. A selection is two caret spots counted over the flat list from
 * segments(), so rebuilding the pieces drops it.
 */
#include "ui/markdown/markdown_view.h"

#include "github/gh_auth.h"
#include "markdown/emoji_codes.h"
#include "markdown/image_address.h"
#include "markdown/markdown_cache.h"
#include "model/drop_state.h"
#include "ui/kit/drop_menu.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/spring.h"
#include "ui/kit/type_scale.h"
#include "ui/markdown/inline_layout.h"
#include "ui/markdown/markdown_image.h"
#include "ui/markdown/markdown_table_view.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr double blockGap = 10;
constexpr double bulletGap = 8;
constexpr double codeInset = Spacing::loose;
constexpr double codeRadius = 8;
constexpr double quoteGap = 12;
constexpr double quoteBar = 2;
constexpr double quoteLines = 6;
constexpr double quoteMargin = Spacing::hair;
constexpr double tableMargin = Spacing::tight;
constexpr double ruleMargin = Spacing::snug;
// The button is built with this height and layout() reserves the same, so both must keep using one
// value.
constexpr double foldHeight = 26;

// Also handed to tables for their cells, so they share the emoji map with other text. The map is
// read at each call, so text already laid out needs rebuild() to pick up a new one.
InlineText inlinePass(const QString& text) { return inlineMarkdown(text, EmojiCodes::shared().map()); }

// For text that must not be read as Markdown: in code, alt text, callout titles and the bullet
// dot, characters such as ** stay as written.
InlineText plainText(const QString& text) { return InlineText{{InlineRun{.text = text}}}; }

// A paragraph that is one bold run reads as a heading of its own.
bool isBoldRun(const QString& text)
{
    // Five characters is the shortest match: "**a**" leaves "a" inside. "**a** and **b**" also
    // starts and ends with stars, but its inside "a** and **b" holds another pair, so it stays an
    // ordinary paragraph.
    return text.size() >= 5 && text.startsWith(QStringLiteral("**")) && text.endsWith(QStringLiteral("**"))
        && !text.mid(2, text.size() - 4).contains(QStringLiteral("**"));
}

QColor quoteColour(const std::optional<QString>& kind)
{
    // A quote without a kind is a plain one and gets the border colour. Kinds are matched in lower
    // case, and one that is not listed here falls through to the dim colour.
    if (!kind)
        return Palette::border;
    if (*kind == QLatin1String("warning") || *kind == QLatin1String("caution"))
        return Palette::danger;
    if (*kind == QLatin1String("important") || *kind == QLatin1String("tip"))
        return Palette::good;
    return Palette::dim;
}

}

// A piece of running text the selection can reach, where it sits in the view
// and what comes before it in copied text.
struct MarkdownView::Segment {
    // Borrowed from a Piece, so it dies with the next rebuild(). Segment lists are made afresh for
    // each use and not kept.
    InlineLayout* text;
    QPointF at;
    // Written between this segment and the one before it; the first segment of a copy leaves it
    // out.
    QString before;
    bool onBlock = false; // over the code box, whose fill is the selection colour
};

// One shown block, ready to lay out and draw.
struct MarkdownView::Piece {
    // Decides which pointers below are set. Heading, paragraph, bullet and code always have text;
    // a quote may lack title or text, and an image has the picture, the alt text or neither.
    MarkdownBlock::Kind kind;
    double above = 0; // beyond the list's gap
    double below = 0;
    std::unique_ptr<InlineLayout> text; // heading, paragraph, bullet, code, quote body, alt text
    std::unique_ptr<InlineLayout> title; // callout title
    std::unique_ptr<InlineLayout> dot; // bullet
    std::unique_ptr<MarkdownTableView> table;
    // A child widget of the view, not owned by the piece: rebuild() has to delete it before
    // dropping the piece.
    MarkdownImage* image = nullptr;
    QColor colour;
    bool callout = false;
    bool chat = false;
    double dotWidth = 0; // bullet
    // Set by MarkdownView::layout(), while height comes from layout() below. Both hold only for
    // the width laid out last.
    double top = 0;
    double height = 0;

    // The insets taken off the width here come back as offsets in draw(), texts() and linkAt().
    // Change them in all four, or clicks and selections land beside the drawn letters.
    double layout(double width)
    {
        switch (kind) {
        case MarkdownBlock::Kind::Bullet: {
            dot->layout(dotWidth + 1);
            // The text wraps in what the dot leaves: at width 300 with a dot 8 wide and a gap of
            // 8, that is 284. The lower bound of 1 keeps the width positive in a very narrow view.
            height = std::max(dot->height(), text->layout(std::max(1.0, width - dotWidth - bulletGap)));
            break;
        }
        case MarkdownBlock::Kind::Code:
            height = text->layout(std::max(1.0, width - 2 * codeInset)) + 2 * codeInset;
            break;
        case MarkdownBlock::Kind::Table:
            height = table->layout(width);
            break;
        case MarkdownBlock::Kind::Quote: {
            // A quote 400 wide leaves 400 - 2 - 12 = 386 for its text. A title 16 high over a body
            // 40 high then takes 16 + 6 + 40 = 62, plus the margin above and below.
            const double column = std::max(1.0, width - quoteBar - quoteGap);
            double h = 0;
            if (title)
                h += title->layout(column);
            if (text) {
                if (title)
                    h += quoteLines;
                h += text->layout(column);
            }
            height = h + 2 * quoteMargin;
            break;
        }
        case MarkdownBlock::Kind::Rule:
            height = 1;
            break;
        case MarkdownBlock::Kind::Image:
            height = image ? image->heightForWidth(int(width)) : (text ? text->layout(width) : 0);
            break;
        default:
            height = text->layout(width);
        }
        return height;
    }

    void draw(QPainter& painter, double width) const
    {
        const QPointF at(0, top);
        switch (kind) {
        case MarkdownBlock::Kind::Bullet:
            // Lines the dot up with the first line of text by baseline, so it still sits right
            // when that line is taller than the dot's own.
            dot->draw(painter, at + QPointF(0, text->firstBaseline() - dot->firstBaseline()));
            text->draw(painter, at + QPointF(dotWidth + bulletGap, 0));
            break;
        case MarkdownBlock::Kind::Code: {
            Surfaces::fill(painter, QRectF(at, QSizeF(width, height)), codeRadius,
                chat ? Palette::white(0.05) : Palette::blockFill);
            text->draw(painter, at + QPointF(codeInset, codeInset));
            break;
        }
        case MarkdownBlock::Kind::Table:
            table->draw(painter, at);
            break;
        case MarkdownBlock::Kind::Quote: {
            painter.fillRect(QRectF(at, QSizeF(quoteBar, height)), callout ? Palette::faded(colour, 0.8) : colour);
            QPointF line = at + QPointF(quoteBar + quoteGap, quoteMargin);
            if (title) {
                title->draw(painter, line);
                line.ry() += title->height() + quoteLines;
            }
            if (text)
                text->draw(painter, line);
            break;
        }
        case MarkdownBlock::Kind::Rule:
            painter.fillRect(QRectF(at, QSizeF(width, 1)), Palette::rule);
            break;
        case MarkdownBlock::Kind::Image:
            // A loaded picture is a child widget and paints itself where MarkdownView::layout()
            // put it; only alt text is drawn here.
            if (text)
                text->draw(painter, at);
            break;
        default:
            text->draw(painter, at);
        }
    }

    // Its texts in reading order, at their places in the view (after layout).
    void texts(QList<Segment>& out) const
    {
        const QPointF at(0, top);
        const auto add = [&out](InlineLayout* text, QPointF where, QString before = QStringLiteral("\n")) {
            out.append(Segment{text, where, std::move(before)});
        };
        switch (kind) {
        case MarkdownBlock::Kind::Bullet:
            // The dot is left out, so it can't be selected and copied bullets carry their text
            // alone.
            add(text.get(), at + QPointF(dotWidth + bulletGap, 0));
            break;
        case MarkdownBlock::Kind::Code:
            add(text.get(), at + QPointF(codeInset, codeInset));
            // Tells select() to use another fill, as the usual one would vanish on this box. The
            // chat box has a different fill and keeps the usual colour.
            out.last().onBlock = !chat;
            break;
        case MarkdownBlock::Kind::Table:
            // Cell places are relative to the table. A tab before each cell that doesn't start a
            // row, and a newline before one that does, make a copied table paste as rows and
            // columns.
            for (const MarkdownTableView::CellText& cell : table->texts())
                add(cell.text, at + cell.at, cell.rowStart ? QStringLiteral("\n") : QStringLiteral("\t"));
            break;
        case MarkdownBlock::Kind::Quote: {
            const QPointF column = at + QPointF(quoteBar + quoteGap, quoteMargin);
            if (title)
                add(title.get(), column);
            if (text)
                add(text.get(), column + QPointF(0, title ? title->height() + quoteLines : 0));
            break;
        }
        case MarkdownBlock::Kind::Rule:
            break;
        default:
            if (text)
                add(text.get(), at);
        }
    }

    QString linkAt(QPointF point) const
    {
        const QPointF local = point - QPointF(0, top);
        switch (kind) {
        case MarkdownBlock::Kind::Bullet:
            return text->linkAt(local - QPointF(dotWidth + bulletGap, 0));
        case MarkdownBlock::Kind::Table:
            return table->linkAt(local);
        case MarkdownBlock::Kind::Quote:
            // Only the body is searched. Its offset must equal the one in draw(): with a title 16
            // high the body starts 22 below the top margin.
            if (text)
                return text->linkAt(
                    local - QPointF(quoteBar + quoteGap, quoteMargin + (title ? title->height() + quoteLines : 0)));
            return {};
        case MarkdownBlock::Kind::Heading:
        case MarkdownBlock::Kind::Paragraph:
            return text->linkAt(local);
        // Code, rules, pictures and alt text have no links to follow.
        default:
            return {};
        }
    }
};

MarkdownView::MarkdownView(const QString& text, int foldAfter, std::optional<QUrl> images, bool chat, QWidget* parent)
    : MarkdownView(text, foldAfter, std::move(images), std::nullopt, chat, parent)
{
}

MarkdownView::MarkdownView(const QString& text, int foldAfter, const RepoPictures& files, bool chat, QWidget* parent)
    : MarkdownView(text, foldAfter, files.folder, files, chat, parent)
{
}

MarkdownView::MarkdownView(const QString& text, int foldAfter, std::optional<QUrl> images,
    std::optional<RepoPictures> files, bool chat, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_foldAfter(std::max(0, foldAfter))
    , m_images(std::move(images))
    , m_files(std::move(files))
    , m_chat(chat)
{
    // Lets a parent layout ask heightForWidth(), which it needs because the text wraps.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Moves must arrive with no button held, so that the cursor can change over links. Focus on
    // click is what brings the copy and select-all keys here.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The selection is painted in the kit's selection colours.
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Palette::selection);
    colours.setColor(QPalette::HighlightedText, Palette::bright);
    setPalette(colours);
    // Parsed once, as the text never changes; rebuild() works from these blocks each time.
    m_blocks = MarkdownCache::shared().blocks(m_text);
    rebuild();
    connect(&EmojiCodes::shared(), &EmojiCodes::mapChanged, this, &MarkdownView::rebuild);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &MarkdownView::rebuild);
}

// Defined here, where Piece is a complete type; the header only declares it, and the unique
// pointers can't be destroyed there. Pictures still alive go with the view as its children.
MarkdownView::~MarkdownView() = default;

void MarkdownView::expand()
{
    if (m_expanded)
        return;
    // Measured before the flag changes, because rebuild() replaces the folded pieces and their
    // height would be lost. It includes the fold button.
    const double folded = layout(std::max(1, width()));
    m_expanded = true;
    rebuild();
    // The height grows to the full list on the spring; the blocks below the
    // growing edge are cut off by the view's own bounds meanwhile.
    m_revealFrom = folded;
    // From here until the spring reaches 1, heightForWidth() blends the two heights. Each step
    // calls updateGeometry() so that the parent layout asks for the height again.
    m_reveal = 0;
    Motion::spring(this, Springs::fold, [this](double reveal) {
        m_reveal = reveal;
        updateGeometry();
        update();
    });
}

qsizetype MarkdownView::shownBlocks() const
{
    // With 12 blocks and a fold after 5, this gives 5 and the label reads "show 7 more ↓". With 4
    // blocks it gives 4, and there is no label and no button.
    return m_expanded ? m_blocks.size() : std::min<qsizetype>(m_foldAfter, m_blocks.size());
}

QString MarkdownView::foldLabel() const
{
    const qsizetype hidden = m_blocks.size() - shownBlocks();
    return hidden > 0 ? QStringLiteral("show %1 more ↓").arg(hidden) : QString();
}

void MarkdownView::rebuild()
{
    // The spots index the old pieces and mean nothing in the new ones. The new layouts start
    // unselected, so forgetting the spots is enough.
    m_anchor.reset();
    m_cursor.reset();
    m_dragging = false;
    // Must come before the pieces are cleared, since they hold the only pointers to these child
    // widgets.
    for (const auto& piece : m_pieces)
        delete piece->image;
    m_pieces.clear();
    const qsizetype shown = shownBlocks();
    const double body = m_chat ? 13 : 14;
    const double spacing = m_chat ? 4 : 6;
    for (qsizetype i = 0; i < shown; ++i) {
        const MarkdownBlock& block = m_blocks.at(i);
        auto piece = std::make_unique<Piece>();
        piece->kind = block.kind;
        piece->chat = m_chat;
        switch (block.kind) {
        case MarkdownBlock::Kind::Heading: {
            const double size = m_chat ? 15 : block.level == 1 ? 26 : block.level == 2 ? 18 : 16;
            piece->text = std::make_unique<InlineLayout>(
                inlinePass(block.text), plainFont(size, QFont::Medium), Palette::bright, 0);
            // Adds to the usual gap: a heading further down stands 10 + 12 = 22 below the block
            // before it, while one at the top gets no space.
            piece->above = i > 0 ? 12 : 0;
            break;
        }
        case MarkdownBlock::Kind::Paragraph:
            piece->text =
                std::make_unique<InlineLayout>(inlinePass(block.text), monoFont(body), Palette::soft, spacing);
            // The bold test comes first, so a bold line after a bullet gets the wider space:
            // outside chat 10 + 14 = 24, against 10 + 6 = 16 for an ordinary paragraph there.
            if (i > 0 && isBoldRun(block.text))
                piece->above = m_chat ? 8 : 14;
            else if (i > 0 && m_blocks.at(i - 1).kind == MarkdownBlock::Kind::Bullet)
                piece->above = 6;
            break;
        case MarkdownBlock::Kind::Bullet:
            piece->dot =
                std::make_unique<InlineLayout>(plainText(QStringLiteral("•")), monoFont(body), Palette::dim, 0);
            piece->dotWidth = QFontMetricsF(monoFont(body)).horizontalAdvance(u'•');
            piece->text =
                std::make_unique<InlineLayout>(inlinePass(block.text), monoFont(body), Palette::soft, spacing);
            break;
        case MarkdownBlock::Kind::Code:
            piece->text =
                std::make_unique<InlineLayout>(plainText(block.text), TypeScale::primary.font(), Palette::soft, 3);
            break;
        case MarkdownBlock::Kind::Image: {
            // Without a base address nothing is resolved, not even a full address, and the block
            // falls back to its alt text. With no alt text either, the piece stays empty with a
            // height of 0.
            const std::optional<QUrl> url =
                m_images ? resolveImageURL(block.address, *m_images, GhOptions::defaultGhHost()) : std::nullopt;
            if (url) {
                piece->image = new MarkdownImage(*url, block.alt, m_files, this);
                connect(piece->image, &MarkdownImage::settled, this, [this] {
                    // The picture's height may have changed at an unchanged width, so the cached
                    // layout has to be dropped before layout() runs again.
                    m_laidWidth = -1;
                    updateGeometry();
                    layout(width());
                    update();
                });
                // A child added to a parent that is already visible stays hidden until shown. In a
                // hidden view it appears together with the view.
                if (isVisible())
                    piece->image->show();
            } else if (!block.alt.isEmpty()) {
                piece->text =
                    std::make_unique<InlineLayout>(plainText(block.alt), TypeScale::primary.font(), Palette::faint, 0);
            }
            break;
        }
        case MarkdownBlock::Kind::Table:
            piece->table = std::make_unique<MarkdownTableView>(block.table, &inlinePass);
            piece->above = tableMargin;
            piece->below = tableMargin;
            break;
        case MarkdownBlock::Kind::Quote:
            piece->colour = quoteColour(block.quoteKind);
            piece->callout = block.quoteKind.has_value();
            if (block.quoteKind) {
                QString title = *block.quoteKind;
                // The kind doubles as the title, so "warning" is shown as "Warning".
                title[0] = title.at(0).toUpper();
                piece->title = std::make_unique<InlineLayout>(
                    plainText(title), TypeScale::detail.font(QFont::Medium), piece->colour, 0);
            }
            if (!block.text.isEmpty())
                piece->text = std::make_unique<InlineLayout>(inlinePass(block.text), TypeScale::heading.font(),
                    block.quoteKind ? Palette::soft : Palette::dim, 6);
            break;
        case MarkdownBlock::Kind::Rule:
            piece->above = ruleMargin;
            piece->below = ruleMargin;
            break;
        }
        m_pieces.push_back(std::move(piece));
    }
    const QString label = foldLabel();
    // The button exists exactly while blocks are hidden. It is kept across rebuilds and only given
    // its new label.
    if (label.isEmpty()) {
        delete m_fold;
        m_fold = nullptr;
    } else if (!m_fold) {
        m_fold = new StyledButton(label, GlassButtonStyle{foldHeight}, this);
        connect(m_fold, &QAbstractButton::clicked, this, &MarkdownView::expand);
        if (isVisible())
            m_fold->show();
    } else {
        m_fold->setText(label);
    }
    // Both flags go down before settle(), which would otherwise return early or read the old
    // layout. A hidden view waits for showEvent() instead.
    m_laidWidth = -1;
    m_settled = false;
    updateGeometry();
    if (isVisible())
        settle();
    update();
}

void MarkdownView::settle()
{
    if (m_settled)
        return;
    m_settled = true;
    // Building the name walks and lays out the whole text, which is why it is put off until the
    // view shows.
    setAccessibleName(shownText());
    if (width() > 0)
        layout(width());
}

void MarkdownView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    settle();
}

double MarkdownView::layout(double width) const
{
    // An exact match of the width is enough to reuse the result. Although const, a fresh run moves
    // the child pictures and the fold button as well as the pieces.
    if (width == m_laidWidth)
        return m_laidHeight;
    m_laidWidth = width;
    double y = 0;
    bool first = true;
    for (const auto& piece : m_pieces) {
        if (!first)
            y += blockGap;
        first = false;
        y += piece->above;
        // Starts below the extra space, so the gaps above and below belong to no piece and
        // linkAt() finds nothing in them.
        piece->top = y;
        y += piece->layout(width);
        if (piece->image)
            piece->image->setGeometry(0, int(piece->top), int(width), int(std::ceil(piece->height)));
        y += piece->below;
    }
    if (m_fold) {
        if (!first)
            y += blockGap;
        const QSize hint = m_fold->sizeHint();
        m_fold->setGeometry(0, int(y), hint.width(), int(foldHeight));
        y += foldHeight;
    }
    m_laidHeight = y;
    return y;
}

QList<QRectF> MarkdownView::blockRects() const
{
    layout(width());
    QList<QRectF> rects;
    for (const auto& piece : m_pieces)
        rects.append(QRectF(0, piece->top, width(), piece->height));
    return rects;
}

int MarkdownView::heightForWidth(int width) const
{
    const double full = layout(width);
    // Unfolding from 100 to a full 300, a reveal of 0.25 gives 100 + 200 * 0.25 = 150. At 1 or
    // beyond the full height is used, so the spring can't push it past that.
    return int(std::ceil(m_reveal < 1 ? m_revealFrom + (full - m_revealFrom) * m_reveal : full));
}

QSize MarkdownView::sizeHint() const
{
    // Before the view has a width, 600 stands in so that a height can be worked out.
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

QSize MarkdownView::minimumSizeHint() const { return {0, 0}; }

void MarkdownView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layout(width());
}

void MarkdownView::paintEvent(QPaintEvent*)
{
    // heightForWidth() may have laid the pieces out for some other width since the last paint, so
    // they are brought back to the real one.
    layout(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& piece : m_pieces)
        piece->draw(painter, width());
}

QString MarkdownView::linkAt(QPointF point) const
{
    for (const auto& piece : m_pieces)
        if (point.y() >= piece->top && point.y() < piece->top + piece->height)
            return piece->linkAt(point);
    return {};
}

QList<MarkdownView::Segment> MarkdownView::segments() const
{
    layout(width());
    QList<Segment> all;
    for (const auto& piece : m_pieces)
        piece->texts(all);
    return all;
}

MarkdownView::Spot MarkdownView::spotAt(QPointF point) const
{
    // The last row of texts beginning at or above the point (texts side by
    // side, as table cells, share their top), so the space under a text
    // belongs to it; in that row, the last text beginning left of the point.
    const QList<Segment> all = segments();
    // Stays -1 when there is no text or the point lies above all of it; the result is then the
    // very start, segment 0 and position 0. The loop relies on segments coming in order of their
    // tops.
    int chosen = -1;
    for (int i = 0; i < all.size() && all.at(i).at.y() <= point.y(); ++i) {
        // With cells starting at 0, 120 and 240, a point at x 150 picks the second. One left of
        // the whole row still gets the first cell, through rowStart.
        const bool rowStart = i == 0 || all.at(i).at.y() != all.at(i - 1).at.y();
        if (rowStart || all.at(i).at.x() <= point.x())
            chosen = i;
    }
    if (chosen < 0)
        return {};
    const Segment& segment = all.at(chosen);
    return {chosen, segment.text->positionAt(point - segment.at)};
}

void MarkdownView::select(Spot anchor, Spot cursor)
{
    // Kept in the order given, not sorted, so that a drag can cross back over its starting point.
    m_anchor = anchor;
    m_cursor = cursor;
    // Spots compare by segment first, then by position.
    const Spot from = std::min(anchor, cursor);
    const Spot to = std::max(anchor, cursor);
    const QColor fill = palette().color(QPalette::Highlight);
    const QColor ink = palette().color(QPalette::HighlightedText);
    const QList<Segment> all = segments();
    for (int i = 0; i < all.size(); ++i) {
        // From segment 1 position 4 to segment 3 position 2: segment 1 is marked from 4 to its
        // end, segment 2 whole, segment 3 from 0 to 2. The others get an empty range, which wipes
        // what an earlier call marked.
        const bool inside = i >= from.segment && i <= to.segment;
        const int start = !inside ? 0 : i == from.segment ? from.position : 0;
        const int end = !inside ? 0 : i == to.segment ? to.position : int(all.at(i).text->length());
        all.at(i).text->setSelection(start, end, all.at(i).onBlock ? Palette::white(0.1) : fill, ink);
    }
    update();
}

void MarkdownView::clearSelection()
{
    // Two equal spots mark nothing, so this unpaints the texts. It also sets both spots again,
    // hence the resets after it.
    if (m_anchor)
        select({}, {});
    m_anchor.reset();
    m_cursor.reset();
}

QString MarkdownView::selectedText() const
{
    if (!m_anchor || !m_cursor || *m_anchor == *m_cursor)
        return {};
    const Spot from = std::min(*m_anchor, *m_cursor);
    const Spot to = std::max(*m_anchor, *m_cursor);
    const QList<Segment> all = segments();
    QString copied;
    for (int i = from.segment; i <= to.segment && i < all.size(); ++i) {
        const QString shown = all.at(i).text->shownText();
        const int start = i == from.segment ? from.position : 0;
        const int end = i == to.segment ? to.position : int(shown.size());
        if (i > from.segment)
            copied += all.at(i).before;
        copied += shown.mid(start, end - start);
    }
    return copied;
}

QString MarkdownView::shownText() const
{
    const QList<Segment> all = segments();
    QString text;
    for (int i = 0; i < all.size(); ++i) {
        if (i > 0)
            text += all.at(i).before;
        text += all.at(i).text->shownText();
    }
    return text;
}

void MarkdownView::selectAll()
{
    const QList<Segment> all = segments();
    if (!all.isEmpty())
        select({}, {int(all.size() - 1), int(all.last().text->length())});
}

void MarkdownView::copy() const
{
    // With nothing selected the clipboard keeps what it had.
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void MarkdownView::openMenu(QPointF point)
{
    DropItem copyItem;
    copyItem.title = QStringLiteral("Copy");
    copyItem.disabled = selectedText().isEmpty();
    // The view may be destroyed while its menu is still open; the guarded pointer then turns the
    // action into nothing.
    copyItem.action = [view = QPointer<MarkdownView>(this)] {
        if (view)
            view->copy();
    };
    DropItem all;
    all.title = QStringLiteral("Select All");
    all.action = [view = QPointer<MarkdownView>(this)] {
        if (view)
            view->selectAll();
    };
    openRightClickMenu(this, this, point, QStringLiteral("markdown-text"), {copyItem, all});
}

void MarkdownView::mousePressEvent(QMouseEvent* event)
{
    // Handled before anything touches the selection, so the menu's Copy acts on what was selected.
    if (event->button() == Qt::RightButton) {
        openMenu(event->position());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Remembered so that release can tell a click on a link from a press that began elsewhere.
    m_pressedLink = linkAt(event->position());
    const Spot spot = spotAt(event->position());
    // With Shift the old anchor stays and only the cursor moves. Otherwise both start at the
    // pressed spot, an empty selection for the drag to widen.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && m_anchor)
        select(*m_anchor, spot);
    else {
        clearSelection();
        m_anchor = spot;
        m_cursor = spot;
    }
    m_dragging = true;
    event->accept();
}

void MarkdownView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && m_anchor) {
        select(*m_anchor, spotAt(event->position()));
        setCursor(Qt::IBeamCursor);
        return;
    }
    setCursor(linkAt(event->position()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void MarkdownView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // A drag that selected text doesn't open the link it ends on. Where the platform has a
    // separate selection clipboard, the text goes there and the ordinary one is left alone.
    if (!selectedText().isEmpty()) {
        if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
        return;
    }
    const QString link = linkAt(event->position());
    if (!link.isEmpty() && link == m_pressedLink)
        Q_EMIT linkActivated(link);
}

void MarkdownView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const Spot spot = spotAt(event->position());
    const QList<Segment> all = segments();
    // True only when the view has no text, as spotAt() then answers with segment 0.
    if (spot.segment >= all.size())
        return;
    const Segment& segment = all.at(spot.segment);
    const auto [start, end] = segment.text->wordAt(segment.text->positionAt(event->position() - segment.at, true));
    if (start < end)
        select({spot.segment, start}, {spot.segment, end});
    else
        clearSelection();
    // The button is still down after a double click: without this, a small move would replace the
    // word by a drag. Clearing the link keeps the release that follows from opening it.
    m_dragging = false;
    m_pressedLink.clear();
}

void MarkdownView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
