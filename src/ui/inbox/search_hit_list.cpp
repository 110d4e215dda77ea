#include "ui/inbox/search_hit_list.h"

#include "inbox/inbox.h"
#include "inbox/relative_time.h"
#include "inbox/search_query.h"
#include "ui/kit/drop_menu.h"
#include "ui/kit/fonts.h"
#include "ui/kit/palette.h"
#include "ui/kit/spinner.h"
#include "ui/kit/surfaces.h"

#include <QFontMetricsF>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>

namespace {

constexpr double listPadding = 8;
constexpr double rowPadding = 10;
constexpr double gap = 1;
constexpr double rowHeight = 30;
constexpr double columnsHeight = 28;
constexpr double kindWidth = 50;
constexpr double repoWidth = 100;
constexpr double numberWidth = 66;
constexpr double stateWidth = 66;
constexpr double updatedWidth = 62;
constexpr double titleClear = 14;

QFont sectionFont()
{
    QFont font = monoFont(11, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

QString kindWord(SearchHit::Kind kind)
{
    switch (kind) {
    case SearchHit::Kind::pull:
        return QStringLiteral("pr");
    case SearchHit::Kind::issue:
        return QStringLiteral("issue");
    case SearchHit::Kind::repo:
        return QStringLiteral("repo");
    case SearchHit::Kind::saved:
        break;
    }
    return QStringLiteral("saved");
}

void drawCell(QPainter& painter, const QRectF& cell, const QString& text, const QColor& colour,
    Qt::Alignment align = Qt::AlignLeft)
{
    const QString shown = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, cell.width());
    painter.setPen(colour);
    painter.drawText(cell, Qt::AlignVCenter | align | Qt::TextSingleLine, shown);
}

}

QString shortSearchRepo(const QString& name)
{
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype at = 0; at >= 0 && at < name.size(); at = finder.toNextBoundary())
        starts << at;
    if (starts.size() <= 11)
        return name;
    return name.left(starts[6]) + QStringLiteral("…") + name.mid(starts[starts.size() - 4]);
}

SearchHitList::SearchHitList(SearchPalette& palette, Inbox& inbox, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_palette(palette)
    , m_inbox(inbox)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A wheel notch scrolls three steps, as in the toolkit's scroll areas.
    verticalScrollBar()->setSingleStep(20);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    connect(&m_palette, &SearchPalette::selChanged, viewport(), qOverload<>(&QWidget::update));
    followTextSize(this);
}

void SearchHitList::setHits(QList<SearchHit> hits, const QDateTime& now)
{
    m_hits = std::move(hits);
    m_now = now;
    layoutLines();
}

QSize SearchHitList::sizeHint() const
{
    return QSize(660, 380);
}

void SearchHitList::layoutLines()
{
    m_lines.clear();
    double y = listPadding;
    const auto add = [&](Line line) {
        line.top = y;
        y += line.height + gap;
        m_lines << std::move(line);
    };
    add({Line::Kind::columns, 0, columnsHeight});
    const QFontMetricsF section(sectionFont());
    for (int i = 0; i < m_hits.size(); ++i) {
        const SearchHit& hit = m_hits[i];
        const bool due = i == 0 ? !hit.section.isEmpty() : hit.section != m_hits[i - 1].section;
        if (due) {
            QString text = hit.section;
            if (text.isEmpty())
                text = m_palette.query().isEmpty() ? QStringLiteral("more") : QStringLiteral("matches");
            add({Line::Kind::section, 0, (i == 0 ? 2 : 10) + section.height() + 4, -1, text});
        }
        add({Line::Kind::hit, 0, rowHeight, i});
    }
    const QFontMetricsF small(monoFont(11.5));
    const SearchPalette::RemoteState state = m_palette.remoteState();
    if (state == SearchPalette::RemoteState::busy)
        add({Line::Kind::remote, 0, 10 + small.height(), -1, QStringLiteral("GitHub's search is busy; try again in a moment.")});
    else if (state == SearchPalette::RemoteState::searching)
        add({Line::Kind::remote, 0, 10 + small.height(), -1, QStringLiteral("searching GitHub…")});
    if (m_hits.isEmpty() && state != SearchPalette::RemoteState::searching) {
        Line empty {Line::Kind::empty, 0, 40 + QFontMetricsF(monoFont(13)).height() + 6 + small.height() + 40};
        if (SearchQuery::parse(m_palette.query()).isPlain()) {
            empty.text = QStringLiteral("No matches for “") + m_palette.query() + QStringLiteral("”");
            empty.second = QStringLiteral("Try a number like 142, or part of a title.");
        } else {
            empty.text = QStringLiteral("Nothing matches right now");
            empty.second = QStringLiteral("GitHub has nothing open for these filters.");
        }
        add(empty);
    }
    m_contentHeight = y - gap + listPadding;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_contentHeight)) - viewport()->height()));
    viewport()->update();
}

