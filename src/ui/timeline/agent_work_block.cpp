/*
 * Lays out the card of one run and fills it from the mission's live state and the lines given to
 * setRun. The constructor, setRun, setExpanded and the mission's change signal all lead to
 * refresh, which asks AgentWorkLook what to show and writes it into the widgets. A ticker calls
 * showTime between refreshes, so the elapsed time moves on without rebuilding the rows. A refresh
 * ends in reportHeight, which emits heightChanged when the height differs from the one last told.
 */
#include "ui/timeline/agent_work_block.h"

#include "agents/mission_face.h"
#include "core/change_coalescer.h"
#include "missions/mission_list.h"
#include "pulls/timeline/agent_approval.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/agent_work_rows.h"
#include "ui/timeline/approval_row.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int inset = Spacing::loose;
constexpr double headerSize = TypeScale::detail.size;
constexpr int rowsAbove = 12;
constexpr int closingAbove = 10;
constexpr int approvalAbove = 12;

// Folds the mission's kinds into the four states the header's mark knows: preparing counts as
// active, published as done. With no default in the switch, a compiler can warn when a kind is
// added.
AgentWorkLook::RunState runState(const MissionFace& mission)
{
    switch (mission.status().kind) {
    case MissionFace::Status::Kind::preparing:
    case MissionFace::Status::Kind::running:
        return AgentWorkLook::RunState::active;
    case MissionFace::Status::Kind::stopped:
        return AgentWorkLook::RunState::stopped;
    case MissionFace::Status::Kind::failed:
        return AgentWorkLook::RunState::failed;
    case MissionFace::Status::Kind::done:
    case MissionFace::Status::Kind::published:
        return AgentWorkLook::RunState::done;
    }
    return AgentWorkLook::RunState::done;
}

// Text that tells one approval from another: pending {a, b} and offered {c} give "a", newline,
// "b", tab, "c". The tab is there even for empty lists, so the key of an approval is never empty
// and an empty key can stand for no approval.
QString approvalKey(const CommandApproval& approval)
{
    return approval.pending.join(u'\n') + u'\t' + approval.offered.join(u'\n');
}

}

