/*
 * Shows one batch as a scrolling page with a finish bar below it, and keeps both in step with the
 * batch and its missions. Change signals go through refreshSoon(), which folds a burst into one
 * refresh(); that pass rebuilds the state map first and then feeds rows, progress strip, ask line
 * and finish buttons from it. BatchProgress keeps no data of its own and reads the page's map
 * while painting. The ticker takes a separate, cheaper path that repaints parts of rows and never
 * recomputes states. The batch is held weakly, so the entry points test it before use.
 */
#include "ui/batches/batch_view.h"

#include "agents/mission_face.h"
#include "batches/batches.h"
#include "records/relative_time.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "ui/batches/batch_item_row.h"
#include "ui/batches/batch_texts.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/button_styles.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>

namespace {

QString batchIdText(const Batch& batch) { return batch.id().toString(QUuid::WithoutBraces).toUpper(); }

using Group = BatchTexts::Group;
// Fixes the order in which counts appear, whatever order the items have. A group left out of this
// array would be missing from the tally even when items belong to it.
constexpr Group groups[] = {Group::done, Group::working, Group::needYou, Group::failed, Group::waiting};

// Done and working share one colour, so only the word after the number tells them apart. There is
// no default case; the return after the switch serves a value outside the enum.
QColor groupColour(Group group)
{
    switch (group) {
    case Group::done:
    case Group::working:
        return Palette::good;
    case Group::needYou:
        return Palette::warn;
    case Group::failed:
        return Palette::danger;
    case Group::waiting:
        return Palette::text;
    }
    return Palette::text;
}

// One piece of the query in a rounded chip.
QWidget* makeChip(const QString& text)
{
    auto* chip = new KitLabel(text, {.size = TypeScale::detail.size, .colour = Palette::soft});
    chip->setObjectName(QStringLiteral("batchQueryChip"));
    chip->setContentsMargins(Spacing::base, 0, Spacing::base, 0);
    chip->setFixedHeight(22);
    chip->setAutoFillBackground(false);
    chip->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(Palette::selection.name()));
    return chip;
}

}

// The strip of one bar per item and the counts under it, painted from the page's states.
class BatchProgress final : public QWidget {
public:
    // Takes the page by reference and copies nothing from it, so it can be built before the first
    // refresh() has filled the states. An update() is enough to make it show new ones.
    explicit BatchProgress(BatchView& page)
        : m_page(page)
    {
        setObjectName(QStringLiteral("batchProgress"));
        followTextSize(this);
    }

    QSize sizeHint() const override
    {
        // Bar height 8, a gap of 8, then one line of text. paintEvent() draws the counts at y 16,
        // so these numbers have to change together.
        return QSize(200, 8 + 8 + int(std::ceil(QFontMetricsF(TypeScale::detail.font()).height())));
    }
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

