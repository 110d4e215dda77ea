#include "ui/diff/diff_view.h"

#include "model/model_clock.h"
#include "pulls/diff/diff_anchor.h"
#include "ui/diff/comment_row.h"
#include "ui/diff/diff_file_index.h"
#include "ui/diff/diff_hunk_row.h"
#include "ui/diff/diff_line_row.h"
#include "ui/diff/diff_row_text.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_region.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double compactInset = Spacing::base;
// Scrolling to a commented line, a little slower than to a file.
constexpr Spring focusSpring{0.35, 0.85};

// Until a lazily made note area exists, its height is guessed from what it holds.
constexpr double guessPerThread = 40;
constexpr double guessPerComment = 60;
constexpr double guessPerPending = 60;
constexpr double guessComposer = 130;
constexpr double noteGap = 8;
constexpr double notePadding = Spacing::base;

QString composeAnchor(const DiffCompose& compose)
{
    return compose.path + u'#' + compose.side + u'#' + QString::number(compose.line);
}

bool inComposeRange(const std::optional<DiffCompose>& compose, const QString& path, const DiffLine& row)
{
    if (!compose || !compose->start || compose->path != path)
        return false;
    const bool left = row.kind == DiffKind::del;
    if (compose->side != (left ? QLatin1String("LEFT") : QLatin1String("RIGHT")))
        return false;
    const qint64 number = left ? row.oldLine : row.newLine;
    return number >= *compose->start && number <= compose->line;
}

}

DiffView::DiffView(ModelClock& clock, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_clock(clock)
{
    // Embedders that show more than one name their own.
    setAccessibleName(QStringLiteral("Changes"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_tip = new TipRegion(viewport());
    m_scroll.setObjectName(QStringLiteral("diffScroll"));
    m_scroll.setStartValue(0.0);
    m_scroll.setEndValue(1.0);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double at = m_scrollSpring.position(value.toDouble());
        verticalScrollBar()->setValue(int(std::round(m_scrollFrom + (m_scrollTo - m_scrollFrom) * at)));
    });
    rebuildModel();
    relayout();
    // Queued: the notes' texts take the new size first, so their heights are measured anew.
    connect(
        &TextSize::shared(), &TextSize::indexChanged, this,
        [this] {
            m_metrics = DiffMetrics::measure(largestLineNumber(m_inputs.lines));
            relayout();
        },
        Qt::QueuedConnection);
}

void DiffView::setInputs(const Inputs& inputs)
{
    const QMap<QString, QString> wasViewed = m_inputs.viewed;
    m_inputs = inputs;
    rebuildModel();
    relayout();
    for (qsizetype row = 0; row < m_readerRows.size(); ++row) {
        const ReaderRow& told = m_readerRows[row];
        if (!told.viewedBox || told.block >= m_model.blocks.size())
            continue;
        const QString& path = m_model.blocks[told.block].path;
        if (wasViewed.value(path) != m_inputs.viewed.value(path))
            rowCheckedChanged(row);
    }
}

void DiffView::setPending(const QList<PendingComment>& pending)
{
    m_pending = pending;
    rebuildModel();
    relayout();
}

void DiffView::rebuildModel()
{
    m_model = DiffViewModel::build({m_inputs.lines, m_inputs.reviewComments, m_inputs.threads,
        takesComments() ? m_pending : QList<PendingComment>()});
    m_fileNotes =
        diffFileNotes(m_inputs.reviewComments, m_inputs.threads, takesComments() ? m_pending : QList<PendingComment>());
    m_metrics = DiffMetrics::measure(largestLineNumber(m_inputs.lines));
    m_anchorRows.clear();
    m_selection.clear();
    m_rowBase.clear();
    int rows = 0;
    for (const DiffFileBlock& block : m_model.blocks) {
        m_rowBase.append(rows);
        rows += int(block.rows.size());
    }
}

double DiffView::sideInset() const { return m_inputs.rowsFirst ? compactInset : 0; }

double DiffView::contentWidth() const { return std::max(0.0, viewport()->width() - 2 * sideInset()); }

bool DiffView::hasNotes(const QString& anchor) const
{
    if (anchor.isEmpty())
        return false;
    if (m_model.groups.contains(anchor) || m_model.pending.contains(anchor))
        return true;
    return takesComments() && m_state.composing && composeAnchor(*m_state.composing) == anchor;
}

DiffNoteSettings DiffView::noteSettings() const
{
    DiffNoteSettings settings = m_inputs.notes;
    settings.gutterWidth = m_metrics.gutter;
    return settings;
}

DiffNoteArea* DiffView::makeNote(const QString& anchor, int block)
{
    auto* area = new DiffNoteArea(noteSettings(), DiffNoteContent::at(m_model, m_state, block, anchor), viewport());
    m_notes.insert(anchor, area);
    area->installEventFilter(this);
    connect(area, &DiffNoteArea::editorMade, this, &DiffView::editorMade);
    // Editors the area made while it was built came before the connection.
    for (LineComposer* editor : area->findChildren<LineComposer*>())
        Q_EMIT editorMade(editor);
    connect(area, &DiffNoteArea::heightChanged, this, [this, anchor] {
        if (!m_refreshing)
            scheduleNotes(anchor);
    });
    connect(area, &DiffNoteArea::resolvedThreadOpened, this,
        [this](const QString& id) { changeState([&](DiffViewState& s) { s.openResolved.insert(id); }); });
    connect(area, &DiffNoteArea::resolvedThreadFolded, this,
        [this](const QString& id) { changeState([&](DiffViewState& s) { s.openResolved.remove(id); }); });
    connect(area, &DiffNoteArea::replyStarted, this,
        [this](const QString& id) { changeState([&](DiffViewState& s) { s.replying = id; }); });
    connect(area, &DiffNoteArea::replyCancelled, this,
        [this] { changeState([](DiffViewState& s) { s.replying.reset(); }); });
    connect(area, &DiffNoteArea::replySent, this, &DiffView::replyRequested);
    connect(area, &DiffNoteArea::resolveRequested, this, [this](const ReviewThread& thread, bool resolve) {
        if (resolve)
            changeState([&](DiffViewState& s) { s.openResolved.remove(thread.id); });
        Q_EMIT resolveRequested(thread, resolve);
    });
    connect(area, &DiffNoteArea::suggestionApplied, this, &DiffView::suggestionApplied);
    connect(area, &DiffNoteArea::lineEditStarted, this,
        [this](qint64 id) { changeState([&](DiffViewState& s) { s.editingLine = id; }); });
    connect(area, &DiffNoteArea::lineEditCancelled, this,
        [this] { changeState([](DiffViewState& s) { s.editingLine.reset(); }); });
    area->setLineSaver([self = QPointer<DiffView>(this)](GHReviewComment comment, QString text) {
        return saveLine(self, std::move(comment), std::move(text));
    });
    connect(area, &DiffNoteArea::lineDeleteRequested, this, &DiffView::lineDeleteRequested);
    connect(area, &DiffNoteArea::pendingEditStarted, this,
        [this](const QUuid& id) { changeState([&](DiffViewState& s) { s.editingPending = id; }); });
    connect(area, &DiffNoteArea::pendingEditCancelled, this,
        [this] { changeState([](DiffViewState& s) { s.editingPending.reset(); }); });
    connect(area, &DiffNoteArea::pendingEdited, this, [this](const QUuid& id, const QString& body) {
        m_state.editingPending.reset();
        changePending([&](QList<PendingComment>& pending) {
            const auto found =
                std::find_if(pending.begin(), pending.end(), [&](const PendingComment& p) { return p.id == id; });
            if (found != pending.end())
                found->body = body;
        });
    });
    connect(area, &DiffNoteArea::pendingRemoved, this, [this](const QUuid& id) {
        changePending([&](QList<PendingComment>& pending) {
            pending.removeIf([&](const PendingComment& p) { return p.id == id; });
        });
    });
    connect(area, &DiffNoteArea::composerWidened, this,
        [this] { changeState([](DiffViewState& s) { LineRange::widenUp(s.composing); }); });
    connect(area, &DiffNoteArea::composerNarrowed, this,
        [this] { changeState([](DiffViewState& s) { LineRange::narrow(s.composing); }); });
    connect(area, &DiffNoteArea::composerCancelled, this,
        [this] { changeState([](DiffViewState& s) { s.composing.reset(); }); });
    connect(area, &DiffNoteArea::composerAdded, this, [this](const QString& text) {
        changePending([&](QList<PendingComment>& pending) { LineRange::add(m_state.composing, &pending, text); });
    });
    connect(area, &DiffNoteArea::linkActivated, this, &DiffView::linkActivated);
    return area;
}

// The notes' signals arrive from inside their own handlers: the state changes
// at once, the areas are rebuilt after the handler has returned.
void DiffView::changeState(const std::function<void(DiffViewState&)>& change)
{
    change(m_state);
    scheduleRelayout();
}

void DiffView::changePending(const std::function<void(QList<PendingComment>&)>& change)
{
    change(m_pending);
    Q_EMIT pendingChanged(m_pending);
    rebuildModel();
    scheduleRelayout();
}

void DiffView::scheduleRelayout()
{
    if (m_relayoutQueued)
        return;
    m_relayoutQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_relayoutQueued = false;
            relayout();
        },
        Qt::QueuedConnection);
}

