/*
 * Lays out, paints and hit-tests a file's lines in a scroll area without a widget per line. A
 * change of lines, wrapping, text size, width or inline view runs relayout(), which computes each
 * row's place in content coordinates; painting, mouse handling and the accessible rows then read
 * those places and subtract the scroll position. Lines are kept twice, as given and with tabs as
 * spaces: drawing and wrapping use the second, while text selection and copying use columns of the
 * first. Rows count from 0, line numbers from 1.
 */
#include "ui/code/file_viewer_rows.h"

#include "code/code_colouring.h"
#include "ui/code/file_viewer_lines.h"
#include "ui/diff/coloured_code.h"
#include "ui/diff/diff_metrics.h"
#include "ui/kit/palette.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_size.h"
#include "ui/kit/thin_scroll_bar.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr double columnPadY = Spacing::roomy;
constexpr double trailingPad = Spacing::generous;
constexpr double numberGap = 16;
constexpr double wrapLineSpacing = 3;
constexpr double wrapRowPad = Spacing::hair;
constexpr double noteGap = 10;
constexpr double noteLeft = 64;

QString cutNote() { return QStringLiteral("Showing the first 5,000 lines."); }

// Columns of `original` as drawn, where each tab is codeTabWidth spaces.
qsizetype shownColumn(const QString& original, qsizetype column)
{
    // With a tab width of 4, column 2 of a tab followed by "ab" is drawn at column 5: the one tab
    // before it adds 3.
    return column + QStringView(original).left(column).count(u'\t') * (codeTabWidth - 1);
}

// The column of `original` that a column of its drawn form falls in; inside
// a tab's spaces, the nearer edge of the tab.
qsizetype originalColumn(const QString& original, qsizetype shown)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < original.size(); ++i) {
        const qsizetype width = original[i] == u'\t' ? codeTabWidth : 1;
        // For a tab of width 4 at the line's start, drawn columns 0 to 2 give the column before
        // the tab and 3 the one after it. Any other character has width 1, so its drawn column
        // maps straight to it.
        if (shown < at + width)
            return shown - at <= width / 2 ? i : i + 1;
        at += width;
    }
    return original.size();
}

// Each tab becomes the same number of spaces wherever it stands, not up to the next tab stop.
// shownColumn() and originalColumn() count on that.
QString expandTabs(const QString& line)
{
    if (!line.contains(u'\t'))
        return line;
    QString shown = line;
    return shown.replace(u'\t', QString(codeTabWidth, u' '));
}

}

