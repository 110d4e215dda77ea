/*
 * Paints inbox entries of four kinds, group headers, hidden headers, conversation rows and hidden
 * rows, on top of PaintedList. Rows answers the list's questions about height, painting, hit
 * testing, tips, menus and spoken text by reading the entries through a reference. setEntries()
 * therefore swaps the entries first, reloads the list and only then selects a row. The place of
 * the merge button comes from one function, so that painting, clicks and tips agree.
 */
#include "ui/inbox/conversation_list.h"

#include "ui/kit/empty_list_art.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QPainter>

namespace {

constexpr double rowSpacing = 1;
constexpr double sidePadding = Spacing::loose;
constexpr double headerGapFirst = 2;
constexpr double headerGap = 14;
constexpr double headerBelow = 6;
constexpr double headingButtonHeight = 20; // 22 high, overlapping its neighbours by a point
constexpr double hiddenRowHeight = 28;
constexpr double badgeWidth = 40;
constexpr double trailingGap = 10;
constexpr double bottomRoom = 24;

QFont headerFont() { return ListHeading::font(); }

QString botsTip()
{
    return QStringLiteral("Bots wait here and aren't counted. Right-click a row to move its author to people.");
}

QString mergeTip(int updates)
{
    return QStringLiteral("Approve and merge the %1 dependency updates whose checks pass").arg(updates);
}

// The "merge…" button of the bots header: the part of the row it is.
constexpr int mergePart = 1;

}

// The entries as the painted list's rows; the list owns it and reads the
// entries through it.
class ConversationList::Rows : public ListRows {
public:
    explicit Rows(const QList<Entry>& entries)
        : m_entries(entries)
    {
    }

    qsizetype count() const override { return m_entries.size(); }
    QString key(qsizetype row) const override { return m_entries[row].key; }
    double height(qsizetype row, double) const override;
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override;
    int partAt(qsizetype row, const QRectF& rect, QPointF point) const override;
    // Headers and hidden rows can be clickable through their action, but the selection never rests
    // on them.
    bool selectable(qsizetype row) const override { return m_entries[row].kind == Entry::Kind::row; }
    bool clickable(qsizetype row, int part) const override { return part == mergePart || m_entries[row].action; }
    void activate(qsizetype row, int part) override;
    RowTip tip(qsizetype row, int part, const QRectF& rect) const override;
    QString menuId(qsizetype row) const override { return m_entries[row].menuId; }
    QList<DropItem> menu(qsizetype row) const override;
    RowAccess access(qsizetype row, const QDateTime& now) const override;

private:
    // The heights every entry of a kind shares, measured once per text size.
    struct Measures {
        // Starts at -1, which matches no text size index, so the first use measures.
        int textSize = -1;
        double headerText = 0;
        double row = 0;
    };
    const Measures& measures() const;

    static QRectF mergeButtonFrame(const Entry& entry, const QRectF& rect);
    static void paintHeader(QPainter& painter, const Entry& entry, const RowPaintContext& context);
    static void paintHiddenRow(QPainter& painter, const Entry& entry, const QRectF& frame);

    // Refers to the list's own member, so new entries must be assigned into that same object, as
    // setEntries() does.
    const QList<Entry>& m_entries;
    mutable Measures m_measures;
};

const ConversationList::Rows::Measures& ConversationList::Rows::measures() const
{
    const int textSize = TextSize::shared().index();
    // height() asks for this on every row; the font is measured again only after the text size has
    // changed.
    if (m_measures.textSize != textSize)
        m_measures = {textSize, QFontMetricsF(headerFont()).height(), inboxRowHeight()};
    return m_measures;
}

double ConversationList::Rows::height(qsizetype row, double) const
{
    const Entry& entry = m_entries[row];
    const double text = measures().headerText;
    switch (entry.kind) {
    case Entry::Kind::groupHeader:
        // With a text height of 14, a first header with a bot count takes 2 + 20 + 6 = 28, and a
        // later one without takes 14 + 14 + 6 = 34. The count is optional, so a count of 0 still
        // makes room for the button. paintHeader() repeats this arithmetic for its baseline, so
        // change both together.
        return (entry.first ? headerGapFirst : headerGap) + std::max(text, entry.botCount ? headingButtonHeight : 0.0)
            + headerBelow;
    case Entry::Kind::hiddenHeader:
        return headerGap + text + headerBelow;
    case Entry::Kind::row:
        return measures().row;
    case Entry::Kind::hiddenRow:
        return hiddenRowHeight;
    }
    return 0;
}