void DiffView::scheduleNotes(const QString& anchor)
{
    if (anchor.isEmpty())
        return;
    const bool queued = !m_notesDue.isEmpty();
    m_notesDue.insert(anchor);
    if (queued)
        return;
    QMetaObject::invokeMethod(
        this, [this] { relayoutNotes(std::exchange(m_notesDue, {})); }, Qt::QueuedConnection);
}

void DiffView::replyFinished(bool sent)
{
    if (!sent)
        return;
    m_state.replying.reset();
    relayout();
}

void DiffView::setLineSaver(DiffNoteArea::SaveLine save) { m_saveLine = std::move(save); }

QCoro::Task<bool> DiffView::saveLine(QPointer<DiffView> view, GHReviewComment comment, QString text)
{
    const DiffNoteArea::SaveLine save = view ? view->m_saveLine : DiffNoteArea::SaveLine();
    if (!save)
        co_return false;
    const bool saved = co_await save(std::move(comment), std::move(text));
    if (saved && view) {
        view->m_state.editingLine.reset();
        view->scheduleRelayout();
    }
    co_return saved;
}

// Every area shows the model and state of now before the layout reads its height.
void DiffView::refreshNotes()
{
    m_refreshing = true;
    const DiffNoteSettings settings = noteSettings();
    for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it) {
        const DiffFileBlock* block = m_model.block(it.key().section(u'#', 0, -3));
        if (!*it || !block)
            continue;
        (*it)->setSettings(settings);
        (*it)->setContent(DiffNoteContent::at(m_model, m_state, block->id, it.key()));
    }
    m_refreshing = false;
}

double DiffView::noteHeight(const QString& anchor, int block, double width)
{
    if (!hasNotes(anchor))
        return 0;
    DiffNoteArea* area = m_notes.value(anchor);
    const bool lazy = DiffLayout::lazyColumn(m_visibleRows) || DiffLayout::lazyFile(m_model.blocks[block]);
    if (!area && !lazy)
        area = makeNote(anchor, block);
    if (area)
        return area->heightForWidth(int(width));
    double guess = 0;
    int items = 0;
    for (const CommentGroup& group : m_model.groupsAt(anchor)) {
        guess += guessPerThread + guessPerComment * group.comments.size();
        ++items;
    }
    const qsizetype pending = m_model.pendingAt(anchor).size();
    guess += guessPerPending * pending;
    items += int(pending);
    if (m_state.composing && composeAnchor(*m_state.composing) == anchor) {
        guess += guessComposer;
        ++items;
    }
    return guess + noteGap * std::max(0, items - 1) + 2 * notePadding;
}

