/*
 * Turns the diff's lines, comments and view state into a model, the model into a layout, and
 * paints, hit-tests, walks by key and reads aloud from that layout. Changed lines or comments need
 * rebuildModel and then relayout; a changed state, such as a fold, needs just a layout. Note areas
 * are widgets whose heights feed back into the layout, so both layout paths run up to three
 * passes, and m_inLayout keeps the scrolling they cause from starting another. Requests made
 * before the first show are stored, then scroll and highlight on the model clock.
 */
#include "ui/diff/diff_view.h"

#include "model/model_clock.h"
#include "pulls/diff/diff_anchor.h"
#include "ui/diff/diff_file_index.h"
#include "ui/diff/diff_flash_fade.h"
#include "ui/diff/diff_line_row.h"
#include "ui/diff/diff_painter.h"
#include "ui/diff/diff_tip.h"
#include "ui/kit/painted_selection.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_region.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Margin on each side of the content when rowsFirst is set; frame() takes it off the width twice.
constexpr double compactInset = Spacing::base;
// Scrolling to a commented line, a little slower than to a file.
constexpr Spring focusSpring{0.35, 0.85};

}

// The reveal, scroller and notes have to exist before the first rebuildModel and relayout at the
// end, because both call into them without checking.
DiffView::DiffView(ModelClock& clock, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_clock(clock)
{
    // Embedders that show more than one name their own.
    setAccessibleName(QStringLiteral("Changes"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is hidden but still in use: its value is the view's own scroll position, which
    // frame() reads.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Without tracking, Qt sends moves only while a button is down, and neither the hover nor the
    // tips would follow the pointer.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_tip = new TipRegion(viewport());
    m_reveal = new DiffFoldReveal(this);
    connect(m_reveal, &DiffFoldReveal::stepped, this, &DiffView::relayout);
    m_scroller = new DiffScroller(*this);
    connect(m_scroller, &DiffScroller::requested, this, &DiffView::scrollRequested);
    m_flash = new DiffFlashFade(this);
    connect(m_flash, &DiffFlashFade::changed, viewport(), qOverload<>(&QWidget::update));

    m_notes = new DiffNoteAreas(viewport(), m_model, m_state);
    // The notes' edits arrive from inside their own handlers: the state changes
    // at once, the areas are rebuilt after the handler has returned.
    const auto relayoutLater = [this] {
        // Several edits from one handler share a single layout: the first sets the flag and queues
        // it, the later ones find the flag set and return.
        if (std::exchange(m_relayoutQueued, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the layout, so an edit made while it runs can queue the next one.
                m_relayoutQueued = false;
                relayout();
            },
            Qt::QueuedConnection);
    };
    connect(m_notes, &DiffNoteAreas::stateEdited, this,
        [this, relayoutLater](const std::function<void(DiffViewState&)>& edit) {
            edit(m_state);
            relayoutLater();
        });
    connect(m_notes, &DiffNoteAreas::pendingEdited, this,
        [this, relayoutLater](const std::function<void(DiffViewState&, QList<PendingComment>&)>& edit) {
            edit(m_state, m_pending);
            Q_EMIT pendingChanged(m_pending);
            // Pending comments are part of the model, so unlike a plain state edit this one needs
            // a new model. It is built at once; just the layout waits.
            rebuildModel();
            relayoutLater();
        });
    connect(m_notes, &DiffNoteAreas::heightsChanged, this, &DiffView::relayoutNotes);
    connect(m_notes, &DiffNoteAreas::nearWanted, this, [this] {
        // A wish raised during a layout is dropped, because the running layout places the areas
        // itself.
        if (!m_inLayout)
            relayoutNotes(m_notes->place(m_layout, frame(), m_visibleRows, true));
    });
    connect(m_notes, &DiffNoteAreas::editorMade, this, &DiffView::editorMade);
    connect(m_notes, &DiffNoteAreas::resolveRequested, this, &DiffView::resolveRequested);
    connect(m_notes, &DiffNoteAreas::replyRequested, this, &DiffView::replyRequested);
    connect(m_notes, &DiffNoteAreas::suggestionApplied, this, &DiffView::suggestionApplied);
    connect(m_notes, &DiffNoteAreas::lineDeleteRequested, this, &DiffView::lineDeleteRequested);
    connect(m_notes, &DiffNoteAreas::linkActivated, this, &DiffView::linkActivated);

    rebuildModel();
    relayout();
    // Queued: the notes' texts take the new size first, so their heights are measured anew.
    connect(
        &TextSize::shared(), &TextSize::indexChanged, this,
        [this] {
            // Metrics and the gutter follow the text size while the model does not, so these are
            // renewed without a rebuild and the selection survives.
            m_metrics = DiffMetrics::measure(largestLineNumber(m_inputs.lines));
            DiffNoteSettings settings = m_inputs.notes;
            settings.gutterWidth = m_metrics.gutter;
            m_notes->setSettings(settings);
            relayout();
        },
        Qt::QueuedConnection);
}

void DiffView::setInputs(const Inputs& inputs)
{
    // Copied before the inputs are replaced, so the marks can be compared afterwards.
    const QMap<QString, QString> wasViewed = m_inputs.viewed;
    m_inputs = inputs;
    rebuildModel();
    relayout();
    // Read after the layout, when row numbers and blocks belong to the new model. Each viewed box
    // whose stored mark differs from before is then reported to the reader.
    const QList<DiffReaderRow>& rows = m_reader.rows();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const DiffReaderRow& told = rows[row];
        if (!told.viewedBox || told.block >= m_model.blocks.size())
            continue;
        const QString& path = m_model.blocks[told.block].path;
        if (wasViewed.value(path) != m_inputs.viewed.value(path))
            rowCheckedChanged(row);
    }
}

// The embedder's own list is not echoed back with pendingChanged; that signal reports edits made
// in the notes.
void DiffView::setPending(const QList<PendingComment>& pending)
{
    m_pending = pending;
    rebuildModel();
    relayout();
}

// Renews what follows from the lines and comments, and drops the rows the notes remember and the
// selection, which refer to the old model. It does not lay out: until the next relayout, m_layout
// still holds block and row numbers of the old model, so callers let one follow.
void DiffView::rebuildModel()
{
    const bool takesComments = m_inputs.notes.takesComments;
    // Where no comments are taken the pending list is kept in m_pending but left out of the model
    // and of the counts in the headers.
    m_model = DiffViewModel::build({m_inputs.lines, m_inputs.reviewComments, m_inputs.threads,
        takesComments ? m_pending : QList<PendingComment>()});
    m_fileNotes =
        diffFileNotes(m_inputs.reviewComments, m_inputs.threads, takesComments ? m_pending : QList<PendingComment>());
    m_metrics = DiffMetrics::measure(largestLineNumber(m_inputs.lines));
    DiffNoteSettings settings = m_inputs.notes;
    settings.gutterWidth = m_metrics.gutter;
    m_notes->setSettings(settings);
    m_notes->forgetRows();
    m_selection.reset(m_model);
}

// The content's width is what the insets leave: with an inset of 8, a viewport 800 wide gives 784,
// and a very narrow one gives 0 rather than a negative width. The scroll is the view's own bar,
// while top and height describe the part on screen, which is the page's once embedded.
DiffFrame DiffView::frame() const
{
    const double inset = m_inputs.rowsFirst ? compactInset : 0;
    const int width = viewport()->width();
    return {.inset = inset,
        .width = std::max(0.0, width - 2 * inset),
        .viewportWidth = double(width),
        .scroll = verticalScrollBar()->value(),
        .top = m_scroller->top(),
        .height = m_scroller->height()};
}

void DiffView::replyFinished(bool sent)
{
    if (!sent)
        return;
    m_state.replying.reset();
    relayout();
}

void DiffView::setLineSaver(DiffNoteArea::SaveLine save) { m_notes->setLineSaver(std::move(save)); }

void DiffView::relayout()
{
    // Fitting the bar or placing areas can lead back here through scroll and resize events. Such a
    // call is dropped, not queued.
    if (m_inLayout)
        return;
    m_inLayout = true;
    m_notes->clearDue();
    // Counted before anything is measured, since the note heights and their placing both take this
    // number.
    m_visibleRows = DiffLayout::visibleRows(m_model, m_state, m_inputs.rowsFirst);
    m_notes->refresh();
    const DiffLayout::NoteHeight notes = [this](const QString& anchor, int block, double width) {
        return m_notes->height(anchor, block, width, m_visibleRows);
    };
    // A note area made near the screen replaces its guessed height: lay out
    // once more, keeping the item at the top of the view where it is.
    for (int pass = 0; pass < 3; ++pass) {
        // Taken from the old layout before it is replaced, so that fit can find how far the item
        // at the top has moved.
        const DiffScroller::Kept kept = m_scroller->kept(m_layout);
        m_layout = DiffLayout::build(
            {&m_model, &m_state, m_inputs.rowsFirst, frame().width, m_metrics, m_reveal->shares(), notes});
        m_scroller->fit(m_layout, m_metrics.lineHeight, kept);
        // An empty set means no area needs measuring again. The limit of three passes ends the
        // loop even when heights keep changing.
        if (m_notes->place(m_layout, frame(), m_visibleRows, false).isEmpty())
            break;
    }
    // Lets commentOn refresh the note the composer leaves as well as the one it enters.
    m_laidComposing = diffComposingAnchor(m_state);
    // Cleared before anyone is told: an embedder may answer laidOut by resizing the view, and the
    // layout that follows would otherwise be dropped.
    m_inLayout = false;
    viewport()->update();
    if (m_reader.update(*this))
        rowsChanged();
    Q_EMIT laidOut();
}

void DiffView::relayoutNotes(const QSet<QString>& anchors)
{
    if (m_inLayout || anchors.isEmpty())
        return;
    // The short way changes note heights inside the existing layout, which holds only while its
    // width and row count still fit and no fold is moving.
    if (m_reveal->moving() || m_layout.width() != frame().width || m_layout.visibleRowCount() != m_visibleRows) {
        relayout();
        return;
    }
    m_inLayout = true;
    bool readerNews = false;
    // The areas there are, near the screen, are read again too: an area's
    // height may settle after it shows without telling.
    QSet<QString> due = anchors;
    for (auto it = m_notes->areas().cbegin(); it != m_notes->areas().cend(); ++it)
        due.insert(it.key());
    for (int pass = 0; pass < 3 && !due.isEmpty(); ++pass) {
        const DiffScroller::Kept kept = m_scroller->kept(m_layout);
        for (const QString& anchor : std::as_const(due)) {
            const int item = m_notes->lineItem(anchor, m_layout);
            // An anchor without a line in this layout has no height to set.
            if (item < 0)
                continue;
            const int block = m_layout.items()[item].block;
            m_notes->refresh(anchor, block);
            // Read before setNote overwrites it. The reader's rows are updated when a note appears
            // or vanishes: going from 0 to 40 counts, going from 40 to 60 does not.
            const double before = m_layout.items()[item].note;
            const double note = std::max(0.0, m_notes->height(anchor, block, m_layout.width(), m_visibleRows));
            m_layout.setNote(item, note);
            readerNews = readerNews || (before <= 0) != (note <= 0);
        }
        // Fitted once per pass, after all the heights are set, so the item at the top is put back
        // in one move.
        m_scroller->fit(m_layout, m_metrics.lineHeight, kept);
        // Placing after the fit works from the new scroll position; the areas it reports are
        // measured in the next pass.
        due = m_notes->place(m_layout, frame(), m_visibleRows, false);
    }
    m_laidComposing = diffComposingAnchor(m_state);
    m_inLayout = false;
    viewport()->update();
    if (readerNews && m_reader.update(*this))
        rowsChanged();
    Q_EMIT laidOut();
}

QString DiffView::accessibleRowText(qsizetype row) const { return m_reader.text(*this, row); }

QRect DiffView::accessibleRowRect(qsizetype row) const { return m_reader.rect(*this, frame(), row); }

RowAccess::Role DiffView::accessibleRowRole(qsizetype row) const { return m_reader.role(*this, row); }

std::optional<bool> DiffView::accessibleRowChecked(qsizetype row) const { return m_reader.checked(*this, row); }

QStringList DiffView::accessibleRowActions(qsizetype row) const { return m_reader.actions(*this, row); }

void DiffView::accessibleRowAction(qsizetype row, const QString& action)
{
    const DiffReaderRow* found = m_reader.at(row, m_layout);
    if (!found)
        return;
    // Copied because what follows can lay the diff out again, and that updates the reader's rows
    // the pointer leads into.
    const DiffReaderRow told = *found;
    if (told.viewedBox && action == QAccessibleActionInterface::toggleAction()) {
        const DiffFileHeader h = header(told.block);
        Q_EMIT viewedToggled(h.path, !h.isViewed());
        return;
    }
    // The action is checked against what the item offers now, so one the reader remembers from an
    // earlier state does nothing.
    if (!told.isItem() || !DiffReaderRows::itemActions(*this, told.item).contains(action))
        return;
    const DiffLayoutItem item = m_layout.items()[told.item];
    if (item.kind == DiffLayoutItem::Kind::line) {
        commentOn(item.block, item.row, action == DiffReaderRows::rangeAction);
        return;
    }
    const DiffFileHeader h = header(item.block);
    // A header's viewed action is recognised by its tip text; what else passed the check above is
    // its fold.
    if (action == h.viewedTip() && h.viewedBox)
        Q_EMIT viewedToggled(h.path, !h.isViewed());
    else
        toggleFold(h.path);
}

std::optional<qsizetype> DiffView::accessibleFocusRow() const
{
    const int item = m_keyRow.index(m_layout);
    // No item of the current layout is the key row, so there is no focus row to name.
    if (item < 0)
        return std::nullopt;
    return m_reader.rowOfItem(item);
}

// Built afresh on each call, so painting, clicks, tips and the reader work from the same state.
// The number must index the current model's blocks; it is not checked.
DiffFileHeader DiffView::header(int blockId) const
{
    const DiffFileBlock& block = m_model.blocks[blockId];
    DiffFileHeader h;
    h.path = block.path;
    h.adds = addedLineCount(block.rows);
    h.dels = deletedLineCount(block.rows);
    h.folded = m_state.isFolded(block, m_model, m_inputs.rowsFirst);
    h.generated = isGeneratedFile(block.path);
    // A path the embedder gave no mark for leaves viewedState at its default.
    if (m_inputs.viewed.contains(block.path))
        h.viewedState = m_inputs.viewed.value(block.path);
    h.notes = m_fileNotes.value(block.path);
    h.viewedBox = m_inputs.rowsFirst && m_inputs.marksViewed;
    // The second argument is the value at rest: 0 for a folded file, 1 for an open one.
    h.open = m_reveal->share(blockId, h.folded ? 0.0 : 1.0);
    // The hovered index can outlast the layout it was taken from, so it is checked against the
    // present item count before use.
    if (m_hoverItem >= 0 && m_hoverItem < m_layout.items().size()) {
        const DiffLayoutItem& hovered = m_layout.items()[m_hoverItem];
        h.hover = hovered.kind == DiffLayoutItem::Kind::header && hovered.block == blockId;
    }
    return h;
}

QString DiffView::selectedText() const { return m_selection.text(m_model); }

void DiffView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // The key row is kept while the focus is elsewhere, but its number is passed on for painting
    // only while the view has the focus.
    const int key = m_keyRow.index(m_layout);
    paintDiff(painter,
        {.layout = m_layout,
            .model = m_model,
            .state = m_state,
            .viewed = m_inputs.viewed,
            .selection = m_selection,
            .header = [this](int block) { return header(block); },
            .flash = [this](const QString& anchor) { return m_flash->strength(anchor, m_state.flashed); },
            .frame = frame(),
            .gutter = m_metrics.gutter,
            .rowsFirst = m_inputs.rowsFirst,
            .takesComments = m_inputs.notes.takesComments,
            .hoverItem = m_hoverItem,
            .hoverPoint = m_hoverPoint,
            .keyItem = key >= 0 && hasFocus() ? key : -1});
}

void DiffView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Notes are measured for a width, so a new size takes the full layout.
    relayout();
}

