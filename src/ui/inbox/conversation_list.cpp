#include "ui/inbox/conversation_list.h"

#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/tip_state.h"
#include "ui/kit/drop_menu.h"
#include "ui/kit/empty_list_art.h"
#include "ui/kit/fonts.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr double rowSpacing = 1;
constexpr double sidePadding = 12;
constexpr double headerGapFirst = 2;
constexpr double headerGap = 14;
constexpr double headerBelow = 6;
constexpr double headingButtonHeight = 20; // 22 high, overlapping its neighbours by a point
constexpr double hiddenRowHeight = 28;
constexpr double badgeWidth = 40;
constexpr double trailingGap = 10;
constexpr double bottomRoom = 24;

QFont headerFont()
{
    QFont font = monoFont(11, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return font;
}

QString botsTip()
{
    return QStringLiteral("Bots wait here and aren't counted. Right-click a row to move its author to people.");
}

QString mergeTip(int updates)
{
    return QStringLiteral("Approve and merge the %1 dependency updates whose checks pass").arg(updates);
}

}

ConversationList::ConversationList(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_emptyArt(new EmptyListArt(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    // A wheel notch scrolls three steps, as in the toolkit's scroll areas.
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(false);
    m_emptyArt->hide();
    followTextSize(this);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, [this] { layoutEntries(); });
}

void ConversationList::setEntries(QList<Entry> entries, const QDateTime& now, bool emptyArt)
{
    m_entries = std::move(entries);
    m_now = now;
    m_hovered.reset();
    m_pressed.reset();
    m_emptyArt->setVisible(emptyArt);
    layoutEntries();
}

double ConversationList::heightOf(const Entry& entry) const
{
    const double text = QFontMetricsF(headerFont()).height();
    switch (entry.kind) {
    case Entry::Kind::groupHeader:
        return (entry.first ? headerGapFirst : headerGap) + std::max(text, entry.botCount ? headingButtonHeight : 0.0) + headerBelow;
    case Entry::Kind::hiddenHeader:
        return headerGap + text + headerBelow;
    case Entry::Kind::row:
        return inboxRowHeight();
    case Entry::Kind::hiddenRow:
        return hiddenRowHeight;
    }
    return 0;
}

void ConversationList::layoutEntries()
{
    m_tops.clear();
    m_tops.reserve(m_entries.size());
    double y = 0;
    for (const Entry& entry : std::as_const(m_entries)) {
        m_tops << y;
        y += heightOf(entry) + rowSpacing;
    }
    // Not isVisible(): entries are often set before the list is on screen.
    if (!m_emptyArt->isHidden()) {
        m_emptyArt->resize(viewport()->width(), m_emptyArt->sizeHint().height());
        y += m_emptyArt->height();
    }
    m_contentHeight = y + bottomRoom;
    updateScrollRange();
    viewport()->update();
}

void ConversationList::updateScrollRange()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_contentHeight)) - viewport()->height()));
    const double artTop = (m_entries.isEmpty() ? 0 : m_tops.last() + heightOf(m_entries.last()) + rowSpacing);
    m_emptyArt->move(0, int(artTop) - verticalScrollBar()->value());
}

QRectF ConversationList::frameAt(qsizetype index) const
{
    return QRectF(0, m_tops[index] - verticalScrollBar()->value(), viewport()->width(), heightOf(m_entries[index]));
}

std::optional<QRectF> ConversationList::frameOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].key == key && !key.isEmpty())
            return frameAt(i);
    }
    return std::nullopt;
}

bool ConversationList::showsEmptyArt() const
{
    return !m_emptyArt->isHidden();
}

std::optional<qsizetype> ConversationList::entryAt(QPointF point) const
{
    const double y = point.y() + verticalScrollBar()->value();
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    if (after == m_tops.cbegin())
        return std::nullopt;
    const qsizetype index = std::distance(m_tops.cbegin(), after) - 1;
    if (y >= m_tops[index] + heightOf(m_entries[index]))
        return std::nullopt;
    return index;
}