std::optional<std::pair<DiffLayoutItem, double>> DiffView::topItem() const
{
    const int value = verticalScrollBar()->value();
    const int top = m_layout.itemAt(value);
    if (top < 0)
        return std::nullopt;
    return std::pair(m_layout.items()[top], value - m_layout.items()[top].top);
}

void DiffView::fitScrollBar(const std::optional<std::pair<DiffLayoutItem, double>>& kept)
{
    QScrollBar* bar = verticalScrollBar();
    // Embedded, the page scrolls: the view's own bar never moves.
    bar->setRange(0, m_outer ? 0 : std::max(0, int(std::ceil(m_layout.height())) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(int(m_metrics.lineHeight * 3));
    if (kept && !m_outer) {
        const int same = m_layout.find(kept->first.kind, kept->first.block, kept->first.row);
        if (same >= 0 && m_scroll.state() != QAbstractAnimation::Running)
            bar->setValue(int(std::round(m_layout.items()[same].top + kept->second)));
    }
}

void DiffView::relayout()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    m_notesDue.clear();
    m_visibleRows = DiffLayout::visibleRows(m_model, m_state, m_inputs.rowsFirst);
    refreshNotes();
    const DiffLayout::NoteHeight notes = [this](const QString& anchor, int block, double width) {
        return noteHeight(anchor, block, width);
    };
    // A note area made near the screen replaces its guessed height: lay out
    // once more, keeping the item at the top of the view where it is.
    for (int pass = 0; pass < 3; ++pass) {
        const std::optional<std::pair<DiffLayoutItem, double>> kept = topItem();
        m_layout =
            DiffLayout::build({&m_model, &m_state, m_inputs.rowsFirst, contentWidth(), m_metrics, m_reveal, notes});
        fitScrollBar(kept);
        if (placeNotes().isEmpty())
            break;
    }
    m_laidComposing = composingAnchor();
    m_inLayout = false;
    viewport()->update();
    tellItems();
    Q_EMIT laidOut();
}

std::optional<QString> DiffView::composingAnchor() const
{
    if (!m_state.composing)
        return std::nullopt;
    return composeAnchor(*m_state.composing);
}

int DiffView::lineItemOf(const QString& anchor)
{
    auto found = m_anchorRows.constFind(anchor);
    if (found == m_anchorRows.cend()) {
        const DiffFileBlock* block = m_model.block(anchor.section(u'#', 0, -3));
        const int row = block ? int(m_model.rowAnchors[block->id].indexOf(anchor)) : -1;
        found = m_anchorRows.insert(anchor, {block && row >= 0 ? block->id : -1, row});
    }
    return found->first < 0 ? -1 : m_layout.find(DiffLayoutItem::Kind::line, found->first, found->second);
}

void DiffView::relayoutNotes(const QSet<QString>& anchors)
{
    if (m_inLayout || anchors.isEmpty())
        return;
    if (!m_folds.isEmpty() || m_layout.width() != contentWidth() || m_layout.visibleRowCount() != m_visibleRows) {
        relayout();
        return;
    }
    m_inLayout = true;
    bool readerNews = false;
    // The areas there are, near the screen, are read again too: an area's
    // height may settle after it shows without telling.
    QSet<QString> due = anchors;
    for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it)
        due.insert(it.key());
    for (int pass = 0; pass < 3 && !due.isEmpty(); ++pass) {
        const std::optional<std::pair<DiffLayoutItem, double>> kept = topItem();
        for (const QString& anchor : std::as_const(due)) {
            const int item = lineItemOf(anchor);
            if (item < 0)
                continue;
            const int block = m_layout.items()[item].block;
            if (DiffNoteArea* area = m_notes.value(anchor)) {
                m_refreshing = true;
                area->setContent(DiffNoteContent::at(m_model, m_state, block, anchor));
                m_refreshing = false;
            }
            const double before = m_layout.items()[item].note;
            const double note = std::max(0.0, noteHeight(anchor, block, m_layout.width()));
            m_layout.setNote(item, note);
            readerNews = readerNews || (before <= 0) != (note <= 0);
        }
        fitScrollBar(kept);
        due = placeNotes();
    }
    m_laidComposing = composingAnchor();
    m_inLayout = false;
    viewport()->update();
    if (readerNews)
        tellItems();
    Q_EMIT laidOut();
}

void DiffView::tellItems()
{
    // Animation steps move the items; only another set of them is news.
    QList<ReaderRow> rows = readerRows();
    if (rows == m_readerRows)
        return;
    m_readerRows = std::move(rows);
    rowsChanged();
}

QList<DiffView::ReaderRow> DiffView::readerRows() const
{
    const QList<DiffLayoutItem>& items = m_layout.items();
    QList<ReaderRow> rows;
    rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const DiffLayoutItem& item = items[i];
        const ReaderRow itemRow{.item = i, .kind = item.kind, .block = item.block, .row = item.row};
        rows.append(itemRow);
        if (item.kind == DiffLayoutItem::Kind::header && item.block >= 0 && header(item.block).viewedBox) {
            ReaderRow box = itemRow;
            box.viewedBox = true;
            rows.append(box);
        }
        if (item.kind != DiffLayoutItem::Kind::line || item.note <= 0 || item.block < 0 || item.row < 0)
            continue;
        const QString& anchor = m_model.rowAnchors[item.block][item.row];
        const auto groups = m_model.groups.constFind(anchor);
        if (groups != m_model.groups.cend()) {
            for (int g = 0; g < groups->size(); ++g) {
                for (int c = 0; c < (*groups)[g].comments.size(); ++c) {
                    ReaderRow comment = itemRow;
                    comment.group = g;
                    comment.comment = c;
                    rows.append(comment);
                }
            }
        }
        const auto pending = m_model.pending.constFind(anchor);
        if (pending != m_model.pending.cend()) {
            for (int p = 0; p < pending->size(); ++p) {
                ReaderRow comment = itemRow;
                comment.pending = p;
                rows.append(comment);
            }
        }
    }
    return rows;
}

