/*
 * Shows one item of a batch as a painted line and, while it is open, an area below with the
 * reason, the agent's work and the actions that fit its state. Data comes in through setItem,
 * which stores it, works out the texts and decides between a repaint and a rebuild. BatchItemLine
 * is only the surface: it hands painting back to the row and clicks to the page, which decides
 * whether the row is open and answers through setItem. Action buttons change the batch or the
 * mission, not the row's own fields.
 */
#include "ui/batches/batch_item_row.h"

#include "agents/mission_face.h"
#include "batches/batches.h"
#include "inbox/reason_label.h"
#include "model/model_clock.h"
#include "pulls/diff/condensed_title.h"
#include "ui/batches/batch_texts.h"
#include "ui/batches/batch_view.h"
#include "ui/batches/tick_box.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/button_styles.h"
#include "ui/kit/fonts.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/agent_work_block.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int lineHeight = 34;
constexpr int inset = Spacing::loose;
constexpr int gap = 12;
constexpr int repoWidth = 130;
constexpr int stateWidth = 150;
constexpr int timeWidth = 46;
// The most log lines handed to the work block, counted from the end.
constexpr qsizetype blockLines = 300;

using Kind = BatchState::Kind;

// The work block shows the latest run only: after "try again" its steps and
// its time start at the follow-up, not at the mission's first start.
QList<MissionLine> latestRun(const QList<MissionLine>& log)
{
    const auto prompt = std::find_if(
        log.rbegin(), log.rend(), [](const MissionLine& line) { return line.kind == MissionLine::Kind::prompt; });
    // rend() - prompt is the index just after the last prompt, so the prompt itself is left out.
    // With 10 lines and the last prompt at index 4 the run starts at max(5, -290) = 5; with 1000
    // lines and the prompt at 100 it starts at max(101, 700) = 700. Without any prompt the first
    // value is 0, and only the limit counts.
    const qsizetype start = std::max<qsizetype>(log.rend() - prompt, log.size() - blockLines);
    return log.mid(start);
}

// An item without a mission is not at work, so callers may pass null.
bool atWork(const MissionFace* mission)
{
    return mission
        && (mission->status().is(MissionFace::Status::Kind::preparing)
            || mission->status().is(MissionFace::Status::Kind::running));
}

}

