/*
 * Lays a conversation out as one column of entries and shows it, partly painted and partly as
 * child widgets. Changed records, folds or agent entries lead to relayout, which gives each entry
 * its top and height; syncBodies then places the widgets, and paintEvent draws the entries inside
 * the clip. A mouse position is turned into a hit within an entry, and a click on it changes the
 * folds, jumps or emits a signal. Once a host has set a visible part, the host's page scrolls and
 * the view's own bar stays at zero.
 */
#include "ui/timeline/timeline_view.h"

#include "ui/kit/avatar_pictures.h"
#include "ui/kit/chat_row_look.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_region.h"
#include "ui/kit/type_scale.h"
#include "ui/replies/own_text_editor.h"
#include "agents/mission_face.h"
#include "ui/timeline/agent_work_block.h"
#include "ui/timeline/timeline_entry_text.h"
#include "ui/timeline/shell_block.h"
#include "ui/timeline/drop_unwanted.h"
#include "ui/timeline/timeline_answer_diffs.h"
#include "ui/timeline/timeline_bodies.h"
#include "ui/timeline/timeline_layout.h"
#include "ui/timeline/timeline_look.h"
#include "ui/timeline/timeline_painters.h"
#include "ui/timeline/timeline_reader_rows.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <functional>

namespace {

namespace Metric = TimelineMetric;
using namespace TimelineLook;

// Puts a host's row into `slot`, hiding the one it replaces.
void placeRow(QPointer<QWidget>& slot, QWidget* row, QWidget* viewport)
{
    // Qt hides a widget when its parent changes, so a row already in the viewport is left where it
    // is.
    if (row && row->parentWidget() != viewport)
        row->setParent(viewport);
    // The slot is a QPointer, so a row deleted elsewhere reads as null and is skipped. The
    // replaced row is only hidden; it is not deleted and keeps the viewport as its parent.
    if (slot && slot != row)
        slot->hide();
    slot = row;
}

}

TimelineView::TimelineView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_now(QDateTime::currentDateTime())
    , m_title(new QLabel(viewport()))
    , m_tip(new TipRegion(viewport()))
    , m_bodies(new TimelineBodies(viewport()))
    , m_chips(new TimelineChips(viewport()))
    , m_diffs(new TimelineAnswerDiffs(viewport()))
    , m_own(new TimelineOwnTexts(viewport()))
    , m_reader(std::make_unique<TimelineReaderRows>(this))
{
    // Plain text, so markup in a title shows as it was written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setObjectName(QStringLiteral("timelineTitle"));
    tellAsHeading(m_title);
    setAccessibleName(QStringLiteral("Conversation"));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Palette::text.name()));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is never shown, but its value is still the scroll offset that placing, painting and
    // hit testing read.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    // Without tracking, moves arrive only while a button is down, and nothing would light up under
    // a resting pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // A click has to give the view focus for the copy key to reach keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    followTextSize(this);
    // An arriving picture causes a repaint only, not a layout.
    connect(&AvatarPictures::shared(), &AvatarPictures::arrived, viewport(), qOverload<>(&QWidget::update));
    // Queued: the Markdown bodies take the new size first, so their heights are measured anew.
    connect(
        &TextSize::shared(), &TextSize::indexChanged, this,
        [this] {
            m_bodies->forgetHeights();
            relayout();
        },
        Qt::QueuedConnection);
    connect(m_bodies, &TimelineBodies::linkActivated, this, &TimelineView::linkActivated);
    connect(m_chips, &TimelineChips::sendToAgentRequested, this, &TimelineView::sendToAgentRequested);
    connect(m_diffs, &TimelineAnswerDiffs::changed, this, &TimelineView::relayout);
    // Which text is being edited is kept in the folds, so starting and cancelling an edit rebuild
    // the rows and reach the host through foldsChanged like any fold.
    connect(m_own, &TimelineOwnTexts::editRequested, this,
        [this](const QString& id) { changeFolds([&](TimelineFolds& folds) { folds.editingText = id; }); });
    connect(m_own, &TimelineOwnTexts::cancelRequested, this,
        [this] { changeFolds([](TimelineFolds& folds) { folds.editingText.reset(); }); });
    connect(m_own, &TimelineOwnTexts::deleteRequested, this, &TimelineView::ownDeleteRequested);
    connect(m_own, &TimelineOwnTexts::editorGrew, this, &TimelineView::relayout);
}