bool DiffView::isReaderRow(qsizetype row) const
{
    // The rows are told after a layout; a reader asking during one finds none of the moved.
    return row >= 0 && row < m_readerRows.size() && m_readerRows[row].item < m_layout.items().size();
}

QString DiffView::commentText(const ReaderRow& row) const
{
    const DiffLayoutItem& item = m_layout.items()[row.item];
    const QString anchor = m_model.rowAnchors.value(item.block).value(item.row);
    if (row.pending >= 0) {
        const PendingComment comment = m_model.pending.value(anchor).value(row.pending);
        const QString& badge = m_inputs.notes.words.badge;
        return (badge.isEmpty() ? QStringLiteral("you") : QStringLiteral("you, ") + badge) + QStringLiteral(": ")
            + comment.body;
    }
    const GHReviewComment comment = m_model.groups.value(anchor).value(row.group).comments.value(row.comment);
    return commentAuthor(comment, m_inputs.notes.me).name + QStringLiteral(": ") + comment.body;
}

QString DiffView::accessibleRowText(qsizetype row) const
{
    if (!isReaderRow(row))
        return {};
    const ReaderRow& told = m_readerRows[row];
    if (told.isComment())
        return commentText(told);
    const DiffLayoutItem& item = m_layout.items()[told.item];
    if (told.viewedBox)
        return QStringLiteral("Viewed ") + header(item.block).path;
    return diffRowText(item, m_model, item.block >= 0 ? header(item.block) : DiffFileHeader{});
}

QRect DiffView::accessibleRowRect(qsizetype row) const
{
    if (!isReaderRow(row))
        return {};
    const ReaderRow& told = m_readerRows[row];
    const DiffLayoutItem& item = m_layout.items()[told.item];
    QRectF content = itemRect(item);
    if (told.viewedBox)
        content = viewedBoxRect(content, header(item.block));
    if (told.isComment()) {
        // The comments are found where their line's notes are.
        content = QRectF(content.left(), item.top + item.lineHeight(), content.width(), item.note);
        const QString anchor = m_model.rowAnchors.value(item.block).value(item.row);
        if (const DiffNoteArea* area = m_notes.value(anchor); area && area->isVisible())
            return area->geometry().translated(viewport()->pos());
    }
    const QPointF shift(sideInset(), -verticalScrollBar()->value());
    return content.translated(shift + QPointF(viewport()->pos())).toAlignedRect();
}

RowAccess::Role DiffView::accessibleRowRole(qsizetype row) const
{
    if (!isReaderRow(row))
        return RowAccess::Role::text;
    const ReaderRow& told = m_readerRows[row];
    if (told.viewedBox)
        return RowAccess::Role::check;
    if (told.isComment())
        return RowAccess::Role::item;
    switch (m_layout.items()[told.item].kind) {
    case DiffLayoutItem::Kind::header:
        return RowAccess::Role::heading;
    case DiffLayoutItem::Kind::index:
    case DiffLayoutItem::Kind::hunk:
        return RowAccess::Role::text;
    case DiffLayoutItem::Kind::line:
        break;
    }
    return RowAccess::Role::item;
}

namespace {

const QString commentAction = QStringLiteral("Comment");
const QString rangeAction = QStringLiteral("Comment on the lines up to here");

}

std::optional<bool> DiffView::accessibleRowChecked(qsizetype row) const
{
    if (!isReaderRow(row) || !m_readerRows[row].viewedBox)
        return std::nullopt;
    return header(m_readerRows[row].block).isViewed();
}

QStringList DiffView::accessibleRowActions(qsizetype row) const
{
    if (!isReaderRow(row))
        return {};
    const ReaderRow& told = m_readerRows[row];
    if (told.viewedBox)
        return {QAccessibleActionInterface::toggleAction()};
    return told.isItem() ? itemActions(told.item) : QStringList();
}

QStringList DiffView::itemActions(int index) const
{
    const DiffLayoutItem& item = m_layout.items()[index];
    switch (item.kind) {
    case DiffLayoutItem::Kind::line:
        if (takesComments() && item.block >= 0 && item.row >= 0)
            return {commentAction, rangeAction};
        return {};
    case DiffLayoutItem::Kind::header: {
        const DiffFileHeader h = header(item.block);
        if (h.path.isEmpty())
            return {};
        QStringList actions{h.tip()};
        if (h.viewedBox)
            actions.append(h.viewedTip());
        return actions;
    }
    case DiffLayoutItem::Kind::index:
    case DiffLayoutItem::Kind::hunk:
        break;
    }
    return {};
}

void DiffView::accessibleRowAction(qsizetype row, const QString& action)
{
    if (!isReaderRow(row))
        return;
    const ReaderRow told = m_readerRows[row];
    if (told.viewedBox && action == QAccessibleActionInterface::toggleAction()) {
        const DiffFileHeader h = header(told.block);
        Q_EMIT viewedToggled(h.path, !h.isViewed());
        return;
    }
    if (!told.isItem() || !itemActions(told.item).contains(action))
        return;
    const DiffLayoutItem item = m_layout.items()[told.item];
    if (item.kind == DiffLayoutItem::Kind::line) {
        commentOn(item.block, item.row, action == rangeAction);
        return;
    }
    const DiffFileHeader h = header(item.block);
    if (action == h.viewedTip() && h.viewedBox)
        Q_EMIT viewedToggled(h.path, !h.isViewed());
    else
        toggleFold(h.path);
}

