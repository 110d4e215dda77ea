/*
 * Keeps the note areas of a whole diff, one per anchor, and makes them only when they are needed.
 * The layout asks for heights, answered by a real area or, in lazy files, by a guess; placing then
 * makes the areas near the screen, positions them and returns the anchors whose heights must be
 * asked for again. Areas never edit the view's state: their signals are turned into small edit
 * functions sent on to the view, which later refreshes the areas from the changed state. Height
 * changes are gathered and reported once per turn of the event loop, except for signals caused by
 * a refresh, which are muted.
 */
#include "ui/diff/diff_note_areas.h"

#include "pulls/diff/diff_anchor.h"
#include "ui/kit/spacing.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {

// Until a lazily made note area exists, its height is guessed from what it holds.
constexpr double guessPerThread = 40;
constexpr double guessPerComment = 60;
constexpr double guessPerPending = 60;
constexpr double guessComposer = 130;
constexpr double noteGap = 8;
constexpr double notePadding = Spacing::base;

}

std::optional<QString> diffComposingAnchor(const DiffViewState& state)
{
    if (!state.composing)
        return std::nullopt;
    const DiffCompose& compose = *state.composing;
    // Gives for example "src/a.cpp#RIGHT#12", the same form as the model's anchors, so the two can
    // be compared as strings.
    return compose.path + u'#' + compose.side + u'#' + QString::number(compose.line);
}

DiffNoteAreas::DiffNoteAreas(QWidget* viewport, const DiffViewModel& model, const DiffViewState& state)
    : QObject(viewport)
    , m_viewport(viewport)
    , m_model(model)
    , m_state(state)
{
}

bool DiffNoteAreas::has(const QString& anchor) const
{
    if (anchor.isEmpty())
        return false;
    if (m_model.groups.contains(anchor) || m_model.pending.contains(anchor))
        return true;
    // A range being written counts only in a view that takes comments. With no range the optional
    // is empty and equals no anchor.
    return m_settings.takesComments && diffComposingAnchor(m_state) == anchor;
}

bool DiffNoteAreas::lazy(const DiffFileBlock& block, int visibleRows) const
{
    return DiffLayout::lazyColumn(visibleRows) || DiffLayout::lazyFile(block);
}

DiffNoteArea* DiffNoteAreas::make(const QString& anchor, int block)
{
    auto* area = new DiffNoteArea(m_settings, DiffNoteContent::at(m_model, m_state, block, anchor), m_viewport);
    m_areas.insert(anchor, area);
    area->installEventFilter(this);
    connect(area, &DiffNoteArea::editorMade, this, &DiffNoteAreas::editorMade);
    // Editors the area made while it was built came before the connection.
    for (LineComposer* editor : area->findChildren<LineComposer*>())
        Q_EMIT editorMade(editor);
    connect(area, &DiffNoteArea::heightChanged, this, [this, anchor] {
        if (!m_refreshing)
            schedule(anchor);
    });
    connect(area, &DiffNoteArea::replySent, this, &DiffNoteAreas::replyRequested);
    connect(area, &DiffNoteArea::suggestionApplied, this, &DiffNoteAreas::suggestionApplied);
    connect(area, &DiffNoteArea::lineDeleteRequested, this, &DiffNoteAreas::lineDeleteRequested);
    connect(area, &DiffNoteArea::linkActivated, this, &DiffNoteAreas::linkActivated);
    // The area keeps this function and a save can outlast this object, so it holds a guarded
    // pointer in place of `this`.
    area->setLineSaver([self = QPointer<DiffNoteAreas>(this)](GHReviewComment comment, QString text) {
        return saveLine(self, std::move(comment), std::move(text));
    });
    connectState(area);
    return area;
}