// Defined here, where TimelineReaderRows is a complete type, as deleting m_reader needs.
TimelineView::~TimelineView() = default;

// Records are not compared with the old ones: each call rebuilds everything, unlike setFolds and
// setAgentEntries.
void TimelineView::setRecords(TimelineRecords records)
{
    m_records = std::move(records);
    rebuild();
}

// Does not emit foldsChanged. That is left to changeFolds, so a host may set the folds in answer
// to the signal without starting a loop.
void TimelineView::setFolds(TimelineFolds folds)
{
    if (folds == m_folds)
        return;
    m_folds = std::move(folds);
    rebuild();
}

// Keeps the cards of items that are still there, by id, and drops the rest. Work cards are made
// here, while shell cards are made by the layout when it first asks for their height. Items
// without a run or a mission get no card.
void TimelineView::setAgentEntries(QList<AgentEntry> entries)
{
    // The same entries again leave the cards and the answer's actions as they are.
    if (entries == m_agent)
        return;
    m_agent = std::move(entries);
    QSet<QString> shells;
    QSet<QString> works;
    for (const AgentEntry& entry : std::as_const(m_agent)) {
        if (entry.kind == AgentEntry::Kind::shell && entry.run)
            shells.insert(entry.id);
        if (entry.kind != AgentEntry::Kind::work || !entry.mission)
            continue;
        works.insert(entry.id);
        if (AgentWorkBlock* block = m_works.value(entry.id)) {
            // A known id keeps its card and takes the new lines; the mission stays the one the
            // card was made with.
            block->setRun(entry.lines, entry.last);
            continue;
        }
        auto* block = new AgentWorkBlock(entry.mission, entry.lines, entry.last, viewport());
        // Queued, so a height change raised while a layout is measuring or placing the card leads
        // to a later layout and not to one nested inside it.
        connect(block, &AgentWorkBlock::heightChanged, this, &TimelineView::relayout, Qt::QueuedConnection);
        connect(block, &AgentWorkBlock::allowRequested, this, &TimelineView::allowRequested);
        m_works.insert(entry.id, block);
    }
    dropUnwanted(m_shells, shells);
    dropUnwanted(m_works, works);
    // The action widgets are cached by id but were made from the old entries, so the layout has to
    // ask for them anew. The exchange empties the member before the widgets are deleted.
    qDeleteAll(std::exchange(m_answerActions, {}));
    relayout();
}

void TimelineView::setAnswerFooter(AnswerFooter make)
{
    m_answerFooter = std::move(make);
    qDeleteAll(std::exchange(m_answerActions, {}));
    relayout();
}

void TimelineView::setAnswerDiff(const QString& id, QWidget* view) { m_diffs->set(id, view); }

void TimelineView::setAgentChips(QHash<QString, AgentChip> chips)
{
    if (m_chips->setStates(std::move(chips)))
        relayout();
}

// Compares the widths of the ages, not their texts. Going from "9m" to "10m" takes more room and
// needs a layout; a new text of the same width needs only a repaint.
void TimelineView::setNow(const QDateTime& now)
{
    m_now = now;
    // An age that takes another width moves the content beside it.
    const QFontMetricsF metrics(chatWhenFont());
    for (const Entry& entry : std::as_const(m_entries)) {
        // entry.ages holds the texts of the last layout, so the widths are compared with what was
        // laid out and not with the previous call.
        const QStringList ages = timelineAges(entry, m_rows, m_agent, m_now);
        for (qsizetype i = 0; i < ages.size() && i < entry.ages.size(); ++i) {
            if (metrics.horizontalAdvance(ages[i]) != metrics.horizontalAdvance(entry.ages[i])) {
                // The return has to follow at once, as relayout replaces the entries this loop is
                // walking.
                relayout();
                return;
            }
        }
    }
    viewport()->update();
}

