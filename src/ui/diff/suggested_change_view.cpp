/*
 * Draws a suggestion as a small diff and sizes itself to the wrapped code. build() turns the
 * suggestion into coloured lines and drops the cached layout. layout() then places the header, the
 * button and the lines for one width, and the size queries, the resize handler and the painter all
 * go through it. The wraps, the line positions and the button's place are shared state, so a
 * layout for another width overwrites them. A change of text size runs build() again.
 */
#include "ui/diff/suggested_change_view.h"

#include "ui/diff/coloured_code.h"
#include "ui/diff/diff_metrics.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double headerMinimum = 32;
constexpr double headerSide = 10;
constexpr double headerGap = 8;
constexpr double headerSize = TypeScale::secondary.size;
constexpr double symbolSize = 10;
constexpr double linesPadding = Spacing::tight;
constexpr double rowPadding = 2.5;
constexpr double markerWidth = 22;
constexpr double codeAfter = 10;
constexpr double codeSize = TypeScale::detail.size;
constexpr double corner = 8;
const QString suggestedChangeViewSymbol = QStringLiteral("wand.and.stars");

}

// A row's code, shown and coloured as the diff shows it, and where it wraps.
struct SuggestedChangeView::Line {
    bool removed;
    QString code;
    QList<CodeRun> runs;
    // Offsets into `code` where each visual row begins. build() leaves it empty and layout() fills
    // it, so it is valid only for the last laid width.
    QList<qsizetype> starts;
    double top = 0;
    double height = 0;
};

SuggestedChangeView::SuggestedChangeView(Suggestion suggestion, std::optional<QStringList> original,
    std::function<void()> apply, QString anchor, QWidget* parent)
    : QWidget(parent)
    , m_suggestion(std::move(suggestion))
    , m_original(std::move(original))
{
    // The height depends on where the code wraps, so layouts are told to ask for a height for each
    // width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without `apply`, m_commit stays null, and layout() and paintEvent() then keep no room for a
    // button.
    if (apply) {
        m_commit =
            new StyledButton(QStringLiteral("commit suggestion"), MiniButtonStyle{MiniButtonStyle::Tone::go}, this);
        attachTip(m_commit, QStringLiteral("Commit this change to the branch (asks first)"));
        confirmAnchor(m_commit, {anchor});
        connect(m_commit, &QAbstractButton::clicked, this, [apply = std::move(apply)] { apply(); });
    }
    // Must run before any size query or paint, since layout() and paintEvent() dereference
    // m_metrics.
    build();
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &SuggestedChangeView::build);
}

// Defined here because the unique pointers can delete Line and DiffMetrics only where both types
// are complete.
SuggestedChangeView::~SuggestedChangeView() = default;

QList<SuggestedChangeView::Row> SuggestedChangeView::rows(
    const Suggestion& suggestion, const std::optional<QStringList>& original)
{
    QList<Row> rows;
    const auto add = [&rows](const QString& line, bool removed) {
        // Lines of a file with CRLF endings still carry the carriage return. Just one is cut, so
        // "a\r\r" keeps its first.
        rows.append(Row{removed, line.endsWith(u'\r') ? line.chopped(1) : line});
    };
    if (original)
        for (const QString& line : *original)
            add(line, true);
    for (const QString& line : suggestion.lines)
        add(line, false);
    return rows;
}

QString SuggestedChangeView::title(const Suggestion& suggestion)
{
    return suggestion.lines.isEmpty() ? QStringLiteral("suggests deleting") : QStringLiteral("suggested change");
}

void SuggestedChangeView::build()
{
    m_lines.clear();
    m_metrics = std::make_unique<DiffMetrics>();
    m_metrics->code = monoFont(codeSize);
    const QFontMetricsF metrics(m_metrics->code);
    // Rounded up so that rows step by whole units: a font height of 15.2 gives 16.
    m_metrics->lineHeight = std::ceil(metrics.height());
    // The font is monospaced, so the width of one letter serves for every column when layout()
    // counts characters per row.
    m_metrics->charWidth = metrics.horizontalAdvance(QLatin1Char('m'));
    for (const Row& row : rows(m_suggestion, m_original)) {
        const QString code = shownCode(row.code);
        // Highlighting runs on the raw line, cut at maxShownChars, and shownCodeRuns() carries the
        // runs over to the shown text, using the tab width and that text's length.
        m_lines.push_back(std::make_unique<Line>(Line{row.removed, code,
            shownCodeRuns(highlightedCodeLine(row.code.left(maxShownChars)), codeTabWidth, code.size()), {}}));
    }
    // No real width equals -1, so the next layout() recomputes even at an unchanged width. Without
    // this the new lines would keep empty `starts` and paint no code.
    m_laidWidth = -1;
    updateGeometry();
    update();
}

