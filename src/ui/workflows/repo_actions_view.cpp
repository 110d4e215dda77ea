/*
 * Draws the Actions tab as one page at a time, chosen from the page stack in RepoActions. Clicks
 * that navigate change that state, not the widgets; its changes come back to showPage, which swaps
 * the whole page when its key differs, or to fillWorkflows, which redraws the rows when theirs
 * does. followPage ties the load task to the workflows page being visible, so page switches, shows
 * and hides start or cancel it. Once rows stand in the viewport, readShownTriggers asks for their
 * workflow files, and what is then known in dispatch() settles what confirmRun asks.
 */
#include "ui/workflows/repo_actions_view.h"

#include "code/repo_detail.h"
#include "core/cancellation.h"
#include "core/spawn.h"
#include "model/confirm_request.h"
#include "model/overlays.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_scroll_area.h"
#include "ui/kit/bind.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/decoration_accessible.h"
#include "ui/kit/ghost_empty.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/key_focus_ring.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/layout_clearing.h"
#include "ui/kit/list_row_marks.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_header.h"
#include "ui/kit/row_box.h"
#include "ui/kit/screen_headers.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/workflows/run_colour.h"
#include "ui/workflows/run_detail_view.h"
#include "ui/workflows/runs_list_view.h"
#include "ui/workflows/workflow_inputs_form.h"
#include "workflows/actions_tabs.h"
#include "workflows/repo_actions.h"
#include "workflows/run_conclusion_style.h"
#include "workflows/workflow_form.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

using Page = RepoActions::Page;

// A text too long for its place ends in an ellipsis, so in a workflow row the name gives way
// before the buttons do.
KitLabel* monoLine(const QString& text, double size, const QColor& colour)
{
    return new KitLabel(text, {size, QFont::Normal, colour, true, 0, false, Qt::ElideRight});
}

// What decides the page on top: equal keys show the same page.
QStringList pageKey(const QList<Page>& pages, const QList<RepoActions::Crumb>& crumbs)
{
    if (pages.isEmpty())
        return {QStringLiteral("workflows")};
    // From here the stack holds a page. A runs page without a workflow gets an empty second entry,
    // which keeps it apart from the list of one workflow: "runs", "" against "runs", "7".
    const Page& top = pages.last();
    if (top.kind == Page::Kind::runs)
        return {QStringLiteral("runs"), top.workflow ? QString::number(top.workflow->id) : QString()};
    // A page of the other kind must carry a run, since its id is read unchecked. The crumb titles
    // join the key because the page's header draws them: run 12 under the crumbs Actions and CI
    // gives "run", "12", "Actions", "CI", and the same run reached by another path counts as
    // another page.
    QStringList key{QStringLiteral("run"), QString::number(top.run->id)};
    for (const RepoActions::Crumb& crumb : crumbs)
        key.append(crumb.title);
    return key;
}

} // namespace