void TimelineView::setHeadRow(QWidget* row)
{
    placeRow(m_headRow, row, viewport());
    relayout();
}

void TimelineView::setTitleRow(QWidget* row)
{
    placeRow(m_titleRow, row, viewport());
    relayout();
}

// Tells an embedded view which part of it the host's page shows. The first call turns embedding on
// and nothing here turns it off again; later calls only place the widgets near the new part and
// repaint.
void TimelineView::setVisiblePart(double top, double height)
{
    const std::pair<double, double> outer(top, height);
    if (m_outer == outer)
        return;
    const bool first = !m_outer;
    m_outer = outer;
    if (first) {
        relayout(); // gives up the view's own scroll
        return;
    }
    syncBodies();
    viewport()->update();
}

// The visible part, top and height, in content coordinates. Embedded, the bar stays at zero, so
// the host's numbers are used as they are.
std::pair<double, double> TimelineView::shownPart() const
{
    return m_outer ? *m_outer : std::pair<double, double>(verticalScrollBar()->value(), viewport()->height());
}

// Derives everything from records and folds, in an order that matters: the needs come from the
// messages, the rows mark the needs' targets, and the editor must be in step before the layout
// asks for its height.
void TimelineView::rebuild()
{
    m_messages = timelineMessages(m_records);
    m_needs = timelineNeeds(m_messages, m_records);
    m_rows = timelineRows(m_messages, m_records, m_folds, needTargets(m_needs));
    m_own->syncEditor(timelineEditedText(m_folds, m_messages, m_records), m_ownSave);
    relayout();
}

OwnTextEditor* TimelineView::ownEditor() const { return m_own->editor(); }

