#include "ui/workflows/runs_list_view.h"

#include "records/relative_time.h"
#include "model/model_clock.h"
#include "model/showcase.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/row_box.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/type_scale.h"
#include "ui/workflows/icon_box.h"
#include "ui/workflows/run_colour.h"
#include "workflows/run_conclusion_style.h"
#include "workflows/runs_list.h"

#include <QBoxLayout>

namespace {

constexpr double rowHeight = 44;
constexpr double noteSize = TypeScale::body.size;
constexpr double titleSize = TypeScale::primary.size;
constexpr double metaSize = TypeScale::caption.size;
constexpr double ageSize = TypeScale::secondary.size;

// Out of the layout at once, deleted later: the press that brought the change
// may come from inside it.
void retire(QVBoxLayout* column, QWidget* widget)
{
    if (!widget)
        return;
    column->removeWidget(widget);
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}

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
    m_column->addStretch(1);

    connect(m_list, &RunsList::changed, this, &RunsListView::refresh);
    refresh();
}

RunsListView::~RunsListView() = default;

void RunsListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
    if (m_header && detail == m_headerDetail)
        return;
    m_headerDetail = detail;
    retire(m_column, m_header);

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
    std::optional<QList<GHWorkflowRun>> shown;
    if (m_list->loaded())
        shown = m_list->runs();
    if (m_body && shown == m_shownRuns)
        return;
    m_shownRuns = shown;
    retire(m_column, m_body);

    if (!shown) {
        m_body = loadingLine();
    } else if (shown->isEmpty()) {
        m_body = new GhostEmpty(
            QStringLiteral("No runs yet."), QStringLiteral("Runs show up here once the workflow starts."), 3, this);
        m_body->setObjectName(QStringLiteral("runsEmpty"));
    } else {
        auto* box = new RowBox(nullptr, this);
        box->setObjectName(QStringLiteral("runsBox"));
        for (qsizetype i = 0; i < shown->size(); ++i)
            box->content()->addWidget(runRow(shown->at(i), i == shown->size() - 1));
        m_body = box;
    }
    // After the header and the problem line, before the closing stretch.
    m_column->insertWidget(m_column->count() - 1, m_body);
}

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

QWidget* RunsListView::runRow(const GHWorkflowRun& run, bool last)
{
    auto* row = new BoxRow(last, rowHeight, [open = m_open, run] {
        if (open)
            open(run);
    });
    row->setObjectName(QStringLiteral("runRow"));

    const RunConclusionStyle style = runConclusionStyle(run.status, run.conclusion);
    auto* mark = new KitLabel(style.mark, {.size = titleSize, .colour = runColour(style.colour)}, row);
    mark->setObjectName(QStringLiteral("runMark"));
    mark->setFixedWidth(14);
    mark->setAlignment(Qt::AlignCenter);
    row->content()->addWidget(mark, 0, Qt::AlignVCenter);

    // The two lines sit together in the middle of the row.
    auto* lines = new QVBoxLayout;
    lines->setSpacing(Spacing::hair);
    lines->addStretch(1);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(Spacing::base);
    auto* number = new KitLabel(
        QLatin1Char('#') + QString::number(run.runNumber), {.size = titleSize, .colour = Palette::faint}, row);
    number->setObjectName(QStringLiteral("runNumber"));
    titleLine->addWidget(number);
    auto* title =
        new KitLabel(runTitle(run), {.size = titleSize, .colour = Palette::text, .elide = Qt::ElideRight}, row);
    title->setObjectName(QStringLiteral("runTitle"));
    titleLine->addWidget(title, 1);
    lines->addLayout(titleLine);
    auto* meta =
        new KitLabel(m_list->metaLine(run), {.size = metaSize, .colour = Palette::faint, .elide = Qt::ElideRight}, row);
    meta->setObjectName(QStringLiteral("runMeta"));
    lines->addWidget(meta);
    lines->addStretch(1);
    row->content()->addLayout(lines, 1);

    auto* age = new KitLabel(
        relativeTimeShort(run.createdAt, m_services.clock.now()), {.size = ageSize, .colour = Palette::faint}, row);
    age->setObjectName(QStringLiteral("runAge"));
    row->content()->addWidget(age, 0, Qt::AlignVCenter);
    return row;
}
