#include "ui/markdown/markdown_view.h"

#include "github/gh_auth.h"
#include "markdown/emoji_codes.h"
#include "markdown/image_address.h"
#include "markdown/markdown_cache.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/markdown/inline_layout.h"
#include "ui/markdown/markdown_image.h"
#include "ui/markdown/markdown_table_view.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double blockGap = 10;
constexpr double bulletGap = 8;
constexpr double codeInset = 12;
constexpr double codeRadius = 8;
constexpr double quoteGap = 12;
constexpr double quoteBar = 2;
constexpr double quoteLines = 6;
constexpr double quoteMargin = 2;
constexpr double tableMargin = 4;
constexpr double ruleMargin = 6;
constexpr double foldHeight = 26;

InlineText inlinePass(const QString& text)
{
    return inlineMarkdown(text, EmojiCodes::shared().map());
}

InlineText plainText(const QString& text)
{
    return InlineText {{InlineRun {.text = text}}};
}

// A paragraph that is one bold run reads as a heading of its own.
bool isBoldRun(const QString& text)
{
    return text.size() >= 5 && text.startsWith(QStringLiteral("**")) && text.endsWith(QStringLiteral("**"))
        && !text.mid(2, text.size() - 4).contains(QStringLiteral("**"));
}

QColor quoteColour(const std::optional<QString>& kind)
{
    if (!kind)
        return Palette::border;
    if (*kind == QLatin1String("warning") || *kind == QLatin1String("caution"))
        return Palette::danger;
    if (*kind == QLatin1String("important") || *kind == QLatin1String("tip"))
        return Palette::good;
    return Palette::dim;
}

}

// One shown block, ready to lay out and draw.
struct MarkdownView::Piece {
    MarkdownBlock::Kind kind;
    double above = 0; // beyond the list's gap
    double below = 0;
    std::unique_ptr<InlineLayout> text; // heading, paragraph, bullet, code, quote body, alt text
    std::unique_ptr<InlineLayout> title; // callout title
    std::unique_ptr<InlineLayout> dot; // bullet
    std::unique_ptr<MarkdownTableView> table;
    MarkdownImage* image = nullptr;
    QColor colour;
    bool callout = false;
    bool chat = false;
    double dotWidth = 0; // bullet
    double top = 0;
    double height = 0;