    // "2 done  1 failed", and the cost when above 0.
    QList<std::pair<int, Group>> tally() const
    {
        // Counts states by group first, then walks the fixed group order and drops the zeros.
        // Three items that are failed, done and done come out as 2 done, 1 failed.
        QHash<Group, int> counts;
        for (const BatchState& state : m_page.m_states)
            ++counts[BatchTexts::look(state.kind).group];
        QList<std::pair<int, Group>> shown;
        for (Group group : groups) {
            if (counts.value(group) > 0)
                shown.append({counts.value(group), group});
        }
        return shown;
    }
    double cost() const
    {
        double sum = 0;
        for (const Batch::Item& item : m_page.batch().items()) {
            // An item whose mission is not found adds nothing to the sum, which covers items that
            // have not been started.
            if (const MissionFace* mission = m_page.m_services.missions.missionWithId(item.mission))
                sum += mission->cost();
        }
        return sum;
    }
    QString costText() const
    {
        const double dollars = cost();
        // Two decimals, so 1.5 reads "$1.50 so far". At zero the text is empty, and both the
        // painter and countsText() then show no cost.
        return dollars > 0 ? QStringLiteral("$%1 so far").arg(dollars, 0, 'f', 2) : QString();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QList<Batch::Item>& items = m_page.batch().items();
        const double count = double(items.size());
        if (count > 0) {
            // The gaps of 3 are taken off before dividing: 4 items in a width of 200 give (200 -
            // 9) / 4 = 47.75, so the second bar starts at 50.75. An empty batch never gets here,
            // which keeps the division from having a zero divisor.
            const double bar = (width() - 3 * (count - 1)) / count;
            for (qsizetype at = 0; at < items.size(); ++at) {
                // Items are read live while the states date from the last refresh(), which is
                // queued after a change. An item added in between has no state yet and is drawn as
                // queued.
                const BatchState state =
                    m_page.m_states.value(items[at].id(), BatchState::of(BatchState::Kind::queued));
                QPainterPath shape;
                // With many items the share falls below a visible width: 60 items in 200 leave
                // about 0.38 each. Such bars are drawn 1 wide while their spacing stays the
                // computed one.
                shape.addRoundedRect(QRectF(at * (bar + 3), 0, std::max(bar, 1.0), 8), 2, 2);
                painter.fillPath(shape, BatchTexts::look(state.kind).segment);
            }
        }
        const QFont font = TypeScale::detail.font();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        const QRectF row(0, 16, width(), metrics.height());
        double x = 0;
        for (const auto& [number, group] : tally()) {
            const QString digits = QString::number(number);
            painter.setPen(groupColour(group));
            painter.drawText(QRectF(x, row.top(), width() - x, row.height()), Qt::AlignLeft | Qt::AlignVCenter, digits);
            // The number and its word are drawn separately because they differ in colour, so x
            // moves on by the measured text: 5 between number and word, 16 before the next group.
            x += metrics.horizontalAdvance(digits) + 5;
            const QString word = BatchTexts::groupWord(group);
            painter.setPen(Palette::dim);
            painter.drawText(QRectF(x, row.top(), width() - x, row.height()), Qt::AlignLeft | Qt::AlignVCenter, word);
            x += metrics.horizontalAdvance(word) + 16;
        }
        painter.setPen(Palette::dim);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, costText());
    }

private:
    BatchView& m_page;
};

// Builds the widgets once and then calls refresh() to fill them. The clock, header, progress
// strip, rows layout and finish bar must all exist before that call, since refresh() uses each of
// them without a null check.
BatchView::BatchView(Services services, Batch& batch, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_batch(&batch)
{
    setObjectName(QStringLiteral("batchView"));
    m_now = OverlayLayer::clockFor(this).now();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("batchScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Both bars are hidden, but the area still scrolls with the wheel.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(28, 22, 28, Spacing::generous);
    blocks->setSpacing(Spacing::ample);
    blocks->addWidget(makeHeader());
    m_progress = new BatchProgress(*this);
    blocks->addWidget(m_progress);
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("batchRows"));
    rows->setAccessibleName(QStringLiteral("Pull requests"));
    ListRowMarks::markList(rows);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(Spacing::hair);
    blocks->addWidget(rows);
    blocks->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), because QScrollArea turns on background filling for the
    // widget it is given.
    content->setAutoFillBackground(false);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("batchFinishBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(Spacing::generous, Spacing::loose, Spacing::generous, Spacing::loose);
    barRow->setSpacing(Spacing::base);
    m_selected = new QLabel;
    m_selected->setObjectName(QStringLiteral("batchSelected"));
    m_selected->setFont(TypeScale::detail.font());
    QPalette dim = m_selected->palette();
    dim.setColor(QPalette::WindowText, Palette::dim);
    m_selected->setPalette(dim);
    barRow->addWidget(m_selected);
    barRow->addStretch(1);
    barRow->addSpacing(Spacing::loose);
    m_stop = new StyledButton(QStringLiteral("stop the rest"), MiniButtonStyle{});
    attachTip(m_stop, QStringLiteral("Running ones stop; queued ones are left"));
    connect(m_stop, &StyledButton::clicked, this, [this] {
        // The weak pointer turns null when the batch is destroyed, so a click that comes after
        // that does nothing. The two buttons below guard themselves the same way.
        if (m_batch)
            m_services.batches.stop(m_batch);
    });
    m_push = new StyledButton(QString(), MiniButtonStyle{});
    confirmAnchor(m_push, {finishAnchor(batch)});
    connect(m_push, &StyledButton::clicked, this, [this] {
        if (m_batch)
            m_services.batches.finish(m_batch, false);
    });
    m_merge = new StyledButton(QString(), MiniButtonStyle{MiniButtonStyle::Tone::go});
    connect(m_merge, &StyledButton::clicked, this, [this] {
        // Push and merge call the same finish(); the flag is the only difference, true for merging
        // and false for pushing alone.
        if (m_batch)
            m_services.batches.finish(m_batch, true);
    });
    for (StyledButton* button : {m_stop, m_push, m_merge})
        barRow->addWidget(button);

    auto* column = bareColumn(this, 0);
    column->addWidget(scroll, 1);
    auto* hairline = new QWidget;
    hairline->setFixedHeight(1);
    hairline->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::rule.name()));
    column->addWidget(hairline);
    column->addWidget(bar);

    connect(&batch, &Batch::changed, this, [this] { refreshSoon(); });
    ::watch(this, m_services.missions.changes(), MissionList::Change::missions, [this] { refreshSoon(); });
    // Spinners step with this tick; the time column moves once a second.
    new Ticker(this, 80, [this](const QDateTime& now) { tick(now); });
    // The first fill runs directly and not through the queue, so the page has its rows and texts
    // as soon as it is constructed.
    refresh();
}

