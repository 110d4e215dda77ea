/*
 * Presents workflow runs as a column: a header, a problem line, then either a note or a box of
 * painted rows. RunsList holds the data, and its changed signal drives refresh(), which compares
 * the new values with those last shown and rebuilds the header or the body only where they differ.
 * Rows stands between the data and the box: refreshBody() copies the runs into it and the box
 * reads heights, texts and painting from it by row number. Showing the widget starts the follow
 * task and hiding it cancels the task.
 */
#include "ui/workflows/runs_list_view.h"

#include "records/relative_time.h"
#include "model/model_clock.h"
#include "model/showcase.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/boxed_list.h"
#include "ui/kit/fonts.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/type_scale.h"
#include "ui/workflows/icon_box.h"
#include "ui/workflows/run_colour.h"
#include "workflows/run_conclusion_style.h"
#include "workflows/runs_list.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// A lower bound, not a fixed height. Font heights of 20 and 16 need 38 with lineGap and leave the
// row at 44; heights of 26 and 20 need 48, and the row grows to that.
constexpr double rowHeight = 44;
constexpr double noteSize = TypeScale::body.size;
constexpr double titleSize = TypeScale::primary.size;
constexpr double metaSize = TypeScale::caption.size;
constexpr double ageSize = TypeScale::secondary.size;
constexpr double markWidth = 14;
constexpr double columnGap = 12;
constexpr double numberGap = 8;
constexpr double lineGap = 2;

// Out of the layout at once, deleted later: the press that brought the change
// may come from inside it.
void retire(QVBoxLayout* column, QWidget* widget)
{
    // Null is a normal input: neither header nor note exists before the first refresh, and there
    // is no note while rows are shown.
    if (!widget)
        return;
    column->removeWidget(widget);
    widget->hide();
    // The page stops owning the widget here, so only the posted delete frees it. Callers must
    // replace or clear their pointer afterwards.
    widget->setParent(nullptr);
    widget->deleteLater();
}

}

class RunsListView::Rows final : public ListRows {
public:
    Rows(const RunsList& list, std::function<void(const GHWorkflowRun&)> open)
        : m_list(list)
        , m_open(std::move(open))
    {
    }

    // The row numbers in all the methods below index this copy, so refreshBody() calls reload()
    // after replacing it.
    QList<GHWorkflowRun> runs;

    qsizetype count() const override { return runs.size(); }
    // Built from the run's id, not its position, so a run keeps its key when newer runs push it
    // down the list.
    QString key(qsizetype row) const override { return QStringLiteral("run:") + QString::number(runs[row].id); }
    double height(qsizetype, double) const override
    {
        // The two lines may outgrow the row at a large text size.
        return std::max(rowHeight,
            QFontMetricsF(monoFont(titleSize)).height() + lineGap + QFontMetricsF(monoFont(metaSize)).height());
    }
    bool selectable(qsizetype) const override { return false; }
    bool clickable(qsizetype, int) const override { return true; }

    void activate(qsizetype row, int) override
    {
        if (m_open)
            m_open(runs[row]);
    }

    // Gives in words what paint() draws, but unshortened: the title and the meta line are not
    // elided here.
    RowAccess access(qsizetype row, const QDateTime& now) const override
    {
        const GHWorkflowRun& run = runs[row];
        return {QStringList{runConclusionStyle(run.status, run.conclusion).mark, number(run), runTitle(run),
            m_list.metaLine(run), relativeTimeShort(run.createdAt, now)}
                    .join(u' ')};
    }

    // The mark and the age take fixed places at the two ends, and the text lines share what lies
    // between. With an inner width of 400 and an age 30 wide, the lines start at 26 and have 400 -
    // 30 - 12 - 26 = 332. A number 40 wide then puts the title at 74 with 284 left for it.
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        BoxedList::paintRowFrame(painter, context, true, row == runs.size() - 1);
        const GHWorkflowRun& run = runs[row];
        const QRectF inner = context.rect.adjusted(BoxedList::padX, 0, -BoxedList::padX, 0);