// Walks from the title down to the load error and gives each entry its top from a running y, so
// the entries end up sorted by top, as the binary searches need. The recorded lines and the
// hovered hit belong to the old places and are dropped. Widgets are made or measured along the way
// and placed at the end by syncBodies.
void TimelineView::relayout()
{
    // From the view's own width: a hidden view sizes its viewport only once shown,
    // and a layout at the viewport's old width would be done again then.
    const double width = columnWidth(contentsRect().width());
    m_laidWidth = width;
    m_chips->startLayout();
    m_entries.clear();
    m_runs.clear();
    double y = Metric::topMargin;
    // The space above belongs to no entry, so a pointer there hits nothing. With y at 24, 10 above
    // and a height of 30, the entry's top is 34 and y goes on to 64.
    const auto add = [&](Entry entry, double above) {
        y += above;
        entry.top = y;
        y += entry.height;
        m_entries.append(std::move(entry));
    };

    // The title is added in every layout and always first; syncBodies places the label from the
    // first entry.
    Entry title{.kind = Entry::Kind::title, .anchor = QStringLiteral("head-title")};
    m_title->setFont(titleFont());
    m_title->setText(m_records.item.title);
    m_title->setAccessibleName(m_records.item.title);
    // The 1e6 leaves the height open, so the wrapped text alone decides it; the result is rounded
    // up to whole pixels.
    title.height = std::ceil(QFontMetricsF(titleFont())
                                 .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, m_records.item.title)
                                 .height());
    add(title, 0);
    // isHidden and not isVisible: while the view itself is not on screen no row is visible, yet a
    // row that will show must still get its room.
    if (m_titleRow && !m_titleRow->isHidden())
        add(Entry{.kind = Entry::Kind::titleRow, .height = double(m_titleRow->sizeHint().height())}, Metric::titleGap);
    if (m_headRow && !m_headRow->isHidden())
        add(Entry{.kind = Entry::Kind::headRow, .height = double(m_headRow->sizeHint().height())},
            Metric::headRowAbove);
    for (qsizetype i = 0; i < m_needs.size(); ++i) {
        add(Entry{.kind = Entry::Kind::need,
                .index = i,
                .height = Metric::needRow,
                .anchor = QStringLiteral("need-") + m_needs[i].id},
            i == 0 ? Metric::needsAbove : 0);
    }
    const QHash<QString, QList<QString>> placed = agentItemsByMessage(m_messages, m_agent);
    QHash<QString, qsizetype> agentIndex;
    for (qsizetype i = 0; i < m_agent.size(); ++i)
        agentIndex.insert(m_agent[i].id, i);
    // The callbacks let the layout functions ask for sizes without knowing the widgets. Two of
    // them have side effects: cardHeight may create a shell card and answerActions may create an
    // action widget.
    const TimelineLayoutInputs inputs{
        .records = m_records,
        .folds = m_folds,
        .messages = m_messages,
        .rows = m_rows,
        .agent = m_agent,
        .now = m_now,
        .bodyHeight = [this](const QString& key, const QString& text, bool chat,
                          double width) { return m_bodies->bodyHeight(key, text, chat, width); },
        .suggestionHeight = [this](const QString& key, const QString& body,
                                double width) { return m_bodies->suggestionHeight(key, body, width); },
        .editorHeight = [this](const QString& id) { return m_own->editorHeight(id); },
        .chipWidth = [this](const QString& messageId) { return m_chips->widthOf(messageId); },
        .cardHeight = [this](const AgentEntry& item, double width) -> std::optional<double> {
            if (item.kind == AgentEntry::Kind::work) {
                if (AgentWorkBlock* block = m_works.value(item.id))
                    return block->heightForWidth(int(width));
                return std::nullopt;
            }
            ShellBlock* block = m_shells.value(item.id);
            // Made on the first request and reused by later layouts. An item with neither a card
            // nor a run has no height to give.
            if (!block && item.run) {
                block = new ShellBlock(item.run, viewport());
                connect(block, &ShellBlock::heightChanged, this, &TimelineView::relayout, Qt::QueuedConnection);
                m_shells.insert(item.id, block);
            }
            if (block)
                return block->sizeHint().height();
            return std::nullopt;
        },
        .answerActions = [this](const AgentEntry& item) -> const QWidget* {
            // A null is stored too, so an item without actions is asked about once and not in
            // every layout. Clearing the hash is what makes the footer function run again.
            if (!m_answerActions.contains(item.id)) {
                QWidget* actions = m_answerFooter ? m_answerFooter(item) : nullptr;
                if (actions)
                    actions->setParent(viewport());
                m_answerActions.insert(item.id, actions);
            }
            return m_answerActions.value(item.id);
        },
        .answerDiffRoom = [this](const QString& id) { return m_diffs->room(id); },
    };
    // Only the first row that shows gets the space above; hidden rows before it do not use it up.
    bool first = true;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].shape != RowShape::hidden) {
            Entry entry{.kind = Entry::Kind::message, .index = i};
            if (m_rows[i].shape == RowShape::description)
                entry.kind = Entry::Kind::description;
            layoutTimelineMessage(entry, width, inputs);
            add(std::move(entry), first ? Metric::descriptionAbove : 0);
            first = false;
        }
        // A hidden message's agent work still shows, after the run it belongs to.
        for (const QString& id : placed.value(m_rows[i].message.id)) {
            Entry entry{.kind = Entry::Kind::agent, .index = agentIndex.value(id)};
            layoutTimelineAgent(entry, width, inputs);
            add(std::move(entry), 0);
        }
    }
    if (m_records.loadError) {
        Entry error{.kind = Entry::Kind::loadError};
        error.height = QFontMetricsF(TypeScale::body.font())
                           .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, *m_records.loadError)
                           .height();
        add(error, Metric::errorAbove);
    }
    const double was = m_contentHeight;
    m_contentHeight = y + Metric::bottomRoom;
    // m_tops mirrors m_entries index for index, so a position found by searching it can be used
    // directly in the entries.
    m_tops.clear();
    QHash<QString, Own> ownTexts;
    for (const Entry& entry : std::as_const(m_entries)) {
        m_tops.append(entry.top);
        for (const Own& spot : entry.menus)
            ownTexts.insert(spot.id, spot);
    }
    m_own->setLaidOut(std::move(ownTexts));
    m_hovered.reset();
    // Comes after the entries and tops are complete, because a shorter range can move the bar, and
    // that calls scrollContentsBy and syncBodies from in here.
    fitScrollBar();
    syncBodies();
    viewport()->update();
    m_reader->laidOut();
    // Emitted last, when entries, widgets and scroll range agree again, since a host may call back
    // into the view from it.
    if (m_contentHeight != was)
        Q_EMIT contentHeightChanged();
}