FileViewerRows::FileViewerRows(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setAccessibleName(QStringLiteral("Lines"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over the numbers.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Tab reaches the lines, and the arrows and page keys move them.
    setFocusPolicy(Qt::StrongFocus);
    keepKeyFocusRingOver(this);
    useThinScrollBar(verticalScrollBar());
    useThinScrollBar(horizontalScrollBar());
    // Matches the initial m_wrap of true; setWrap() returns early on an unchanged value and would
    // not set it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] { relayout(); });
    relayout();
}

FileViewerRows::Measures FileViewerRows::measure() const
{
    Measures m;
    m.font = TypeScale::prompt.font();
    const QFontMetricsF metrics(m.font);
    // The fixed distances below are for a size of 13 and grow or shrink with the scaled text.
    const double s = scaleFontSize(13) / 13.0;
    m.lineHeight = std::ceil(metrics.height());
    m.lineStep = m.lineHeight + (m_wrap ? wrapLineSpacing : 0);
    m.charWidth = metrics.horizontalAdvance(QLatin1Char('m'));
    m.numberWidth = 48 * s;
    m.codeLeft = m.numberWidth + numberGap;
    m.minRowHeight = 24 * s;
    m.rowPad = m_wrap ? wrapRowPad : 0;
    return m;
}

void FileViewerRows::setLines(const QStringList& lines, bool cut)
{
    m_lines = lines;
    // m_shown has one entry for each entry of m_lines, at the same index; layout and painting
    // index both by row.
    m_shown.clear();
    m_shown.reserve(lines.size());
    for (const QString& line : lines)
        m_shown.append(expandTabs(line));
    m_cut = cut;
    // The note under the last line is painted; a reader hears it with the list.
    setAccessibleDescription(cut ? cutNote() : QString());
    // The spots of a text selection are rows and columns of the old lines.
    m_textSelection.clear();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    relayout();
    rowsChanged();
}

void FileViewerRows::setWrap(bool wrap)
{
    if (wrap == m_wrap)
        return;
    m_wrap = wrap;
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    relayout();
}

void FileViewerRows::setSelectable(bool selectable)
{
    m_selectable = selectable;
    repaintRows();
}

void FileViewerRows::setSelection(const std::optional<LineSpan>& selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    repaintRows();
}

void FileViewerRows::setInline(std::optional<int> line, QWidget* view)
{
    // Passing the view already held keeps it. Another one is deleted only once control is back in
    // the event loop, so a call coming from the old view can still finish.
    if (m_inline && m_inline != view)
        m_inline->deleteLater();
    const std::optional<int> placed = view ? line : std::nullopt;
    // Has to be worked out before the two members below are overwritten, since it compares the new
    // place with the old one. An empty m_revealedAt equals no scroll position, so a view the user
    // has scrolled away from is replaced without a jump.
    m_revealInline = placed && (!m_inline || placed != m_inlineLine || m_revealedAt == verticalScrollBar()->value());
    m_inlineLine = placed;
    m_inline = view;
    // Qt hides a widget when its parent changes; relayout() shows it again if its line exists.
    if (view)
        view->setParent(viewport());
    relayout();
}

// Stores the starts in m_wrapped only when the row takes more than one line. relayout() empties
// the entry first, so the early return leaves it empty too, which pieceStarts() reads as a single
// start at 0.
qsizetype FileViewerRows::wrap(qsizetype row)
{
    const QString& shown = m_shown[row];
    const bool plain = isPlainCode(shown);
    if (plain && shown.size() <= m_perLine)
        return 1;
    // In plain code one character is one column, so counting is enough; other text has its breaks
    // found by DiffMetrics from the font.
    if (plain) {
        m_wrapped[row] = wrapPlainLine(shown, m_perLine);
    } else {
        DiffMetrics metrics;
        metrics.code = m_measures.font;
        metrics.charWidth = m_measures.charWidth;
        m_wrapped[row] = metrics.lineStarts(shown, m_perLine);
    }
    const qsizetype pieces = m_wrapped[row].size();
    if (pieces == 1)
        m_wrapped[row].clear();
    return pieces;
}

QList<qsizetype> FileViewerRows::pieceStarts(qsizetype row) const
{
    if (!m_wrap || m_wrapped[row].isEmpty())
        return {0};
    return m_wrapped[row];
}

// Walks the lines once from the top, adding up y, so that row places, the inline view's gap and
// the note follow from each other. The steps after the loop depend on their order: the scroll
// range must be set before the reveal, and the reveal must be done before the view is placed.
void FileViewerRows::relayout()
{
    m_measures = measure();
    const Measures& m = m_measures;
    const double width = viewport()->width();
    // With 500 pixels left for code and characters 8 wide, 62 fit. The lower bounds keep a very
    // narrow viewport at one character per line and avoid dividing by zero.
    m_perLine = std::max(1, int(std::floor((width - m.codeLeft - trailingPad) / std::max(1.0, m.charWidth))));
    const QFontMetricsF fontMetrics(m.font);

    const qsizetype count = m_lines.size();
    m_rows.clear();
    m_rows.reserve(count);
    m_codeTops.resize(count);
    m_wrapped.resize(count);
    double widest = 0;
    double y = columnPadY;
    // The line may lie past the end after a shorter file was set; the view is then kept but
    // hidden, and takes no room.
    const bool inlineShown = m_inline && m_inlineLine && *m_inlineLine >= 1 && *m_inlineLine <= count;
    m_inlineHeight = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& shown = m_shown[i];
        qsizetype pieces = 1;
        m_wrapped[i].clear();
        if (m_wrap)
            pieces = wrap(i);
        else
            widest = std::max(
                widest, isPlainCode(shown) ? double(shown.size()) * m.charWidth : fontMetrics.horizontalAdvance(shown));
        const double block = double(pieces) * m.lineHeight + double(pieces - 1) * (m.lineStep - m.lineHeight);
        const double height = std::max(m.minRowHeight, block + 2 * m.rowPad);
        m_rows.append(y, height);
        m_codeTops[i] = (height - block) / 2;
        y += height;
        // The view's height is added between two rows, so it belongs to neither; hit tests have to
        // allow for this gap.
        if (inlineShown && i + 1 == *m_inlineLine) {
            const double inlineWidth = std::max(0.0, width - trailingPad);
            m_inlineTop = y;
            m_inlineHeight = m_inline->hasHeightForWidth() ? m_inline->heightForWidth(int(inlineWidth))
                                                           : m_inline->sizeHint().height();
            y += m_inlineHeight;
        }
    }
    m_noteTop = y + noteGap;
    if (m_cut)
        y += noteGap + QFontMetricsF(TypeScale::detail.font()).height();
    m_rows.setContentHeight(y + columnPadY);
    m_contentWidth = m_wrap ? width : m.codeLeft + std::ceil(widest) + trailingPad;

    QScrollBar* vertical = verticalScrollBar();
    m_rows.fitScrollBar(*vertical, viewport()->height());
    vertical->setSingleStep(int(m.minRowHeight));
    QScrollBar* horizontal = horizontalScrollBar();
    // Wrapped code fits the width, so the range collapses to 0 and any sideways scroll is undone.
    horizontal->setRange(0, m_wrap ? 0 : std::max(0, int(std::ceil(m_contentWidth - width))));
    horizontal->setPageStep(int(width));
    horizontal->setSingleStep(int(m.charWidth * 4));
    if (m_inline)
        m_inline->setVisible(inlineShown);
    // A view that grows while the rows stand where its reveal left them stays in view.
    if (!inlineShown)
        m_revealedAt.reset();
    else if (m_revealedAt == vertical->value())
        m_revealInline = true;
    if (m_revealInline && inlineShown && viewport()->height() > 0) {
        // The least scroll that shows the view, its top first when it is taller than the viewport.
        m_revealInline = false;
        const double bottom = m_inlineTop + m_inlineHeight - viewport()->height();
        // For a view from 1000 to 1200 in a viewport 500 high, a scroll of 0 becomes 700, which
        // brings its bottom in, and a scroll of 1100 goes back to 1000. If the view were 800 high,
        // 1300 would be cut to 1000, so its top shows.
        double at = std::max(double(vertical->value()), bottom);
        at = std::min(at, m_inlineTop);
        vertical->setValue(int(std::ceil(at)));
        // Read back rather than taken from `at`, because the bar limits the value to its range and
        // later comparisons are with the bar.
        m_revealedAt = vertical->value();
    }
    // Needed even when the scroll value stayed the same, as scrollContentsBy() then does not run.
    placeInline();
    repaintRows();
}

void FileViewerRows::placeInline()
{
    if (!m_inline || m_inline->isHidden())
        return;
    const int width = std::max(0, int(viewport()->width() - trailingPad));
    // The left edge is fixed at 0, so the view moves with the rows vertically but stays put when
    // they scroll sideways.
    m_inline->setGeometry(0, int(m_inlineTop) - verticalScrollBar()->value(), width, int(m_inlineHeight));
}

double FileViewerRows::contentLeft() const { return m_wrap ? 0 : -horizontalScrollBar()->value(); }

QString FileViewerRows::accessibleRowText(qsizetype row) const
{
    return QStringLiteral("line %1: %2").arg(row + 1).arg(m_lines[row]);
}

QRect FileViewerRows::accessibleRowRect(qsizetype row) const
{
    // rowRect() is relative to the viewport; adding the viewport's position makes it relative to
    // this widget.
    return rowRect(int(row + 1)).translated(QPointF(viewport()->pos())).toAlignedRect();
}

QRectF FileViewerRows::rowRect(int line) const
{
    const qsizetype row = line - 1;
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.rect(
        row, verticalScrollBar()->value(), contentLeft(), std::max(double(viewport()->width()), m_contentWidth));
}

QRectF FileViewerRows::codeRect(qsizetype row, double top, qsizetype piece) const
{
    const Measures& m = m_measures;
    return QRectF(contentLeft() + m.codeLeft, top + m_codeTops[row] + double(piece) * m.lineStep,
        double(m_perLine + 1) * m.charWidth, m.lineHeight);
}

// Spans the number and the gap up to the code, but only the height of the first wrapped line, so
// the number is drawn beside that line and not in the middle of a tall row.
QRectF FileViewerRows::numberRect(int line) const
{
    const QRectF row = rowRect(line);
    if (row.isEmpty())
        return {};
    const QRectF firstLine = codeRect(line - 1, row.top(), 0);
    return QRectF(row.left(), firstLine.top(), m_measures.codeLeft, firstLine.height());
}

QSize FileViewerRows::sizeHint() const { return QSize(600, 400); }

void FileViewerRows::paintEvent(QPaintEvent* event)
{
    m_canvas.paint(*viewport(), event->rect(), QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()),
        [this](QPainter& painter, const QRect& area) { paintRows(painter, area); });
}