    double layout(double width)
    {
        switch (kind) {
        case MarkdownBlock::Kind::Bullet: {
            dot->layout(dotWidth + 1);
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
            dot->draw(painter, at + QPointF(0, text->firstBaseline() - dot->firstBaseline()));
            text->draw(painter, at + QPointF(dotWidth + bulletGap, 0));
            break;
        case MarkdownBlock::Kind::Code: {
            QPainterPath box;
            box.addRoundedRect(QRectF(at, QSizeF(width, height)), codeRadius, codeRadius);
            painter.fillPath(box, chat ? Palette::white(0.05) : Palette::blockFill);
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
            if (text)
                text->draw(painter, at);
            break;
        default:
            text->draw(painter, at);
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
            if (text)
                return text->linkAt(
                    local - QPointF(quoteBar + quoteGap, quoteMargin + (title ? title->height() + quoteLines : 0)));
            return {};
        case MarkdownBlock::Kind::Heading:
        case MarkdownBlock::Kind::Paragraph:
            return text->linkAt(local);
        default:
            return {};
        }
    }
};

MarkdownView::MarkdownView(const QString& text, int foldAfter, std::optional<QUrl> images, bool chat, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_foldAfter(std::max(0, foldAfter))
    , m_images(std::move(images))
    , m_chat(chat)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    m_blocks = MarkdownCache::shared().blocks(m_text);
    rebuild();
    connect(&EmojiCodes::shared(), &EmojiCodes::mapChanged, this, &MarkdownView::rebuild);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &MarkdownView::rebuild);
}

MarkdownView::~MarkdownView() = default;

void MarkdownView::expand()
{
    if (m_expanded)
        return;
    m_expanded = true;
    rebuild();
}

qsizetype MarkdownView::shownBlocks() const
{
    return m_expanded ? m_blocks.size() : std::min<qsizetype>(m_foldAfter, m_blocks.size());
}

QString MarkdownView::foldLabel() const
{
    const qsizetype hidden = m_blocks.size() - shownBlocks();
    return hidden > 0 ? QStringLiteral("show %1 more ↓").arg(hidden) : QString();
}

void MarkdownView::rebuild()
{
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
            piece->text = std::make_unique<InlineLayout>(inlinePass(block.text), plainFont(size, QFont::Medium),
                Palette::bright, 0);
            piece->above = i > 0 ? 12 : 0;
            break;
        }
        case MarkdownBlock::Kind::Paragraph:
            piece->text = std::make_unique<InlineLayout>(inlinePass(block.text), monoFont(body), Palette::soft, spacing);
            if (i > 0 && isBoldRun(block.text))
                piece->above = m_chat ? 8 : 14;
            else if (i > 0 && m_blocks.at(i - 1).kind == MarkdownBlock::Kind::Bullet)
                piece->above = 6;
            break;
        case MarkdownBlock::Kind::Bullet:
            piece->dot = std::make_unique<InlineLayout>(plainText(QStringLiteral("•")), monoFont(body), Palette::dim, 0);
            piece->dotWidth = QFontMetricsF(monoFont(body)).horizontalAdvance(u'•');
            piece->text = std::make_unique<InlineLayout>(inlinePass(block.text), monoFont(body), Palette::soft, spacing);
            break;
        case MarkdownBlock::Kind::Code:
            piece->text = std::make_unique<InlineLayout>(plainText(block.text), monoFont(13), Palette::soft, 3);
            break;
        case MarkdownBlock::Kind::Image: {
            const std::optional<QUrl> url
                = m_images ? resolveImageURL(block.address, *m_images, GhOptions::defaultGhHost()) : std::nullopt;
            if (url) {
                piece->image = new MarkdownImage(*url, block.alt, this);
                connect(piece->image, &MarkdownImage::settled, this, [this] {
                    m_laidWidth = -1;
                    updateGeometry();
                    layout(width());
                    update();
                });
                if (isVisible())
                    piece->image->show();
            } else if (!block.alt.isEmpty()) {
                piece->text = std::make_unique<InlineLayout>(plainText(block.alt), monoFont(13), Palette::faint, 0);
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
                title[0] = title.at(0).toUpper();
                piece->title
                    = std::make_unique<InlineLayout>(plainText(title), monoFont(12, QFont::Medium), piece->colour, 0);
            }
            if (!block.text.isEmpty())
                piece->text = std::make_unique<InlineLayout>(inlinePass(block.text), monoFont(14),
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
    if (label.isEmpty()) {
        delete m_fold;
        m_fold = nullptr;
    } else if (!m_fold) {
        m_fold = new StyledButton(label, GlassButtonStyle {foldHeight}, this);
        connect(m_fold, &QAbstractButton::clicked, this, &MarkdownView::expand);
        if (isVisible())
            m_fold->show();
    } else {
        m_fold->setText(label);
    }
    m_laidWidth = -1;
    updateGeometry();
    if (width() > 0)
        layout(width());
    update();
}

double MarkdownView::layout(double width) const
{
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
    return int(std::ceil(layout(width)));
}

QSize MarkdownView::sizeHint() const
{
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

QSize MarkdownView::minimumSizeHint() const
{
    return {0, 0};
}

void MarkdownView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layout(width());
}

void MarkdownView::paintEvent(QPaintEvent*)
{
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

void MarkdownView::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(linkAt(event->position()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void MarkdownView::mouseReleaseEvent(QMouseEvent* event)
{
    const QString link = event->button() == Qt::LeftButton ? linkAt(event->position()) : QString();
    if (!link.isEmpty())
        Q_EMIT linkActivated(link);
    QWidget::mouseReleaseEvent(event);
}