AgentWorkBlock::AgentWorkBlock(MissionFace* mission, QList<MissionLine> lines, bool last, QWidget* parent)
    : QWidget(parent)
    , m_mission(mission)
    , m_lines(std::move(lines))
    , m_last(last)
    , m_column(new QVBoxLayout(this))
    , m_spinner(new Spinner)
    , m_mark(new KitLabel(QString(), {.size = headerSize}))
    , m_agent(new KitLabel(mission->agent().id, {.size = headerSize, .colour = Palette::success}))
    , m_path(new KitLabel(QString(), {.size = headerSize, .colour = Palette::faint, .elide = Qt::ElideMiddle}))
    , m_count(new KitLabel(QString(), {.size = headerSize, .colour = Palette::faint}))
    , m_stop(new StyledButton(QStringLiteral("stop"), MiniButtonStyle{}))
    , m_fold(new StyledButton(QStringLiteral("expand \u2197"), MiniButtonStyle{}))
    , m_rows(new AgentWorkRows)
    , m_closing(new KitLabel(QString(), {.size = headerSize, .colour = Palette::faint}))
{
    setObjectName(QStringLiteral("agent-work-block"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(Spacing::roomy);
    // Spinner and glyph take turns in the same place; equal fixed widths keep the agent's name
    // from shifting when one replaces the other. The cast below requires both to be QLabels.
    for (QWidget* mark : std::initializer_list<QWidget*>{m_spinner, m_mark}) {
        mark->setFixedWidth(12);
        static_cast<QLabel*>(mark)->setAlignment(Qt::AlignCenter);
        header->addWidget(mark, 0, Qt::AlignVCenter);
    }
    m_spinner->setFont(monoFont(headerSize));
    QPalette colours = m_spinner->palette();
    colours.setColor(QPalette::WindowText, Palette::success);
    m_spinner->setPalette(colours);
    m_agent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(m_agent, 0, Qt::AlignVCenter);
    // Ignoring the size hint lets the path take just the width that is left, so a long one is
    // elided instead of widening the card.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_path->setMinimumWidth(0);
    m_pathTip = new TipHover(m_path, QString(), std::nullopt, false);
    header->addWidget(m_path, 1, Qt::AlignVCenter);
    // This comes on top of the layout's own spacing; the difference brings the gap before the
    // count to 8.
    header->addSpacing(8 - header->spacing());
    for (QWidget* fixed : std::initializer_list<QWidget*>{m_count, m_stop, m_fold}) {
        fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        header->addWidget(fixed, 0, Qt::AlignVCenter);
    }
    new TipHover(m_stop, QStringLiteral("Stop ") + mission->agent().name, std::nullopt, false);
    m_fold->setObjectName(QStringLiteral("agent-work-fold"));
    m_foldTip = new TipHover(m_fold, QString(), std::nullopt, false);
    m_stop->setObjectName(QStringLiteral("agent-work-stop"));
    // The header's widgets were made without a parent; joining the card's layout makes them its
    // children, which it then owns.
    m_column->addLayout(header);
    m_rows->setContentsMargins(0, rowsAbove, 0, 0);
    m_column->addWidget(m_rows);
    m_closing->setWordWrap(true);
    m_closing->setContentsMargins(0, closingAbove, 0, 0);
    m_column->addWidget(m_closing);
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (m_mission)
            m_mission->stop();
    });
    connect(m_fold, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    connect(&mission->changes(), &ChangeCoalescer::changed, this, &AgentWorkBlock::refresh);
    // The ticker brings the window's clock; until it ticks, the system's.
    new Ticker(this, 1000, [this](const QDateTime& now) { showTime(now); });
    // Has to come after both tips are made: refresh writes to m_pathTip and m_foldTip, which have
    // no initial value.
    refresh();
}

void AgentWorkBlock::setRun(QList<MissionLine> lines, bool last)
{
    m_lines = std::move(lines);
    m_last = last;
    refresh();
}

void AgentWorkBlock::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    refresh();
}

// The mission's state speaks for its latest run, so the card of an earlier run is never ongoing,
// even while the mission is active.
bool AgentWorkBlock::ongoing() const { return m_last && m_mission && MissionList::isActive(*m_mission); }

void AgentWorkBlock::refresh()
{
    if (!m_mission)
        return;
    const AgentWorkLook::Mark mark = AgentWorkLook::mark(m_last, runState(*m_mission));
    m_spinner->setVisible(mark.spinner);
    m_mark->setVisible(!mark.spinner);
    m_mark->setText(mark.text);
    m_mark->setColour(mark.colour);
    m_stop->setVisible(ongoing());
    // The working copy may come after the card: a run's set-up makes it.
    const std::optional<QString>& worktree = m_mission->worktree();
    m_path->setText(worktree ? AgentWorkLook::shortPath(*worktree) : QString());
    // The tip gives the whole path with the home directory as "~", since the label has only its
    // last two parts.
    m_pathTip->setText(worktree ? QString(*worktree).replace(QDir::homePath(), QStringLiteral("~")) : QString());
    const AgentWorkLook::Shown shown = AgentWorkLook::shown(m_lines, m_expanded);
    // Nothing is hidden once expanded, so without the second condition the button to fold the card
    // again would vanish.
    m_fold->setVisible(shown.hidden > 0 || m_expanded);
    m_fold->setText(m_expanded ? QStringLiteral("less") : QStringLiteral("expand \u2197"));
    m_foldTip->setText(m_expanded ? QStringLiteral("Only the last steps")
                                  : QStringLiteral("Every step, and what it said along the way"));
    QList<AgentWorkLook::Row> rows;
    for (const MissionLine& line : shown.lines)
        rows.append(AgentWorkLook::row(line));
    m_rows->setRows(rows, m_expanded);
    m_rows->setVisible(!rows.isEmpty());
    // A finished line stays out of sight while the run is still ongoing, and shows once the
    // mission is no longer active.
    const std::optional<MissionLine> finished = AgentWorkLook::finishedLine(m_lines);
    m_closing->setText(finished && !ongoing() ? finished->text : QString());
    m_closing->setVisible(finished && !ongoing());
    const std::optional<CommandApproval> approval = m_last ? CommandApproval::of(*m_mission, m_lines) : std::nullopt;
    const QString key = approval ? approvalKey(*approval) : QString();
    // The row is rebuilt only when the approval's commands differ. Refreshes come with every
    // mission change, and replacing the row each time would take its button away from under the
    // pointer.
    if (key != m_approvalShown) {
        m_approvalShown = key;
        delete m_approval;
        m_approval = nullptr;
        if (approval) {
            m_approval = new ApprovalRow(*approval, m_mission->agent().id, m_mission->repo().fullName);
            m_approval->setContentsMargins(0, approvalAbove, 0, 0);
            m_column->addWidget(m_approval);
            connect(m_approval, &ApprovalRow::allowRequested, this, [this](const CommandApproval& allowed) {
                if (m_mission)
                    Q_EMIT allowRequested(m_mission, allowed);
            });
        }
    }
    showTime(m_now.isValid() ? m_now : QDateTime::currentDateTimeUtc());
    // Drops the layout's cached sizes, so that reportHeight measures the new texts and not the old
    // ones.
    m_column->invalidate();
    reportHeight();
}