void FileViewerRows::repaintRows()
{
    m_canvas.invalidate();
    viewport()->update();
}

void FileViewerRows::paintRows(QPainter& painter, const QRectF& clip)
{
    const Measures& m = m_measures;
    const double scroll = verticalScrollBar()->value();
    painter.setFont(m.font);
    // The clip is in viewport coordinates and the rows in content coordinates, hence the added
    // scroll.
    const auto [first, last] = m_rows.linesIn(clip.top() + scroll, clip.bottom() + scroll);
    for (qsizetype row = first; row < last; ++row) {
        const QRectF rect = rowRect(int(row + 1));
        const bool selected = m_selection && m_selection->contains(int(row + 1));
        if (selected)
            painter.fillRect(rect, Palette::white(0.05));
        const QRectF number = numberRect(int(row + 1));
        painter.setPen(selected ? Palette::text : Palette::faint);
        painter.drawText(QRectF(number.left(), number.top(), m.numberWidth, number.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(row + 1));

        const QString& original = m_lines[row];
        const QString& shown = m_shown[row];
        // Colouring reads the original line. If expanding tabs changed the length, the runs are
        // converted to drawn columns, as the text is drawn from `shown`.
        const ColouredLine coloured = highlightedCodeLine(original);
        const QList<CodeRun> runs =
            shown.size() == original.size() ? coloured.runs : shownCodeRuns(coloured, codeTabWidth, shown.size());
        std::optional<std::pair<qsizetype, qsizetype>> chosen = m_textSelection.columnsOf(int(row), original.size());
        if (chosen)
            chosen = {shownColumn(original, chosen->first), shownColumn(original, chosen->second)};
        const QList<qsizetype> starts = pieceStarts(row);
        for (qsizetype piece = 0; piece < starts.size(); ++piece) {
            const QRectF area = codeRect(row, rect.top(), piece);
            // A very long line can wrap into many pieces; those outside the strip being painted
            // are skipped.
            if (area.bottom() < clip.top() || area.top() > clip.bottom())
                continue;
            const qsizetype from = starts[piece];
            const qsizetype to = piece + 1 < starts.size() ? starts[piece + 1] : shown.size();
            paintCodeRuns(painter, area, shown, runs, from, to, Palette::text);
            // Both ranges exclude their end. Chosen columns 10 to 30 on a piece from 20 to 40 are
            // painted as 0 to 10 of that piece.
            if (chosen && chosen->first < to && chosen->second > from)
                PaintedSelection::paint(painter, m.font, area, shown.mid(from, to - from),
                    {std::max(chosen->first, from) - from, std::min(chosen->second, to) - from});
        }
    }
    if (m_cut) {
        const QFont noteFont = TypeScale::detail.font();
        const double top = m_noteTop - scroll;
        painter.setFont(noteFont);
        painter.setPen(Palette::faint);
        painter.drawText(QRectF(contentLeft() + noteLeft, top, viewport()->width(), QFontMetricsF(noteFont).height()),
            Qt::AlignLeft | Qt::AlignVCenter, cutNote());
    }
}

void FileViewerRows::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void FileViewerRows::scrollContentsBy(int, int)
{
    // The inline view is a real child widget, not part of the painted canvas, so it has to be
    // moved by hand.
    placeInline();
    // The canvas keeps what was painted: only the strip a scroll uncovers is painted.
    viewport()->update();
}

bool FileViewerRows::onNumber(QPointF point) const
{
    if (m_rows.isEmpty())
        return false;
    const qsizetype row = m_rows.lineAtOrAbove(point.y() + verticalScrollBar()->value());
    const QRectF rect = rowRect(int(row + 1));
    // lineAtOrAbove() can return a row that ends above the point, as in the inline view's gap or
    // below the last row, so the row's rectangle is checked as well.
    return rect.contains(point) && point.x() - rect.left() < m_measures.codeLeft;
}

std::optional<TextSpot> FileViewerRows::spotAt(QPointF point) const
{
    if (m_rows.isEmpty())
        return std::nullopt;
    const qsizetype row = m_rows.lineAtOrAbove(point.y() + verticalScrollBar()->value());
    const QRectF rect = rowRect(int(row + 1));
    const Measures& m = m_measures;
    const QList<qsizetype> starts = pieceStarts(row);
    const QRectF first = codeRect(row, rect.top(), 0);
    // With a step of 20, a point 45 below the top of the code is in piece 2. Clamping gives points
    // in the row's padding, or in the gap under it, the nearest piece.
    const qsizetype piece =
        std::clamp<qsizetype>(qsizetype(std::floor((point.y() - first.top()) / m.lineStep)), 0, starts.size() - 1);
    const QString& shown = m_shown[row];
    // Dragging below the last row takes in its text to the end, whatever the horizontal position.
    if (point.y() > rect.bottom() && row + 1 == m_rows.size())
        return TextSpot{int(row), m_lines[row].size()};
    const qsizetype to = piece + 1 < starts.size() ? starts[piece + 1] : shown.size();
    const QString text = shown.mid(starts[piece], to - starts[piece]);
    const qsizetype column =
        starts[piece] + PaintedSelection::columnAt(QFontMetricsF(m.font), text, point.x() - first.left());
    // The column was found in the drawn text and is turned back, since selections are kept in
    // original columns.
    return TextSpot{int(row), originalColumn(m_lines[row], column)};
}

QString FileViewerRows::selectedText() const
{
    // Takes the text from the original lines, so copied code has its tabs and not the spaces drawn
    // for them.
    return m_textSelection.text([this](int line) { return m_lines.value(line); });
}

void FileViewerRows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A press on a number returns before a drag starts, so the text selection stays as it was.
    // While lines are not selectable, the same press starts a text selection.
    if (m_selectable && onNumber(event->position())) {
        const qsizetype row = m_rows.lineAtOrAbove(event->position().y() + verticalScrollBar()->value());
        Q_EMIT lineNumberClicked(int(row + 1), event->modifiers());
        return;
    }
    if (const std::optional<TextSpot> spot = spotAt(event->position())) {
        m_textSelection.start(*spot);
        m_dragging = true;
        repaintRows();
    }
}

