/*
 * Shows the search palette's hits as painted rows. setHits stores the hits and layoutLines
 * flattens them into m_lines, with headings and status lines between; Rows answers the painted
 * list's questions from those lines. Two numberings run side by side: a line's hit is an index
 * into m_hits, or -1 for a line without one, and m_rowOfHit leads back from a hit to its row. The
 * selection belongs to the palette: hovering writes it there, and selChanged brings it back as the
 * selected key.
 */
#include "ui/inbox/search_hit_list.h"

#include "inbox/inbox.h"
#include "records/relative_time.h"
#include "palette/search_palette.h"
#include "inbox/search_query.h"
#include "model/drop_state.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QFontMetricsF>
#include <QKeySequence>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace {

constexpr double listPadding = Spacing::base;
constexpr double rowPadding = Spacing::roomy;
constexpr double gap = 1;
constexpr double hitRowHeight = 30;
constexpr double columnsHeight = 28;
constexpr double kindWidth = 50;
constexpr double hitRepoWidth = 100;
constexpr double numberWidth = 66;
constexpr double stateWidth = 66;
constexpr double updatedWidth = 62;
// Blank space at the end of the title column, so that a long title doesn't run into the state.
constexpr double titleClear = 14;
constexpr qint64 spinnerStepMs = 80;

QFont sectionFont()
{
    QFont font = TypeScale::caption.font(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

// The saved case breaks out to the last return, which also gives the function a result on every
// path.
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

// Elides with the font already set on the painter, so callers set the font first. The pen stays at
// `colour` afterwards.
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
    // The offset at which each user-perceived character starts. Cutting at these offsets keeps a
    // surrogate pair or a combining mark whole, which cutting at a plain index could split.
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype at = 0; at >= 0 && at < name.size(); at = finder.toNextBoundary())
        starts << at;
    if (starts.size() <= 11)
        return name;
    // With 12 characters, "conversation" is cut at starts[6] and starts[8] and becomes
    // "conver…tion", 11 characters long.
    return name.left(starts[6]) + QStringLiteral("…") + name.mid(starts[starts.size() - 4]);
}

// The lines as the painted list's rows; the list owns it.
class SearchHitList::Rows : public ListRows {
public:
    Rows(SearchHitList& list, Inbox& inbox)
        : m_list(list)
        , m_inbox(inbox)
    {
    }

    qsizetype count() const override { return m_list.m_lines.size(); }
    // A hit's key is its index in m_hits as text, the same text the selection is set with. Lines
    // without a hit have an empty key.
    QString key(qsizetype row) const override { return hitKey(m_list.m_lines[row].hit); }
    double height(qsizetype row, double) const override { return m_list.m_lines[row].height; }
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override;
    // Headings, the column titles and the status lines can be neither selected nor clicked, as
    // clickable asks this method too.
    bool selectable(qsizetype row) const override { return m_list.m_lines[row].kind == Line::Kind::hit; }
    bool clickable(qsizetype row, int) const override { return selectable(row); }
    void activate(qsizetype row, int) override;
    QString menuId(qsizetype row) const override;
    QList<DropItem> menu(qsizetype row) const override;
    // The remote line holds the spinner, whose frame depends on the time. The ages in the hit rows
    // don't count as moving here.
    bool movesWithTime(qsizetype row) const override { return m_list.m_lines[row].kind == Line::Kind::remote; }
    RowAccess access(qsizetype row, const QDateTime& now) const override;

    static QString hitKey(int hit) { return hit < 0 ? QString() : QString::number(hit); }

private:
    const SearchHit* savedHit(qsizetype row) const;
    void paintHit(QPainter& painter, const SearchHit& hit, const RowPaintContext& context) const;
    void paintColumns(QPainter& painter, const QRectF& frame) const;

    SearchHitList& m_list;
    Inbox& m_inbox;
};

