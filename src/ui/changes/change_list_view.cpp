/*
 * Turns the working copy's status into a flat list of entries (section headers, change rows or one
 * empty line) and paints them as list rows. A new status or load rebuilds the entries, reloads the
 * list and then sets the selection again, in that order. Presses go through the row adapter to the
 * split, which does the staging and selecting; the view follows the split's signals and keeps no
 * selection of its own choosing. The adapter reads the view's entries by reference, so row numbers
 * hold only until the next rebuild.
 */
#include "ui/changes/change_list_view.h"

#include "changes/changes_screen_state.h"
#include "changes/changes_split.h"
#include "model/drop_state.h"
#include "ui/changes/change_row.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spring.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/working_copy.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>

using Change = ChangesScreenState::Change;

namespace {

constexpr double sideInset = Spacing::base;
constexpr double headerAbove = 10;
constexpr double headerBelow = 4;
constexpr double emptyAbove = 14;
constexpr double changeListViewRowGap = 2;
constexpr double listBottom = 10;
// The section button: the part of its header row it is.
constexpr int buttonPart = 1;

QFont headerFont() { return ListHeading::font(); }

// The heading's text and the button share this line, so the taller of the two sets it.
double headerLineHeight() { return std::max(QFontMetricsF(headerFont()).height(), MiniButtonStyle{}.look({}).height); }

// Painting, hit testing and sectionButtonFrame all take the button's place from here, so the spot
// that reacts is the spot that is drawn. The button ends at the side inset and is centred on the
// header line: with a line of 20 and a button of 16 it starts 10 + 2 = 12 below the row's top.
QRectF buttonFrame(const QString& label, const QRectF& rect)
{
    const ButtonLook look = MiniButtonStyle{}.look({});
    const double width = QFontMetricsF(monoFont(look.fontSize)).horizontalAdvance(label) + 2 * look.paddingX;
    const double top = rect.top() + headerAbove + (headerLineHeight() - look.height) / 2;
    return QRectF(rect.right() - sideInset - width, top, width, look.height);
}

QString emptyText() { return QStringLiteral("Nothing changed since the last commit."); }

}

// Answers the list's questions about each row by the kind of its entry. It holds references only:
// the entries belong to the view and change under it.
class ChangeListView::Rows : public ListRows {
public:
    Rows(const QList<Entry>& entries, ChangesSplit& split, WorkingCopy& copy)
        : m_entries(entries)
        , m_split(split)
        , m_copy(copy)
    {
    }