// The areas' signals arrive from inside their own handlers: the view changes
// its state at once and rebuilds the areas after the handler has returned.
void DiffNoteAreas::connectState(DiffNoteArea* area)
{
    // Wraps an edit that needs nothing from the signal. It is copied into the handler because it
    // must outlive this function.
    const auto state = [this](std::function<void(DiffViewState&)> edit) {
        return [this, edit] { Q_EMIT stateEdited(edit); };
    };
    // The edit holds `id` by reference, as do the other edits below that use a signal's arguments.
    // A receiver has to run it before the emit returns and must not store or queue it.
    connect(area, &DiffNoteArea::resolvedThreadOpened, this,
        [this](const QString& id) { Q_EMIT stateEdited([&](DiffViewState& s) { s.openResolved.insert(id); }); });
    connect(area, &DiffNoteArea::resolvedThreadFolded, this,
        [this](const QString& id) { Q_EMIT stateEdited([&](DiffViewState& s) { s.openResolved.remove(id); }); });
    connect(area, &DiffNoteArea::replyStarted, this,
        [this](const QString& id) { Q_EMIT stateEdited([&](DiffViewState& s) { s.replying = id; }); });
    connect(area, &DiffNoteArea::replyCancelled, this, state([](DiffViewState& s) { s.replying.reset(); }));
    connect(area, &DiffNoteArea::resolveRequested, this, [this](const ReviewThread& thread, bool resolve) {
        // Only resolving folds the thread, and it does so before the request goes out; reopening
        // leaves the open set alone.
        if (resolve)
            Q_EMIT stateEdited([&](DiffViewState& s) { s.openResolved.remove(thread.id); });
        Q_EMIT resolveRequested(thread, resolve);
    });
    connect(area, &DiffNoteArea::lineEditStarted, this,
        [this](qint64 id) { Q_EMIT stateEdited([&](DiffViewState& s) { s.editingLine = id; }); });
    connect(area, &DiffNoteArea::lineEditCancelled, this, state([](DiffViewState& s) { s.editingLine.reset(); }));
    connect(area, &DiffNoteArea::pendingEditStarted, this,
        [this](const QUuid& id) { Q_EMIT stateEdited([&](DiffViewState& s) { s.editingPending = id; }); });
    connect(area, &DiffNoteArea::pendingEditCancelled, this, state([](DiffViewState& s) { s.editingPending.reset(); }));
    connect(area, &DiffNoteArea::pendingEdited, this, [this](const QUuid& id, const QString& body) {
        Q_EMIT pendingEdited([&](DiffViewState& s, QList<PendingComment>& pending) {
            // The editor closes even when the comment has left the list meanwhile; the new text is
            // then dropped.
            s.editingPending.reset();
            const auto found =
                std::find_if(pending.begin(), pending.end(), [&](const PendingComment& p) { return p.id == id; });
            if (found != pending.end())
                found->body = body;
        });
    });
    connect(area, &DiffNoteArea::pendingRemoved, this, [this](const QUuid& id) {
        Q_EMIT pendingEdited([&](DiffViewState&, QList<PendingComment>& pending) {
            pending.removeIf([&](const PendingComment& p) { return p.id == id; });
        });
    });
    connect(
        area, &DiffNoteArea::composerWidened, this, state([](DiffViewState& s) { LineRange::widenUp(s.composing); }));
    connect(
        area, &DiffNoteArea::composerNarrowed, this, state([](DiffViewState& s) { LineRange::narrow(s.composing); }));
    connect(area, &DiffNoteArea::composerCancelled, this, state([](DiffViewState& s) { s.composing.reset(); }));
    connect(area, &DiffNoteArea::composerAdded, this, [this](const QString& text) {
        Q_EMIT pendingEdited(
            [&](DiffViewState& s, QList<PendingComment>& pending) { LineRange::add(s.composing, &pending, text); });
    });
}

// The arguments are taken by value so that they live in the coroutine while it waits; references
// could dangle after the first suspension.
QCoro::Task<bool> DiffNoteAreas::saveLine(QPointer<DiffNoteAreas> self, GHReviewComment comment, QString text)
{
    // Copied, so the function being awaited stays alive even if this object or its saver goes away
    // during the save.
    const DiffNoteArea::SaveLine save = self ? self->m_saveLine : DiffNoteArea::SaveLine();
    if (!save)
        co_return false;
    const bool saved = co_await save(std::move(comment), std::move(text));
    // The object may have been destroyed during the wait, so the pointer is tested again. On
    // failure the editor stays open with its text.
    if (saved && self)
        Q_EMIT self->stateEdited([](DiffViewState& s) { s.editingLine.reset(); });
    co_return saved;
}

// Gathers anchors so that a burst of changes costs one relayout. The first one queues the call and
// later ones only join the set: three areas growing in one turn give one heightsChanged with three
// anchors.
void DiffNoteAreas::schedule(const QString& anchor)
{
    if (anchor.isEmpty())
        return;
    const bool queued = !m_due.isEmpty();
    m_due.insert(anchor);
    if (queued)
        return;
    // The set is emptied before the signal is sent, so an anchor scheduled by a receiver queues a
    // new call instead of being lost.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT heightsChanged(std::exchange(m_due, {})); }, Qt::QueuedConnection);
}

bool DiffNoteAreas::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && !m_refreshing) {
        // An area already taken out of the table but not yet deleted has no key; the lookup then
        // gives an empty anchor, which schedule() ignores.
        if (auto* area = qobject_cast<DiffNoteArea*>(watched))
            schedule(m_areas.key(area));
    }
    return QObject::eventFilter(watched, event);
}

void DiffNoteAreas::refresh()
{
    // New content makes the areas emit heightChanged while they rebuild; the flag keeps those
    // signals from being scheduled.
    m_refreshing = true;
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it) {
        // Drops the last two fields, side and line, and keeps the rest, so a path with '#' in it
        // survives: "a#b.cpp#RIGHT#7" gives "a#b.cpp". An area whose file has left the model keeps
        // its old content until place() removes it.
        const DiffFileBlock* block = m_model.block(it.key().section(u'#', 0, -3));
        if (!*it || !block)
            continue;
        (*it)->setSettings(m_settings);
        (*it)->setContent(DiffNoteContent::at(m_model, m_state, block->id, it.key()));
    }
    m_refreshing = false;
}

