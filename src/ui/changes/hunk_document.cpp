/*
 * Shows a list of pieces as one painted, scrollable document and turns input on it into callbacks.
 * setPieces stores the pieces and the lengths of their plain lines, then relayout builds the
 * layout, fits the scroll bar and refreshes the screen reader's rows; paintEvent hands the layout
 * and the pointer, key and selection state to paintHunkDocument. Mouse, keyboard and reader
 * presses all end in press, which calls the piece's own callback. Items are known by their index
 * in the current layout, so an index or a reference into it holds only until the next build.
 */
#include "ui/changes/hunk_document.h"

#include "ui/changes/hunk_leaving_note.h"
#include "ui/changes/hunk_painters.h"
#include "ui/diff/diff_metrics.h"
#include "ui/kit/fade_edges.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_region.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Points scrolled by one wheel notch. Qt scrolls three single steps a notch by default, so the
// bar's single step is set to a third of this, 20.
constexpr double wheelStep = 60;

}

HunkDocument::HunkDocument(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_leaving(new HunkLeavingNote(this))
    , m_tips(new TipRegion(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(QStringLiteral("Changed lines"));
    // Focus from a click, for the copy key, or from Tab, for the painted
    // buttons; other keys go on up to the Changes screen.
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    verticalScrollBar()->setSingleStep(int(wheelStep / 3));
    // The rows are painted at the scroll offset, so each change of the bar's value needs a
    // repaint.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // While a note folds away only positions and heights change, so these frames skip the reader.
    // When the fold ends its row is gone, and the full relayout tells the reader so.
    connect(m_leaving, &HunkLeavingNote::moved, this, [this] {
        relayout(false);
        viewport()->update();
    });
    connect(m_leaving, &HunkLeavingNote::ended, this, [this] {
        relayout();
        viewport()->update();
    });
}

HunkDocument::~HunkDocument() = default;

// The layout comes back without a parent: the caller installs it on the pane, which then becomes
// the parent of the widgets in it.
QVBoxLayout* HunkDocument::framedWith(QWidget* bar, QWidget* footer)
{
    auto* column = new QVBoxLayout();
    column->setContentsMargins(22, Spacing::wide, 22, Spacing::loose);
    column->setSpacing(0);
    if (bar)
        column->addWidget(bar);
    fadeEdges(this, 16, 24);
    // The stretch of 1 gives the document the height that the bar and the footer leave over.
    column->addWidget(this, 1);
    if (footer)
        column->addWidget(footer);
    return column;
}

// Hover, press and selection refer to places in the old layout, so they are dropped before the new
// one is built. The keyboard's place is kept here and brought into range by relayout.
void HunkDocument::setPieces(QList<HunkPiece> pieces, double top, double bottom)
{
    m_pieces = std::move(pieces);
    m_top = top;
    m_bottom = bottom;
    m_hoverItem = -1;
    m_hover = {};
    m_pressed = {};
    m_selection.clear();
    m_selection.release();
    m_plainLengths.clear();
    // One list per piece, left empty for pieces that are not cards, so that the layout can index
    // it by piece.
    m_plainLengths.resize(m_pieces.size());
    for (qsizetype p = 0; p < m_pieces.size(); ++p) {
        if (m_pieces[p].kind != HunkPiece::Kind::card)
            continue;
        const HunkDiff& diff = *m_pieces[p].card;
        for (const HunkDiff::Row& row : diff.rows()) {
            const QString code = shownCode(diff.lines[row.offset].text);
            // Appended in the order of rows(), so the place in this list is the card's row number.
            // The -1 makes the layout measure the line itself instead of working from its length.
            m_plainLengths[p].append(isPlainCode(code) ? code.size() : -1);
        }
    }
    relayout();
    viewport()->update();
}

QStringList HunkDocument::texts() const
{
    QStringList texts;
    for (qsizetype p = 0; p < m_pieces.size(); ++p) {
        const HunkPiece& piece = m_pieces[p];
        switch (piece.kind) {
        case HunkPiece::Kind::message:
            texts.append(piece.text);
            break;
        case HunkPiece::Kind::command:
            texts.append(QStringLiteral("$ ") + piece.text);
            break;
        case HunkPiece::Kind::file:
            texts.append(piece.path);
            break;
        case HunkPiece::Kind::card:
            texts.append(m_layout.cards()[p].headers);
            break;
        }
    }
    return texts;
}

// Must run after any change to the pieces, their plain lengths, the space around them or the
// viewport's width, since the layout is computed from these.
void HunkDocument::relayout(bool tell)
{
    m_layout.build({&m_pieces, &m_plainLengths, m_top, m_bottom, double(viewport()->width()), m_leaving});
    m_layout.lines().fitScrollBar(*verticalScrollBar(), viewport()->height());
    if (!tell)
        return;
    // With the keyboard on target 4 and only three targets left, it moves to 2, the last one; with
    // none left it stands nowhere.
    if (m_keyAt) {
        const qsizetype count = hunkKeyTargets(m_layout, viewport()->width()).size();
        m_keyAt = count > 0 ? std::optional(std::min(*m_keyAt, count - 1)) : std::nullopt;
    }
    // The reader's rows are renewed before rowsChanged announces them, so a query made in answer
    // already meets the new rows.
    m_reader.read(m_layout);
    rowsChanged();
}

QRectF HunkDocument::itemRect(int item) const
{
    return m_layout.rect(item, verticalScrollBar()->value(), viewport()->width());
}

QString HunkDocument::accessibleRowText(qsizetype row) const { return m_reader.text(m_layout, row); }

// The reader's rectangle is in viewport coordinates; adding the viewport's position turns it into
// this widget's own.
QRect HunkDocument::accessibleRowRect(qsizetype row) const
{
    return m_reader.rect(m_layout, row, verticalScrollBar()->value(), viewport()->width())
        .translated(QPointF(viewport()->pos()))
        .toAlignedRect();
}

RowAccess::Role HunkDocument::accessibleRowRole(qsizetype row) const { return m_reader.role(m_layout, row); }

std::optional<qsizetype> HunkDocument::accessibleFocusRow() const
{
    if (!hasFocus() || !m_keyAt)
        return std::nullopt;
    const QList<HunkTarget> targets = hunkKeyTargets(m_layout, viewport()->width());
    // The spring's frames lay out without bringing m_keyAt into range, so it is checked again
    // before use.
    if (*m_keyAt >= targets.size())
        return std::nullopt;
    return m_reader.rowOf(m_layout, targets[*m_keyAt]);
}

QStringList HunkDocument::accessibleRowActions(qsizetype row) const
{
    return m_reader.actions(m_layout, row, viewport()->width());
}

// An action that no longer matches a target of the row does nothing; one that does takes the same
// path as a click.
void HunkDocument::accessibleRowAction(qsizetype row, const QString& action)
{
    if (const std::optional<HunkTarget> target = m_reader.action(m_layout, row, action, viewport()->width()))
        press(*target);
}

QList<qint64> HunkDocument::noteLines(int piece) const
{
    QList<qint64> lines;
    for (int i = 0; i < m_layout.items().size(); ++i) {
        const HunkItem& it = m_layout.items()[i];
        if (it.piece == piece && it.kind == HunkItem::Kind::note)
            lines.append(m_layout.lineOf(i).newLine);
    }
    return lines;
}

// Scrolls first and measures after, because itemRect depends on the scroll value. An empty
// rectangle means that no such note is laid out, and then nothing scrolls.
QRect HunkDocument::noteArea(int piece, qint64 line)
{
    const int item = m_layout.noteItem(piece, line);
    if (item < 0)
        return {};
    scrollToItem(item);
    return itemRect(item).toAlignedRect();
}

QRect HunkDocument::noteButtonArea(int piece, qint64 line, const ChangesFindingNote::Hit& button)
{
    const int item = m_layout.noteItem(piece, line);
    if (item < 0)
        return {};
    scrollToItem(item);
    return m_layout.noteOf(item)->buttonRect(itemRect(item), button).toAlignedRect();
}

// `item` is the row under the pointer and `target` the button on it, if there is one, so a row can
// be hovered while no button is.
void HunkDocument::setHover(int item, const HunkTarget& target)
{
    // Most pointer moves stay on the same row and button; returning here spares them a repaint and
    // a new tip.
    if (item == m_hoverItem && target == m_hover)
        return;
    m_hoverItem = item;
    m_hover = target;
    if (target.note) {
        const ChangesFindingNote* note = m_layout.noteOf(target.item);
        m_tips->hover(note->buttonRect(itemRect(target.item), *target.note), note->tipOf(*target.note));
    } else {
        m_tips->leave();
    }
    // The hand shows over a hunk's button, a note's button and a change header's button, and the
    // arrow everywhere else.
    viewport()->setCursor(
        target.item >= 0 && (target.move || target.note || m_layout.items()[target.item].kind == HunkItem::Kind::piece)
            ? Qt::PointingHandCursor
            : Qt::ArrowCursor);
    viewport()->update();
}

void HunkDocument::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    const double scroll = verticalScrollBar()->value();
    // While a drag is extending the selection, hover stays as it was.
    if (event->buttons().testFlag(Qt::LeftButton) && m_selection.dragTo(m_layout, point, scroll, viewport()->width())) {
        viewport()->update();
        return;
    }
    HunkTarget target = hunkTargetAt(m_layout, point, scroll, viewport()->width());
    // A hit on a header row beside its buttons carries no move. It is treated as no target, here
    // and on a press, so only the buttons react.
    if (target.item >= 0 && !target.move && m_layout.items()[target.item].kind == HunkItem::Kind::header)
        target = {};
    setHover(m_layout.itemAt(point.y() + scroll), target);
}

void HunkDocument::mousePressEvent(QMouseEvent* event)
{
    const double scroll = verticalScrollBar()->value();
    const double width = viewport()->width();
    if (event->button() == Qt::RightButton) {
        // The copy menu opens only over selectable text; a right press elsewhere is swallowed.
        if (m_selection.isText(m_layout, event->position(), scroll, width))
            PaintedSelection::openMenu(viewport(), event->position(), selectedText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    HunkTarget target = hunkTargetAt(m_layout, event->position(), scroll, width);
    if (target.item >= 0 && !target.move && m_layout.items()[target.item].kind == HunkItem::Kind::header)
        target = {};
    m_pressed = target;
    // Any left press drops the old selection, and only one that misses every button starts a new
    // one.
    m_selection.clear();
    if (target.item < 0)
        m_selection.startAt(m_layout, event->position(), scroll, width);
    viewport()->update();
}

// A button acts on release, and only if the pointer is still on the target that was pressed, so
// sliding off before letting go cancels the press.
void HunkDocument::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_selection.release();
    // Copied and cleared before press runs, because the callback may bring in new pieces and with
    // them a new layout.
    const HunkTarget pressed = m_pressed;
    m_pressed = {};
    viewport()->update();
    if (pressed.item < 0
        || !(hunkTargetAt(m_layout, event->position(), verticalScrollBar()->value(), viewport()->width()) == pressed))
        return;
    press(pressed);
}

// `pressed.item` must be a valid index in the current layout. Each callback comes last in its
// branch, as it may replace the pieces that `it` and `piece` refer to.
void HunkDocument::press(const HunkTarget& pressed)
{
    const HunkItem& it = m_layout.items()[pressed.item];
    const HunkPiece& piece = m_pieces[it.piece];
    if (pressed.note) {
        const ChangesFindingNote* note = m_layout.noteOf(pressed.item);
        // The press may lead to a new layout: act on copies.
        const SelfReview::Finding finding = note->findings.value(pressed.note->entry);
        const auto onNote = piece.card->onNote;
        if (!onNote)
            return;
        // The fold starts before onNote runs, while `note` still points into the current pieces.
        if (pressed.note->action == ChangesFindingButtons::Action::ignore)
            m_leaving->start(it.piece, m_layout.lineOf(pressed.item).newLine, *note, pressed.note->entry);
        onNote(finding, pressed.note->action);
    } else if (pressed.move) {
        const HunkDiff& diff = *piece.card;
        // The callback wants the hunk's ordinal, not the row: a header on row 12 of its card may
        // open hunk 1.
        const int hunk = m_layout.cards()[it.piece].rows[it.row].hunk;
        if (diff.onHunk)
            diff.onHunk(hunk, *pressed.move);
    } else if (piece.onButton) {
        piece.onButton();
    }
}

// Return or Space with no button under the keyboard falls through to the copy key, and what that
// doesn't take goes to the scroll area.
void HunkDocument::keyPressEvent(QKeyEvent* event)
{
    const bool pressKey =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (pressKey && event->modifiers() == Qt::NoModifier && m_keyAt) {
        const QList<HunkTarget> targets = hunkKeyTargets(m_layout, viewport()->width());
        if (*m_keyAt < targets.size()) {
            press(targets[*m_keyAt]);
            return;
        }
    }
    if (!PaintedSelection::copyOnKey(event, selectedText()))
        QAbstractScrollArea::keyPressEvent(event);
}

// Focus that comes by a click or by the window becoming active leaves m_keyAt as it was, so the
// ring returns to the button it stood on.
void HunkDocument::focusInEvent(QFocusEvent* event)
{
    // Tabbing in lands on the first button, tabbing back in on the last.
    const qsizetype count = hunkKeyTargets(m_layout, viewport()->width()).size();
    if (count > 0 && event->reason() == Qt::TabFocusReason)
        m_keyAt = 0;
    else if (count > 0 && event->reason() == Qt::BacktabFocusReason)
        m_keyAt = count - 1;
    QAbstractScrollArea::focusInEvent(event);
    if (m_keyAt)
        keyTo(*m_keyAt);
    viewport()->update();
}

// Only tabbing away forgets the button; switching windows or clicking elsewhere keeps it for the
// return.
void HunkDocument::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_keyAt.reset();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

// Tab moves among the painted buttons until it runs off either end, then goes to the neighbouring
// widget. With three targets, Tab on the last gives 3 and Shift+Tab on the first gives -1; both
// leave the document.
bool HunkDocument::focusNextPrevChild(bool next)
{
    const qsizetype count = hunkKeyTargets(m_layout, viewport()->width()).size();
    if (hasFocus() && m_keyAt) {
        const qsizetype to = *m_keyAt + (next ? 1 : -1);
        if (to >= 0 && to < count) {
            keyTo(to);
            return true;
        }
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// `at` must be a valid index among the key targets; it is not checked here. Scrolling comes before
// the reader is told, so the rectangle it asks for is already in view.
void HunkDocument::keyTo(qsizetype at)
{
    m_keyAt = at;
    scrollToItem(hunkKeyTargets(m_layout, viewport()->width())[at].item);
    viewport()->update();
    focusRowChanged();
}

QRect HunkDocument::keyButtonArea() const
{
    if (!m_keyAt)
        return {};
    const QList<HunkTarget> targets = hunkKeyTargets(m_layout, viewport()->width());
    return *m_keyAt < targets.size()
        ? hunkTargetRect(m_layout, targets[*m_keyAt], verticalScrollBar()->value(), viewport()->width()).toAlignedRect()
        : QRect();
}

QString HunkDocument::selectedText() const { return m_selection.text(m_layout); }

bool HunkDocument::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        setHover(-1, {});
        // setHover returns early when nothing was hovered, so the tip is dismissed here as well.
        m_tips->leave();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void HunkDocument::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only a new width changes how lines wrap. A new height just alters the scroll range, which
    // spares a long diff a full layout.
    if (viewport()->width() != m_layout.width())
        relayout();
    else
        m_layout.lines().fitScrollBar(*verticalScrollBar(), viewport()->height());
}

// An item wholly in view stays put; any other is placed with its top a third of the way down. In a
// viewport 600 high, an item at 1000 scrolls the bar to 800, and the bar keeps the value within
// its range.
void HunkDocument::scrollToItem(int item)
{
    QScrollBar* bar = verticalScrollBar();
    const PaintedLines& lines = m_layout.lines();
    if (lines.top(item) < bar->value() || lines.bottom(item) > bar->value() + viewport()->height())
        bar->setValue(int(lines.top(item)) - viewport()->height() / 3);
}

QRect HunkDocument::hunkButtonArea(int piece, int hunk, WorkingCopy::HunkMove move)
{
    for (int i = 0; i < m_layout.items().size(); ++i) {
        const HunkItem& it = m_layout.items()[i];
        // The lines of a hunk carry the same ordinal as its header, so the kind must be checked
        // too.
        if (it.piece != piece || it.kind != HunkItem::Kind::header || m_layout.cards()[piece].rows[it.row].hunk != hunk)
            continue;
        scrollToItem(i);
        const HunkHeader header = m_layout.headerOf(i);
        const QList<HunkHeader::Button> buttons = header.buttons();
        const QList<QRectF> rects = header.buttonRects(itemRect(i));
        // buttons() and buttonRects() run in the same order, so one index serves both. A move that
        // the header doesn't offer leaves the result empty, though the hunk has been scrolled into
        // view.
        for (qsizetype b = 0; b < buttons.size(); ++b) {
            if (buttons[b].move == move)
                return rects[b].toAlignedRect();
        }
        return {};
    }
    return {};
}

// `offset` counts in the card's `lines`, file lines included, so it is compared with the row's
// stored offset and not with its row number.
QRect HunkDocument::lineArea(int piece, qsizetype offset)
{
    for (int i = 0; i < m_layout.items().size(); ++i) {
        const HunkItem& it = m_layout.items()[i];
        if (it.piece == piece && it.kind == HunkItem::Kind::line
            && m_layout.cards()[piece].rows[it.row].offset == offset) {
            scrollToItem(i);
            return itemRect(i).toAlignedRect();
        }
    }
    return {};
}

QRect HunkDocument::fileButtonArea(int piece)
{
    for (int i = 0; i < m_layout.items().size(); ++i) {
        if (m_layout.items()[i].piece == piece && m_layout.items()[i].kind == HunkItem::Kind::piece) {
            scrollToItem(i);
            return hunkFileButtonRect(m_pieces[piece], itemRect(i)).toAlignedRect();
        }
    }
    return {};
}

// The key button's ring is passed as an empty rectangle unless the document has focus and the
// keyboard stands on a button.
void HunkDocument::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    paintHunkDocument(painter,
        {.layout = m_layout,
            .selection = m_selection,
            .leaving = m_leaving->note(),
            .hoverItem = m_hoverItem,
            .hover = m_hover,
            .pressed = m_pressed,
            .scroll = double(verticalScrollBar()->value()),
            .width = double(viewport()->width()),
            .height = double(viewport()->height()),
            .ring = hasFocus() && m_keyAt ? QRectF(keyButtonArea()) : QRectF()});
}
