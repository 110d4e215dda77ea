/*
 * Draws one workflow run: its header and action buttons, its jobs with their steps and logs, and
 * its artifacts. The view owns a RunDetail, which holds the state; buttons call into it, and its
 * changes come back through watches to the refresh methods, each redrawing one part. Job sections
 * are matched by job id and reused, so unfolded logs survive a reload, while artifact rows are
 * rebuilt each time. Showing the view starts the task that follows the run and hiding it cancels
 * that task, so the data moves only while someone can see it.
 */
#include "ui/workflows/run_detail_view.h"

#include "github/github_downloads.h"
#include "records/relative_time.h"
#include "model/model_clock.h"
#include "model/session.h"
#include "model/showcase.h"
#include "maker/github_status.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icon_action.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/palette.h"
#include "ui/kit/ruled_box.h"
#include "ui/kit/row_box.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/spring.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"
#include "ui/workflows/icon_box.h"
#include "ui/workflows/job_log.h"
#include "ui/workflows/run_colour.h"
#include "ui/workflows/step_row.h"
#include "workflows/run_conclusion_style.h"
#include "workflows/run_detail.h"
#include "workflows/run_meta_line.h"
#include "workflows/run_times.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr double bodySize = TypeScale::body.size;
constexpr double smallSize = TypeScale::secondary.size;
constexpr double headerSize = TypeScale::heading.size;

KitLabel::Style faintText(double size) { return {.size = size, .colour = Palette::faint}; }

// One symbol in a column of its own, painted in the line's colour.
class SymbolMark final : public QWidget {
public:
    // Only the width is fixed; the height comes from the row's layout. The mark lets mouse events
    // through, so a press on it reaches the row beneath.
    SymbolMark(QString symbol, double side, double column, QFont::Weight weight, QWidget* parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_side(side)
        , m_weight(weight)
    {
        setFixedWidth(int(column));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Quarter turns clockwise: 0 at rest, 1 pointing down.
    void setTurn(double turn)
    {
        m_turn = turn;
        update();
    }
    double turn() const { return m_turn; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // The origin moves to the centre before the rotation, so the symbol turns on the spot and
        // the box is given around zero: a width of 10 runs from -5 to 5. Half a turn value, 0.5,
        // is 45 degrees.
        painter.translate(centre);
        painter.rotate(90 * m_turn);
        const QRectF box(-width() / 2.0, -height() / 2.0, width(), height());
        Icons::paint(painter, box, m_symbol, m_side, Palette::faint, m_weight);
    }

private:
    QString m_symbol;
    double m_side;
    QFont::Weight m_weight;
    double m_turn = 0;
};

// The switch has no default, so a compiler can point out an action added to the enum but not here.
// The empty string after it serves only values outside the enum.
QString actionSymbol(RunAction action)
{
    switch (action) {
    case RunAction::cancel:
        return QStringLiteral("stop.circle");
    case RunAction::rerunFailed:
        return QStringLiteral("arrow.uturn.backward");
    case RunAction::rerunAll:
        return QStringLiteral("arrow.clockwise");
    case RunAction::openOnGitHub:
        return QStringLiteral("arrow.up.right");
    }
    return {};
}

// The words are the button's tip and also its object name in refreshActions, so changing them
// changes the name it is found by.
QString actionTip(RunAction action)
{
    switch (action) {
    case RunAction::cancel:
        return QStringLiteral("Cancel run");
    case RunAction::rerunFailed:
        return QStringLiteral("Re-run failed jobs");
    case RunAction::rerunAll:
        return QStringLiteral("Re-run all jobs");
    case RunAction::openOnGitHub:
        return QStringLiteral("Open on GitHub");
    }
    return {};
}

}

// One job of the page: its row and, unfolded, its steps and log. It lives as
// long as the job is in the list, so its log survives reloads.
class RunJobSection final : public QWidget {
public:
    // What a section cannot tell from its job alone, worked out by refreshJobs. The initialiser
    // there names the fields, and C++ wants them in this order.
    struct Place {
        bool open = false;
        bool last = false;
        bool canRerun = false;
        QDateTime now;
    };