QRectF ConversationList::Rows::mergeButtonFrame(const Entry& entry, const QRectF& rect)
{
    // The button needs a merge action and at least two updates. Otherwise the frame is empty: it
    // contains no point, so partAt() gives 0, and paintHeader() stops before drawing it.
    if (!entry.merge || entry.updates < 2)
        return {};
    const QString label = QStringLiteral("merge…");
    // The 16 is 8 of padding on each side of the label.
    const double width = QFontMetricsF(TypeScale::secondary.font()).horizontalAdvance(label) + 16;
    // Starts one above the header's line and ends one below it: in a first header at 100 the line
    // spans 102 to 122 and the button 101 to 123.
    const double top = rect.top() + (entry.first ? headerGapFirst : headerGap) - 1;
    return QRectF(rect.right() - sidePadding - width, top, width, headingButtonHeight + 2);
}

int ConversationList::Rows::partAt(qsizetype row, const QRectF& rect, QPointF point) const
{
    return mergeButtonFrame(m_entries[row], rect).contains(point) ? mergePart : 0;
}

void ConversationList::Rows::activate(qsizetype row, int part)
{
    // Copies: the action may replace the entries.
    if (part == mergePart) {
        // partAt() and access() give out mergePart only where `merge` is set. This call relies on
        // that, since calling an empty std::function throws.
        const std::function<void()> merge = m_entries[row].merge;
        merge();
    } else if (const std::function<void()> action = m_entries[row].action) {
        action();
    }
}

RowTip ConversationList::Rows::tip(qsizetype row, int part, const QRectF& rect) const
{
    const Entry& entry = m_entries[row];
    // A bot count marks the bots header, whose fixed tips replace the entry's own. The merge tip
    // alone carries a frame, that of the button.
    if (entry.kind == Entry::Kind::groupHeader && entry.botCount) {
        if (part == mergePart)
            return {mergeTip(entry.updates), std::nullopt, mergeButtonFrame(entry, rect)};
        return {botsTip(), std::nullopt, {}};
    }
    return {entry.tip, entry.tipShortcut, {}};
}

QList<DropItem> ConversationList::Rows::menu(qsizetype row) const
{
    const Entry& entry = m_entries[row];
    // The menu is built anew on each request, and an entry without one gives an empty list.
    return entry.menu ? entry.menu() : QList<DropItem>();
}

RowAccess ConversationList::Rows::access(qsizetype row, const QDateTime& now) const
{
    const Entry& entry = m_entries[row];
    switch (entry.kind) {
    case Entry::Kind::groupHeader:
    case Entry::Kind::hiddenHeader: {
        // Reads the title in its own case, unlike the painted capitals, and adds the count: "Bots"
        // with 3 is spoken as "Bots 3".
        RowAccess access{entry.botCount ? entry.title + u' ' + QString::number(*entry.botCount) : entry.title,
            RowAccess::Role::heading, {}};
        // The same condition as in mergeButtonFrame(), so the button is announced just where it
        // has a frame. Keep the two in step.
        if (entry.merge && entry.updates >= 2)
            access.parts.append({mergePart, QStringLiteral("merge…")});
        return access;
    }
    case Entry::Kind::row:
        return {inboxRowSpokenText(entry.row, now), RowAccess::Role::item};
    case Entry::Kind::hiddenRow:
        break;
    }
    QStringList parts{entry.badge, entry.hiddenTitle, entry.trailing};
    // Drops empty pieces, as a null string compares equal to an empty one. A badge "#12", a title
    // "Fix" and no trailing text give "#12, Fix" without a dangling comma.
    parts.removeAll(QString());
    return {parts.join(QStringLiteral(", ")), RowAccess::Role::item};
}