QSet<QString> DiffView::placeNotes(bool makeNear)
{
    const int scroll = verticalScrollBar()->value();
    const int top = viewTop();
    const int view = viewHeight();
    const int noteWidth = int(contentWidth());

    QSet<QString> changed;
    bool left = false;
    QSet<QString> placed;
    const auto [first, end] = m_layout.range(top - view, top + 2 * view);
    for (int i = first; i < end; ++i) {
        const DiffLayoutItem& item = m_layout.items()[i];
        if (item.kind != DiffLayoutItem::Kind::line || item.note <= 0)
            continue;
        const QString& anchor = m_model.rowAnchors[item.block][item.row];
        DiffNoteArea* area = m_notes.value(anchor);
        if (!area) {
            const double noteTop = item.top + item.lineHeight();
            if (!makeNear && m_layout.lazy() && (noteTop >= top + view || noteTop + item.note <= top)) {
                left = true;
                continue;
            }
            area = makeNote(anchor, item.block);
            changed.insert(anchor);
        }
        area->setGeometry(int(sideInset()), int(item.top + item.lineHeight()) - scroll, noteWidth, int(item.note));
        area->show();
        placed.insert(anchor);
    }

    // Areas far from the screen go when they were made lazily, and hide otherwise.
    for (auto it = m_notes.begin(); it != m_notes.end();) {
        if (placed.contains(it.key()) && *it) {
            ++it;
            continue;
        }
        const DiffFileBlock* block = m_model.block(it.key().section(u'#', 0, -3));
        const bool lazy = !block || DiffLayout::lazyColumn(m_visibleRows) || DiffLayout::lazyFile(*block);
        if (!*it || !hasNotes(it.key()) || lazy) {
            if (*it)
                (*it)->deleteLater();
            // Its row takes the guessed height again.
            changed.insert(it.key());
            it = m_notes.erase(it);
            continue;
        }
        (*it)->hide();
        ++it;
    }
    if (left && !m_nearNotesQueued) {
        m_nearNotesQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_nearNotesQueued = false;
            if (!m_inLayout)
                relayoutNotes(placeNotes(true));
        });
    }
    return changed;
}

DiffFileHeader DiffView::header(int blockId) const
{
    const DiffFileBlock& block = m_model.blocks[blockId];
    DiffFileHeader h;
    h.path = block.path;
    h.adds = addedLineCount(block.rows);
    h.dels = deletedLineCount(block.rows);
    h.folded = m_state.isFolded(block, m_model, m_inputs.rowsFirst);
    h.generated = isGeneratedFile(block.path);
    if (m_inputs.viewed.contains(block.path))
        h.viewedState = m_inputs.viewed.value(block.path);
    h.notes = m_fileNotes.value(block.path);
    h.viewedBox = m_inputs.rowsFirst && m_inputs.marksViewed;
    h.open = m_reveal.value(blockId, h.folded ? 0.0 : 1.0);
    if (m_hoverItem >= 0 && m_hoverItem < m_layout.items().size()) {
        const DiffLayoutItem& hovered = m_layout.items()[m_hoverItem];
        h.hover = hovered.kind == DiffLayoutItem::Kind::header && hovered.block == blockId;
    }
    return h;
}

QRectF DiffView::itemRect(const DiffLayoutItem& item) const
{
    return QRectF(
        0, item.top, contentWidth(), item.kind == DiffLayoutItem::Kind::index ? item.height : item.lineHeight());
}

void DiffView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int scroll = verticalScrollBar()->value();
    const int from = viewTop();
    const int view = viewHeight();
    painter.translate(sideInset(), -scroll);
    const QRectF visible(-sideInset(), from, viewport()->width(), view);
    painter.setClipRect(visible);

    if (!m_inputs.rowsFirst) {
        for (int i = 1; i < m_layout.blocks().size(); ++i) {
            const double top = m_layout.blocks()[i].top;
            if (top >= from && top <= from + view)
                painter.fillRect(QRectF(0, top, contentWidth(), 1), Palette::white(0.06));
        }
    }

    const auto [first, end] = m_layout.range(from, from + view);
    for (int i = first; i < end; ++i) {
        const DiffLayoutItem& item = m_layout.items()[i];
        const QRectF rect = itemRect(item);
        switch (item.kind) {
        case DiffLayoutItem::Kind::index: {
            DiffFileIndex index = DiffFileIndex::of(m_model, m_state, m_inputs.rowsFirst, m_inputs.viewed);
            if (m_hoverItem == i) {
                const DiffIndexHit hit = diffIndexHitAt(rect, index, m_hoverPoint);
                index.hoverButton = hit.button;
                index.hoverRow = hit.row;
            }
            paintDiffFileIndex(painter, rect, index);
            break;
        }
        case DiffLayoutItem::Kind::header:
            if (m_inputs.rowsFirst)
                paintQuietFileHeader(painter, rect, header(item.block));
            else
                paintButtonFileHeader(painter, rect, header(item.block));
            break;
        case DiffLayoutItem::Kind::hunk:
        case DiffLayoutItem::Kind::line: {
            // Rows of a file whose fold animates stay inside its shrinking block.
            const DiffLayoutBlock& block = m_layout.blocks()[item.block];
            painter.setClipRect(
                visible.intersected(QRectF(-sideInset(), block.top, viewport()->width(), block.bottom - block.top)));
            const DiffFileBlock& file = m_model.blocks[item.block];
            const DiffLine& line = file.rows[item.row];
            if (item.kind == DiffLayoutItem::Kind::hunk) {
                paintDiffHunkRow(painter, rect, m_metrics.gutter, line.text);
            } else {
                const QString& anchor = m_model.rowAnchors[item.block][item.row];
                DiffLineRow row{line, takesComments(), flashOf(anchor),
                    inComposeRange(m_state.composing, file.path, line), m_hoverItem == i && takesComments()};
                paintDiffLineRow(painter, rect, row, m_layout,
                    m_selection.columnsOf(m_rowBase[item.block] + item.row, shownCode(line.text).size()));
            }
            painter.setClipRect(visible);
            break;
        }
        }
    }
    if (const int key = keyRow(); key >= 0 && hasFocus()) {
        const DiffLayoutItem& item = m_layout.items()[key];
        const QRectF rect = itemRect(item);
        paintKeyFocusRing(painter, QRectF(rect.left(), rect.top(), rect.width(), item.lineHeight()));
    }
}