// Lays the cells out from left to right with a running x. The widths are the ones paintColumns
// uses, so a change to the columns has to be made in both methods.
void SearchHitList::Rows::paintHit(QPainter& painter, const SearchHit& hit, const RowPaintContext& context) const
{
    const QRectF& frame = context.rect;
    const bool selected = context.selected;
    if (selected)
        Surfaces::fill(painter, frame, 5, Palette::selection);
    painter.setFont(TypeScale::body.font());
    const QColor side = selected ? Palette::dim : Palette::faint;
    const QRectF inner = frame.adjusted(rowPadding, 0, -rowPadding, 0);
    double x = inner.left();
    // Returns the next cell and moves x past it, so the order of the calls is the order of the
    // columns.
    const auto cell = [&](double width) {
        const QRectF r(x, inner.top(), width, inner.height());
        x += width;
        return r;
    };
    // A saved search has no repository, number or state to line up, so its title takes its natural
    // width, up to the right edge, and the detail follows 14 further on.
    if (hit.kind == SearchHit::Kind::saved) {
        drawCell(painter, cell(kindWidth), QStringLiteral("⌕"), selected ? Palette::text : Palette::dim);
        const double titleWidth =
            std::min(QFontMetricsF(painter.font()).horizontalAdvance(hit.title), inner.right() - x);
        drawCell(painter, cell(titleWidth), hit.title, Palette::text);
        x += 14;
        drawCell(painter, QRectF(x, inner.top(), std::max(0.0, inner.right() - x), inner.height()),
            hit.detail.value_or(QString()), side);
        return;
    }
    drawCell(painter, cell(kindWidth), kindWord(hit.kind), selected ? Palette::text : Palette::dim);
    drawCell(painter, cell(hitRepoWidth), shortSearchRepo(hit.repo), side);
    drawCell(
        painter, cell(numberWidth), hit.number ? QStringLiteral("#") + QString::number(*hit.number) : QString(), side);
    // The title gets what the fixed columns leave. With an inner width of 600 they take 50 + 100 +
    // 66 + 66 + 62 = 344, so the title column is 256 wide and its text at most 242. In a narrow
    // list the width stops at 0 instead of going negative.
    const double titleWidth = std::max(0.0, inner.right() - x - stateWidth - updatedWidth);
    drawCell(painter, QRectF(x, inner.top(), std::max(0.0, titleWidth - titleClear), inner.height()), hit.title,
        Palette::text);
    // Moves by the full column and not by the shortened text cell, which keeps the state under its
    // heading.
    x += titleWidth;
    drawCell(painter, cell(stateWidth), hit.state, selected ? Palette::dim : hit.stateColor);
    drawCell(painter, cell(updatedWidth), hit.updated ? relativeTimeShort(*hit.updated, context.now) : QString(), side,
        Qt::AlignRight);
}

void SearchHitList::Rows::paintColumns(QPainter& painter, const QRectF& frame) const
{
    painter.setFont(TypeScale::caption.font());
    const QRectF inner = frame.adjusted(rowPadding, 0, -rowPadding, 0);
    // The same remainder that paintHit works out for the title, here taken from the whole inner
    // width at once.
    const double titleWidth = inner.width() - kindWidth - hitRepoWidth - numberWidth - stateWidth - updatedWidth;
    double x = inner.left();
    const QList<std::pair<QString, double>> columns{{QStringLiteral("kind"), kindWidth},
        {QStringLiteral("repo"), hitRepoWidth}, {QStringLiteral("#"), numberWidth},
        {QStringLiteral("title"), titleWidth}, {QStringLiteral("state"), stateWidth}};
    for (const auto& [title, w] : columns) {
        drawCell(painter, QRectF(x, inner.top(), w, inner.height()), title, Palette::faint);
        x += w;
    }
    // Drawn apart from the loop because it is aligned to the right, like the ages below it.
    drawCell(painter, QRectF(x, inner.top(), updatedWidth, inner.height()), QStringLiteral("updated"), Palette::faint,
        Qt::AlignRight);
}