std::optional<QRectF> SearchHitList::rowFrame(int index) const
{
    const double offset = verticalScrollBar()->value();
    for (const Line& line : m_lines) {
        if (line.kind == Line::Kind::hit && line.hit == index)
            return QRectF(listPadding, line.top - offset, viewport()->width() - 2 * listPadding, line.height);
    }
    return std::nullopt;
}

QStringList SearchHitList::shownTexts() const
{
    QStringList texts;
    for (const Line& line : m_lines) {
        if (line.kind == Line::Kind::section)
            texts << line.text.toUpper();
        else if (line.kind == Line::Kind::remote)
            texts << line.text;
        else if (line.kind == Line::Kind::empty)
            texts << line.text << line.second;
    }
    return texts;
}

void SearchHitList::scrollToHit(int index)
{
    const std::optional<QRectF> frame = rowFrame(index);
    if (!frame)
        return;
    QScrollBar* bar = verticalScrollBar();
    const double top = frame->top() + bar->value();
    if (top < bar->value())
        bar->setValue(int(std::floor(top)));
    else if (top + frame->height() > bar->value() + viewport()->height())
        bar->setValue(int(std::ceil(top + frame->height() - viewport()->height())));
}

void SearchHitList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutLines();
}

void SearchHitList::scrollContentsBy(int, int)
{
    viewport()->update();
}

void SearchHitList::paintHit(QPainter& painter, const QRectF& frame, const SearchHit& hit, bool selected) const
{
    if (selected)
        Surfaces::fill(painter, frame, 5, Palette::selection);
    painter.setFont(monoFont(12.5));
    const QColor side = selected ? Palette::dim : Palette::faint;
    const QRectF inner = frame.adjusted(rowPadding, 0, -rowPadding, 0);
    double x = inner.left();
    const auto cell = [&](double width) {
        const QRectF r(x, inner.top(), width, inner.height());
        x += width;
        return r;
    };
    if (hit.kind == SearchHit::Kind::saved) {
        drawCell(painter, cell(kindWidth), QStringLiteral("⌕"), selected ? Palette::text : Palette::dim);
        const double titleWidth = std::min(QFontMetricsF(painter.font()).horizontalAdvance(hit.title), inner.right() - x);
        drawCell(painter, cell(titleWidth), hit.title, Palette::text);
        x += 14;
        drawCell(painter, QRectF(x, inner.top(), std::max(0.0, inner.right() - x), inner.height()),
            hit.detail.value_or(QString()), side);
        return;
    }
    drawCell(painter, cell(kindWidth), kindWord(hit.kind), selected ? Palette::text : Palette::dim);
    drawCell(painter, cell(repoWidth), shortSearchRepo(hit.repo), side);
    drawCell(painter, cell(numberWidth), hit.number ? QStringLiteral("#") + QString::number(*hit.number) : QString(), side);
    const double titleWidth = std::max(0.0, inner.right() - x - stateWidth - updatedWidth);
    drawCell(painter, QRectF(x, inner.top(), std::max(0.0, titleWidth - titleClear), inner.height()), hit.title, Palette::text);
    x += titleWidth;
    drawCell(painter, cell(stateWidth), hit.state, selected ? Palette::dim : hit.stateColor);
    drawCell(painter, cell(updatedWidth), hit.updated ? relativeTimeShort(*hit.updated, m_now) : QString(), side,
        Qt::AlignRight);
}