// Updates the content of one area, not its settings, and does nothing when that area has not been
// made.
void DiffNoteAreas::refresh(const QString& anchor, int block)
{
    if (DiffNoteArea* area = m_areas.value(anchor)) {
        m_refreshing = true;
        area->setContent(DiffNoteContent::at(m_model, m_state, block, anchor));
        m_refreshing = false;
    }
}

double DiffNoteAreas::height(const QString& anchor, int block, double width, int visibleRows)
{
    if (!has(anchor))
        return 0;
    DiffNoteArea* area = m_areas.value(anchor);
    // Outside lazy files the area is made right here, so measuring has the side effect of creating
    // widgets and the height is exact from the start.
    if (!area && !lazy(m_model.blocks[block], visibleRows))
        area = make(anchor, block);
    if (area)
        return area->heightForWidth(int(width));
    double guess = 0;
    int items = 0;
    for (const CommentGroup& group : m_model.groupsAt(anchor)) {
        // A group of three comments guesses 40 + 3 * 60 = 220. With one pending comment it is 280,
        // plus one gap of 8 and the padding at both ends.
        guess += guessPerThread + guessPerComment * group.comments.size();
        ++items;
    }
    const qsizetype pending = m_model.pendingAt(anchor).size();
    guess += guessPerPending * pending;
    items += int(pending);
    if (diffComposingAnchor(m_state) == anchor) {
        guess += guessComposer;
        ++items;
    }
    return guess + noteGap * std::max(0, items - 1) + 2 * notePadding;
}

QSet<QString> DiffNoteAreas::place(const DiffLayout& layout, const DiffFrame& frame, int visibleRows, bool makeNear)
{
    const int top = frame.top;
    const int view = frame.height;
    QSet<QString> changed;
    bool left = false;
    QSet<QString> placed;
    // Covers one screen above and one below the visible part: with top 1000 and height 600, from
    // 400 to 2200.
    const auto [first, end] = layout.range(top - view, top + 2 * view);
    for (int i = first; i < end; ++i) {
        const DiffLayoutItem& item = layout.items()[i];
        if (item.kind != DiffLayoutItem::Kind::line || item.note <= 0)
            continue;
        const QString& anchor = m_model.rowAnchors[item.block][item.row];
        DiffNoteArea* area = m_areas.value(anchor);
        if (!area) {
            const double noteTop = item.top + item.lineHeight();
            // On the quick pass only notes that touch the screen are made. In that example a note
            // starting at 1700 waits, since 1700 >= 1600, and so does one ending at exactly 1000.
            if (!makeNear && layout.lazy() && (noteTop >= top + view || noteTop + item.note <= top)) {
                left = true;
                continue;
            }
            area = make(anchor, item.block);
            // The layout may still hold the guessed height for this row, so the caller has to
            // measure it again.
            changed.insert(anchor);
        }
        area->setGeometry(
            int(frame.inset), int(item.top + item.lineHeight()) - frame.scroll, int(frame.width), int(item.note));
        area->show();
        placed.insert(anchor);
    }

    // Areas far from the screen go when they were made lazily, and hide otherwise.
    for (auto it = m_areas.begin(); it != m_areas.end();) {
        if (placed.contains(it.key()) && *it) {
            ++it;
            continue;
        }
        const DiffFileBlock* block = m_model.block(it.key().section(u'#', 0, -3));
        // The order matters: the null tests for the area and its block come before the calls that
        // use them. An area also goes when its anchor no longer has notes, lazy or not.
        if (!*it || !has(it.key()) || !block || lazy(*block, visibleRows)) {
            if (*it)
                (*it)->deleteLater();
            // Its row takes the guessed height again.
            changed.insert(it.key());
            it = m_areas.erase(it);
            continue;
        }
        (*it)->hide();
        ++it;
    }
    // One timer at a time, however often scrolling calls this. The flag is cleared before the
    // signal so that a place() call made by the receiver can queue the next one.
    if (left && !m_nearQueued) {
        m_nearQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_nearQueued = false;
            Q_EMIT nearWanted();
        });
    }
    return changed;
}

// Searching a file's anchors is linear, so the block and row are remembered, and so is a failed
// search, as -1. An entry holds only while the model's rows keep their places. The layout item
// itself is looked up each time, since it depends on the layout passed in.
int DiffNoteAreas::lineItem(const QString& anchor, const DiffLayout& layout)
{
    auto found = m_anchorRows.constFind(anchor);
    if (found == m_anchorRows.cend()) {
        const DiffFileBlock* block = m_model.block(anchor.section(u'#', 0, -3));
        const int row = block ? int(m_model.rowAnchors[block->id].indexOf(anchor)) : -1;
        found = m_anchorRows.insert(anchor, {block && row >= 0 ? block->id : -1, row});
    }
    return found->first < 0 ? -1 : layout.find(DiffLayoutItem::Kind::line, found->first, found->second);
}