void SearchHitList::Rows::paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const
{
    const Line& line = m_list.m_lines[row];
    const QRectF& frame = context.rect;
    switch (line.kind) {
    case Line::Kind::columns:
        paintColumns(painter, frame);
        break;
    case Line::Kind::section: {
        painter.setFont(sectionFont());
        painter.setPen(Palette::faint);
        const QFontMetricsF metrics(painter.font());
        // drawText with a point takes the baseline, so the descent is taken off to leave 4 pixels
        // between the text and the bottom of the row. layoutLines counts the same 4 in the row's
        // height.
        painter.drawText(
            QPointF(frame.left() + rowPadding, frame.bottom() - 4 - metrics.descent()), line.text.toUpper());
        break;
    }
    case Line::Kind::hit:
        paintHit(painter, m_list.m_hits[line.hit], context);
        break;
    case Line::Kind::remote: {
        painter.setFont(TypeScale::secondary.font());
        painter.setPen(Palette::faint);
        const QFontMetricsF metrics(painter.font());
        double x = frame.left() + rowPadding;
        const double baseline = frame.bottom() - metrics.descent();
        // The state is read from the palette at paint time. While it searches, the spinner's frame
        // is picked by the paint time and the text moves right to make room for it.
        if (m_list.m_palette.remoteState() == SearchPalette::RemoteState::searching) {
            const QString spin = Spinner::frame(context.now);
            painter.drawText(QPointF(x, baseline), spin);
            x += metrics.horizontalAdvance(spin) + 8;
        }
        painter.drawText(QPointF(x, baseline), line.text);
        break;
    }
    // The offsets 40 and 6 are the ones layoutLines adds up for this row's height; changing one
    // place without the other would cut off or misplace the second line.
    case Line::Kind::empty: {
        const QFontMetricsF first(TypeScale::primary.font());
        painter.setFont(TypeScale::primary.font());
        painter.setPen(Palette::dim);
        painter.drawText(
            QRectF(frame.left(), frame.top() + 40, frame.width(), first.height()), Qt::AlignCenter, line.text);
        painter.setFont(TypeScale::secondary.font());
        painter.setPen(Palette::faint);
        painter.drawText(QRectF(frame.left(), frame.top() + 40 + first.height() + 6, frame.width(),
                             QFontMetricsF(TypeScale::secondary.font()).height()),
            Qt::AlignCenter, line.second);
        break;
    }
    }
}

// Gives the text and role that describe a row to assistive technology. It follows the same line
// kinds as paint, so a new kind needs a case in both.
RowAccess SearchHitList::Rows::access(qsizetype row, const QDateTime& now) const
{
    const Line& line = m_list.m_lines[row];
    switch (line.kind) {
    case Line::Kind::columns:
        return {QStringLiteral("kind, repo, #, title, state, updated"), RowAccess::Role::text};
    case Line::Kind::section:
        return {line.text, RowAccess::Role::heading};
    case Line::Kind::remote:
        return {line.text, RowAccess::Role::text};
    case Line::Kind::empty:
        return {QStringList{line.text, line.second}.join(QStringLiteral(". ")), RowAccess::Role::text};
    case Line::Kind::hit:
        break;
    }
    const SearchHit& hit = m_list.m_hits[line.hit];
    QStringList parts{hit.title};
    if (hit.kind == SearchHit::Kind::saved) {
        parts.append(hit.detail.value_or(QString()));
    } else {
        parts.append(kindWord(hit.kind));
        parts.append(hit.number ? hit.repo + QStringLiteral(" #") + QString::number(*hit.number) : hit.repo);
        parts.append(hit.state);
        parts.append(hit.updated ? relativeTimeShort(*hit.updated, now) : QString());
    }
    // Drops absent parts, such as a missing detail, state or age, so that the joined text has no
    // empty places between commas.
    parts.removeAll(QString());
    return {parts.join(QStringLiteral(", ")), RowAccess::Role::item};
}

