/*
 * Shows the batches as a "new batch" button above a painted list whose rows come from the nested
 * row source. Change signals from the batches and missions lead to refresh(), which refills the
 * row source, works out which row is marked and which ones are busy, then reloads and resizes the
 * list. Rows hold no texts: painting asks the services for each item's state and lets BatchTexts
 * word it. Clicks write to the services, whose signals bring the next refresh. Deleting passes
 * through a confirmation request before the removal is spawned.
 */
#include "ui/batches/batch_list.h"

#include "agents/mission_face.h"
#include "batches/batches.h"
#include "core/spawn.h"
#include "missions/mission_list.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "ui/batches/batch_texts.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

namespace {

// Row keys, menu ids and anchors are all built from this one spelling. The marked row is found by
// comparing keys, so both sides have to use it.
QString idText(const Batch& batch) { return batch.id().toString(QUuid::WithoutBraces).toUpper(); }

constexpr double rowHeight = 46;

}

// The row source the painted list reads. Row numbers index `batches`, so refresh() fills it and
// `busy` before it reloads the list.
class BatchList::Rows : public ListRows {
public:
    explicit Rows(BatchList& list)
        : m_list(list)
    {
    }

    QList<Batch*> batches;
    // The batches with at least one item at work, a subset of `batches`. It is kept so that the
    // list's tick needn't work out states again.
    QSet<Batch*> busy;

    qsizetype count() const override { return batches.size(); }
    QString key(qsizetype row) const override { return idText(*batches[row]); }
    double height(qsizetype, double) const override { return rowHeight; }
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        const Batch& batch = *batches[row];
        // States are worked out afresh on each paint, so a repaint is enough to show a changed
        // one.
        QList<BatchState> states;
        for (const Batch::Item& item : batch.items())
            states.append(m_list.m_services.batches.state(item, batch));
        const BatchTexts::RowSummary summary = BatchTexts::rowSummary(states);
        const QRectF rect = context.rect;
        if (context.selected)
            Surfaces::fill(painter, rect, 6, Palette::selection);
        else if (context.hovered)
            Surfaces::fill(painter, rect, 6, Palette::white(0.03));
        const QFont font = TypeScale::body.font();
        painter.setFont(font);
        painter.setPen(Palette::good);
        const QRectF mark(rect.left() + 12, rect.top(), 14, rect.height());
        // An empty mark stands for the spinner, whose frame depends on the context's time.
        // BatchTexts::busy() decides both this and the `busy` set, which gets such rows repainted
        // as time passes.
        painter.drawText(mark, Qt::AlignCenter, summary.mark.isEmpty() ? Spinner::frame(context.now) : summary.mark);
        const double left = mark.right() + 10;
        // In a row 240 wide starting at 0, the mark spans 12 to 26, the text starts at 36 and gets
        // 194, which leaves 10 free on the right.
        const double width = rect.right() - 10 - left;
        const QFontMetricsF titleMetrics(font);
        const QFont small = TypeScale::caption.font();
        const QFontMetricsF smallMetrics(small);
        // Centres the two text lines and the gap of 3 as one block. With line heights of 17 and 14
        // the block is 34 high, so a row of 46 has 6 above it.
        const double top = rect.center().y() - (titleMetrics.height() + 3 + smallMetrics.height()) / 2;
        painter.setPen(context.selected ? Palette::text : Palette::soft);
        painter.drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(batch.title(), Qt::ElideRight, width));
        painter.setFont(small);
        painter.setPen(Palette::faint);
        painter.drawText(QRectF(left, top + titleMetrics.height() + 3, width, smallMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(summary.summary, Qt::ElideRight, width));
    }
    RowAccess access(qsizetype row, const QDateTime&) const override
    {
        const Batch& batch = *batches[row];
        QList<BatchState> states;
        for (const Batch::Item& item : batch.items())
            states.append(m_list.m_services.batches.state(item, batch));
        return {batch.title() + QStringLiteral(", ") + BatchTexts::rowSummary(states).summary};
    }
    void activate(qsizetype row, int) override
    {
        Batches& model = m_list.m_services.batches;
        // markedBatch() marks nothing while the new-batch flag is set, so picking a row has to
        // clear it as well as select the batch.
        model.setNewBatch(false);
        model.setSelectedBatch(batches[row]->id());
        m_list.m_services.missions.setMissionsPane(MissionsPane::batches);
    }
    QString menuId(qsizetype row) const override { return QStringLiteral("batch:") + idText(*batches[row]); }
    QList<DropItem> menu(qsizetype row) const override { return m_list.rowMenu(*batches[row]); }
    // Ties the list's tick to the rows that show a spinner.
    bool movesWithTime(qsizetype row) const override { return busy.contains(batches[row]); }