    qsizetype count() const override { return m_entries.size(); }
    // Change rows alone have a key; it is the change's id, so a selection can be found again after
    // the rows have moved.
    QString key(qsizetype row) const override
    {
        const Entry& entry = m_entries[row];
        return entry.kind == Entry::Kind::row ? entry.change.id() : QString();
    }
    double height(qsizetype row, double) const override
    {
        switch (m_entries[row].kind) {
        case Entry::Kind::header:
            return headerAbove + headerLineHeight() + headerBelow;
        case Entry::Kind::row:
            return changeRowHeight;
        case Entry::Kind::empty:
            return 2 * emptyAbove + QFontMetricsF(TypeScale::body.font()).height();
        }
        return 0;
    }
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        const Entry& entry = m_entries[row];
        switch (entry.kind) {
        case Entry::Kind::header:
            paintHeader(painter, entry, context);
            break;
        case Entry::Kind::row:
            paintChangeRow(painter, entry.change, context);
            break;
        case Entry::Kind::empty:
            painter.setFont(TypeScale::body.font());
            painter.setPen(Palette::faint);
            painter.drawText(context.rect.adjusted(sideInset, emptyAbove, -sideInset, -emptyAbove),
                Qt::AlignLeft | Qt::AlignVCenter, emptyText());
            break;
        }
    }
    // 0 stands for the row outside its parts; on a header that is everything but the button.
    int partAt(qsizetype row, const QRectF& rect, QPointF point) const override
    {
        const Entry& entry = m_entries[row];
        if (entry.kind == Entry::Kind::header)
            return buttonFrame(entry.button, rect).contains(point) ? buttonPart : 0;
        if (entry.kind == Entry::Kind::row)
            return changeRowPartAt(entry.change, rect, point);
        return 0;
    }
    bool selectable(qsizetype row) const override { return m_entries[row].kind == Entry::Kind::row; }
    // While the working copy is busy the section buttons are dead, but change rows still take
    // presses, so the reader can go on looking at diffs.
    bool clickable(qsizetype row, int part) const override
    {
        const Entry& entry = m_entries[row];
        if (entry.kind == Entry::Kind::header)
            return part == buttonPart && !m_copy.busy();
        return entry.kind == Entry::Kind::row;
    }
    void activate(qsizetype row, int part) override
    {
        // Copies: the verbs may replace the entries.
        const Entry entry = m_entries[row];
        if (entry.kind == Entry::Kind::header) {
            // The same test as in clickable, made again at the moment of acting.
            if (part != buttonPart || m_copy.busy())
                return;
            // The button does the opposite of its section: the staged one unstages all, the other
            // stages all.
            if (entry.staged)
                m_split.unstageAll();
            else
                m_split.stageAll();
        } else if (entry.kind == Entry::Kind::row) {
            // Only the check stages or unstages; a press anywhere else on the row, its kind mark
            // included, shows the change.
            if (part == changeRowCheck)
                m_split.toggle(entry.change);
            else
                m_split.select(entry.change);
        }
    }
    RowTip tip(qsizetype row, int part, const QRectF& rect) const override
    {
        const Entry& entry = m_entries[row];
        if (entry.kind != Entry::Kind::row)
            return {};
        // Taken from the same row rectangle as the hit test, so the tip is anchored to the part
        // under the pointer.
        const ChangeRowFrames frames = changeRowFrames(entry.change, rect);
        if (part == changeRowCheck)
            return {changeCheckTip(entry.change.staged), QStringLiteral("space"), frames.check};
        if (part == changeRowKind)
            return {changeKindMark(entry.change.kind).word, std::nullopt, frames.kind};
        return {};
    }
    RowAccess access(qsizetype row, const QDateTime&) const override
    {
        const Entry& entry = m_entries[row];
        switch (entry.kind) {
        case Entry::Kind::header:
            // The title holds two spaces before its number for the eye; simplified() makes them
            // one, so "staged  3" is spoken as "staged 3".
            return {entry.title.simplified(), RowAccess::Role::heading, {{buttonPart, entry.button}}};
        case Entry::Kind::row:
            // A row of the list, pressed to show its change, selected while shown.
            return {changeRowSpokenText(entry.change), RowAccess::Role::item,
                {{changeRowCheck, changeCheckLabel(entry.change)}}};
        case Entry::Kind::empty:
            break;
        }
        return {emptyText(), RowAccess::Role::text};
    }
    QString menuId(qsizetype row) const override
    {
        const Entry& entry = m_entries[row];
        // The prefix marks the id as that of a change's menu; rows without a menu give an empty
        // id.
        return entry.kind == Entry::Kind::row ? QStringLiteral("change:") + entry.change.id() : QString();
    }
    QList<DropItem> menu(qsizetype row) const override
    {
        const Entry& entry = m_entries[row];
        return entry.kind == Entry::Kind::row ? m_split.rowMenu(entry.change) : QList<DropItem>();
    }

private:
    void paintHeader(QPainter& painter, const Entry& entry, const RowPaintContext& context) const
    {
        const QRectF& rect = context.rect;
        const QFont font = headerFont();
        const QFontMetricsF metrics(font);
        const double line = headerLineHeight();
        // Text is drawn from its baseline, so the font's height is centred in the line first and
        // the ascent added after.
        const double baseline = rect.top() + headerAbove + (line - metrics.height()) / 2 + metrics.ascent();
        painter.setFont(font);
        painter.setPen(Palette::faint);
        painter.drawText(QPointF(rect.left() + sideInset, baseline), entry.title.toUpper());

        const bool enabled = !m_copy.busy();
        // The pointer may be over the header without being on the button, so the part is checked
        // as well before the button lights up.
        const ButtonLook look = MiniButtonStyle{}.look({.hovered = context.hovered && context.hoveredPart == buttonPart,
            .pressed = context.pressed && context.hoveredPart == buttonPart,
            .enabled = enabled});
        const QRectF button = buttonFrame(entry.button, rect);
        // Set after the title is drawn, so a disabled button fades and its heading does not.
        painter.setOpacity(look.opacity);
        Surfaces::fill(painter, button, look.radius, look.fill);
        painter.setFont(monoFont(look.fontSize, look.weight));
        painter.setPen(look.label);
        painter.drawText(button, Qt::AlignCenter, entry.button);
    }

    const QList<Entry>& m_entries;
    ChangesSplit& m_split;
    WorkingCopy& m_copy;
};