void FileViewerRows::mouseMoveEvent(QMouseEvent* event)
{
    // While dragging, the cursor is left alone even over the numbers.
    if (m_dragging) {
        if (const std::optional<TextSpot> spot = spotAt(event->position()))
            m_textSelection.extend(*spot);
        repaintRows();
        return;
    }
    const bool number = onNumber(event->position());
    viewport()->setCursor(number ? (m_selectable ? Qt::PointingHandCursor : Qt::ArrowCursor) : Qt::IBeamCursor);
}

void FileViewerRows::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends the drag only; the selected text stays for copying.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void FileViewerRows::keyPressEvent(QKeyEvent* event)
{
    if (PaintedSelection::copyOnKey(event, selectedText()))
        return;
    // There is no cursor to move: Home and End, with Ctrl or without, go to
    // the first and the last line.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad flag is removed above, so Home and End on the keypad count too. With Shift or Alt
    // the key goes to the base class.
    const bool plain = modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier;
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(event->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void FileViewerRows::contextMenuEvent(QContextMenuEvent* event)
{
    PaintedSelection::openMenu(viewport(), event->pos(), selectedText());
}

// Qt posts a LayoutRequest to the parent of a widget whose size hint changed when no layout
// manages it. The inline view's parent is the viewport, whose events the scroll area hands to this
// method.
bool FileViewerRows::viewportEvent(QEvent* event)
{
    // The inline view asked for another size (an answer grew).
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QAbstractScrollArea::viewportEvent(event);
}