// Takes a hold on the repository's state, which the destructor gives back with release, so the two
// calls must stay paired. m_actions is a plain pointer and is used only between them.
RepoActionsView::RepoActionsView(ActionsTabs& tabs, const GHRepo& repo, RepoDetail& detail, QWidget* parent)
    : QWidget(parent)
    , m_services(tabs.services())
    , m_tabs(tabs)
    , m_detail(detail)
    , m_actions(&tabs.hold(repo))
    , m_column(new QVBoxLayout(this))
    , m_startTask(this, QStringLiteral("the Actions tab's load"))
    , m_requestTask(this, QStringLiteral("opening a requested run"))
{
    setObjectName(QStringLiteral("repoActions"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // State kept from an earlier visit opens on the workflows page, like a fresh one.
    m_actions->showWorkflows();

    bind(this, m_actions->changes(), RepoActions::Change::pages, [this] { showPage(); });
    // These are the changes a workflow row, the problem line or the loading line can depend on.
    // The call costs little when nothing visible changed, as fillWorkflows compares keys first,
    // and it does nothing while another page is on top.
    watch(this, m_actions->changes(),
        RepoActions::Change::workflows | RepoActions::Change::runs | RepoActions::Change::dispatch
            | RepoActions::Change::loaded | RepoActions::Change::problem | RepoActions::Change::starting,
        [this] { fillWorkflows(); });
    // openRequested clears the request itself, which is a change too; that one arrives here with
    // no id and must not start another task.
    bind(this, detail.changes(), RepoDetail::Change::actionsRun, [this] {
        const std::optional<qint64> id = m_detail.actionsRun();
        if (!id)
            return;
        m_requestTask.start([this, id = *id](Cancellation cancel) { return openRequested(id, cancel); });
    });
}

RepoActionsView::~RepoActionsView()
{
    // The page's own loop ends here; what the state still follows goes on.
    m_startTask.cancel();
    // Both tasks are cancelled before the hold is released, so neither is left going on the view's
    // behalf once the state is given up.
    m_requestTask.cancel();
    m_tabs.release(*m_actions);
}

// Opens the run and then clears the request, but only if it was answered; an unanswered or
// cancelled one stays in the page state.
QCoro::Task<> RepoActionsView::openRequested(qint64 id, Cancellation cancel)
{
    // The view can be destroyed while the coroutine waits, so after the co_await no member may be
    // touched until this pointer has been checked.
    QPointer<RepoActionsView> self(this);
    const bool answered = co_await m_actions->openRequestedRun(id);
    if (!self || cancel.isCancelled() || !answered)
        co_return;
    // A newer request may have come in during the wait. If run 5 was asked for and then run 9, the
    // answer for 5 finds 9 here and leaves it standing.
    if (m_detail.actionsRun() == id)
        m_detail.setActionsRun(std::nullopt);
}

// Replaces the page on top when the stack asks for another one. With an equal key the widgets
// stay, and with them the scroll position and the keyboard focus.
void RepoActionsView::showPage()
{
    const QStringList key = pageKey(m_actions->pages(), m_actions->runCrumbs());
    if (m_page && key == m_pageKey)
        return;
    m_pageKey = key;
    // Return on a row that opens a run leaves the keys on the page that opens.
    const bool keys = m_page && holdsKeyFocus(m_page);
    // Deleting the page deletes its header and rows too, so the plain pointers to them are cleared
    // at once. m_page itself keeps the old address until the new page is assigned, so nothing
    // called while building one may read it. The emptied m_workflowsKey makes the first
    // fillWorkflows of a new page draw even if the state is unchanged.
    delete m_page;
    m_workflows = nullptr;
    m_rows.clear();
    m_workflowsKey.clear();
    m_header = nullptr;
    const bool workflows = m_actions->pages().isEmpty();
    m_page = workflows ? makeWorkflowsPage() : makePageAbove();
    m_column->addWidget(m_page, 1);
    if (keys)
        giveKeyFocusWithin(m_page);
    // This comes after the swap: opening a runs list cancels the load task, and going back to the
    // workflows page starts it again.
    followPage();
}

void RepoActionsView::followPage()
{
    if (m_actions->pages().isEmpty() && isVisible()) {
        // The task captures the state and not the view, so its coroutine never reaches back into
        // widgets.
        RepoActions* actions = m_actions;
        m_startTask.start([actions](Cancellation cancel) { return actions->start(cancel); });
    } else {
        // This branch also serves a view that is not yet visible; its first showEvent then starts
        // the task.
        m_startTask.cancel();
    }
}

bool RepoActionsView::event(QEvent* event)
{
    // The side insets depend on where the view sits, so they are worked out again when the
    // environment changes, the view gets another parent or it is shown. m_pageColumn turns null
    // when its page is deleted, hence the check.
    const int type = event->type();
    if ((type == CardEnvironment::changedEvent() || type == QEvent::ParentChange || type == QEvent::Show)
        && m_pageColumn)
        insetPage(m_pageColumn);
    return QWidget::event(event);
}

void RepoActionsView::insetPage(QBoxLayout* column)
{
    // The repository page's header sets the sides the page lines up with.
    const QPair<int, int> sides = PanelHeader::insets(CardEnvironment::tight(this), CardEnvironment::rightmost(this));
    column->setContentsMargins(sides.first, 4, sides.second, 24);
    // Remembered so that event() can inset the same column again later. One pointer is enough, as
    // only one page exists at a time.
    m_pageColumn = column;
}

void RepoActionsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar keeps the loop it had.
    if (!event->spontaneous() && !m_startTask.isRunning())
        followPage();
}

// Minimising the window sends a spontaneous hide, which leaves the loop running. A hide made by
// the program ends it, and showEvent starts it again through followPage.
void RepoActionsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_startTask.cancel();
}

