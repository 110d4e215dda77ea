/*
 * Keeps a text selection as two spots, the pressed anchor and the dragged cursor, and turns it
 * into columns to paint and text to copy. The anchor may lie after the cursor, so each reader
 * first sorts the two. Spots are stored unchecked and cut to the line's length when read. The
 * static helpers hold no selection: they map a mouse position to a column, paint a range, and copy
 * text by key or menu.
 */
#include "ui/kit/painted_selection.h"

#include "ui/kit/drop_menu.h"
#include "model/drop_state.h"
#include "ui/kit/palette.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>

void PaintedSelection::start(TextSpot spot)
{
    m_anchor = spot;
    m_cursor = spot;
}

void PaintedSelection::extend(TextSpot spot)
{
    // A drag without a press before it has no anchor and is ignored.
    if (m_anchor)
        m_cursor = spot;
}

void PaintedSelection::clear()
{
    m_anchor.reset();
    m_cursor = {};
}

std::optional<std::pair<int, int>> PaintedSelection::lines() const
{
    if (isEmpty())
        return std::nullopt;
    return std::pair(std::min(*m_anchor, m_cursor).line, std::max(*m_anchor, m_cursor).line);
}

std::optional<std::pair<qsizetype, qsizetype>> PaintedSelection::columnsOf(int line, qsizetype length) const
{
    if (isEmpty())
        return std::nullopt;
    const TextSpot from = std::min(*m_anchor, m_cursor);
    const TextSpot to = std::max(*m_anchor, m_cursor);
    if (line < from.line || line > to.line)
        return std::nullopt;
    const qsizetype start = line == from.line ? std::clamp<qsizetype>(from.column, 0, length) : 0;
    const qsizetype end = line == to.line ? std::clamp<qsizetype>(to.column, 0, length) : length;
    if (start >= end)
        return std::nullopt;
    return std::pair(start, end);
}

QString PaintedSelection::text(const std::function<QString(int line)>& lineText) const
{
    if (isEmpty())
        return {};
    const TextSpot from = std::min(*m_anchor, m_cursor);
    const TextSpot to = std::max(*m_anchor, m_cursor);
    QStringList parts;
    // A blank line inside the selection adds an empty part, so its line feed survives in the copy,
    // although columnsOf reports nothing to paint for it.
    for (int line = from.line; line <= to.line; ++line) {
        const QString whole = lineText(line);
        const qsizetype start = line == from.line ? std::clamp<qsizetype>(from.column, 0, whole.size()) : 0;
        const qsizetype end = line == to.line ? std::clamp<qsizetype>(to.column, 0, whole.size()) : whole.size();
        parts.append(whole.mid(start, std::max<qsizetype>(0, end - start)));
    }
    return parts.join(u'\n');
}

qsizetype PaintedSelection::columnAt(const QFontMetricsF& metrics, const QString& text, double x)
{
    if (x <= 0 || text.isEmpty())
        return 0;
    // Between grapheme boundaries, so a selection never splits a character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype previous = 0;
    double previousX = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        // The whole prefix is measured, not single characters, so kerning and shaping count as
        // they do in paint.
        const double nextX = metrics.horizontalAdvance(text.left(next));
        // With boundaries at 8 and 20, an x of 13 is nearer to 8 and gives the earlier one; 14 is
        // exactly halfway and gives the later one.
        if (nextX >= x)
            return x - previousX < nextX - x ? previous : next;
        previous = next;
        previousX = nextX;
    }
    return text.size();
}

void PaintedSelection::paint(QPainter& painter, const QFont& font, const QRectF& line, const QString& text,
    std::pair<qsizetype, qsizetype> columns)
{
    const QFontMetricsF metrics(font);
    const double left = line.left() + metrics.horizontalAdvance(text.left(columns.first));
    const double right = line.left() + metrics.horizontalAdvance(text.left(columns.second));
    const QRectF selected(left, line.top(), right - left, line.height());
    painter.save();
    painter.fillRect(selected, Palette::selection);
    painter.setFont(font);
    painter.setPen(Palette::bright);
    painter.drawText(selected, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
        text.mid(columns.first, columns.second - columns.first));
    painter.restore();
}

void PaintedSelection::copy(const QString& text)
{
    if (text.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

bool PaintedSelection::copyOnKey(QKeyEvent* event, const QString& selected)
{
    if (!event->matches(QKeySequence::Copy))
        return false;
    // The key is taken even when nothing is selected; copy then leaves the clipboard as it was.
    copy(selected);
    event->accept();
    return true;
}

void PaintedSelection::openMenu(QWidget* item, const QPointF& point, const QString& selected)
{
    DropItem copyItem;
    copyItem.title = QStringLiteral("Copy");
    copyItem.disabled = selected.isEmpty();
    // The text is captured by value, because the action runs after this call's reference may be
    // gone.
    copyItem.action = [selected] { copy(selected); };
    openRightClickMenu(item, item, point, QStringLiteral("painted-text"), {copyItem});
}