// Moves the child widgets to where their entries stand at the current scroll offset. The title,
// the cards, the host's rows and the editor are placed wherever they are; bodies, suggestions,
// chips and menus only for entries near the visible part, which keeps a long conversation from
// holding widgets for all of its text.
void TimelineView::syncBodies()
{
    // While this is set, viewportEvent does not answer a layout request with another layout.
    m_syncing = true;
    const double offset = verticalScrollBar()->value();
    const double left = columnLeft(contentsRect().width());
    const double width = columnWidth(contentsRect().width());
    if (!m_entries.isEmpty()) {
        const Entry& title = m_entries.first();
        m_title->setGeometry(QRectF(left, title.top - offset, width, title.height).toAlignedRect());
    }
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.kind == Entry::Kind::agent && m_agent.at(entry.index).kind == AgentEntry::Kind::shell) {
            if (ShellBlock* block = m_shells.value(m_agent.at(entry.index).id)) {
                block->setGeometry(entry.card.translated(left, entry.top - offset).toAlignedRect());
                block->show();
            }
        }
        if (entry.kind == Entry::Kind::agent && m_agent.at(entry.index).kind == AgentEntry::Kind::work) {
            if (AgentWorkBlock* block = m_works.value(m_agent.at(entry.index).id)) {
                block->setGeometry(entry.card.translated(left, entry.top - offset).toAlignedRect());
                block->show();
            }
        }
        if (entry.kind == Entry::Kind::agent && !entry.bodies.isEmpty()) {
            if (QWidget* actions = m_answerActions.value(m_agent.at(entry.index).id)) {
                const QRectF body = entry.bodies.first().rect;
                const QSize size = actions->sizeHint();
                // The actions stand behind the footer on its own line, so the text is measured
                // just as paintAgent draws it.
                const double after =
                    QFontMetricsF(chatWhenFont()).horizontalAdvance(answerFooterText(m_agent.at(entry.index), m_now));
                // Half the difference in height centres the widget on the text line. It goes
                // negative for a taller widget: a line of 16 and a widget of 24 lift it by 4.
                actions->setGeometry(QRectF(left + body.left() + after + Metric::answerActionsGap,
                    entry.top - offset + body.bottom() + Metric::agentGap
                        + (lineHeight(chatWhenFont()) - size.height()) / 2,
                    size.width(), size.height())
                                         .toAlignedRect());
                actions->show();
            }
            m_diffs->place(m_agent.at(entry.index).id, entry.card.translated(left, entry.top - offset));
        }
        if (entry.kind == Entry::Kind::headRow && m_headRow)
            m_headRow->setGeometry(QRectF(left, entry.top - offset, width, entry.height).toAlignedRect());
        if (entry.kind == Entry::Kind::titleRow && m_titleRow)
            m_titleRow->setGeometry(QRectF(left, entry.top - offset, width, entry.height).toAlignedRect());
    }
    const auto [viewTop, viewHeight] = shownPart();
    // Widgets are kept ready beyond the visible part on both sides. A part 800 high at 2000 with a
    // reach of one screen covers 1200 to 3600.
    const double reach = viewHeight * Metric::nearScreens;
    const double from = viewTop - reach;
    const double to = viewTop + viewHeight + reach;
    bool editorPlaced = false;
    // Goes through all entries and not just the near ones, so the editor is not hidden merely for
    // being scrolled out of sight.
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.editor
            && m_own->placeEditor(
                entry.editor->id, QRectF(entry.editor->rect.translated(left, entry.top - offset)).toAlignedRect()))
            editorPlaced = true;
    }
    if (!editorPlaced)
        m_own->hideEditor();
    // The entry before the first top beyond `from` may still reach into the range, so the walk
    // starts there. With tops 0, 40 and 90 and `from` at 60 the search stops at index 2 and the
    // walk starts at 1; the max covers a `from` above the first entry.
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), from);
    for (qsizetype i = std::max<qsizetype>(0, std::distance(m_tops.cbegin(), it) - 1);
         i < m_entries.size() && m_entries[i].top < to; ++i) {
        const Entry& entry = m_entries[i];
        if (entry.top + entry.height < from)
            continue;
        for (const Body& body : entry.bodies)
            m_bodies->placeBody(body, QRectF(body.rect.translated(left, entry.top - offset)).toAlignedRect());
        for (const Body& spot : entry.suggestions)
            m_bodies->placeSuggestion(spot, QRectF(spot.rect.translated(left, entry.top - offset)).toAlignedRect());
        if (entry.chip && entry.kind == Entry::Kind::message)
            m_chips->place(
                m_rows.at(entry.index).message.id, entry.chip->translated(left, entry.top - offset).toAlignedRect());
        for (const Own& spot : entry.menus)
            m_own->placeMenu(spot, QRectF(spot.rect.translated(left, entry.top - offset)).toAlignedRect());
    }
    // These act on what the loop above did not place, so they have to come after it.
    m_chips->spareUnplaced();
    m_own->dropUnplaced();
    m_bodies->dropUnplaced();
    m_syncing = false;
}