    // Builds the widgets mostly empty and with the steps hidden; apply must follow to fill them. A
    // click on the row only toggles the job in RunDetail, and the fold itself changes when that
    // state comes back through refreshJobs and apply.
    RunJobSection(Session& session, const QString& repo, const GHRunJob& job, RunDetail& detail, QWidget* parent)
        : QWidget(parent)
        , m_session(session)
        , m_repo(repo)
        , m_job(job)
    {
        setObjectName(QStringLiteral("job-%1").arg(job.id));
        auto* column = bareColumn(this, 0);

        const qint64 id = job.id;
        // The handlers keep a guarded pointer, so a click that arrives after the state has gone
        // does nothing.
        const QPointer<RunDetail> state(&detail);
        m_row = new BoxRow(false, 40, [state, id] {
            if (state)
                state->toggleJob(id);
        });
        m_row->setObjectName(QStringLiteral("jobRow"));
        ListRowMarks::markRow(m_row);
        m_chevron = new SymbolMark(QStringLiteral("chevron.right"), 8, 10, QFont::Bold, m_row);
        m_mark = new KitLabel(QString(), {.size = TypeScale::primary.size}, m_row);
        m_mark->setFixedWidth(14);
        m_name = new KitLabel(
            job.name, {.size = TypeScale::primary.size, .colour = Palette::text, .elide = Qt::ElideRight}, m_row);
        m_name->setObjectName(QStringLiteral("jobName"));
        m_elapsed = new KitLabel(QString(), faintText(smallSize), m_row);
        m_elapsed->setObjectName(QStringLiteral("jobElapsed"));
        m_rerun = new StyledButton(QStringLiteral("re-run"), MiniButtonStyle{}, m_row);
        m_rerun->setObjectName(QStringLiteral("rerunJob"));
        connect(m_rerun, &QAbstractButton::clicked, this, [this, state] {
            // The member is read at the click, not copied at construction, so the re-run gets the
            // job as last applied.
            if (state)
                state->rerunJob(m_job);
        });
        QHBoxLayout* row = m_row->content();
        row->addWidget(m_chevron);
        row->addWidget(m_mark);
        row->addWidget(m_name, 1);
        row->addWidget(m_elapsed);
        row->addWidget(m_rerun);
        column->addWidget(m_row);

        m_area = new RuledBox(false, this);
        m_area->setObjectName(QStringLiteral("jobSteps"));
        auto* area = new QVBoxLayout(m_area);
        area->setContentsMargins(38, 0, Spacing::ample, Spacing::loose);
        area->setSpacing(0);
        m_stepList = new QWidget(m_area);
        m_stepList->setObjectName(QStringLiteral("jobStepList"));
        m_stepList->setAccessibleName(QStringLiteral("Steps"));
        ListRowMarks::markList(m_stepList);
        m_steps = new QVBoxLayout(m_stepList);
        m_steps->setContentsMargins(0, 0, 0, 0);
        m_steps->setSpacing(0);
        area->addWidget(m_stepList);
        m_log = new JobLog(m_session, m_repo, m_job, m_area);
        area->addWidget(m_log);
        m_area->hide();
        column->addWidget(m_area);
    }

    // Brings the section up to date with a reloaded job. It is safe to call with nothing changed:
    // the same texts are set again, and the chevron and the step rows stay as they are.
    void apply(const GHRunJob& job, const Place& place)
    {
        // Stored first, because applySteps takes the steps from m_job.
        m_job = job;
        const RunConclusionStyle style = runConclusionStyle(job.status, job.conclusion);
        m_mark->setText(style.mark);
        m_mark->setAccessibleName(runStateWords(job.status, job.conclusion));
        m_mark->setColour(runColour(style.colour));
        m_name->setText(job.name);
        // A job without an elapsed time hides the label instead of leaving an empty one in the
        // row.
        const std::optional<QString> elapsed = elapsedText(job.startedAt, job.completedAt, place.now);
        m_elapsed->setText(elapsed.value_or(QString()));
        m_elapsed->setVisible(elapsed.has_value());
        m_rerun->setVisible(place.canRerun);
        // The row ends the box only when it is the last job and folded. Unfolded, the steps below
        // it end the box, so the row keeps its line and the area, further down, goes without one.
        m_row->setLast(place.last && !place.open);
        applySteps(place.now);
        m_log->setJob(job);
        m_area->setRuled(!place.last);
        m_area->setVisible(place.open);
        ListRowMarks::setExpanded(m_row, place.open);
        turnChevron(place.open);
    }