void DiffView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void DiffView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (const std::optional<GHReviewComment> focus = std::exchange(m_focus, std::nullopt))
        runFocus(*focus);
    if (const std::optional<DiffNav::Kind> nav = std::exchange(m_nav, std::nullopt))
        runNav(*nav);
}

void DiffView::scrollContentsBy(int, int)
{
    if (!m_inLayout)
        relayoutNotes(placeNotes());
    viewport()->update();
}

bool DiffView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        setHover(-1, {});
        m_tip->leave();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void DiffView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_selecting = false;
    event->accept();
}

void DiffView::keyPressEvent(QKeyEvent* event)
{
    if (PaintedSelection::copyOnKey(event, selectedText()))
        return;
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        moveKeyRow(event->key() == Qt::Key_Down ? 1 : -1);
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && keyRow() >= 0) {
        pressKeyRow(event->modifiers() & Qt::ShiftModifier);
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

int DiffView::keyRow() const
{
    return m_keyItem ? m_layout.find(m_keyItem->kind, m_keyItem->block, m_keyItem->row) : -1;
}

std::optional<qsizetype> DiffView::accessibleFocusRow() const
{
    const int item = keyRow();
    if (item < 0)
        return std::nullopt;
    for (qsizetype row = 0; row < m_readerRows.size(); ++row) {
        if (m_readerRows[row].item == item && m_readerRows[row].isItem())
            return row;
    }
    return std::nullopt;
}

void DiffView::moveKeyRow(int step)
{
    const QList<DiffLayoutItem>& items = m_layout.items();
    int at = keyRow();
    // The first step lands on the first row that acts in view (or the last, going up).
    if (at < 0)
        at = step > 0 ? std::max(0, m_layout.itemAt(viewTop())) - 1
                      : std::max(0, m_layout.itemAt(viewTop() + viewHeight() - 1)) + 1;
    for (int i = at + step; i >= 0 && i < items.size(); i += step) {
        if (itemActions(i).isEmpty())
            continue;
        m_keyItem = items[i];
        const DiffLayoutItem& item = items[i];
        const int above = int(std::ceil(m_keyInsetTop));
        const int below = int(std::ceil(m_keyInsetBottom));
        const int top = viewTop();
        std::optional<int> target;
        if (item.top < top + above)
            target = int(std::floor(item.top)) - above;
        else if (item.top + item.lineHeight() > top + viewHeight() - below)
            target = int(std::ceil(item.top + item.lineHeight())) + below - viewHeight();
        if (target && m_outer)
            Q_EMIT scrollRequested(*target, false);
        else if (target)
            scrollToValue(*target, std::nullopt);
        viewport()->update();
        focusRowChanged();
        return;
    }
}

void DiffView::pressKeyRow(bool shift)
{
    const DiffLayoutItem item = *m_keyItem;
    if (item.kind == DiffLayoutItem::Kind::line)
        commentOn(item.block, item.row, shift);
    else if (item.kind == DiffLayoutItem::Kind::header)
        toggleFold(header(item.block).path);
}

QString DiffView::selectedText() const
{
    return m_selection.text([this](int line) {
        // The block holding the line: the last whose first row is not after it.
        const auto after = std::upper_bound(m_rowBase.cbegin(), m_rowBase.cend(), line);
        const int block = int(after - m_rowBase.cbegin()) - 1;
        if (block < 0)
            return QString();
        const QList<DiffLine>& rows = m_model.blocks[block].rows;
        const int row = line - m_rowBase[block];
        // Hunk headers are no code.
        if (row >= rows.size() || rows[row].kind == DiffKind::hunk)
            return QString();
        return shownCode(rows[row].text);
    });
}

QPointF DiffView::contentPoint(const QPointF& viewportPoint) const
{
    return {viewportPoint.x() - sideInset(), viewportPoint.y() + verticalScrollBar()->value()};
}

std::optional<TextSpot> DiffView::spotAt(const QPointF& point) const
{
    const int index = m_layout.itemAt(point.y());
    if (index < 0)
        return std::nullopt;
    const DiffLayoutItem& item = m_layout.items()[index];
    if (item.kind != DiffLayoutItem::Kind::line || point.y() >= item.top + item.lineHeight())
        return std::nullopt;
    const DiffLine& line = m_model.blocks[item.block].rows[item.row];
    // Left of the code the spot is the line's start.
    const qsizetype column = codeColumnAt(itemRect(item), line, m_layout, point).value_or(0);
    return TextSpot{m_rowBase[item.block] + item.row, column};
}

double DiffView::flashOf(const QString& anchor) const
{
    if (m_state.flashed == anchor)
        return 1;
    return m_fading && m_fading->first == anchor ? m_fading->second : 0;
}

void DiffView::tipAt(int index, const QPointF& point)
{
    if (index < 0) {
        m_tip->leave();
        return;
    }
    const DiffLayoutItem& item = m_layout.items()[index];
    const QRectF rect = itemRect(item);
    const QPointF shift(sideInset(), -verticalScrollBar()->value());
    if (item.kind == DiffLayoutItem::Kind::line && takesComments()) {
        const QRectF plus = plusButtonRect(rect, m_layout);
        if (plus.contains(point)) {
            m_tip->hover(plus.translated(shift), QStringLiteral("Comment"), QStringLiteral("Shift-click: a range"));
            return;
        }
    }
    if (item.kind == DiffLayoutItem::Kind::header) {
        const DiffFileHeader h = header(item.block);
        const QRectF box = viewedBoxRect(rect, h);
        if (box.contains(point))
            m_tip->hover(box.translated(shift), h.viewedTip());
        else
            m_tip->hover(rect.translated(shift), h.tip());
        return;
    }
    m_tip->leave();
}

// A note area's layout changes after its views show, which comes a turn after
// they were made: its height is read again then.
bool DiffView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && !m_refreshing) {
        if (auto* area = qobject_cast<DiffNoteArea*>(watched))
            scheduleNotes(m_notes.key(area));
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void DiffView::setHover(int item, const QPointF& point)
{
    if (item == m_hoverItem && (item < 0 || m_layout.items()[item].kind != DiffLayoutItem::Kind::index))
        return;
    m_hoverItem = item;
    m_hoverPoint = point;
    viewport()->update();
}

void DiffView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = contentPoint(event->position());
    if (m_selecting && event->buttons().testFlag(Qt::LeftButton)) {
        if (const std::optional<TextSpot> spot = spotAt(point)) {
            m_selection.extend(*spot);
            viewport()->update();
        }
        return;
    }
    int item = m_layout.itemAt(point.y());
    tipAt(item, point);
    if (item >= 0) {
        const DiffLayoutItem& found = m_layout.items()[item];
        // A line row takes the hover only where comments can start, and only over the line.
        const bool overLine = point.y() < found.top + found.lineHeight();
        if (found.kind == DiffLayoutItem::Kind::hunk || (found.kind == DiffLayoutItem::Kind::line && !overLine))
            item = -1;
    }
    setHover(item, point);
}