QWidget* RepoActionsView::makeWorkflowsPage()
{
    QScrollArea* scroll = bareScrollArea();
    scroll->setObjectName(QStringLiteral("workflowsPage"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    insetPage(column);
    column->setSpacing(0);
    RepoActions* actions = m_actions;
    QAbstractButton* allRuns =
        headerLink(QStringLiteral("all runs"), QStringLiteral("→"), [actions] { actions->openRuns(std::nullopt); });
    allRuns->setObjectName(QStringLiteral("allRuns"));
    m_header = new TabHeader(QStringLiteral("Actions"), std::nullopt, allRuns);
    column->addWidget(m_header);
    // The rows get a layout of their own, so fillWorkflows can empty and refill it without
    // touching the header above or the stretch below. It must be added to the column before it is
    // filled, since widgets take their parent from the enclosing layout.
    m_workflows = bareColumn(nullptr, 0);
    column->addLayout(m_workflows);
    column->addStretch(1);
    scroll->setWidget(body);
    // A scroll, a resize or a new layout may bring rows into view.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &RepoActionsView::readShownTriggers);
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RepoActionsView::readShownTriggers);
    // Filled last, when the scroll area and its connections are in place, so that the change of
    // scroll range caused by the new rows is already heard.
    fillWorkflows();
    return scroll;
}

void RepoActionsView::fillWorkflows()
{
    if (!m_workflows)
        return;
    const RepoActions& actions = *m_actions;
    // The header's detail is set before the key is compared, because it is not part of the key and
    // may change while the rows stay.
    m_header->setDetail(actions.headerDetail());
    const QStringList key = workflowsKey();
    // A filled key has at least two entries, so an empty one can only mean that this page was not
    // drawn yet.
    if (!m_workflowsKey.isEmpty() && key == m_workflowsKey)
        return;
    m_workflowsKey = key;
    deleteLayoutItems(m_workflows);
    // A problem does not end the drawing: the line stands above whatever is known, be it the
    // loading line, the empty note or rows from an earlier load.
    if (actions.problem()) {
        KitLabel* problem = monoLine(*actions.problem(), TypeScale::body.size, Palette::danger);
        problem->setObjectName(QStringLiteral("problem"));
        m_workflows->addWidget(problem);
        m_workflows->addSpacing(Spacing::roomy);
    }
    if (!actions.loaded()) {
        auto* loading = new QWidget;
        loading->setObjectName(QStringLiteral("loading"));
        auto* row = bareRow(loading, 8);
        row->addWidget(tintedSpinner(TypeScale::body.size, Palette::dim));
        row->addWidget(monoLine(QStringLiteral("loading workflows…"), TypeScale::body.size, Palette::faint), 1);
        m_workflows->addWidget(loading);
        return;
    }
    const QList<GHWorkflow> active = actions.activeWorkflows();
    if (active.isEmpty()) {
        m_workflows->addWidget(new GhostEmpty(QStringLiteral("No workflows."),
            QStringLiteral("Add a workflow under .github/workflows and its runs show up here."), 3));
        return;
    }
    auto* box = new RowBox;
    box->setObjectName(QStringLiteral("workflows"));
    box->setAccessibleName(QStringLiteral("Workflows"));
    ListRowMarks::markList(box);
    m_rows.clear();
    for (qsizetype i = 0; i < active.size(); ++i) {
        QWidget* row = workflowRow(active[i], i == active.size() - 1);
        m_rows.insert(active[i].id, row);
        box->content()->addWidget(row);
    }
    m_workflows->addWidget(box);
    readShownTriggers();
}

void RepoActionsView::readShownTriggers()
{
    // Calls made in one turn of the event loop, such as a scroll's many value changes, share a
    // single read. The flag falls when the timer fires, before the early return below, so a later
    // call can ask again.
    if (m_readAsked)
        return;
    m_readAsked = true;
    QTimer::singleShot(0, this, [this] {
        m_readAsked = false;
        // Rows just added sit squeezed into the page's old height until the scroll area
        // grows it; that changes the scroll range, which asks again.
        const QWidget* page = m_workflows ? m_workflows->parentWidget() : nullptr;
        if (page && page->height() < page->minimumSizeHint().height())
            return;
        QList<qint64> shown;
        // A row counts as shown when some part of it is not clipped away by the viewport; a hidden
        // view has none. Workflows already in dispatch() are skipped, so scrolling back and forth
        // does not ask for them again.
        for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row) {
            if (*row && !m_actions->dispatch().contains(row.key()) && !(*row)->visibleRegion().isEmpty())
                shown.append(row.key());
        }
        if (!shown.isEmpty())
            spawn(m_actions->readTriggers(shown), m_actions, QStringLiteral("reading the shown workflow files"));
    });
}