void ConversationList::scrollToKey(const QString& key)
{
    const std::optional<QRectF> frame = frameOf(key);
    if (!frame)
        return;
    QScrollBar* bar = verticalScrollBar();
    if (frame->top() < 0)
        bar->setValue(bar->value() + int(std::floor(frame->top())));
    else if (frame->bottom() > viewport()->height())
        bar->setValue(bar->value() + int(std::ceil(frame->bottom() - viewport()->height())));
}

QSize ConversationList::sizeHint() const
{
    return QSize(320, 480);
}

QRectF ConversationList::mergeButtonFrame(qsizetype index) const
{
    const Entry& entry = m_entries[index];
    if (!entry.merge || entry.updates < 2)
        return {};
    const QRectF frame = frameAt(index);
    const QString label = QStringLiteral("merge…");
    const double width = QFontMetricsF(monoFont(11.5)).horizontalAdvance(label) + 16;
    const double top = frame.top() + (entry.first ? headerGapFirst : headerGap) - 1;
    return QRectF(frame.right() - sidePadding - width, top, width, headingButtonHeight + 2);
}

void ConversationList::paintHeader(QPainter& painter, const Entry& entry, const QRectF& frame, qsizetype index) const
{
    const QFont font = headerFont();
    const QFontMetricsF metrics(font);
    const double above = entry.kind == Entry::Kind::groupHeader && entry.first ? headerGapFirst : headerGap;
    const double lineHeight = std::max(metrics.height(), entry.botCount ? headingButtonHeight : 0.0);
    const double baseline = frame.top() + above + (lineHeight - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(font);
    painter.setPen(Palette::faint);
    const QString title = entry.title.toUpper();
    painter.drawText(QPointF(frame.left() + sidePadding, baseline), title);
    if (!entry.botCount)
        return;
    const double countLeft = frame.left() + sidePadding + metrics.horizontalAdvance(title) + 8;
    painter.setFont(monoFont(11, QFont::Medium));
    painter.setPen(Palette::dim);
    painter.drawText(QPointF(countLeft, baseline), QString::number(*entry.botCount));
    const QRectF button = mergeButtonFrame(index);
    if (button.isEmpty())
        return;
    const bool lit = m_mergeHovered && m_hovered == index;
    Surfaces::outline(painter, button, 6, Palette::white(lit ? 0.16 : 0.08));
    painter.setFont(monoFont(11.5));
    painter.setPen(lit ? Palette::text : Palette::dim);
    painter.drawText(button, Qt::AlignCenter, QStringLiteral("merge…"));
}

void ConversationList::paintHiddenRow(QPainter& painter, const Entry& entry, const QRectF& frame) const
{
    const QFont font = monoFont(12.5);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double baseline = frame.top() + (frame.height() - metrics.height()) / 2 + metrics.ascent();
    double x = frame.left() + sidePadding;
    const double right = frame.right() - sidePadding;
    painter.setPen(Palette::faint);
    painter.drawText(QPointF(x, baseline), entry.badge);
    x += badgeWidth;
    const double trailingWidth = metrics.horizontalAdvance(entry.trailing);
    const double titleRoom = std::max(0.0, right - x - trailingGap - trailingWidth);
    painter.setPen(Palette::dim);
    painter.drawText(QPointF(x, baseline), metrics.elidedText(entry.hiddenTitle, Qt::ElideRight, titleRoom));
    painter.setPen(Palette::faint);
    painter.drawText(QPointF(right - trailingWidth, baseline), entry.trailing);
}

void ConversationList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF clip = event->rect();
    const double offset = verticalScrollBar()->value();
    // The first entry that reaches into the clip, by its top.
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), clip.top() + offset);
    qsizetype index = std::max<qsizetype>(0, std::distance(m_tops.cbegin(), it) - 1);
    for (; index < m_entries.size() && m_tops[index] - offset < clip.bottom(); ++index) {
        const Entry& entry = m_entries[index];
        const QRectF frame = frameAt(index);
        switch (entry.kind) {
        case Entry::Kind::groupHeader:
        case Entry::Kind::hiddenHeader:
            paintHeader(painter, entry, frame, index);
            break;
        case Entry::Kind::row:
            paintInboxRow(painter, frame, entry.row, m_now);
            break;
        case Entry::Kind::hiddenRow:
            paintHiddenRow(painter, entry, frame);
            break;
        }
    }
}