void DiffView::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = contentPoint(event->position());
    if (event->button() == Qt::RightButton) {
        if (spotAt(point))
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
    const DiffLayoutItem item = m_layout.items()[index];
    const QRectF rect = itemRect(item);
    switch (item.kind) {
    case DiffLayoutItem::Kind::index:
        clickIndex(rect, point);
        break;
    case DiffLayoutItem::Kind::header:
        clickHeader(item, rect, point);
        break;
    case DiffLayoutItem::Kind::line:
        if (takesComments() && commentArea(rect, m_layout).contains(point)) {
            commentOn(item.block, item.row, event->modifiers().testFlag(Qt::ShiftModifier));
        } else if (const std::optional<TextSpot> spot = spotAt(point)) {
            m_selection.start(*spot);
            m_selecting = true;
        }
        break;
    case DiffLayoutItem::Kind::hunk:
        break;
    }
}

void DiffView::clickIndex(const QRectF& rect, const QPointF& point)
{
    const DiffFileIndex index = DiffFileIndex::of(m_model, m_state, m_inputs.rowsFirst, m_inputs.viewed);
    const DiffIndexHit hit = diffIndexHitAt(rect, index, point);
    if (hit.button) {
        QList<bool> before;
        for (const DiffFileBlock& block : m_model.blocks)
            before.append(m_state.isFolded(block, m_model, m_inputs.rowsFirst));
        openOrCloseAll(m_state, m_model, m_inputs.rowsFirst);
        for (const DiffFileBlock& block : m_model.blocks) {
            const bool folded = m_state.isFolded(block, m_model, m_inputs.rowsFirst);
            if (folded != before[block.id])
                animateFold(block.id, !folded);
        }
        relayout();
        return;
    }
    if (hit.row < 0)
        return;
    const QString path = index.files[hit.row].path;
    if (index.files[hit.row].folded) {
        m_state.toggleFold(path);
        if (const DiffFileBlock* block = m_model.block(path))
            m_reveal.remove(block->id);
        relayout();
    }
    scrollToId(fileScrollId(path), 0, Springs::scroll);
}

void DiffView::clickHeader(const DiffLayoutItem& item, const QRectF& rect, const QPointF& point)
{
    const DiffFileHeader h = header(item.block);
    if (viewedBoxRect(rect, h).contains(point)) {
        Q_EMIT viewedToggled(h.path, !h.isViewed());
        return;
    }
    toggleFold(h.path);
}

void DiffView::toggleFold(const QString& path)
{
    const DiffFileBlock* block = m_model.block(path);
    if (!block || path.isEmpty())
        return;
    m_state.toggleFold(path);
    animateFold(block->id, !m_state.isFolded(*block, m_model, m_inputs.rowsFirst));
    relayout();
}

void DiffView::animateFold(int block, bool opening)
{
    const double from = m_reveal.value(block, opening ? 0.0 : 1.0);
    const double to = opening ? 1.0 : 0.0;
    if (QVariantAnimation* running = m_folds.value(block))
        running->stop();
    m_reveal.insert(block, from);
    auto* animation = Motion::spring(this, Springs::quick, {}, QStringLiteral("foldReveal"));
    connect(
        animation, &QVariantAnimation::valueChanged, this, [this, block, animation, from, to](const QVariant& value) {
            if (m_folds.value(block) != animation)
                return;
            // The rows stay inside their file: the spring's overshoot is cut.
            m_reveal.insert(
                block, std::clamp(from + (to - from) * Springs::quick.position(value.toDouble()), 0.0, 1.0));
            relayout();
        });
    connect(animation, &QVariantAnimation::finished, this, [this, block, animation] {
        if (m_folds.value(block) != animation)
            return;
        m_folds.remove(block);
        m_reveal.remove(block);
        relayout();
    });
    m_folds.insert(block, animation);
}