BatchView::~BatchView() = default;

QString BatchView::finishAnchor(const Batch& batch) { return QStringLiteral("batch-finish-") + batchIdText(batch); }

// Title, query chips and the "at a time" label are read from the batch here and not touched again
// by refresh(). Only the ask line is kept in m_ask, because its age and count change later.
QWidget* BatchView::makeHeader()
{
    auto* header = new QWidget;
    auto* lines = bareColumn(header, 10);
    auto* title = new KitLabel(m_batch->title(),
        {.size = TypeScale::title.size,
            .weight = QFont::Medium,
            .colour = Palette::text,
            .mono = false,
            .elide = Qt::ElideRight});
    title->setObjectName(QStringLiteral("batchTitle"));
    lines->addWidget(title);

    // Three colours in one wrapping line: rich text of escaped pieces.
    auto* ask = new QLabel;
    ask->setObjectName(QStringLiteral("batchAskLine"));
    ask->setWordWrap(true);
    ask->setTextFormat(Qt::RichText);
    ask->setFont(TypeScale::body.font());
    m_ask = ask;
    // Caps the wrapped text at three lines: a line spacing of 20 gives a maximum height of 60.
    ask->setMaximumHeight(int(std::ceil(QFontMetricsF(ask->font()).lineSpacing() * 3)));
    lines->addWidget(ask);

    auto* query = new QHBoxLayout;
    query->setSpacing(Spacing::base);
    // Each part between the separators becomes its own chip, so "a · b · c" makes three.
    for (const QString& piece : m_batch->query().split(QStringLiteral(" · ")))
        query->addWidget(makeChip(piece));
    auto* atOnce = new KitLabel(QString::number(m_batch->atOnce()) + QStringLiteral(" at a time"),
        {.size = TypeScale::detail.size, .colour = Palette::faint});
    atOnce->setObjectName(QStringLiteral("batchAtOnce"));
    query->addWidget(atOnce);
    query->addStretch(1);
    lines->addLayout(query);
    return header;
}

QString BatchView::countsText() const
{
    // The member is a plain QWidget pointer because the class is defined only in this source file.
    // The constructor stores a BatchProgress in it, so the cast holds.
    auto* progress = static_cast<BatchProgress*>(m_progress);
    QStringList parts;
    for (const auto& [number, group] : progress->tally())
        parts.append(QString::number(number) + QLatin1Char(' ') + BatchTexts::groupWord(group));
    const QString cost = progress->costText();
    if (!cost.isEmpty())
        parts.append(cost);
    return parts.join(QStringLiteral("  "));
}

void BatchView::toggleOpen(const QString& id)
{
    // remove() reports whether the id was in the set, so one lookup decides between closing and
    // opening.
    if (!m_open.remove(id))
        m_open.insert(id);
    refresh();
}