void ConversationList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutEntries();
}

void ConversationList::scrollContentsBy(int, int)
{
    updateScrollRange();
    hideOwnTip();
    viewport()->update();
}

void ConversationList::setHovered(std::optional<qsizetype> index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    ++m_hoverTurn;
    hideOwnTip();
    if (index)
        showTipLater(*index);
    viewport()->update();
}

void ConversationList::showTipLater(qsizetype index)
{
    OverlayLayer* layer = OverlayLayer::of(this);
    const Entry& entry = m_entries[index];
    QString text = entry.tip;
    std::optional<QString> shortcut = entry.tipShortcut;
    QRectF frame = frameAt(index);
    if (entry.kind == Entry::Kind::groupHeader && entry.botCount) {
        const bool onMerge = m_mergeHovered;
        text = onMerge ? mergeTip(entry.updates) : botsTip();
        shortcut.reset();
        if (onMerge)
            frame = mergeButtonFrame(index);
    }
    if (!layer || text.isEmpty())
        return;
    const quint64 turn = m_hoverTurn;
    const QDateTime start = layer->clock().now();
    QPointer<OverlayLayer> guard(layer);
    const QRectF anchor = QRectF(layer->frameOf(viewport()).topLeft() + frame.topLeft(), frame.size());
    const std::optional<QRectF> bounds = layer->tipBoundsOf(this);
    layer->clock().callAfter(TipHover::delayMs, this, [this, turn, start, guard, text, shortcut, anchor, bounds] {
        if (turn != m_hoverTurn || !guard)
            return;
        const QDateTime last = guard->lastInput();
        if (!(last < start) || last.msecsTo(guard->clock().now()) <= 500)
            return;
        guard->state().setTip(std::make_shared<const TipState>(TipState {text, shortcut, anchor, bounds}));
    });
}

void ConversationList::hideOwnTip()
{
    OverlayLayer* layer = OverlayLayer::of(this);
    if (!layer || !layer->state().tip())
        return;
    const QRectF mine = layer->frameOf(viewport());
    if (mine.intersects(layer->state().tip()->anchor))
        layer->state().setTip(nullptr);
}

void ConversationList::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<qsizetype> index = entryAt(event->position());
    const bool onMerge = index && mergeButtonFrame(*index).contains(event->position());
    if (onMerge != m_mergeHovered) {
        m_mergeHovered = onMerge;
        m_hovered.reset(); // shows the tip of the part now under the pointer
    }
    setHovered(index);
    const bool clickable = index && (m_entries[*index].action || onMerge);
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ConversationList::mousePressEvent(QMouseEvent* event)
{
    const std::optional<qsizetype> index = entryAt(event->position());
    if (event->button() == Qt::RightButton && index && m_entries[*index].menu) {
        openRightClickMenu(this, viewport(), event->position(), m_entries[*index].menuId, m_entries[*index].menu());
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_pressed = index;
}

void ConversationList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<qsizetype> index = entryAt(event->position());
    const std::optional<qsizetype> pressed = std::exchange(m_pressed, std::nullopt);
    if (!index || index != pressed)
        return;
    // Copies: the action may replace the entries.
    if (mergeButtonFrame(*index).contains(event->position())) {
        const std::function<void()> merge = m_entries[*index].merge;
        merge();
        return;
    }
    if (const std::function<void()> action = m_entries[*index].action)
        action();
}

void ConversationList::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    m_mergeHovered = false;
    setHovered(std::nullopt);
}

bool ConversationList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        m_mergeHovered = false;
        setHovered(std::nullopt);
    }
    return QAbstractScrollArea::viewportEvent(event);
}