private:
    BatchList& m_list;
};

BatchList::BatchList(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("batchList"));
    auto* column = bareColumn(this, 0);

    m_newBatch = new PlainButton(10, 0, 36);
    m_newBatch->setObjectName(QStringLiteral("newBatch"));
    m_newBatch->row()->setContentsMargins(Spacing::loose, 0, Spacing::roomy, 0);
    auto* plus = new PlainButton([] { return QSize(14, 14); },
        [](QPainter& painter, const QRectF& frame) {
            Icons::paint(painter, frame, QStringLiteral("plus"), scaleFontSize(12.5), Palette::text);
        },
        [] {});
    plus->setFixedWidth(14);
    m_newBatch->add(plus);
    m_newBatch->add(new KitLabel(QStringLiteral("new batch"), {.size = TypeScale::body.size, .colour = Palette::soft}));
    m_newBatch->addStretch(8);
    // The flag is read while painting, so the fill follows it only when the button is repainted;
    // refresh() calls update() for that.
    m_newBatch->setBackground([this](QPainter& painter, const QRectF& rect, bool hover) {
        if (m_services.batches.newBatch())
            Surfaces::fill(painter, rect, 6, Palette::selection);
        else if (hover)
            Surfaces::fill(painter, rect, 6, Palette::white(0.03));
    });
    attachTip(m_newBatch, QStringLiteral("One ask for many pull requests"));
    connect(m_newBatch, &PlainButton::clicked, this, [this] { m_services.batches.setNewBatch(true); });
    column->addWidget(m_newBatch);
    column->addSpacing(Spacing::tight);

    // The list gets a plain pointer to the row source below; ownership stays with this widget.
    m_rows = std::make_unique<Rows>(*this);
    m_list = new PaintedList;
    m_list->setObjectName(QStringLiteral("batchRows"));
    m_list->setAccessibleName(QStringLiteral("Batches"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setKeyboardSelection(false);
    m_list->setMargins({.spacing = 3});
    m_list->setRows(m_rows.get());
    // Spinners step on this tick; rows at rest are not repainted.
    m_list->tickEvery(80);
    column->addWidget(m_list);

    // One flag is enough here, since a note only says that some watched mission changed, not which
    // one.
    m_missionsChanged = new ChangeCoalescer(this);
    ::watch(this, *m_missionsChanged, ChangeCoalescer::Flags(1), [this] { refresh(); });
    Batches& batches = m_services.batches;
    connect(&batches, &Batches::batchesChanged, this, [this] { refresh(); });
    connect(&batches, &Batches::selectedBatchChanged, this, [this] { refresh(); });
    connect(&batches, &Batches::newBatchChanged, this, [this] { refresh(); });
    connect(&batches, &Batches::batchChanged, this, [this] { refresh(); });
    ::watch(this, m_services.missions.changes(), MissionList::Change::missions, [this] { refresh(); });
    // The first call fills the rows and starts watching the missions that batches already hold.
    refresh();
}

// Members are destroyed before QWidget deletes its children, so the row source goes before the
// list. Detaching it first keeps the list from reading a dead pointer.
BatchList::~BatchList() { m_list->setRows(nullptr); }

QString BatchList::rowAnchor(const Batch& batch) { return QStringLiteral("batch-row-") + idText(batch); }

void BatchList::setShowsBatch(bool shows)
{
    if (shows == m_showsBatch)
        return;
    m_showsBatch = shows;
    refresh();
}

// With no batch selected the first one counts as marked, so a row is lit as soon as the pane
// shows. On another pane, on the new-batch page or without batches the result is null.
Batch* BatchList::markedBatch() const
{
    const Batches& batches = m_services.batches;
    if (!m_showsBatch || batches.newBatch() || batches.batches().isEmpty())
        return nullptr;
    if (!batches.selectedBatch())
        return batches.batches().first();
    return batches.batchWithId(batches.selectedBatch());
}

void BatchList::refresh()
{
    m_newBatch->setVisible(!m_services.navigation.isComingSoon(AppSection::missions));
    m_newBatch->update();
    // The pointers are replaced as a whole, and `busy` is rebuilt with them so that it holds no
    // batch from an earlier list.
    m_rows->batches = m_services.batches.batches();
    m_rows->busy.clear();
    for (Batch* batch : m_rows->batches) {
        for (const Batch::Item& item : batch->items()) {
            if (BatchTexts::busy(m_services.batches.state(item, *batch).kind)) {
                m_rows->busy.insert(batch);
                break;
            }
        }
    }
    // Repeated on every refresh because items can gain missions later.
    watchMissions();
    Batch* marked = markedBatch();
    m_list->setSelectedKey(marked ? idText(*marked) : QString());
    // Laid out for the new rows before the time repaints them.
    m_list->reload();
    m_list->setNow(OverlayLayer::clockFor(m_list).now());
    // The list has no visible scroll bar, so it is made as tall as its rows. The height is read
    // after the reload, and rounded up so that 95.5 becomes 96 and the last row isn't cut.
    m_list->setFixedHeight(int(std::ceil(m_list->contentHeight())));
    m_list->setVisible(!m_rows->batches.isEmpty());
}

void BatchList::watchMissions()
{
    // An item's state follows its mission's status; a mission no item holds
    // changes no row. An item that gets a mission refreshes the list.
    const QSet<QUuid> held = m_services.batches.missionIds();
    if (held.isEmpty())
        return;
    for (MissionFace* mission : m_services.missions.missions()) {
        // Refreshes are frequent; skipping missions already in the set keeps each to one
        // subscription.
        if (m_watched.contains(mission) || !held.contains(mission->id()))
            continue;
        m_watched.insert(mission);
        ::watch(this, mission->changes(), MissionFace::Change::status,
            [this] { m_missionsChanged->note(ChangeCoalescer::Flags(1)); });
        // The pointer serves only as a key here and is not followed, as the mission is already
        // being destroyed. Leaving it in the set could make a new mission at the same address look
        // watched.
        connect(mission, &QObject::destroyed, this, [this, mission] { m_watched.remove(mission); });
    }
}

QList<DropItem> BatchList::rowMenu(Batch& batch)
{
    DropItem item;
    item.title = QStringLiteral("Delete…");
    // The menu can stay open while the list or the batch goes away, so both are held weakly and
    // checked when the entry is chosen.
    item.action = [list = QPointer(this), guarded = QPointer(&batch)] {
        if (list && guarded)
            list->confirmDelete(*guarded);
    };
    return {item};
}

// Only puts up the question. The batch is untouched until the request's action runs.
void BatchList::confirmDelete(Batch& batch)
{
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Delete this batch?");
    request->subject = batch.title();
    request->message = QStringLiteral("Stops what's still running and deletes each pull request's working copy on "
                                      "this computer. The pull requests and anything pushed stay on GitHub.");
    request->confirm = QStringLiteral("delete");
    request->destructive = true;
    request->anchor = rowAnchor(batch);
    // Rows are painted rather than being widgets, so the list is told which row key the anchor
    // name belongs to.
    m_list->anchorAtRow(*request->anchor, idText(batch));
    // Captures the batches object instead of this widget, so the answer still works once the list
    // is gone. A batch that vanished in the meantime makes it do nothing.
    request->action = [batches = &m_services.batches, guarded = QPointer(&batch)] {
        if (guarded)
            spawn(batches->remove(guarded), batches, QStringLiteral("deleting a batch"));
    };
    m_services.overlays.setConfirm(request);
}