void SearchHitList::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const double offset = verticalScrollBar()->value();
    const double width = viewport()->width() - 2 * listPadding;
    for (const Line& line : std::as_const(m_lines)) {
        const QRectF frame(listPadding, line.top - offset, width, line.height);
        if (frame.bottom() < 0 || frame.top() > viewport()->height())
            continue;
        switch (line.kind) {
        case Line::Kind::columns: {
            painter.setFont(monoFont(11));
            const QRectF inner = frame.adjusted(rowPadding, 0, -rowPadding, 0);
            const double titleWidth = inner.width() - kindWidth - repoWidth - numberWidth - stateWidth - updatedWidth;
            double x = inner.left();
            const QList<std::pair<QString, double>> columns {{QStringLiteral("kind"), kindWidth},
                {QStringLiteral("repo"), repoWidth}, {QStringLiteral("#"), numberWidth},
                {QStringLiteral("title"), titleWidth}, {QStringLiteral("state"), stateWidth}};
            for (const auto& [title, w] : columns) {
                drawCell(painter, QRectF(x, inner.top(), w, inner.height()), title, Palette::faint);
                x += w;
            }
            drawCell(painter, QRectF(x, inner.top(), updatedWidth, inner.height()), QStringLiteral("updated"),
                Palette::faint, Qt::AlignRight);
            break;
        }
        case Line::Kind::section: {
            painter.setFont(sectionFont());
            painter.setPen(Palette::faint);
            const QFontMetricsF metrics(painter.font());
            painter.drawText(QPointF(frame.left() + rowPadding, frame.bottom() - 4 - metrics.descent()), line.text.toUpper());
            break;
        }
        case Line::Kind::hit:
            paintHit(painter, frame, m_hits[line.hit], line.hit == m_palette.sel());
            break;
        case Line::Kind::remote: {
            painter.setFont(monoFont(11.5));
            painter.setPen(Palette::faint);
            const QFontMetricsF metrics(painter.font());
            double x = frame.left() + rowPadding;
            const double baseline = frame.bottom() - metrics.descent();
            if (m_palette.remoteState() == SearchPalette::RemoteState::searching) {
                const QString spin = Spinner::frame(m_now);
                painter.drawText(QPointF(x, baseline), spin);
                x += metrics.horizontalAdvance(spin) + 8;
            }
            painter.drawText(QPointF(x, baseline), line.text);
            break;
        }
        case Line::Kind::empty: {
            const QFontMetricsF first(monoFont(13));
            painter.setFont(monoFont(13));
            painter.setPen(Palette::dim);
            painter.drawText(QRectF(frame.left(), frame.top() + 40, frame.width(), first.height()), Qt::AlignCenter, line.text);
            painter.setFont(monoFont(11.5));
            painter.setPen(Palette::faint);
            painter.drawText(QRectF(frame.left(), frame.top() + 40 + first.height() + 6, frame.width(),
                                 QFontMetricsF(monoFont(11.5)).height()),
                Qt::AlignCenter, line.second);
            break;
        }
        }
    }
}

std::optional<int> SearchHitList::hitAt(QPointF point) const
{
    for (int i = 0; i < m_hits.size(); ++i) {
        const std::optional<QRectF> frame = rowFrame(i);
        if (frame && frame->contains(point))
            return i;
    }
    return std::nullopt;
}

void SearchHitList::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> index = hitAt(event->position());
    if (index && *index != m_palette.sel())
        m_palette.setSel(*index);
    viewport()->setCursor(index ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SearchHitList::mousePressEvent(QMouseEvent* event)
{
    const std::optional<int> index = hitAt(event->position());
    if (event->button() == Qt::RightButton && index && m_hits[*index].saved) {
        const SavedSearch saved = *m_hits[*index].saved;
        SearchPalette* palette = &m_palette;
        Inbox* inbox = &m_inbox;
        DropItem run;
        run.title = QStringLiteral("Run search");
        run.action = [palette, query = saved.query] {
            palette->setQuery(query);
            palette->setSel(0);
        };
        DropItem remove;
        remove.title = QStringLiteral("Remove saved search");
        remove.detail = QKeySequence(Qt::CTRL | Qt::Key_Backspace).toString(QKeySequence::NativeText);
        remove.separatorAbove = true;
        remove.action = [inbox, saved] { inbox->removeSavedSearch(saved); };
        openRightClickMenu(this, viewport(), event->position(), QStringLiteral("saved:") + saved.query, {run, remove});
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressed = index;
}

void SearchHitList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<int> index = hitAt(event->position());
    const std::optional<int> pressed = std::exchange(m_pressed, std::nullopt);
    if (!index || index != pressed)
        return;
    // A copy: choosing may replace the hits.
    const SearchHit hit = m_hits[*index];
    m_palette.choose(hit);
}