void SearchHitList::Rows::activate(qsizetype row, int)
{
    // Lines without a hit carry -1, which must not be used as an index.
    const int hit = m_list.m_lines[row].hit;
    if (hit < 0)
        return;
    // A copy: choosing may replace the hits.
    const SearchHit chosen = m_list.m_hits[hit];
    m_list.m_palette.choose(chosen);
}

// Returns the row's hit when it carries a saved search, otherwise null. The pointer leads into
// m_hits, so it holds only until the hits are replaced.
const SearchHit* SearchHitList::Rows::savedHit(qsizetype row) const
{
    const int hit = m_list.m_lines[row].hit;
    return hit >= 0 && m_list.m_hits[hit].saved ? &m_list.m_hits[hit] : nullptr;
}

QString SearchHitList::Rows::menuId(qsizetype row) const
{
    const SearchHit* hit = savedHit(row);
    // SearchSheet's destructor looks for the prefix "saved:" to close such a menu, so the two must
    // stay the same.
    return hit ? QStringLiteral("saved:") + hit->saved->query : QString();
}

QList<DropItem> SearchHitList::Rows::menu(qsizetype row) const
{
    const SearchHit* hit = savedHit(row);
    if (!hit)
        return {};
    // The actions run later, when m_hits may hold other hits. They therefore capture copies of the
    // search, and pointers to the palette and the inbox, which outlive the list.
    const SavedSearch saved = *hit->saved;
    SearchPalette* palette = &m_list.m_palette;
    Inbox* inbox = &m_inbox;
    DropItem run;
    run.title = QStringLiteral("Run search");
    // Puts the saved query in the palette and selects the first hit, the same two steps as typing
    // in the sheet.
    run.action = [palette, query = saved.query] {
        palette->setQuery(query);
        palette->setSel(0);
    };
    DropItem remove;
    remove.title = QStringLiteral("Remove saved search");
    remove.detail = QKeySequence(Qt::CTRL | Qt::Key_Backspace).toString(QKeySequence::NativeText);
    remove.separatorAbove = true;
    remove.action = [inbox, saved] { inbox->removeSavedSearch(saved); };
    return {run, remove};
}

SearchHitList::SearchHitList(SearchPalette& palette, Inbox& inbox, QWidget* parent)
    : PaintedList(parent)
    , m_palette(palette)
    , m_rows(std::make_unique<Rows>(*this, inbox))
{
    setAccessibleName(QStringLiteral("Results"));
    // The palette's input keeps the keys: its arrows move the palette's selection.
    setKeyboardSelection(false);
    setMargins(
        {.top = listPadding, .left = listPadding, .right = listPadding, .spacing = gap, .bottom = listPadding - gap});
    setRows(m_rows.get());
    connect(&m_palette, &SearchPalette::selChanged, this, &SearchHitList::followSelection);
    // Hovering a heading or a status line leaves the selection where it is. The comparison skips
    // setting the hit that is already selected while the pointer stays on it.
    connect(this, &PaintedList::rowHovered, this, [this](qsizetype row) {
        const int hit = m_lines[row].hit;
        if (hit >= 0 && hit != m_palette.sel())
            m_palette.setSel(hit);
    });
}

// Defined here because Rows is only declared in the header, and the unique_ptr needs the complete
// type to delete it.
SearchHitList::~SearchHitList() = default;

// The time is set before layoutLines, which reloads the rows, so the new hits are shown with ages
// that match it.
void SearchHitList::setHits(QList<SearchHit> hits, const QDateTime& now)
{
    m_hits = std::move(hits);
    setNow(now);
    layoutLines();
}

QSize SearchHitList::sizeHint() const { return QSize(660, 380); }