        const RunConclusionStyle style = runConclusionStyle(run.status, run.conclusion);
        const QFont titleFont = monoFont(titleSize);
        painter.setFont(titleFont);
        painter.setPen(runColour(style.colour));
        painter.drawText(QRectF(inner.left(), inner.top(), markWidth, inner.height()), Qt::AlignCenter, style.mark);

        const QFont ageFont = monoFont(ageSize);
        const QString age = relativeTimeShort(run.createdAt, context.now);
        const double ageWidth = QFontMetricsF(ageFont).horizontalAdvance(age);
        painter.setFont(ageFont);
        painter.setPen(Palette::faint);
        painter.drawText(QRectF(inner.right() - ageWidth, inner.top(), ageWidth, inner.height()),
            Qt::AlignRight | Qt::AlignVCenter, age);

        // The two lines sit together in the middle of the row.
        const QFont metaFont = monoFont(metaSize);
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF metaMetrics(metaFont);
        const double left = inner.left() + markWidth + columnGap;
        // Clamped because a narrow page can leave less than nothing between mark and age.
        const double width = std::max(0.0, inner.right() - ageWidth - columnGap - left);
        // For line heights of 20 and 16 the block is 38 high, so in a row of 44 it starts 3 below
        // the top.
        const double top = inner.center().y() - (titleMetrics.height() + lineGap + metaMetrics.height()) / 2;