void DiffView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Show events come again after each hide; the stored requests run on the first.
    if (m_shown)
        return;
    // Set before the requests run, since showComment and follow would otherwise just store them
    // again.
    m_shown = true;
    if (const std::optional<GHReviewComment> focus = std::exchange(m_focus, std::nullopt))
        showComment(*focus);
    // When both are waiting the comment goes first, whichever was asked for first.
    if (const std::optional<DiffNav::Kind> nav = std::exchange(m_nav, std::nullopt))
        follow(*nav);
}

void DiffView::scrollContentsBy(int, int)
{
    // During a layout the bar is moved by fit, and that layout places the areas itself. A scroll
    // from elsewhere may bring new areas near the screen, whose heights then have to be measured.
    if (!m_inLayout)
        relayoutNotes(m_notes->place(m_layout, frame(), m_visibleRows, false));
    viewport()->update();
}

bool DiffView::viewportEvent(QEvent* event)
{
    // No mouse move follows once the pointer has left, so the hover and the tip are cleared here.
    if (event->type() == QEvent::Leave) {
        if (m_hoverItem >= 0) {
            m_hoverItem = -1;
            m_hoverPoint = {};
            viewport()->update();
        }
        m_tip->leave();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void DiffView::mouseMoveEvent(QMouseEvent* event)
{
    const DiffFrame shown = frame();
    const QPointF point = shown.toContent(event->position());
    // A running drag takes the moves for itself: neither hover nor tip changes until it ends. Over
    // a place without code the selection keeps its last end.
    if (m_selection.dragging() && event->buttons().testFlag(Qt::LeftButton)) {
        if (const std::optional<TextSpot> spot = m_selection.spotAt(point, m_layout, m_model, shown.width)) {
            m_selection.extend(*spot);
            viewport()->update();
        }
        return;
    }
    int item = m_layout.itemAt(point.y());
    const auto headerOf = [this](int block) { return header(block); };
    // The tip's part is in content coordinates and the tip region belongs to the viewport, hence
    // the shift.
    if (const std::optional<DiffTip> tip =
            diffTipAt(m_layout, item, point, shown.width, m_inputs.notes.takesComments, headerOf))
        m_tip->hover(tip->part.translated(shown.shift()), tip->text, tip->shortcut);
    else
        m_tip->leave();
    if (item >= 0) {
        const DiffLayoutItem& found = m_layout.items()[item];
        // A line row takes the hover only where comments can start, and only over the line.
        const bool overLine = point.y() < found.top + found.lineHeight();
        // With a line at 100 that is 20 high, a point at 125 lies in the note below it and hovers
        // nothing.
        if (found.kind == DiffLayoutItem::Kind::hunk || (found.kind == DiffLayoutItem::Kind::line && !overLine))
            item = -1;
    }
    // Over the file index the hover moves between its parts.
    if (item == m_hoverItem && (item < 0 || m_layout.items()[item].kind != DiffLayoutItem::Kind::index))
        return;
    m_hoverItem = item;
    m_hoverPoint = point;
    viewport()->update();
}

void DiffView::mousePressEvent(QMouseEvent* event)
{
    const DiffFrame shown = frame();
    const QPointF point = shown.toContent(event->position());
    if (event->button() == Qt::RightButton) {
        // A right click leaves the selection alone, because the menu is given its text; away from
        // the code no menu opens.
        if (m_selection.spotAt(point, m_layout, m_model, shown.width))
            PaintedSelection::openMenu(viewport(), event->position(), selectedText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_tip->leave();
    if (!m_selection.isEmpty()) {
        m_selection.clear();
        viewport()->update();
    }
    const int index = m_layout.itemAt(point.y());
    if (index < 0)
        return;
    // Copied, since folding or commenting lays out again and replaces the items a reference would
    // lead into.
    const DiffLayoutItem item = m_layout.items()[index];
    const QRectF rect = item.rect(shown.width);
    switch (item.kind) {
    case DiffLayoutItem::Kind::index:
        clickIndex(rect, point);
        break;
    case DiffLayoutItem::Kind::header: {
        const DiffFileHeader h = header(item.block);
        // The view does not mark the file itself: the box shows its new state once the embedder
        // passes a changed map to setInputs.
        if (viewedBoxRect(rect, h).contains(point))
            Q_EMIT viewedToggled(h.path, !h.isViewed());
        else
            toggleFold(h.path);
        break;
    }
    case DiffLayoutItem::Kind::line:
        // The comment area is tried before the text, so a press there does not start a selection.
        if (m_inputs.notes.takesComments && commentArea(rect, m_layout).contains(point)) {
            commentOn(item.block, item.row, event->modifiers().testFlag(Qt::ShiftModifier));
        } else if (const std::optional<TextSpot> spot = m_selection.spotAt(point, m_layout, m_model, shown.width)) {
            m_selection.start(*spot);
        }
        break;
    case DiffLayoutItem::Kind::hunk:
        break;
    }
}

void DiffView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selection.release();
    event->accept();
}

void DiffView::keyPressEvent(QKeyEvent* event)
{
    if (PaintedSelection::copyOnKey(event, selectedText()))
        return;
    // Shift and the keypad flag, which arrow keys carry on macOS, do not count as modifiers here.
    // With Ctrl, Alt or Meta held the key goes to the base class.
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        const DiffFrame shown = frame();
        // The walk stops at items that offer the reader an action, so keys and reader reach the
        // same ones.
        const DiffKeyRow::Step step = m_keyRow.move(event->key() == Qt::Key_Down ? 1 : -1, m_layout, shown.top,
            shown.height, [this](int item) { return !DiffReaderRows::itemActions(*this, item).isEmpty(); });
        if (step.moved) {
            if (step.scroll)
                m_scroller->moveTo(*step.scroll, std::nullopt);
            viewport()->update();
            focusRowChanged();
        }
        // Accepted even when there was no further row, so the key does not scroll this view or a
        // parent instead.
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_keyRow.index(m_layout) >= 0) {
        // A valid index shows that the key row has an item, so it can be dereferenced; the copy
        // outlasts the layout that the action causes.
        const DiffLayoutItem item = *m_keyRow.item();
        if (item.kind == DiffLayoutItem::Kind::line)
            commentOn(item.block, item.row, event->modifiers() & Qt::ShiftModifier);
        else if (item.kind == DiffLayoutItem::Kind::header)
            toggleFold(header(item.block).path);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void DiffView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    focusRowChanged();
}

void DiffView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void DiffView::clickIndex(const QRectF& rect, const QPointF& point)
{
    const DiffFileIndex index = DiffFileIndex::of(m_model, m_state, m_inputs.rowsFirst, m_inputs.viewed);
    const DiffIndexHit hit = diffIndexHitAt(rect, index, point);
    if (hit.button) {
        // The fold states are listed in block order and looked up by block id below, which relies
        // on ids being positions in the model's list.
        QList<bool> before;
        for (const DiffFileBlock& block : m_model.blocks)
            before.append(m_state.isFolded(block, m_model, m_inputs.rowsFirst));
        openOrCloseAll(m_state, m_model, m_inputs.rowsFirst);
        for (const DiffFileBlock& block : m_model.blocks) {
            const bool folded = m_state.isFolded(block, m_model, m_inputs.rowsFirst);
            // Files that were already as wanted do not move: when all open, one that was open
            // before gets no animation.
            if (folded != before[block.id])
                m_reveal->animate(block.id, !folded);
        }
        relayout();
        return;
    }
    if (hit.row < 0)
        return;
    const QString path = index.files[hit.row].path;
    if (index.files[hit.row].folded) {
        m_state.toggleFold(path);
        // Settled rather than animated, because the scroll below aims at a position that a moving
        // fold would keep shifting.
        if (const DiffFileBlock* block = m_model.block(path))
            m_reveal->settle(block->id);
        relayout();
    }
    m_scroller->moveToId(m_layout, fileScrollId(path), 0, Springs::scroll);
}

void DiffView::toggleFold(const QString& path)
{
    const DiffFileBlock* block = m_model.block(path);
    if (!block || path.isEmpty())
        return;
    m_state.toggleFold(path);
    // The state is flipped first, so the animation runs towards the new state. Its steps call
    // relayout again until it ends.
    m_reveal->animate(block->id, !m_state.isFolded(*block, m_model, m_inputs.rowsFirst));
    relayout();
}

void DiffView::commentOn(int block, int row, bool shift)
{
    // Indices from a layout item that is not a row (or from an older model) name no line.
    if (!m_inputs.notes.takesComments || block < 0 || block >= m_model.blocks.size() || row < 0
        || row >= m_model.blocks[block].rows.size())
        return;
    const DiffFileBlock& file = m_model.blocks[block];
    // The click changes m_state.composing in place; a text it returns is passed on as a toast.
    if (const std::optional<QString> toast =
            LineRange::click(m_state.composing, file.rows[row], file.path, shift, m_model.blocks))
        Q_EMIT toastWanted(*toast);
    // Only the notes where the composer was and is now change.
    QSet<QString> changed;
    // A composer that moves from one line to another gives two anchors, one that stays gives one,
    // as the set drops the duplicate.
    for (const std::optional<QString>& anchor : {m_laidComposing, diffComposingAnchor(m_state)}) {
        if (anchor)
            changed.insert(*anchor);
    }
    // relayoutNotes returns at once for an empty set, so the repaint has to be asked for here.
    if (changed.isEmpty())
        viewport()->update();
    relayoutNotes(changed);
}

int DiffView::scrollTarget() const { return m_scroller->target(); }

void DiffView::setVisiblePart(double top, double height)
{
    // The top is rounded down and the height up: 10.6 and 99.2 become 10 and 100.
    const std::pair<int, int> outer(int(std::floor(top)), int(std::ceil(height)));
    if (m_scroller->outer() == outer)
        return;
    // Read before setOuter fills it in. The first call switches the view to being embedded and
    // needs a full layout; later ones move the shown part, for which placing the areas is enough.
    const bool first = !m_scroller->outer();
    m_scroller->setOuter(outer);
    if (first) {
        verticalScrollBar()->setValue(0); // the page scrolls from now on
        relayout();
        return;
    }
    if (!m_inLayout)
        relayoutNotes(m_notes->place(m_layout, frame(), m_visibleRows, false));
    viewport()->update();
}

void DiffView::setKeyInsets(double top, double bottom) { m_keyRow.setInsets(top, bottom); }

void DiffView::showComment(const GHReviewComment& comment)
{
    if (!m_shown) {
        m_focus = comment;
        return;
    }
    // The highlight comes with the scroll to the row, not before it.
    const std::optional<QString> shown = m_state.flashed;
    const DiffScroll scroll = focusComment(m_state, m_model, m_inputs.rowsFirst, comment);
    // focusComment may have set the new highlight already; the old one is put back, and flashLater
    // sets the new one as it scrolls.
    m_state.flashed = shown;
    // The fold is brought to rest before the layout, so the positions scrolled to are final ones.
    if (const DiffFileBlock* block = m_model.block(scroll.path))
        m_reveal->settle(block->id);
    relayout();
    const QString path = scroll.path;
    // First a jump to the file at 150, then from 350 the spring to the line. The layout is read
    // when the callback runs, so layouts made in between are taken into account.
    m_clock.callAfter(150, this, [this, path] { m_scroller->moveToId(m_layout, fileScrollId(path), 0, std::nullopt); });
    if (scroll.anchor)
        flashLater(*scroll.anchor, 350, 1600, focusSpring);
}

void DiffView::follow(DiffNav::Kind kind)
{
    if (!m_shown) {
        m_nav = kind;
        return;
    }
    const std::optional<QString> shown = m_state.flashed;
    const DiffNavStep step = followNav(m_state, m_model, m_inputs.rowsFirst, kind);
    m_state.flashed = shown;
    // A step can carry a toast, a scroll or both, so the toast goes out before the check for a
    // scroll.
    if (step.toast)
        Q_EMIT toastWanted(*step.toast);
    if (!step.scroll)
        return;
    if (const DiffFileBlock* block = m_model.block(step.scroll->path))
        m_reveal->settle(block->id);
    relayout();
    const QString path = step.scroll->path;
    // Without an anchor the step leads to a file, and one smooth scroll to its header is enough.
    if (!step.scroll->anchor) {
        m_scroller->moveToId(m_layout, fileScrollId(path), 0, Springs::scroll);
        return;
    }
    // This jump at 50 has to come before the scroll to the line, which flashLater starts at 200.
    m_clock.callAfter(50, this, [this, path] { m_scroller->moveToId(m_layout, fileScrollId(path), 0, std::nullopt); });
    flashLater(*step.scroll->anchor, 200, 1400, Springs::scroll);
}

// The hold counts from the scroll, not from the call: with 350 and 1600 the highlight ends at
// 1950.
void DiffView::flashLater(const QString& anchor, qint64 after, qint64 hold, Spring spring)
{
    m_clock.callAfter(after, this, [this, anchor, hold, spring] {
        // The line is brought to a fifth of the view's height, 160 down in a view 800 high, so
        // some code above it stays in sight.
        m_scroller->moveToId(m_layout, lineScrollId(anchor), 0.2, spring);
        m_state.flash(anchor);
        viewport()->update();
        m_clock.callAfter(hold, this, [this, anchor] {
            // Another line has been highlighted since, or none is any more; ending it here would
            // cut short the newer one, which has its own callback.
            if (m_state.flashed != anchor)
                return;
            m_state.endFlash(anchor);
            // The highlight is gone from the state at once and from the screen on a fade.
            m_flash->start(anchor);
        });
    });
}