// Rebuilds all lines from m_hits and the palette's query, remote state and selection. Rows reads
// m_lines directly, so the reload at the end has to follow any change to them.
void SearchHitList::layoutLines()
{
    m_lines.clear();
    m_rowOfHit.clear();
    m_lines << Line{Line::Kind::columns, columnsHeight};
    const QFontMetricsF section(sectionFont());
    for (int i = 0; i < m_hits.size(); ++i) {
        const SearchHit& hit = m_hits[i];
        // A heading is due where the section changes from one hit to the next. The first hit gets
        // one only if its section has a name. With an empty query, the sections "", "Recent", ""
        // give no heading, then "Recent", then "more".
        const bool due = i == 0 ? !hit.section.isEmpty() : hit.section != m_hits[i - 1].section;
        if (due) {
            QString text = hit.section;
            if (text.isEmpty())
                text = m_palette.query().isEmpty() ? QStringLiteral("more") : QStringLiteral("matches");
            // The first heading has 2 pixels above it and later ones 10, to set the groups apart.
            m_lines << Line{Line::Kind::section, (i == 0 ? 2 : 10) + section.height() + 4, -1, text};
        }
        // Noted before the hit's line is added, so the size is the row that line will get. With a
        // heading over the first hit, the column titles are row 0, the heading row 1 and the hit
        // row 2.
        m_rowOfHit << m_lines.size();
        m_lines << Line{Line::Kind::hit, hitRowHeight, i};
    }
    const QFontMetricsF small(TypeScale::secondary.font());
    const SearchPalette::RemoteState state = m_palette.remoteState();
    if (state == SearchPalette::RemoteState::busy)
        m_lines << Line{Line::Kind::remote, 10 + small.height(), -1,
            QStringLiteral("GitHub's search is busy; try again in a moment.")};
    else if (state == SearchPalette::RemoteState::searching)
        m_lines << Line{Line::Kind::remote, 10 + small.height(), -1, QStringLiteral("searching GitHub…")};
    // While the remote search runs, an empty list isn't called empty, since hits may still come.
    // When the search is busy and there are no hits, both the busy line and this one are shown.
    if (m_hits.isEmpty() && state != SearchPalette::RemoteState::searching) {
        Line empty{Line::Kind::empty, 40 + QFontMetricsF(TypeScale::primary.font()).height() + 6 + small.height() + 40};
        // A plain query gets advice about its wording. One with filters gets a text about the
        // filters, as the chips already show what was asked.
        if (SearchQuery::parse(m_palette.query()).isPlain()) {
            empty.text = QStringLiteral("No matches for “") + m_palette.query() + QStringLiteral("”");
            empty.second = QStringLiteral("Try a number like 142, or part of a title.");
        } else {
            empty.text = QStringLiteral("Nothing matches right now");
            empty.second = QStringLiteral("GitHub has nothing open for these filters.");
        }
        m_lines << empty;
    }
    // The spinner of the remote search moves on the list's one tick.
    tickEvery(state == SearchPalette::RemoteState::searching ? spinnerStepMs : 0);
    // The lines are new but the palette's selection may not have changed, so no signal would set
    // the key; it is set here.
    setSelectedKey(Rows::hitKey(m_palette.sel()));
    reload();
}

void SearchHitList::followSelection() { setSelectedKey(Rows::hitKey(m_palette.sel())); }

// Gives no frame for an index outside the hits that were last laid out.
std::optional<QRectF> SearchHitList::rowFrame(int index) const
{
    if (index < 0 || index >= m_rowOfHit.size())
        return std::nullopt;
    return rowRect(m_rowOfHit[index]);
}

// Section texts are put in upper case as paint draws them. The column titles and the hits are left
// out.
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
    // The selection can be out of range, for instance when there are no hits; then the list stays
    // where it is.
    if (index >= 0 && index < m_rowOfHit.size())
        scrollToRow(m_rowOfHit[index]);
}