// Const because the size queries are const; its results live in mutable members, in the lines and
// in the button's geometry.
double SuggestedChangeView::layout(double width) const
{
    if (width == m_laidWidth)
        return m_laidHeight;
    m_laidWidth = width;
    const double text = QFontMetricsF(monoFont(headerSize)).height();
    // The tallest of the minimum, the title text and the button decides, so a larger text size
    // grows the header instead of clipping it.
    m_headerHeight = std::max({headerMinimum, text, m_commit ? double(m_commit->sizeHint().height()) : 0.0});
    if (m_commit) {
        const QSize hint = m_commit->sizeHint();
        m_commit->setGeometry(int(width - headerSide - hint.width()), int((m_headerHeight - hint.height()) / 2),
            hint.width(), hint.height());
    }
    // The extra 1 is the rule that paintEvent() draws under the header.
    double y = m_headerHeight + 1 + linesPadding;
    const double codeWidth = std::max(1.0, width - markerWidth - codeAfter);
    // For a width of 400 the code gets 400 - 22 - 10 = 368; at 7.2 per character that is 51
    // characters a row. The lower bounds of 1 avoid a division by zero and an empty row in a very
    // narrow widget.
    const int perLine = std::max(1, int(std::floor(codeWidth / std::max(1.0, m_metrics->charWidth))));
    for (const auto& line : m_lines) {
        line->top = y;
        line->starts = m_metrics->lineStarts(line->code, perLine);
        // Three visual rows of height 16 take 3 * 16 + 2 * 2.5 = 53.
        line->height = double(line->starts.size()) * m_metrics->lineHeight + 2 * rowPadding;
        y += line->height;
    }
    m_laidHeight = y + linesPadding;
    return m_laidHeight;
}

int SuggestedChangeView::heightForWidth(int width) const { return int(std::ceil(layout(width))); }

QSize SuggestedChangeView::sizeHint() const
{
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

// Lets a parent squeeze the widget freely; the code wraps and the title elides.
QSize SuggestedChangeView::minimumSizeHint() const { return {0, 0}; }

void SuggestedChangeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Places the button for the new width without waiting for a paint.
    layout(width());
}

void SuggestedChangeView::paintEvent(QPaintEvent*)
{
    // A size query for another width may have run since the last resize and left its wraps behind.
    // At an unchanged width this returns at once.
    layout(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    QPainterPath outline;
    outline.addRoundedRect(frame, corner, corner);
    // The row tints are plain rectangles and would otherwise spill over the rounded corners.
    painter.setClipPath(outline);
    painter.fillRect(frame, Palette::white(0.02));

    // Header: the symbol (when the icon set has it) and the kind of suggestion.
    double x = headerSide;
    const double middle = m_headerHeight / 2;
    if (!Icons::resourceFor(suggestedChangeViewSymbol).isEmpty()) {
        const double side = scaleFontSize(symbolSize);
        Icons::paint(
            painter, QRectF(x, middle - side / 2, side, side), suggestedChangeViewSymbol, side, Palette::faint);
        x += side + headerGap;
    }
    const QFont font = monoFont(headerSize);
    painter.setFont(font);
    painter.setPen(Palette::faint);
    // The title stops 6 short of the button. In a narrow widget `right` can fall left of `x`,
    // hence the clamps to 0 below.
    const double right = m_commit ? m_commit->geometry().left() - 6 : width() - headerSide;
    painter.drawText(QRectF(x, 0, std::max(0.0, right - x), m_headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(title(m_suggestion), Qt::ElideRight, std::max(0.0, right - x)));
    painter.fillRect(QRectF(0, m_headerHeight, width(), 1), Palette::white(0.06));

    painter.setFont(m_metrics->code);
    const double lineHeight = m_metrics->lineHeight;
    // Must match the code width in layout(), which chose the wraps for it.
    const double codeWidth = std::max(1.0, width() - markerWidth - codeAfter);
    for (const auto& line : m_lines) {
        const QRectF row(0, line->top, width(), line->height);
        painter.fillRect(row, line->removed ? Palette::dangerTint : Palette::accentTint);
        const double top = line->top + rowPadding;
        painter.setPen(line->removed ? Palette::danger : Palette::good);
        painter.drawText(QRectF(0, top, markerWidth, lineHeight), Qt::AlignCenter,
            line->removed ? QStringLiteral("\u2212") : QStringLiteral("+"));
        for (qsizetype i = 0; i < line->starts.size(); ++i) {
            // Each visual row ends where the next begins, the last at the end of the code: starts
            // 0 and 51 in 80 characters give 0 to 51 and 51 to 80.
            const qsizetype end = i + 1 < line->starts.size() ? line->starts[i + 1] : line->code.size();
            paintCodeRuns(painter, QRectF(markerWidth, top + double(i) * lineHeight, codeWidth, lineHeight), line->code,
                line->runs, line->starts[i], end, Palette::soft);
        }
    }

    painter.setClipping(false);
    // The half-unit inset puts the one-wide pen fully inside the widget, and the smaller radius
    // keeps the border parallel to the fill's edge.
    painter.setPen(QPen(Palette::white(0.07), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), corner - 0.5, corner - 0.5);
}