void ConversationList::Rows::paintHeader(QPainter& painter, const Entry& entry, const RowPaintContext& context)
{
    const QRectF& frame = context.rect;
    const QFont font = headerFont();
    const QFontMetricsF metrics(font);
    const double above = entry.kind == Entry::Kind::groupHeader && entry.first ? headerGapFirst : headerGap;
    const double lineHeight = std::max(metrics.height(), entry.botCount ? headingButtonHeight : 0.0);
    // Centres the text in the line and moves down to its baseline, where drawText() places a
    // point. With a line of 20, a text height of 14 and an ascent of 11, the baseline lies 3 + 11
    // = 14 below the top of the line.
    const double baseline = frame.top() + above + (lineHeight - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(font);
    painter.setPen(Palette::faint);
    // Capitalised before measuring, because the count's position follows from the width of the
    // title as drawn.
    const QString title = entry.title.toUpper();
    painter.drawText(QPointF(frame.left() + sidePadding, baseline), title);
    if (!entry.botCount)
        return;
    const double countLeft = frame.left() + sidePadding + metrics.horizontalAdvance(title) + 8;
    painter.setFont(TypeScale::caption.font(QFont::Medium));
    painter.setPen(Palette::dim);
    // Drawn in a smaller font but on the title's baseline, so the two stand on one line.
    painter.drawText(QPointF(countLeft, baseline), QString::number(*entry.botCount));
    const QRectF button = mergeButtonFrame(entry, frame);
    if (button.isEmpty())
        return;
    // Hovering elsewhere on the header does not light the button.
    const bool lit = context.hovered && context.hoveredPart == mergePart;
    Surfaces::outline(painter, button, 6, Palette::white(lit ? 0.16 : 0.08));
    painter.setFont(TypeScale::secondary.font());
    painter.setPen(lit ? Palette::text : Palette::dim);
    painter.drawText(button, Qt::AlignCenter, QStringLiteral("merge…"));
}

void ConversationList::Rows::paintHiddenRow(QPainter& painter, const Entry& entry, const QRectF& frame)
{
    const QFont font = TypeScale::body.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double baseline = frame.top() + (frame.height() - metrics.height()) / 2 + metrics.ascent();
    double x = frame.left() + sidePadding;
    const double right = frame.right() - sidePadding;
    painter.setPen(Palette::faint);
    painter.drawText(QPointF(x, baseline), entry.badge);
    // The badge has a fixed column, so titles line up from row to row whatever the badge's width.
    x += badgeWidth;
    const double trailingWidth = metrics.horizontalAdvance(entry.trailing);
    // The trailing text keeps its full width and the title gets the rest: from x = 60 to right =
    // 380 with a trailing width of 50 that is 380 - 60 - 10 - 50 = 260. In a narrow list the room
    // stops at 0.
    const double titleRoom = std::max(0.0, right - x - trailingGap - trailingWidth);
    painter.setPen(Palette::dim);
    painter.drawText(QPointF(x, baseline), metrics.elidedText(entry.hiddenTitle, Qt::ElideRight, titleRoom));
    painter.setPen(Palette::faint);
    painter.drawText(QPointF(right - trailingWidth, baseline), entry.trailing);
}

void ConversationList::Rows::paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const
{
    const Entry& entry = m_entries[row];
    switch (entry.kind) {
    case Entry::Kind::groupHeader:
    case Entry::Kind::hiddenHeader:
        paintHeader(painter, entry, context);
        break;
    case Entry::Kind::row:
        paintInboxRow(painter, entry.row, context);
        break;
    case Entry::Kind::hiddenRow:
        paintHiddenRow(painter, entry, context.rect);
        break;
    }
}

ConversationList::ConversationList(QWidget* parent)
    : PaintedList(parent)
    , m_rows(std::make_unique<Rows>(m_entries))
    , m_emptyArt(new EmptyListArt)
{
    setAccessibleName(QStringLiteral("Conversations"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inbox keys move the selection, through the navigation.
    setKeyboardSelection(false);
    setSelectionRing(true);
    setMargins({.spacing = rowSpacing, .bottom = bottomRoom});
    m_emptyArt->hide();
    setFooter(m_emptyArt);
    // The base list gets a plain pointer while m_rows keeps the ownership.
    setRows(m_rows.get());
}

// Defined here, where Rows is complete, so that its unique pointer can delete it.
ConversationList::~ConversationList() = default;

void ConversationList::setEntries(QList<Entry> entries, const QDateTime& now, bool emptyArt)
{
    m_entries = std::move(entries);
    m_emptyArt->setVisible(emptyArt);
    // The rows first, then what stands on them: the selection names a row of the new entries.
    reload();
    // At most one row is selected: the first conversation row marked `on`. An entry of another
    // kind is passed over even if its row is marked.
    const auto selected = std::find_if(m_entries.cbegin(), m_entries.cend(),
        [](const Entry& entry) { return entry.kind == Entry::Kind::row && entry.row.on; });
    // With no marked row the empty key replaces the former selection, which may name an entry that
    // is gone.
    setSelectedKey(selected == m_entries.cend() ? QString() : selected->key);
    setNow(now);
}

// Gives no frame when no current row has the key, for example after its entry was replaced.
std::optional<QRectF> ConversationList::frameOf(const QString& key) const
{
    const std::optional<qsizetype> row = rowOfKey(key);
    return row ? std::optional<QRectF>(rowRect(*row)) : std::nullopt;
}

// Asks for the art's own hidden flag, since isVisible() would also be false whenever a parent is
// not shown.
bool ConversationList::showsEmptyArt() const { return !m_emptyArt->isHidden(); }