    JobLog& log() const { return *m_log; }

private:
    // Turns the chevron to match the fold, with movement only when the fold really changes.
    void turnChevron(bool open)
    {
        const double target = open ? 1 : 0;
        // The first call places the chevron without moving it, so a job that is already open when
        // its section is made does not swing on arrival.
        if (!m_placed) {
            m_placed = true;
            m_open = open;
            m_chevron->setTurn(target);
            return;
        }
        if (open == m_open)
            return;
        m_open = open;
        // The movement starts from where the chevron stands, which may be half way if the row was
        // just clicked. Closing from 0.4, a position of 0.5 gives 0.4 + (0 - 0.4) * 0.5 = 0.2, so
        // there is no jump.
        const double from = m_chevron->turn();
        const QPointer<SymbolMark> chevron(m_chevron);
        Motion::spring(m_chevron, Springs::quick, [chevron, from, target](double position) {
            if (chevron)
                chevron->setTurn(from + (target - from) * position);
        });
    }

    // Updates the step rows in place while the step numbers are the same and in the same order, so
    // a running job's ticking times do not rebuild them. A job without a step list counts as
    // having none.
    void applySteps(const QDateTime& now)
    {
        const QList<GHRunJob::Step> steps = m_job.steps.value_or(QList<GHRunJob::Step>());
        bool same = steps.size() == m_stepRows.size();
        // The sizes are compared first and the loop stops at the first difference, so m_stepRows
        // is never read past its end. Steps 1, 2, 3 growing to 1, 2, 3, 4 already fail on size.
        for (qsizetype i = 0; same && i < steps.size(); ++i)
            same = m_stepRows[i]->face().number == steps[i].number;
        if (same) {
            for (qsizetype i = 0; i < steps.size(); ++i)
                m_stepRows[i]->setFace(StepRow::faceOf(steps[i], now));
            return;
        }
        // Any difference rebuilds the whole list. A deleted row leaves the layout by itself, but
        // its pointer stays in m_stepRows until the clear below.
        for (StepRow* row : std::as_const(m_stepRows))
            delete row;
        m_stepRows.clear();
        for (const GHRunJob::Step& step : steps) {
            auto* row = new StepRow(StepRow::faceOf(step, now), m_stepList);
            m_steps->addWidget(row);
            m_stepRows.append(row);
        }
    }