// The way the view changes its own folds. The change is made on a copy, so setFolds can still
// compare it with the present ones, and the signal follows the rebuild. It is emitted even when
// the change made no difference.
void TimelineView::changeFolds(const std::function<void(TimelineFolds&)>& change)
{
    TimelineFolds folds = m_folds;
    change(folds);
    setFolds(std::move(folds));
    Q_EMIT foldsChanged(m_folds);
}

void TimelineView::jumpTo(const QString& messageId)
{
    // Unfolding lays out again before it returns, so the frame read below is already the new one.
    if (m_folds.closed.contains(messageId))
        changeFolds([&](TimelineFolds& folds) { folds.closed.remove(messageId); });
    const std::optional<QRectF> frame = frameOf(QStringLiteral("msg-") + messageId);
    if (!frame)
        return;
    QScrollBar* bar = verticalScrollBar();
    // The frame is relative to the viewport, so its top is a distance to move by. A message 600
    // down in a viewport 800 high, with a fraction of 0.25, scrolls by 400; the bar holds the
    // result within its range.
    bar->setValue(bar->value() + int(frame->top() - viewport()->height() * Metric::jumpFraction));
}

QString TimelineView::titleText() const { return m_title->text(); }

// Gives the entry's frame in viewport coordinates, whether or not it is scrolled into view. An
// empty anchor never matches, since entries without one would otherwise all answer to it.
std::optional<QRectF> TimelineView::frameOf(const QString& anchor) const
{
    const double offset = verticalScrollBar()->value();
    const double room = contentsRect().width();
    for (const Entry& entry : m_entries) {
        if (entry.anchor == anchor && !anchor.isEmpty())
            return QRectF(columnLeft(room), entry.top - offset, columnWidth(room), entry.height);
    }
    return std::nullopt;
}

QSize TimelineView::sizeHint() const { return QSize(760, 900); }

// Finds the entry at the point's height by binary search and then the target inside it. A point
// above the first entry, in the space between two or below the last gives nothing.
std::optional<TimelineView::Hit> TimelineView::hitAt(QPointF point) const
{
    const double offset = verticalScrollBar()->value();
    const double left = columnLeft(contentsRect().width());
    const QPointF content(point.x() - left, point.y() + offset);
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), content.y());
    if (it == m_tops.cbegin())
        return std::nullopt;
    const Entry& entry = m_entries[std::distance(m_tops.cbegin(), it) - 1];
    if (content.y() >= entry.top + entry.height)
        return std::nullopt;
    const QPointF local(content.x(), content.y() - entry.top);
    // Turns entry coordinates into viewport ones. A hit carries both: `rect` stays relative to the
    // entry for the painters, `frame` is what the tip uses.
    const QPointF shift(left, entry.top - offset);
    if (entry.kind == Entry::Kind::need) {
        const QRectF row(
            -Metric::needWiden, 0, columnWidth(contentsRect().width()) + 2 * Metric::needWiden, entry.height);
        if (!row.contains(local))
            return std::nullopt;
        return Hit{Hit::Kind::need, row, m_needs[entry.index].id, {},
            m_needs[entry.index].target ? QStringLiteral("Jump to it") : QStringLiteral("Down to the diff"),
            row.translated(shift)};
    }
    // The narrow targets first: a summary inside a row that also folds.
    std::optional<Hit> found;
    for (const Hit& hit : entry.hits) {
        if (!hit.rect.contains(local))
            continue;
        // A narrow target ends the search at once. A wide one is only held, the first of them
        // winning, in case a narrow one follows.
        if (hit.kind == Hit::Kind::summary || hit.kind == Hit::Kind::place || hit.kind == Hit::Kind::tipOnly) {
            found = hit;
            break;
        }
        if (!found)
            found = hit;
    }
    if (found)
        found->frame = found->rect.translated(shift);
    return found;
}