// Lists what the rows are drawn from. Anything new that a row shows has to join this key, or the
// row keeps its old look until something else changes.
QStringList RepoActionsView::workflowsKey() const
{
    const RepoActions& actions = *m_actions;
    QStringList key{actions.problem().value_or(QString()), actions.loaded() ? QStringLiteral("loaded") : QString()};
    for (const GHWorkflow& workflow : actions.activeWorkflows()) {
        const RunConclusionStyle mark = actions.workflowMark(workflow.id);
        const std::optional<GHWorkflowRun> latest = actions.latestRun(workflow.id);
        key << QString::number(workflow.id) << workflow.name << mark.mark << QString::number(int(mark.colour))
            << actions.workflowSummary(workflow.id)
            << QStringLiteral("%1%2%3%4")
                   .arg(actions.isBusy(workflow.id))
                   .arg(actions.offersRerun(workflow.id))
                   .arg(actions.offersRun(workflow.id))
                   .arg(latest.has_value())
            << (latest ? QString::number(latest->id) : QString())
            << QString::number(int(actions.dispatch().value(workflow.id).kind));
    }
    return key;
}

// Builds a row as a snapshot: the workflow and its latest run are copied into the click handlers.
// When a newer run takes over, its id changes the key and the row is built anew, so the buttons
// act on the run the row shows.
QWidget* RepoActionsView::workflowRow(const GHWorkflow& workflow, bool last)
{
    RepoActions* actions = m_actions;
    auto* row = new BoxRow(last, 44, [actions, workflow] { actions->openRuns(workflow); });
    row->setObjectName(QStringLiteral("workflow:") + QString::number(workflow.id));
    const bool busy = actions->isBusy(workflow.id);
    const std::optional<GHWorkflowRun> latest = actions->latestRun(workflow.id);
    // The mark is read as words in the row's name.
    const QString state = busy ? QStringLiteral("running")
        : latest               ? runStateWords(latest->status, latest->conclusion)
                               : QStringLiteral("never run");
    ListRowMarks::markRow(row, workflow.name + QStringLiteral(", ") + state);

    auto* markColumn = new QWidget;
    // The fixed width keeps the names in line, whether the row has a spinner or a glyph.
    markColumn->setFixedWidth(14);
    DecorationAccessible::markAsDecoration(markColumn);
    auto* markLayout = new QHBoxLayout(markColumn);
    markLayout->setContentsMargins(0, 0, 0, 0);
    if (busy) {
        markLayout->addWidget(tintedSpinner(TypeScale::primary.size, Palette::warn));
    } else {
        const RunConclusionStyle mark = actions->workflowMark(workflow.id);
        KitLabel* glyph = monoLine(mark.mark, TypeScale::primary.size, runColour(mark.colour));
        glyph->setObjectName(QStringLiteral("mark"));
        markLayout->addWidget(glyph);
    }
    row->content()->addWidget(markColumn);

    auto* lines = bareColumn(nullptr, 2);
    lines->addStretch(1);
    lines->addWidget(monoLine(workflow.name, TypeScale::primary.size, Palette::text));
    KitLabel* summary =
        monoLine(actions->workflowSummary(workflow.id), TypeScale::caption.size, busy ? Palette::warn : Palette::faint);
    summary->setObjectName(QStringLiteral("summary"));
    lines->addWidget(summary);
    lines->addStretch(1);
    row->content()->addLayout(lines, 1);
    row->content()->addSpacing(Spacing::roomy);

    // The offer alone is not enough, as the handler needs a latest run to copy.
    if (latest && actions->offersRerun(workflow.id)) {
        auto* rerun = new StyledButton(QStringLiteral("re-run failed"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
        rerun->setObjectName(QStringLiteral("rerunFailed"));
        connect(rerun, &QAbstractButton::clicked, actions,
            [actions, workflow, run = *latest] { actions->rerunFailed(workflow, run); });
        row->content()->addWidget(rerun, 0, Qt::AlignVCenter);
    }
    if (actions->offersRun(workflow.id)) {
        auto* run = new StyledButton(QStringLiteral("run"), MiniButtonStyle{MiniButtonStyle::Tone::go});
        run->setObjectName(QStringLiteral("run"));
        // This name must match the anchor confirmRun puts in its request, which is how the
        // confirmation card finds the button it belongs to.
        confirmAnchor(run, {QStringLiteral("run:") + QString::number(workflow.id)});
        QString tip = QStringLiteral("Run it on ") + actions->repo().defaultBranch;
        if (actions->dispatch().value(workflow.id).kind == Dispatch::Kind::withInputs)
            tip += QStringLiteral(", with its inputs");
        attachTip(run, tip);
        connect(run, &QAbstractButton::clicked, this, [this, workflow] { confirmRun(workflow); });
        row->content()->addWidget(run, 0, Qt::AlignVCenter);
    }
    if (latest) {
        auto* open = new HoverIcon(QStringLiteral("chevron.right"));
        open->setObjectName(QStringLiteral("openLatest"));
        open->setAccessibleName(QStringLiteral("Open the latest ") + workflow.name + QStringLiteral(" run"));
        attachTip(open, QStringLiteral("Open its latest run"));
        connect(open, &QAbstractButton::clicked, actions,
            [actions, workflow, run = *latest] { actions->openLatestRun(workflow, run); });
        row->content()->addWidget(open, 0, Qt::AlignVCenter);
    }
    return row;
}

// Builds the request for the confirmation card; nothing starts until its action is called. The
// dispatch entry is looked up at the click, so inputs read after the row was drawn are used.
void RepoActionsView::confirmRun(const GHWorkflow& workflow)
{
    const Dispatch entry = m_actions->dispatch().value(workflow.id);
    const QString branch = m_actions->repo().defaultBranch;
    // One form is shared by the card's fields, the check that enables its button and the dispatch
    // itself, so what was typed is what gets sent. It stays null for a workflow without inputs.
    std::shared_ptr<WorkflowForm> form;
    if (entry.kind == Dispatch::Kind::withInputs)
        form = std::make_shared<WorkflowForm>(entry.inputs);
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Run ") + workflow.name + u'?';
    request->subject = workflow.path + QStringLiteral(" · ") + branch;
    request->message = form
        ? QStringLiteral("Starts the workflow on ") + branch + QStringLiteral(" with these inputs.")
        : QStringLiteral("Starts the workflow on ") + branch + QStringLiteral(", like Run workflow on GitHub.");
    request->confirm = QStringLiteral("run");
    request->anchor = QStringLiteral("run:") + QString::number(workflow.id);
    if (form) {
        request->content = [form] { return new WorkflowInputsForm(form); };
        request->enabled = [form] { return form->requiredFilled(); };
    }
    // The request may outlive this view and the state, so the action holds a guarded pointer and
    // does nothing once the state is gone.
    QPointer<RepoActions> actions(m_actions);
    request->action = [actions, workflow, form] {
        if (actions)
            spawn(actions->dispatch(workflow, form), actions, QStringLiteral("starting a workflow by hand"));
    };
    m_services.overlays.setConfirm(request);
}

// Builds the page for the top of the stack, which must not be empty; showPage calls it only then.
// m_workflows stays null meanwhile, which is what makes fillWorkflows stand still.
QWidget* RepoActionsView::makePageAbove()
{
    RepoActions* actions = m_actions;
    const Page top = actions->pages().last();
    const CrumbStep home{QStringLiteral("Actions"), [actions] { actions->showWorkflows(); }};
    QWidget* view = nullptr;
    if (top.kind == Page::Kind::runs) {
        view = new RunsListView(m_services, actions->repo(), top.workflow, {home},
            [actions](const GHWorkflowRun& run) { actions->openRun(run); });
    } else {
        QList<CrumbStep> path;
        // Each crumb carries the stack it leads back to, copied into its handler, so a click
        // restores exactly those pages. The run page adds its own number as the last crumb.
        for (const RepoActions::Crumb& crumb : actions->runCrumbs())
            path.append({crumb.title, [actions, pages = crumb.pages] { actions->setPages(pages); }});
        view = new RunDetailView(m_services, actions->repo(), *top.run, path);
    }
    QScrollArea* scroll = bareScrollArea();
    scroll->setObjectName(QStringLiteral("pageAbove"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    insetPage(column);
    column->setSpacing(0);
    column->addWidget(view);
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}