void DiffView::commentOn(int block, int row, bool shift)
{
    // Indices from a layout item that is not a row (or from an older model) name no line.
    if (!takesComments() || block < 0 || block >= m_model.blocks.size() || row < 0
        || row >= m_model.blocks[block].rows.size())
        return;
    const DiffFileBlock& file = m_model.blocks[block];
    if (const std::optional<QString> toast =
            LineRange::click(m_state.composing, file.rows[row], file.path, shift, m_model.blocks))
        Q_EMIT toastWanted(*toast);
    // Only the notes where the composer was and is now change.
    QSet<QString> changed;
    for (const std::optional<QString>& anchor : {m_laidComposing, composingAnchor()}) {
        if (anchor)
            changed.insert(*anchor);
    }
    if (changed.isEmpty())
        viewport()->update();
    relayoutNotes(changed);
}

int DiffView::scrollTarget() const
{
    if (m_scroll.state() == QAbstractAnimation::Running)
        return m_scrollTo;
    return verticalScrollBar()->value();
}

void DiffView::scrollToId(const QString& scrollId, double fraction, std::optional<Spring> spring)
{
    const std::optional<double> top = m_layout.topOf(scrollId);
    if (!top)
        return;
    const int target = int(std::round(*top - fraction * viewHeight()));
    if (m_outer) {
        Q_EMIT scrollRequested(target, spring.has_value());
        return;
    }
    scrollToValue(target, spring);
}

void DiffView::setVisiblePart(double top, double height)
{
    const std::pair<int, int> outer(int(std::floor(top)), int(std::ceil(height)));
    if (m_outer == outer)
        return;
    const bool first = !m_outer;
    m_outer = outer;
    if (first) {
        verticalScrollBar()->setValue(0); // the page scrolls from now on
        relayout();
        return;
    }
    if (!m_inLayout)
        relayoutNotes(placeNotes());
    viewport()->update();
}

void DiffView::setKeyInsets(double top, double bottom)
{
    m_keyInsetTop = top;
    m_keyInsetBottom = bottom;
}

int DiffView::viewTop() const { return m_outer ? m_outer->first : verticalScrollBar()->value(); }

int DiffView::viewHeight() const { return m_outer ? m_outer->second : viewport()->height(); }

void DiffView::scrollToValue(int value, std::optional<Spring> spring)
{
    QScrollBar* bar = verticalScrollBar();
    value = std::clamp(value, bar->minimum(), bar->maximum());
    m_scroll.stop();
    if (!spring || !isVisible()) {
        bar->setValue(value);
        return;
    }
    m_scrollFrom = bar->value();
    m_scrollTo = value;
    m_scrollSpring = *spring;
    m_scroll.setDuration(spring->durationMs());
    m_scroll.start();
}

void DiffView::showComment(const GHReviewComment& comment)
{
    if (!m_shown) {
        m_focus = comment;
        return;
    }
    runFocus(comment);
}

void DiffView::follow(DiffNav::Kind kind)
{
    if (!m_shown) {
        m_nav = kind;
        return;
    }
    runNav(kind);
}

void DiffView::runFocus(const GHReviewComment& comment)
{
    // The highlight comes with the scroll to the row, not before it.
    const std::optional<QString> shown = m_state.flashed;
    const DiffScroll scroll = focusComment(m_state, m_model, m_inputs.rowsFirst, comment);
    m_state.flashed = shown;
    if (const DiffFileBlock* block = m_model.block(scroll.path))
        m_reveal.remove(block->id);
    relayout();
    const QString path = scroll.path;
    m_clock.callAfter(150, this, [this, path] { scrollToId(fileScrollId(path), 0, std::nullopt); });
    if (scroll.anchor)
        flashLater(*scroll.anchor, 350, 1600, focusSpring);
}

void DiffView::runNav(DiffNav::Kind kind)
{
    const std::optional<QString> shown = m_state.flashed;
    const DiffNavStep step = followNav(m_state, m_model, m_inputs.rowsFirst, kind);
    m_state.flashed = shown;
    if (step.toast)
        Q_EMIT toastWanted(*step.toast);
    if (!step.scroll)
        return;
    if (const DiffFileBlock* block = m_model.block(step.scroll->path))
        m_reveal.remove(block->id);
    relayout();
    const QString path = step.scroll->path;
    if (!step.scroll->anchor) {
        scrollToId(fileScrollId(path), 0, Springs::scroll);
        return;
    }
    m_clock.callAfter(50, this, [this, path] { scrollToId(fileScrollId(path), 0, std::nullopt); });
    flashLater(*step.scroll->anchor, 200, 1400, Springs::scroll);
}

void DiffView::flashLater(const QString& anchor, qint64 after, qint64 hold, Spring spring)
{
    m_clock.callAfter(after, this, [this, anchor, hold, spring] {
        scrollToId(lineScrollId(anchor), 0.2, spring);
        m_state.flash(anchor);
        viewport()->update();
        m_clock.callAfter(hold, this, [this, anchor] {
            if (m_state.flashed != anchor)
                return;
            m_state.endFlash(anchor);
            // The highlight is gone from the state at once and from the screen on a fade.
            m_fading = std::pair(anchor, 1.0);
            Motion::easeOut(
                this, Motion::flashFadeMs,
                [this, anchor](double progress) {
                    if (!m_fading || m_fading->first != anchor)
                        return;
                    m_fading->second = 1 - progress;
                    if (progress >= 1)
                        m_fading.reset();
                    viewport()->update();
                },
                QStringLiteral("flashFade"));
        });
    });
}