ChangeListView::ChangeListView(ChangesSplit& split, ChangesScreenState& screen, QWidget* parent)
    : PaintedList(parent)
    , m_split(split)
    , m_copy(screen.copy())
    , m_rows(std::make_unique<Rows>(m_entries, split, screen.copy()))
{
    setObjectName(QStringLiteral("changeList"));
    setAccessibleName(QStringLiteral("Changed files"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The Changes keys move the selection, through the split.
    setKeyboardSelection(false);
    setMargins({.spacing = changeListViewRowGap, .bottom = listBottom});
    setRows(m_rows.get());
    // The rows first, so that the repaired selection finds its row.
    watch(this, split.changes(), ChangesSplit::Change::status, [this] { rebuild(); });
    watch(this, screen.changes(), Change::loaded, [this] { rebuild(); });
    // Only the section buttons read it.
    watch(viewport(), screen.changes(), Change::busy, [v = viewport()] { v->update(); });
    // A newly chosen change is scrolled into view; a rebuild, by contrast, leaves the scroll
    // position to the reader.
    watch(this, split.changes(), ChangesSplit::Change::selected, [this] { showSelection(true); });
    rebuild();
}

ChangeListView::~ChangeListView() = default;

// Works from its arguments alone. Two staged and three unstaged changes give seven entries:
// "staged  2" and its two rows, then "not staged  3" and its three. With nothing staged the second
// heading reads "changes  3" instead. A file listed on both sides gets a row in each section.
QList<ChangeListView::Entry> ChangeListView::entriesFor(const GitStatus& status, bool loaded)
{
    QList<Entry> entries;
    // Room for the changes and up to two headers.
    entries.reserve(status.staged.size() + status.unstaged.size() + 2);
    if (!status.staged.isEmpty()) {
        entries.append({.kind = Entry::Kind::header,
            .staged = true,
            .title = QStringLiteral("staged  %1").arg(status.staged.size()),
            .button = QStringLiteral("unstage all")});
        for (const GitChange& change : status.staged)
            entries.append({.kind = Entry::Kind::row, .change = change});
    }
    if (!status.unstaged.isEmpty()) {
        const QString word = status.staged.isEmpty() ? QStringLiteral("changes") : QStringLiteral("not staged");
        entries.append({.kind = Entry::Kind::header,
            .staged = false,
            .title = word + QStringLiteral("  %1").arg(status.unstaged.size()),
            .button = QStringLiteral("stage all")});
        for (const GitChange& change : status.unstaged)
            entries.append({.kind = Entry::Kind::row, .change = change});
    }
    // Before the first load an empty status means nothing is known yet, so the list stays blank
    // and does not claim that nothing changed.
    if (entries.isEmpty() && loaded)
        entries.append({.kind = Entry::Kind::empty});
    return entries;
}

// Searches the entries for the section's header and gives its button's place in the list as laid
// out now; a section that is not there gives an empty rectangle.
QRectF ChangeListView::sectionButtonFrame(bool staged) const
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        const Entry& entry = m_entries[row];
        if (entry.kind == Entry::Kind::header && entry.staged == staged)
            return buttonFrame(entry.button, rowRect(row));
    }
    return {};
}

// The rows see the new entries at once through their reference, so reload() must follow directly,
// before anything asks for a row by its old number. The selection comes last, as its key is looked
// up among the new rows.
void ChangeListView::rebuild()
{
    m_entries = entriesFor(m_copy.status(), m_copy.loaded());
    reload();
    showSelection(false);
}

// Marks the split's change in the list and, if asked, brings its row into view. Without a
// selection the key is empty and nothing scrolls; the same holds when the change has no row.
void ChangeListView::showSelection(bool scroll)
{
    const std::optional<GitChange> shown = m_split.selectedChange();
    const QString key = shown ? shown->id() : QString();
    setSelectedKey(key);
    if (!scroll || !m_split.selected())
        return;
    const std::optional<qsizetype> row = rowOfKey(key);
    if (!row)
        return;
    // The least movement that shows the whole row, sprung.
    const QRectF frame = rowRect(*row);
    QScrollBar* bar = verticalScrollBar();
    int target = bar->value();
    // Rounded away from the view, so that no fraction of the row stays cut: a top at −12.5 moves
    // the bar by −13, and a bottom at 410.2 in a view 400 high moves it by 11. A row that is
    // wholly visible leaves the target alone.
    if (frame.top() < 0)
        target += int(std::floor(frame.top()));
    else if (frame.bottom() > viewport()->height())
        target += int(std::ceil(frame.bottom() - viewport()->height()));
    // A spring still running from an earlier selection would go on setting the bar, so it stops
    // even when the new row needs no movement.
    if (m_scroll)
        m_scroll->stop();
    if (target == bar->value())
        return;
    // The start is kept fixed and each step is worked out from it: from 100 to 140, a progress of
    // 0.5 sets 120. The bar itself keeps values within its range.
    const int from = bar->value();
    m_scroll = Motion::spring(
        this, Springs::quick,
        [bar, from, target](double progress) { bar->setValue(int(std::lround(from + (target - from) * progress))); },
        QStringLiteral("scrollSpring"));
}