void BatchView::refreshSoon()
{
    // A burst of changes (a mission's log, a batch's phases) redraws once.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh() runs, so a change raised during the pass can queue another one
        // and is not lost.
        m_refreshQueued = false;
        refresh();
    });
}

// Subscribes to a mission once, however often refresh() runs. An id that finds no mission is not
// recorded, so a later refresh() tries it again when the mission has turned up.
void BatchView::watchMission(const std::optional<QUuid>& id)
{
    MissionFace* mission = m_services.missions.missionWithId(id);
    if (!mission || m_watched.contains(mission->id()))
        return;
    m_watched.insert(mission->id());
    using Change = MissionFace::Change;
    ::watch(this, mission->changes(), Change::status | Change::log | Change::cost | Change::diff | Change::times,
        [this] { refreshSoon(); });
}

void BatchView::refresh()
{
    if (!m_batch)
        return;
    const Batch& batch = *m_batch;
    const QList<Batch::Item>& items = batch.items();
    // Rebuilt from nothing so that removed items leave no state behind. This comes before the
    // rows, strip and finish bar, which all read the map.
    m_states.clear();
    for (const Batch::Item& item : items)
        m_states.insert(item.id(), m_services.batches.state(item, batch));

    // Rows follow the items by position; a row keeps its widgets while the item list keeps its length.
    while (m_rows.size() > items.size())
        delete m_rows.takeLast();
    // Only the difference in length creates or deletes rows: going from 5 items to 3 deletes the
    // last two. A kept row may now stand for another item, which is why setItem() below is called
    // for every position.
    while (m_rows.size() < items.size()) {
        auto* row = new BatchItemRow(*this);
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    QSet<QString> ids;
    for (qsizetype at = 0; at < items.size(); ++at) {
        const Batch::Item& item = items[at];
        ids.insert(item.id());
        watchMission(item.mission);
        m_rows[at]->setItem(item, m_states.value(item.id()), m_services.missions.missionWithId(item.mission),
            m_open.contains(item.id()));
    }
    // Forgets open marks of items that have left the batch, so the set can't grow with stale ids.
    m_open.intersect(ids);
    m_progress->update();
    showAskLine();

    // Texts and enabled flags come from one value computed from the same states the rows were
    // given, so bar and rows agree.
    const BatchTexts::Finish finish = BatchTexts::finish(batch, m_states);
    m_selected->setText(finish.selected);
    m_stop->setVisible(finish.showsStop);
    m_push->setText(finish.push);
    m_merge->setText(finish.merge);
    m_push->setEnabled(finish.enabled);
    m_merge->setEnabled(finish.enabled);
}

void BatchView::showAskLine()
{
    const QString age = relativeTimeLong(m_batch->createdAt().toString(Qt::ISODate), m_now);
    const QString count = BatchTexts::pullRequests(m_batch->items().size());
    // Compares the finished words and not the times, so the label is laid out again only when a
    // reader would see a difference. The callers have already checked m_batch.
    if (age == m_askAge && count == m_askCount)
        return;
    m_askAge = age;
    m_askCount = count;
    const auto coloured = [](const QString& text, const QColor& colour) {
        // The label shows rich text, so each piece is escaped: "a<b" appears as typed instead of
        // being read as a tag.
        return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), text.toHtmlEscaped());
    };
    m_ask->setText(coloured(QStringLiteral("· you asked "), Palette::faint)
        + coloured(m_batch->agentID(), Palette::good)
        + coloured(QStringLiteral(" on ") + count + QStringLiteral(" · ") + age, Palette::dim));
}

void BatchView::tick(const QDateTime& now)
{
    // Must be worked out before m_now is replaced. At 80 ms about one tick in twelve crosses into
    // a new second, and showAskLine() then reads the new time.
    const bool newSecond = now.toSecsSinceEpoch() != m_now.toSecsSinceEpoch();
    m_now = now;
    if (newSecond && m_batch)
        showAskLine();
    for (BatchItemRow* row : m_rows) {
        // Repaints just the state area of busy rows on each tick, and the time area of rows with a
        // mission on a new second. The other rows cost nothing.
        if (BatchTexts::busy(row->state().kind))
            row->line()->update(row->stateRect());
        if (newSecond && row->mission())
            row->line()->update(row->timeRect());
    }
}