void AgentWorkBlock::reportHeight()
{
    const int height = heightForWidth(width());
    if (height == m_reported)
        return;
    // Stored before the signal, so a call that comes back here while heightChanged is handled
    // finds the same height and stops. The initial -1 matches no real height, so the first one is
    // told.
    m_reported = height;
    updateGeometry();
    Q_EMIT heightChanged();
}

bool AgentWorkBlock::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Children shown for the first time change the height without a refresh.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        reportHeight();
    return handled;
}

void AgentWorkBlock::showTime(const QDateTime& now)
{
    // Kept for refresh, which runs between ticks and must count by the same clock.
    m_now = now;
    m_count->setText(AgentWorkLook::countText(m_lines, AgentWorkLook::elapsed(m_lines, ongoing(), now)));
}

// Joins each row into one string: mark "$" with the piece "ls" reads "$ ls", and counts of 12 and
// 3 append " +12 −3".
QStringList AgentWorkBlock::shownRows() const
{
    QStringList texts;
    for (const AgentWorkLook::Row& row : m_rows->rows()) {
        QString text = row.mark.isEmpty() ? QString() : row.mark + u' ';
        for (const AgentWorkLook::Piece& piece : row.pieces)
            text += piece.text;
        if (row.counts)
            text += QStringLiteral(" +%1 \u2212%2").arg(row.counts->first).arg(row.counts->second);
        texts.append(text);
    }
    return texts;
}

QString AgentWorkBlock::countText() const { return m_count->givenText(); }

QString AgentWorkBlock::closingText() const
{
    // isVisibleTo asks whether the label would show if the card did, so the answer holds for a
    // card that is not on screen.
    return m_closing->isVisibleTo(this) ? m_closing->givenText() : QString();
}

QString AgentWorkBlock::markText() const
{
    return m_spinner->isVisibleTo(this) ? QStringLiteral("spinner") : m_mark->givenText();
}

int AgentWorkBlock::heightForWidth(int width) const
{
    // A card of a header alone has nothing that wraps: its height is its hint's.
    if (!m_column->hasHeightForWidth())
        return m_column->totalSizeHint().height();
    // Narrower widths are measured as 120: a card not yet laid out would otherwise wrap its text
    // into a column of single words and ask for a huge height.
    return m_column->totalHeightForWidth(std::max(width, 120));
}

// The height belongs to the width returned with it, at least 400, so the two agree even before the
// card has a real width.
QSize AgentWorkBlock::sizeHint() const
{
    const int width = std::max(this->width(), 400);
    return {width, heightForWidth(width)};
}

void AgentWorkBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, QRectF(rect()), 8, Palette::white(0.04));
}