void TimelineView::runHit(const Hit& hit)
{
    switch (hit.kind) {
    case Hit::Kind::fold:
        changeFolds([&](TimelineFolds& folds) { setFolded(folds, hit.id, true); });
        break;
    case Hit::Kind::unfold:
        changeFolds([&](TimelineFolds& folds) { setFolded(folds, hit.id, false); });
        break;
    case Hit::Kind::openRun: {
        const auto row =
            std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const TimelineRow& r) { return r.message.id == hit.id; });
        if (row != m_rows.cend()) {
            // A copy, because changing the folds rebuilds m_rows, which `row` points into.
            const QList<TimelineMessage> run = row->run;
            changeFolds([&](TimelineFolds& folds) { openBotRun(folds, run); });
        }
        break;
    }
    case Hit::Kind::summary:
    case Hit::Kind::place:
        if (hit.comment)
            Q_EMIT lineCommentFocused(*hit.comment);
        break;
    case Hit::Kind::tipOnly:
        break;
    case Hit::Kind::need: {
        const auto need =
            std::find_if(m_needs.cbegin(), m_needs.cend(), [&](const TimelineNeed& n) { return n.id == hit.id; });
        if (need == m_needs.cend())
            break;
        // A copy: the jump rebuilds the needs.
        const std::optional<QString> target = need->target;
        if (target)
            jumpTo(*target);
        else
            Q_EMIT diffRequested();
        break;
    }
    }
}

void TimelineView::clickAt(QPointF point)
{
    if (const std::optional<Hit> hit = hitAt(point))
        runHit(*hit);
}

// Keeps three things in step with the pointer: the row whose chip shows, the hovered hit and the
// cursor. The row is found by height alone, so the chip stays while the pointer is beside the
// column.
void TimelineView::hoverAt(QPointF point)
{
    // The row under the pointer shows its send-to-agent chip.
    const double y = point.y() + verticalScrollBar()->value();
    QString row;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.kind == Entry::Kind::message && y >= entry.top && y < entry.top + entry.height)
            row = m_rows.at(entry.index).message.id;
    }
    m_chips->hoverRow(row);
    const std::optional<Hit> hit = hitAt(point);
    // Moving within the same target counts as no change, so the tip is not set again and nothing
    // is repainted for each mouse move.
    const bool changed = hit.has_value() != m_hovered.has_value()
        || (hit && (hit->kind != m_hovered->kind || hit->id != m_hovered->id || hit->rect != m_hovered->rect));
    m_hovered = hit;
    const bool acts = hit && hit->kind != Hit::Kind::tipOnly;
    viewport()->setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!changed)
        return;
    if (hit)
        m_tip->hover(hit->frame, hit->tip);
    else
        m_tip->leave();
    viewport()->update();
}

std::optional<QRectF> TimelineView::paintedLineFrame(const QString& whole) const
{
    return m_runs.paintedLineFrame(whole, verticalScrollBar()->value());
}

QString TimelineView::selectedText() const { return m_runs.selectedText(); }