    Session& m_session;
    QString m_repo;
    GHRunJob m_job;
    BoxRow* m_row;
    SymbolMark* m_chevron;
    KitLabel* m_mark;
    KitLabel* m_name;
    KitLabel* m_elapsed;
    StyledButton* m_rerun;
    RuledBox* m_area; // the unfolded part: ruled unless it ends the box
    QWidget* m_stepList;
    QVBoxLayout* m_steps;
    QList<StepRow*> m_stepRows;
    JobLog* m_log;
    // False until the first apply has set the chevron; m_open means nothing before that.
    bool m_placed = false;
    bool m_open = false;
};

// Builds the fixed frame once, then fills it from the state. RunDetail is a child of the view and
// goes with it; the run is copied into it, not moved, because its number is still needed for the
// crumb below.
RunDetailView::RunDetailView(
    ActionsServices services, GHRepo repo, GHWorkflowRun run, QList<CrumbStep> path, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_detail(new RunDetail(services.session, services.overlays, services.clock, std::move(repo), run, this))
    , m_follow(this, QStringLiteral("following a workflow run"))
{
    setObjectName(QStringLiteral("runDetail"));
    auto* column = bareColumn(this, 0);

    auto* actions = new QWidget;
    // An empty slot in the header, which refreshActions fills with a new box of buttons whenever
    // the offer changes.
    m_actionsRow = new QHBoxLayout(actions);
    m_actionsRow->setContentsMargins(0, 0, 0, 0);
    // The run itself is the last step of the path, with no action, since it is the page already
    // shown.
    path.append(CrumbStep{QStringLiteral("#%1").arg(run.runNumber), {}});
    column->addWidget(new CrumbHeader(path, std::nullopt, actions, this));

    // The run's mark and title, and its meta line under the title.
    auto* runHeader = new QWidget(this);
    auto* lines = new QVBoxLayout(runHeader);
    lines->setContentsMargins(0, 0, 0, Spacing::wide);
    lines->setSpacing(Spacing::tight);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(Spacing::base);
    m_mark = new KitLabel(QString(), {.size = headerSize}, runHeader);
    m_mark->setObjectName(QStringLiteral("runMark"));
    titleLine->addWidget(m_mark, 0, Qt::AlignTop);
    m_title =
        new TextBlock(QString(), {.font = monoFont(headerSize), .colour = Palette::text, .maxLines = 2}, runHeader);
    m_title->setObjectName(QStringLiteral("runTitle"));
    titleLine->addWidget(m_title, 1);
    lines->addLayout(titleLine);
    m_meta = new KitLabel(QString(), {.size = smallSize, .colour = Palette::faint, .elide = Qt::ElideRight}, runHeader);
    m_meta->setObjectName(QStringLiteral("runMeta"));
    auto* metaLine = new QHBoxLayout;
    metaLine->setContentsMargins(22, 0, 0, 0);
    metaLine->addWidget(m_meta);
    lines->addLayout(metaLine);
    column->addWidget(runHeader);

    // The loading line, the problem, the note and the lists all stay in the column; refreshBody
    // decides which of them show.
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("runLoading"));
    auto* loadingRow = bareRow(m_loading, 8);
    loadingRow->addWidget(tintedSpinner(bodySize, Palette::dim, m_loading));
    loadingRow->addWidget(new KitLabel(QStringLiteral("loading jobs…"), faintText(bodySize), m_loading));
    loadingRow->addStretch();
    column->addWidget(m_loading);

    m_problem = new KitLabel(QString(), {.size = bodySize, .colour = Palette::danger}, this);
    m_problem->setObjectName(QStringLiteral("runProblem"));
    m_problem->setWordWrap(true);
    column->addWidget(m_problem);
    m_note = new KitLabel(QString(), faintText(bodySize), this);
    m_note->setObjectName(QStringLiteral("runNote"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);

    m_lists = new QWidget(this);
    auto* boxes = bareColumn(m_lists, 14);
    m_jobsHeading = new KitLabel(QStringLiteral("jobs"), faintText(bodySize));
    m_jobsHeading->setObjectName(QStringLiteral("runJobsHeading"));
    m_jobsBox = new RowBox(m_jobsHeading, m_lists);
    m_jobsBox->setObjectName(QStringLiteral("runJobs"));
    boxes->addWidget(m_jobsBox);
    m_artifactsHeading = new KitLabel(QStringLiteral("artifacts"), faintText(bodySize));
    m_artifactsHeading->setObjectName(QStringLiteral("runArtifactsHeading"));
    m_artifactsBox = new RowBox(m_artifactsHeading, m_lists);
    m_artifactsBox->setObjectName(QStringLiteral("runArtifacts"));
    boxes->addWidget(m_artifactsBox);
    column->addWidget(m_lists);
    column->addStretch(1);

    using Change = RunDetail::Change;
    ChangeCoalescer& changes = m_detail->changes();
    // A change of the run itself redraws the jobs as well as the header, because whether a job can
    // be re-run depends on the run.
    watch(this, changes, Change::run, [this] {
        refreshActions();
        refreshHeader();
    });
    watch(this, changes, RunDetail::Changes{Change::run, Change::jobs, Change::open}, [this] { refreshJobs(); });
    watch(this, changes, RunDetail::Changes{Change::artifacts, Change::downloading}, [this] { refreshArtifacts(); });
    watch(this, changes, RunDetail::Changes{Change::run, Change::jobs, Change::loaded, Change::jobsProblem},
        [this] { refreshBody(); });
    // The status service is optional. When it reports a change, the note about missing jobs may
    // read differently, so only the body is redrawn.
    if (m_services.status)
        connect(m_services.status, &GitHubStatus::changed, this, &RunDetailView::refreshBody);
    // The first drawing, from whatever the state holds at this point; the watches take over from
    // here.
    refreshActions();
    refreshHeader();
    refreshJobs();
    refreshArtifacts();
    refreshBody();
}

RunDetailView::~RunDetailView() = default;

void RunDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A second show without a hide in between must not start a second follower. The task captures
    // the state, not the view.
    if (m_follow.isRunning())
        return;
    m_follow.start([detail = m_detail](Cancellation cancel) { return detail->followRun(cancel); });
}

void RunDetailView::hideEvent(QHideEvent* event)
{
    // Unlike the tab's load task, this one also ends on a spontaneous hide, such as a minimised
    // window, and showEvent starts it again.
    m_follow.cancel();
    QWidget::hideEvent(event);
}

// Rebuilds the buttons only when the offered actions differ, so a reload leaves a button under the
// pointer alone.
void RunDetailView::refreshActions()
{
    const QList<RunAction> offered = runActions(m_detail->run(), m_detail->pushRights());
    // The check for a box matters on the first call: with nothing offered, the list equals the
    // empty m_offered, and the header would be left without its box.
    if (m_actions && offered == m_offered)
        return;
    delete m_actions;
    m_offered = offered;
    auto* box = new IconBox;
    for (const RunAction action : offered) {
        std::function<void()> act;
        const QPointer<RunDetail> detail(m_detail);
        switch (action) {
        case RunAction::cancel:
            act = [detail] {
                if (detail)
                    detail->cancelRun();
            };
            break;
        case RunAction::rerunFailed:
            act = [detail] {
                if (detail)
                    detail->rerunFailedJobs();
            };
            break;
        case RunAction::rerunAll:
            act = [detail] {
                if (detail)
                    detail->rerunAll();
            };
            break;
        case RunAction::openOnGitHub:
            act = [detail] {
                // The address is read from the run at the click, so it is that of the run as last
                // loaded.
                if (detail)
                    openExternal(detail->run().htmlUrl);
            };
            break;
        }
        // Cancelling is the one action marked out by the flag; the others are passed false.
        auto* button = new IconAction(actionSymbol(action), actionTip(action), action == RunAction::cancel, act);
        button->setObjectName(actionTip(action));
        box->add(button);
    }
    m_actions = box;
    m_actionsRow->addWidget(box);
}

// Redraws the mark, the title and the meta line. The relative time is fixed at the moment of the
// call, so it moves on only when the run changes.
void RunDetailView::refreshHeader()
{
    const GHWorkflowRun& run = m_detail->run();
    const RunConclusionStyle style = runConclusionStyle(run.status, run.conclusion);
    m_mark->setText(style.mark);
    m_mark->setColour(runColour(style.colour));
    // The title falls back step by step: a run with no display title but the name CI shows CI, and
    // one with neither shows the word run.
    m_title->setText(run.displayTitle.value_or(run.name.value_or(QStringLiteral("run"))));
    const QDateTime now = m_services.clock.now();
    m_meta->setText(runMetaLine(run, false, now) + QStringLiteral(" · ") + relativeTimeLong(run.createdAt, now));
}

// Picks what stands under the header. Before the first load only the spinner shows, whatever else
// is set.
void RunDetailView::refreshBody()
{
    const bool loaded = m_detail->loaded();
    const bool anyJobs = !m_detail->jobs().isEmpty();
    const std::optional<QString>& problem = m_detail->jobsProblem();
    m_loading->setVisible(!loaded);
    m_problem->setText(problem.value_or(QString()));
    // After the load a problem can stand above jobs that are still known, since the lists depend
    // on the jobs alone. The note needs both to be absent: no jobs and no problem.
    m_problem->setVisible(loaded && problem.has_value());
    m_note->setText(
        noJobsNote(m_detail->run(), m_services.status ? m_services.status->actionsNote() : std::optional<QString>()));
    m_note->setVisible(loaded && !anyJobs && !problem);
    m_lists->setVisible(loaded && anyJobs);
    m_artifactsBox->setVisible(!m_detail->artifacts().isEmpty());
}

// Matches the sections to the job list by id. From sections 1, 2, 3 and jobs 3, 2, 4 it keeps 3
// and 2, makes 4 and drops 1. It counts on each id standing in the list once.
void RunDetailView::refreshJobs()
{
    const QList<GHRunJob>& jobs = m_detail->jobs();
    m_jobsHeading->setText(runListHeading(QStringLiteral("jobs"), jobs.size(), m_detail->jobsTotal()));
    QVBoxLayout* rows = m_jobsBox->content();
    // Taking the sections out of the layout neither hides nor deletes them; they are added again
    // below in the order of the list, which may have changed.
    for (RunJobSection* section : std::as_const(m_sections))
        rows->removeWidget(section);
    QHash<qint64, RunJobSection*> kept;
    const bool push = m_detail->pushRights();
    // One reading of the clock serves all jobs, so their elapsed times agree with each other.
    const QDateTime now = m_services.clock.now();
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const GHRunJob& job = jobs[i];
        // take() removes the section from the old hash, so what is left there after the loop is
        // exactly the jobs that have gone. It gives null for an id not seen before.
        RunJobSection* section = m_sections.take(job.id);
        if (!section)
            section = new RunJobSection(m_services.session, m_detail->repo().fullName, job, *m_detail, m_jobsBox);
        kept.insert(job.id, section);
        rows->addWidget(section);
        section->apply(job,
            {.open = m_detail->open().contains(job.id),
                .last = i == jobs.size() - 1,
                .canRerun = canRerunJob(job, m_detail->run(), push),
                .now = now});
    }
    // A job that left the list goes with its log, out of the tree at once and
    // deleted later, since a click inside it may be what brought the change.
    for (RunJobSection* gone : std::as_const(m_sections)) {
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    // Replaces the old hash, and with it the last pointers to the sections dropped above.
    m_sections = kept;
}

// Empties the box and builds a row for each artifact again. The rows keep nothing of their own, so
// unlike the job sections they need no matching.
void RunDetailView::refreshArtifacts()
{
    QVBoxLayout* rows = m_artifactsBox->content();
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately:
    // the row later, the item at once. The loop ends when the layout is empty and gives null.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Out of the tree at once; deleted later, since the press that
            // brought the change may come from its own button.
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        delete item;
    }
    const QList<GHArtifact>& artifacts = m_detail->artifacts();
    m_artifactsHeading->setText(
        runListHeading(QStringLiteral("artifacts"), artifacts.size(), m_detail->artifactsTotal()));
    for (qsizetype i = 0; i < artifacts.size(); ++i) {
        const GHArtifact& artifact = artifacts[i];
        // The empty action leaves the row itself without anything to do on a click; only the
        // download button acts.
        auto* row = new BoxRow(i == artifacts.size() - 1, 36, {}, m_artifactsBox);
        row->setObjectName(QStringLiteral("artifact-%1").arg(artifact.id));
        QHBoxLayout* line = row->content();
        line->addWidget(new SymbolMark(QStringLiteral("shippingbox"), 11, 14, QFont::Normal, row));
        auto* name = new KitLabel(artifact.name,
            {.size = TypeScale::primary.size,
                .colour = artifact.expired ? Palette::faint : Palette::text,
                .elide = Qt::ElideMiddle},
            row);
        name->setObjectName(QStringLiteral("artifactName"));
        line->addWidget(name);
        line->addWidget(new KitLabel(byteCountText(artifact.sizeInBytes), faintText(smallSize), row));
        line->addStretch(1);
        // The end of the row shows one of three things, and the order counts: an expired artifact
        // says so even while its id is among the downloads, and the button appears only when
        // neither case holds.
        if (artifact.expired) {
            line->addWidget(new KitLabel(QStringLiteral("expired"), faintText(smallSize), row));
        } else if (m_detail->downloading().contains(artifact.id)) {
            Spinner* spinner = tintedSpinner(smallSize, Palette::dim, row);
            spinner->setObjectName(QStringLiteral("artifactSpinner"));
            line->addWidget(spinner);
        } else {
            auto* download = new StyledButton(QStringLiteral("download"), MiniButtonStyle{}, row);
            download->setObjectName(QStringLiteral("downloadArtifact"));
            const QPointer<RunDetail> detail(m_detail);
            // The artifact is copied into the handler, as the list it came from may be replaced
            // before the click.
            connect(download, &QAbstractButton::clicked, this, [detail, artifact] {
                if (detail)
                    detail->downloadArtifact(artifact);
            });
            line->addWidget(download);
        }
        rows->addWidget(row);
    }
}