// The painted line: a click anywhere but on the tick box opens or closes the row.
class BatchItemLine final : public QWidget {
public:
    explicit BatchItemLine(BatchItemRow& row)
        : m_row(row)
    {
        setMinimumHeight(lineHeight);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        followTextSize(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_row.paintLine(painter);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the line is a cancelled click. The page is told the item's id and not
        // the row, and the new state comes back through setItem.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_row.m_page.toggleOpen(m_row.m_item.id());
    }
    // Only a repaint is needed, as paintLine asks underMouse for the wash.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    BatchItemRow& m_row;
};

BatchItemRow::BatchItemRow(BatchView& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    m_column = bareColumn(this, 0);
    ListRowMarks::markRow(this);
    m_line = new BatchItemLine(*this);
    m_line->setObjectName(QStringLiteral("batchItemLine"));
    m_column->addWidget(m_line);

    // A child of the line, so it lies on top of it and takes its own clicks; they don't open or
    // close the row. Both lambdas read the row's current item and state, so the button needs no
    // update of its own beyond a repaint.
    m_tick = new PlainButton([] { return QSize(int(TickBox::side), int(TickBox::side)); },
        [this](QPainter& painter, const QRectF& frame) {
            TickBox::paint(
                painter, frame.topLeft(), BatchTexts::ticked(m_item, m_state), BatchTexts::tickable(m_state.kind));
        },
        [this] {
            // The box is painted in every state, so a click on one that can't be ticked has to be
            // dropped here.
            if (!BatchTexts::tickable(m_state.kind))
                return;
            m_page.batch().togglePick(m_item.id(), BatchTexts::ticked(m_item, m_state));
        },
        m_line);
    m_tick->setObjectName(QStringLiteral("batchTick"));
    m_tick->setFixedSize(int(TickBox::side), int(TickBox::side));
    m_tick->move(inset, (lineHeight - int(TickBox::side)) / 2);
    // A box alone: its tip names it.
    m_tickTip = attachTip(m_tick, QString(), std::nullopt, true);
}

QRect BatchItemRow::tickRect() const
{
    return QRect(inset, (m_line->height() - int(TickBox::side)) / 2, int(TickBox::side), int(TickBox::side));
}

// The columns on the right are placed from the right edge inwards, first the time and then the
// state beside it. They keep their widths, and a narrower row takes its space from the title and
// the detail.
QRect BatchItemRow::timeRect() const
{
    return QRect(m_line->width() - inset - timeWidth, 0, timeWidth, m_line->height());
}

QRect BatchItemRow::stateRect() const
{
    return QRect(timeRect().left() - gap - stateWidth, 0, stateWidth, m_line->height());
}

// Worked out from the page's clock at each call; nothing is stored that could grow old.
QString BatchItemRow::timeText() const { return BatchTexts::elapsed(m_mission, m_page.now()); }

// Takes a new snapshot of the item. The mission may be null and is kept as a pointer, not copied.
void BatchItemRow::setItem(const Batch::Item& item, const BatchState& state, MissionFace* mission, bool open)
{
    // Compared before the members are overwritten; afterwards everything would look the same.
    const bool sameLook = item == m_item && state == m_state && mission == m_mission && open == m_open;
    m_item = item;
    m_state = state;
    m_mission = mission;
    m_open = open;
    // Cleared first, so counts from an earlier state can't stay behind if detail writes none.
    m_changes.clear();
    m_detail = BatchTexts::detail(item, state, mission, &m_changes);
    m_tickTip->setText(BatchTexts::tickTip(item, state));
    // A row stays with one item id, whose title doesn't change.
    if (!m_lineTip)
        m_lineTip = attachTip(m_line, item.title, item.id());
    // Named by what its line paints but the time, which moves every second.
    QStringList said{
        item.repoName() + QStringLiteral(" #") + QString::number(item.number), item.title, m_detail, state.label()};
    // Leaves out an empty detail or label, which would be read as two commas in a row.
    said.removeAll(QString());
    ListRowMarks::setText(this, said.join(QStringLiteral(", ")));
    ListRowMarks::setExpanded(this, open);
    m_tick->update();
    m_line->update();
    // An open row goes on even when nothing looks different, because the mission's log can grow
    // while the pointer to it stays the same.
    if (!sameLook || m_open)
        rebuildOpenArea();
}

// Read from the buttons themselves, so it can't differ from what is shown; empty while the row is
// closed.
QStringList BatchItemRow::actions() const
{
    QStringList words;
    if (!m_openArea)
        return words;
    for (StyledButton* button : m_openArea->findChildren<StyledButton*>(QStringLiteral("batchItemAction")))
        words.append(button->text());
    return words;
}

void BatchItemRow::rebuildOpenArea()
{
    if (!m_open) {
        // Deletes the work block along with its parent, which is why m_block has to be cleared
        // too.
        delete m_openArea;
        m_openArea = nullptr;
        m_block = nullptr;
        return;
    }
    // A log that grows keeps the open area and its work block's fold; anything else builds it again.
    if (m_openArea && m_openKind == m_state.kind && m_openMission == m_mission) {
        // The existing block gets the longer run, trimmed again to the latest prompt and the line
        // limit.
        if (m_block && m_mission)
            m_block->setRun(latestRun(m_mission->log()), true);
        if (auto* text = m_openArea->findChild<QLabel*>(QStringLiteral("batchOpenText")))
            text->setText(BatchTexts::openText(m_state));
        return;
    }
    delete m_openArea;
    m_block = nullptr;
    // Remember what the area was built for. The test above compares against these two to tell a
    // grown log from a real change.
    m_openKind = m_state.kind;
    m_openMission = m_mission;
    m_openArea = new QWidget;
    m_openArea->setObjectName(QStringLiteral("batchOpenArea"));
    auto* column = new QVBoxLayout(m_openArea);
    column->setContentsMargins(38, Spacing::base, Spacing::loose, Spacing::loose);
    column->setSpacing(Spacing::roomy);

    const QString reason = BatchTexts::openText(m_state);
    if (!reason.isEmpty()) {
        auto* text = new QLabel(reason);
        text->setObjectName(QStringLiteral("batchOpenText"));
        text->setWordWrap(true);
        // Otherwise QLabel guesses the format, and a reason with something like a tag in it would
        // be shown as rich text.
        text->setTextFormat(Qt::PlainText);
        text->setFont(TypeScale::body.font());
        QPalette colours = text->palette();
        colours.setColor(
            QPalette::WindowText, m_state.kind == Kind::checks ? Palette::dim : BatchTexts::look(m_state.kind).colour);
        text->setPalette(colours);
        column->addWidget(text);
    }
    if (m_mission && !m_mission->log().isEmpty()) {
        m_block = new AgentWorkBlock(m_mission, latestRun(m_mission->log()), true);
        column->addWidget(m_block);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Spacing::base);
    // Each action is connected with the row as its context, so it can't run after the row is gone.
    const auto add = [this, buttons](const QString& text, const QString& tip, auto action) {
        auto* button = new StyledButton(text, MiniButtonStyle{});
        button->setObjectName(QStringLiteral("batchItemAction"));
        if (!tip.isEmpty())
            attachTip(button, tip);
        connect(button, &StyledButton::clicked, this, action);
        buttons->addWidget(button);
    };
    Batch& batch = m_page.batch();
    const QString id = m_item.id();
    if (m_state.kind == Kind::failed || m_state.kind == Kind::stopped)
        add(QStringLiteral("try again"), {}, [this, &batch] { m_page.batches().retry(m_item, &batch); });
    if (m_state.kind == Kind::mergeFailed && m_mission)
        add(QStringLiteral("merge again"), QStringLiteral("Back to ready, ticked"), [this, &batch, id] {
            // No merge is called from here: the item is picked again and its phase set back to
            // none.
            batch.pick(id);
            batch.setPhase(id, Batch::Phase::none, std::nullopt, OverlayLayer::clockFor(this).now());
        });
    add(QStringLiteral("open in the inbox ↗"), {}, [this] { m_page.batches().open(m_item); });
    if (BatchTexts::offersLeave(m_state.kind))
        add(QStringLiteral("leave it"), QStringLiteral("Takes it out of this batch; its pull request stays as it is"),
            [this, &batch, id] {
                // The agent is stopped first; otherwise it would go on working for an item that
                // has left the batch.
                if (atWork(m_mission))
                    m_mission->stop();
                batch.setPhase(id, Batch::Phase::left, std::nullopt, OverlayLayer::clockFor(this).now());
            });
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_column->addWidget(m_openArea);
}

// Paints the whole line from the stored members, with the tick box left to its own button. The
// fill of an open row takes the place of the fainter one under the pointer.
void BatchItemRow::paintLine(QPainter& painter)
{
    const QRectF frame = m_line->rect();
    if (m_open)
        Surfaces::fill(painter, frame, 6, Palette::selection);
    else if (m_line->underMouse())
        Surfaces::fill(painter, frame, 6, Palette::white(0.03));
    const QFont font = TypeScale::body.font();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    const double left = inset + TickBox::side + gap;
    const QRectF repo(left, 0, repoWidth, frame.height());
    painter.setPen(Palette::soft);
    painter.drawText(repo, flags,
        metrics.elidedText(
            m_item.repoName() + QStringLiteral(" #") + QString::number(m_item.number), Qt::ElideRight, repo.width()));

    const QRect state = stateRect();
    const double flexLeft = repo.right() + gap;
    // Title and detail share what is left between the fixed columns. With the state at 600 and the
    // title starting at 230 each gets (600 - 12 - 230 - 12) / 2 = 173, and the detail ends at 588,
    // one gap before the state. A very narrow row gives both zero.
    const double flexWidth = std::max(0.0, (state.left() - gap - flexLeft - gap) / 2);
    const QRectF title(flexLeft, 0, flexWidth, frame.height());
    const QRectF detail(title.right() + gap, 0, flexWidth, frame.height());

    // The title, then the version step in a fainter colour, cut together at the tail.
    const QString condensed = condensedTitle(m_item.title);
    const std::optional<QString> bump = bumpVersions(m_item.title);
    const QString shownTitle = metrics.elidedText(condensed, Qt::ElideRight, title.width());
    painter.setPen(Palette::text);
    painter.drawText(title, flags, shownTitle);
    // Only after a title that fits whole; behind an ellipsis the versions would seem to belong to
    // the cut text.
    if (bump && shownTitle == condensed) {
        const double used = metrics.horizontalAdvance(condensed + QStringLiteral("  "));
        const QRectF rest = title.adjusted(used, 0, 0, 0);
        painter.setPen(Palette::faint);
        painter.drawText(rest, flags, metrics.elidedText(*bump, Qt::ElideRight, rest.width()));
    }

    const QString shownDetail = metrics.elidedText(m_detail, Qt::ElideRight, detail.width());
    painter.setPen(Palette::dim);
    painter.drawText(detail, flags, shownDetail);
    // The coloured counts follow the detail directly, so they are left out when it had to be cut.
    if (!m_changes.isEmpty() && shownDetail == m_detail) {
        // Splits before the minus sign: "+12 −3" becomes "+12" in the good colour and " −3", with
        // its space, in the danger colour.
        const int cut = int(m_changes.indexOf(QStringLiteral(" −")));
        const QString added = m_changes.left(cut);
        double x = detail.left() + metrics.horizontalAdvance(m_detail);
        const double addedWidth = metrics.horizontalAdvance(added);
        // Both parts must fit or neither is drawn, as half a number would mislead.
        if (x + addedWidth + metrics.horizontalAdvance(m_changes.mid(cut)) <= detail.right()) {
            painter.setPen(Palette::good);
            painter.drawText(QRectF(x, 0, addedWidth, frame.height()), flags, added);
            x += addedWidth;
            painter.setPen(Palette::danger);
            painter.drawText(QRectF(x, 0, detail.right() - x, frame.height()), flags, m_changes.mid(cut));
        }
    }

    const BatchTexts::Look look = BatchTexts::look(m_state.kind);
    // An empty glyph stands for the spinner, whose frame follows from the page's time. It turns
    // only as often as the line is repainted.
    const QString glyph = look.glyph.isEmpty() ? Spinner::frame(m_page.now()) : look.glyph;
    painter.setPen(look.colour);
    const double glyphWidth = metrics.horizontalAdvance(glyph);
    painter.drawText(QRectF(state.left(), 0, glyphWidth, frame.height()), flags, glyph);
    const QRectF label(state.left() + glyphWidth + 6, 0, state.width() - glyphWidth - 6, frame.height());
    painter.drawText(label, flags, metrics.elidedText(m_state.label(), Qt::ElideRight, label.width()));

    painter.setPen(Palette::faint);
    // The time is read again at each paint, so an update of the line is enough to move it on.
    painter.drawText(timeRect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, timeText());
}