        const QString shownNumber = number(run);
        // The number claims its width before the title does, so a tight row shortens the title
        // first.
        const double numberWidth = std::min(width, titleMetrics.horizontalAdvance(shownNumber));
        painter.setFont(titleFont);
        // Drawn with the faint pen still set from the age.
        painter.drawText(
            QRectF(left, top, numberWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, shownNumber);
        const double titleLeft = left + numberWidth + numberGap;
        const double titleWidth = std::max(0.0, left + width - titleLeft);
        painter.setPen(Palette::text);
        painter.drawText(QRectF(titleLeft, top, titleWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(runTitle(run), Qt::ElideRight, titleWidth));

        painter.setFont(metaFont);
        painter.setPen(Palette::faint);
        painter.drawText(QRectF(left, top + titleMetrics.height() + lineGap, width, metaMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, metaMetrics.elidedText(m_list.metaLine(run), Qt::ElideRight, width));
    }

private:
    static QString number(const GHWorkflowRun& run) { return QLatin1Char('#') + QString::number(run.runNumber); }

    // Borrowed. The list is a child object of the page and goes in the base destructor, after the
    // page's members, these rows among them, are gone.
    const RunsList& m_list;
    std::function<void(const GHWorkflowRun&)> m_open;
};

// Members are built in the order the header declares them, whatever the order here. That order
// matters: m_list must exist before m_rows binds a reference to it, and m_problemLine before
// m_problem, which is its child.
RunsListView::RunsListView(ActionsServices services, GHRepo repo, std::optional<GHWorkflow> workflow,
    QList<CrumbStep> path, std::function<void(const GHWorkflowRun&)> open, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_path(std::move(path))
    , m_open(std::move(open))
    , m_list(new RunsList(services.session, services.clock, std::move(repo), std::move(workflow), this))
    , m_follow(this, QStringLiteral("following the runs"))
    , m_column(new QVBoxLayout(this))
    , m_problemLine(new QWidget(this))
    , m_problem(new KitLabel(QString(), {.size = noteSize, .colour = Palette::danger}, m_problemLine))
    , m_rows(std::make_unique<Rows>(*m_list, m_open))
    , m_box(new BoxedList(nullptr, this))
{
    setObjectName(QStringLiteral("runsList"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* problemColumn = new QVBoxLayout(m_problemLine);
    problemColumn->setContentsMargins(0, 0, 0, Spacing::roomy);
    m_problem->setObjectName(QStringLiteral("runsProblem"));
    m_problem->setWordWrap(true);
    problemColumn->addWidget(m_problem);
    m_column->addWidget(m_problemLine);
    m_box->setObjectName(QStringLiteral("runsBox"));
    m_box->setAccessibleName(QStringLiteral("Runs"));
    m_box->setRows(m_rows.get());
    m_box->hide();
    m_column->addWidget(m_box);
    // Must stay the last item, since refreshBody() places the note by counting back from the end.
    m_column->addStretch(1);

    connect(m_list, &RunsList::changed, this, &RunsListView::refresh);
    // The signal only reports later changes, so the first header and body are built by hand.
    refresh();
}

// Left to its parent, the box would be deleted in the base destructor, when m_rows has already
// been freed.
RunsListView::~RunsListView()
{
    // The box paints from the rows until it goes.
    delete m_box;
}

void RunsListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event can arrive while the loop still runs, for instance when a minimised window is
    // restored; a second start is not wanted then.
    if (m_follow.isRunning())
        return;
    RunsList* list = m_list;
    m_follow.start([list](Cancellation cancel) { return list->followRuns(cancel); });
}

void RunsListView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_follow.cancel();
}

// The problem line is set apart from the body, which depends only on whether runs are loaded, so
// an error can stand above runs that are already there.
void RunsListView::refresh()
{
    refreshHeader();
    const std::optional<QString>& problem = m_list->problem();
    m_problem->setText(problem.value_or(QString()));
    m_problemLine->setVisible(problem.has_value());
    refreshBody();
}

void RunsListView::refreshHeader()
{
    const std::optional<QString> detail = m_list->detail();
    // The detail alone is not enough to compare: it may be empty on the first call, equal to the
    // initial m_headerDetail, and the header would never be built.
    if (m_header && detail == m_headerDetail)
        return;
    m_headerDetail = detail;
    retire(m_column, m_header);

    // The page's own crumb goes onto a copy, otherwise each rebuild would add it to m_path again.
    QList<CrumbStep> steps = m_path;
    const std::optional<GHWorkflow>& workflow = m_list->workflow();
    steps.append(CrumbStep{workflow ? workflow->name : QStringLiteral("All runs"), {}});
    auto* actions = new IconBox;
    auto* web = new IconAction(QStringLiteral("arrow.up.right"), QStringLiteral("Open on GitHub"), false,
        [link = runsWebLink(m_list->repo(), workflow)] { openExternal(link); });
    web->setObjectName(QStringLiteral("runsOnGithub"));
    actions->add(web);
    m_header = new CrumbHeader(steps, detail, actions, this);
    m_header->setObjectName(QStringLiteral("runsHeader"));
    m_column->insertWidget(0, m_header);
}

void RunsListView::refreshBody()
{
    // Three states in one value: no value means still loading, an empty list means loaded without
    // runs, and anything else fills the box.
    std::optional<QList<GHWorkflowRun>> shown;
    if (m_list->loaded())
        shown = m_list->runs();
    // m_bodyShown lets the first call through, when both sides have no value and would compare
    // equal.
    if (m_bodyShown && shown == m_shownRuns)
        return;
    m_bodyShown = true;
    m_shownRuns = shown;
    retire(m_column, m_note);
    // Cleared because the case with runs creates no new note, and the retired one is about to be
    // deleted.
    m_note = nullptr;

    // The rows and the current time are both in place before reload() has the box read them again.
    m_rows->runs = shown.value_or(QList<GHWorkflowRun>());
    m_box->setNow(m_services.clock.now());
    m_box->reload();
    m_box->setVisible(!m_rows->runs.isEmpty());
    if (!shown) {
        m_note = loadingLine();
    } else if (shown->isEmpty()) {
        m_note = new GhostEmpty(
            QStringLiteral("No runs yet."), QStringLiteral("Runs show up here once the workflow starts."), 3, this);
        m_note->setObjectName(QStringLiteral("runsEmpty"));
    }
    // After the header and the problem line, before the closing stretch.
    if (m_note)
        m_column->insertWidget(m_column->count() - 1, m_note);
}

// Only builds the line as a child of the page; refreshBody() puts it into the column and retires
// it later.
QWidget* RunsListView::loadingLine()
{
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("runsLoading"));
    auto* row = bareRow(line, 8);
    row->addWidget(tintedSpinner(noteSize, Palette::dim, line));
    row->addWidget(new KitLabel(QStringLiteral("loading runs…"), {.size = noteSize, .colour = Palette::faint}, line));
    row->addStretch(1);
    return line;
}