void TimelineView::mousePressEvent(QMouseEvent* event)
{
    // Only y is shifted by the scroll. The x stays the viewport's, unlike in hitAt, where it
    // counts from the column's left.
    const QPointF content = event->position() + QPointF(0, verticalScrollBar()->value());
    if (event->button() == Qt::RightButton) {
        if (m_runs.runAt(content))
            PaintedSelection::openMenu(viewport(), event->position(), selectedText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A press only starts or clears a selection; the click itself waits for the release, when it
    // is known whether a drag selected text. The repaint also takes away an earlier selection.
    m_runs.press(content);
    viewport()->update();
}

void TimelineView::mouseMoveEvent(QMouseEvent* event)
{
    // While a selection is being made the hover is left alone. Otherwise drag returns false and
    // the move counts as hovering even with the button down.
    if (event->buttons().testFlag(Qt::LeftButton)
        && m_runs.drag(event->position() + QPointF(0, verticalScrollBar()->value()))) {
        viewport()->update();
        return;
    }
    hoverAt(event->position());
}

void TimelineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Ends the drag but keeps the selection, which the test below reads.
    m_runs.release();
    // A drag selected text: no click.
    if (!m_runs.hasSelection())
        clickAt(event->position());
}

void TimelineView::keyPressEvent(QKeyEvent* event)
{
    // A key that copies nothing goes on to the scroll area, so the scrolling keys still work.
    if (!PaintedSelection::copyOnKey(event, selectedText()))
        QAbstractScrollArea::keyPressEvent(event);
}

bool TimelineView::viewportEvent(QEvent* event)
{
    // No move event follows once the pointer is outside, so the hover has to be undone here.
    if (event->type() == QEvent::Leave && m_hovered) {
        m_hovered.reset();
        m_tip->leave();
        viewport()->update();
    }
    if (event->type() == QEvent::Leave)
        m_chips->hoverRow(QString());
    // A body pressed "show more": keep it open while it scrolls away and back.
    if (event->type() == QEvent::LayoutRequest && !m_syncing && m_bodies->keepExpanded())
        relayout();
    return QAbstractScrollArea::viewportEvent(event);
}

void TimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Heights depend on the column's width and not on the view's. When that width is unchanged,
    // the layout stands and only the scroll range and the widgets' places need renewing.
    if (columnWidth(contentsRect().width()) != m_laidWidth) {
        relayout();
        return;
    }
    fitScrollBar();
    syncBodies();
}

// The range ends where the content's last pixel meets the viewport's bottom: content 1500.2 high
// in a viewport of 800 gives 1501 - 800 = 701. Content that fits gives zero and not a negative
// range.
void TimelineView::fitScrollBar()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    // Embedded, the page scrolls: the view's own bar never moves.
    verticalScrollBar()->setRange(0, m_outer ? 0 : std::max(0, int(std::ceil(m_contentHeight)) - viewport()->height()));
}

// The deltas are not needed, as widgets and painting take their places from the bar's value. The
// hover is dropped because the content moved away under the pointer.
void TimelineView::scrollContentsBy(int, int)
{
    m_hovered.reset();
    m_tip->leave();
    syncBodies();
    viewport()->update();
}

void TimelineView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double offset = verticalScrollBar()->value();
    QRectF clip = event->rect();
    // Embedded, the rows outside the page's view are not drawn.
    if (m_outer)
        clip = clip.intersected(QRectF(clip.left(), m_outer->first - offset, clip.width(), m_outer->second));
    if (clip.isEmpty())
        return;
    const double left = columnLeft(contentsRect().width());
    // Has to exist before the first entry is painted and last until the loop ends, so the lines
    // drawn in between are recorded in m_runs; the offset relates their places on the viewport to
    // the content.
    const RunRecording recording(m_runs, offset);
    const TimelinePaintContext context{
        m_records, m_messages, m_needs, m_rows, m_agent, m_now, m_hovered, columnWidth(contentsRect().width())};
    // Starts with the entry the clip's top falls in, found as in syncBodies, and stops at the
    // first one that begins below the clip.
    auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), clip.top() + offset);
    for (qsizetype i = std::max<qsizetype>(0, std::distance(m_tops.cbegin(), it) - 1);
         i < m_entries.size() && m_entries[i].top - offset < clip.bottom(); ++i)
        paintTimelineEntry(painter, context, m_entries[i], left, m_entries[i].top - offset);
}
