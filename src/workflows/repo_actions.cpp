/*
 * Loads a repository's workflows and recent runs from GitHub, works out what their rows say and
 * offer, and starts or re-runs workflows and reports how they end. start loads and then follows;
 * dispatch and rerunFailed put a time mark in m_starting, send their request and join the same
 * polling loop, of which m_following admits one at a time. That loop reloads the runs and settles
 * the marks against them. Shown state goes through setters that note a change, and a coroutine
 * checks its weak pointer after a wait before it touches members again.
 */
#include "workflows/repo_actions.h"

#include "attention/attention.h"
#include "core/cancellation.h"
#include "core/spawn.h"
#include "github/api_transport.h"
#include "github/failure_log.h"
#include "github/gh_content.h"
#include "github/github.h"
#include "github/github_error.h"
#include "github/network_error.h"
#include "github/next_page_url.h"
#include "records/relative_time.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"
#include "workflows/workflow_file_reader.h"
#include "workflows/workflow_form.h"
#include "workflows/workflow_triggers.h"

#include <QDebug>

#include <algorithm>
#include <coroutine>

namespace {

const QString completed = QStringLiteral("completed");

// Resumes after `ms` on the clock, or at once when `cancel` fires first. Like
// ModelClock::sleep, it stays suspended for good when `context` goes.
struct CancellableSleep {
    ModelClock& clock;
    qint64 ms;
    Cancellation cancel;
    QObject* context;

    bool await_ready() const noexcept { return cancel.isCancelled(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // A child of the context, so it goes when the context goes. The timer and the cancellation
        // are both tied to it.
        auto* waiter = new QObject(context);
        // Shared by the two copies of the callback: whichever comes second finds it set and
        // leaves, because resuming the same suspension twice is undefined behaviour.
        auto resumed = std::make_shared<bool>(false);
        auto resume = [handle, waiter, resumed] {
            if (*resumed)
                return;
            *resumed = true;
            // Deferred, since this may be running in a callback that belongs to the waiter itself.
            waiter->deleteLater();
            handle.resume();
        };
        clock.callAfter(ms, waiter, resume);
        cancel.onCancel(waiter, resume);
    }
    void await_resume() const noexcept { }
};

// A run without a status counts as not completed, so it keeps its workflow busy and the follow
// loop going.
bool isCompleted(const GHWorkflowRun& run) { return run.status == completed; }

QString runsFailedWords(const GHRepo& repo)
{
    return QStringLiteral("The workflow runs of %1 didn't load: ").arg(repo.fullName);
}

constexpr int workflowPageCap = 10;

// Every page of the workflows, 100 a page, following each reply's "Link" on
// the API origin; any failing page fails the whole list.
QCoro::Task<GHWorkflows> allWorkflows(GitHub gh, QString path)
{
    GitHub::Request request = gh.build("GET", path, {{QStringLiteral("per_page"), QStringLiteral("100")}});
    GHWorkflows all;
    for (int page = 1;; ++page) {
        const GitHub::Response reply = co_await gh.send(request);
        all.workflows.append(decodeJson<GHWorkflows>(reply.body).workflows);
        const std::optional<QUrl> next = nextPageURL(reply.header("Link"));
        // Ends with what was gathered when there is no further page, when the link leaves the API
        // origin, or after page 10, which at 100 a page makes 1,000 workflows.
        if (page >= workflowPageCap || !next || !ApiTransport::isApiOrigin(*next))
            co_return all;
        // Only the address changes; the rest of the request stays as it was built for the first
        // page, which is why the origin is checked before this.
        request.request.setUrl(*next);
    }
}

} // namespace

RepoActions::RepoActions(ActionsServices services, GHRepo repo, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_repo(std::move(repo))
    , m_changes(this)
{
}

void RepoActions::setWorkflows(const QList<GHWorkflow>& value)
{
    if (value == m_workflows)
        return;
    m_workflows = value;
    m_changes.note(Change::workflows);
}

void RepoActions::setRuns(const QList<GHWorkflowRun>& value)
{
    if (value == m_runs)
        return;
    m_runs = value;
    m_changes.note(Change::runs);
}

void RepoActions::setDispatch(qint64 workflowId, const Dispatch& value)
{
    // No entry and an entry of kind none are different states: the first none stored for a
    // workflow is a change, and from then on readTriggers skips that workflow.
    const auto held = m_dispatch.constFind(workflowId);
    if (held != m_dispatch.cend() && *held == value)
        return;
    m_dispatch.insert(workflowId, value);
    m_changes.note(Change::dispatch);
}

void RepoActions::setLoaded(bool value)
{
    if (value == m_loaded)
        return;
    m_loaded = value;
    m_changes.note(Change::loaded);
}

void RepoActions::setProblem(const std::optional<QString>& value)
{
    if (value == m_problem)
        return;
    m_problem = value;
    m_changes.note(Change::problem);
}

void RepoActions::setStarting(qint64 workflowId, const std::optional<QDateTime>& value)
{
    if (!value) {
        // remove tells whether there was a mark, so clearing one that isn't there notes nothing.
        if (m_starting.remove(workflowId))
            m_changes.note(Change::starting);
        return;
    }
    const auto held = m_starting.constFind(workflowId);
    if (held != m_starting.cend() && *held == *value)
        return;
    m_starting.insert(workflowId, *value);
    m_changes.note(Change::starting);
}

void RepoActions::setFollowing(bool value)
{
    if (value == m_following)
        return;
    m_following = value;
    m_changes.note(Change::following);
}

void RepoActions::setPages(const QList<Page>& value)
{
    if (value == m_pages)
        return;
    m_pages = value;
    m_changes.note(Change::pages);
}

bool RepoActions::canPush() const { return m_repo.permissions && m_repo.permissions->push.value_or(false); }

QList<GHWorkflow> RepoActions::activeWorkflows() const
{
    QList<GHWorkflow> active;
    for (const GHWorkflow& workflow : m_workflows) {
        if (workflow.state == QStringLiteral("active"))
            active.append(workflow);
    }
    return active;
}

std::optional<GHWorkflowRun> RepoActions::latestRun(qint64 workflowId) const
{
    // The first match is taken as the latest, so this relies on m_runs being in reply order,
    // newest first. A workflow with no run among the loaded ones gives none.
    for (const GHWorkflowRun& run : m_runs) {
        if (run.workflowId == workflowId)
            return run;
    }
    return std::nullopt;
}

bool RepoActions::isBusy(qint64 workflowId) const
{
    // The mark covers the time between sending a start and its run being listed, when the latest
    // run is still the previous one and may well be completed.
    if (m_starting.contains(workflowId))
        return true;
    const std::optional<GHWorkflowRun> run = latestRun(workflowId);
    return run && !isCompleted(*run);
}

RunConclusionStyle RepoActions::workflowMark(qint64 workflowId) const
{
    const std::optional<GHWorkflowRun> run = latestRun(workflowId);
    // An empty conclusion equals none of the words below, so a workflow without a run or with one
    // still going gets the grey dash, as a cancelled run does.
    const std::optional<QString> conclusion = run ? run->conclusion : std::nullopt;
    if (conclusion == QStringLiteral("success"))
        return {QStringLiteral("✓"), RunColour::runGreen};
    if (conclusion == QStringLiteral("failure") || conclusion == QStringLiteral("timed_out")
        || conclusion == QStringLiteral("startup_failure"))
        return {QStringLiteral("✕"), RunColour::failureRed};
    return {QStringLiteral("–"), RunColour::dimGrey};
}

QString RepoActions::workflowSummary(qint64 workflowId) const
{
    if (m_starting.contains(workflowId))
        return QStringLiteral("starting…");
    const std::optional<GHWorkflowRun> run = latestRun(workflowId);
    if (!run)
        return QStringLiteral("never run");
    // Run 4 on main gives "#4 · main"; without a branch the part after the dot stays empty.
    const QString prefix =
        u'#' + QString::number(run->runNumber) + QStringLiteral(" · ") + run->headBranch.value_or(QString());
    const QDateTime now = m_services.clock.now();
    const std::optional<QString>& status = run->status;
    if (status == QStringLiteral("queued") || status == QStringLiteral("waiting")
        || status == QStringLiteral("pending"))
        return QStringLiteral("queued · ") + prefix;
    if (status == completed) {
        QString line = prefix + QStringLiteral(" · ") + run->event.value_or(QString());
        // Attempts count from 1, so 2 is the first re-run. A push run then reads "#4 · main · push
        // · re-run · " and the time of its last update.
        if (run->runAttempt && *run->runAttempt >= 2)
            line += QStringLiteral(" · re-run");
        return line + QStringLiteral(" · ") + relativeTimeLong(run->updatedAt.value_or(run->createdAt), now);
    }
    // Any other status ends up here, a missing one included, and not just "in_progress".
    return QStringLiteral("running · ") + prefix + QStringLiteral(" · started ")
        + relativeTimeLong(run->runStartedAt.value_or(run->createdAt), now);
}

std::optional<QString> RepoActions::headerDetail() const
{
    // Before the first load the list is empty too, and would read as "no workflows".
    if (!m_loaded)
        return std::nullopt;
    const qsizetype count = activeWorkflows().size();
    if (count == 0)
        return QStringLiteral("no workflows");
    return QString::number(count) + (count == 1 ? QStringLiteral(" workflow") : QStringLiteral(" workflows"));
}

bool RepoActions::offersRerun(qint64 workflowId) const
{
    const std::optional<GHWorkflowRun> run = latestRun(workflowId);
    // Narrower than the red mark: a latest run that ended as "timed_out" shows "✕" but offers no
    // re-run here.
    return canPush() && !isBusy(workflowId) && run && run->conclusion == QStringLiteral("failure");
}

bool RepoActions::offersRun(qint64 workflowId) const
{
    // Without an entry the workflow's file hasn't been read yet, so the button stays away until
    // readTriggers or a known sha supplies one.
    const auto entry = m_dispatch.constFind(workflowId);
    return canPush() && entry != m_dispatch.cend() && entry->kind != Dispatch::Kind::none;
}

QList<RepoActions::Crumb> RepoActions::runCrumbs() const
{
    const Crumb actions{QStringLiteral("Actions"), {}};
    // With fewer than two pages there is no runs list below the top page, so the trail is just
    // "Actions", whose empty stack means the workflows page.
    if (m_pages.size() < 2)
        return {actions};
    const Page& below = m_pages[m_pages.size() - 2];
    if (below.kind != Page::Kind::runs)
        return {actions};
    const QString title = below.workflow ? below.workflow->name : QStringLiteral("All runs");
    // For a stack of CI's runs list and a run, the trail is "Actions", then "CI"; choosing "CI"
    // leaves a stack of that one list.
    return {actions, Crumb{title, {below}}};
}

void RepoActions::openRuns(const std::optional<GHWorkflow>& workflow)
{
    setPages(m_pages + QList{Page::runsOf(workflow)});
}

void RepoActions::openRun(const GHWorkflowRun& run) { setPages(m_pages + QList{Page::runPage(run)}); }

void RepoActions::openLatestRun(const GHWorkflow& workflow, const GHWorkflowRun& run)
{
    // Replaces the whole stack instead of pushing, so one step back from the run shows this
    // workflow's list, whatever was open before.
    setPages({Page::runsOf(workflow), Page::runPage(run)});
}

QCoro::Task<> RepoActions::start(Cancellation cancel)
{
    QPointer<RepoActions> self(this);
    setPages({});
    co_await load(cancel);
    if (!self || cancel.isCancelled())
        co_return;
    co_await follow(cancel);
}

QCoro::Task<> RepoActions::load(Cancellation cancel)
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<RepoActions> self(this);
    const QString base = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/actions/");
    const QString workflowsPath = base + QStringLiteral("workflows");
    const QString runsPath = base + QStringLiteral("runs");
    const GitHub::Query runsQuery{{QStringLiteral("per_page"), QStringLiteral("60")}};
    // All three go out now; each is awaited in any case so that no reply is left unread.
    QCoro::Task<GHWorkflows> workflowsTask = allWorkflows(*gh, workflowsPath);
    QCoro::Task<GHWorkflowRuns> runsTask = gh->get<GHWorkflowRuns>(runsPath, runsQuery);
    const QString folder = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/contents/.github/workflows");
    QCoro::Task<QList<WorkflowFileEntry>> filesTask = gh->get<QList<WorkflowFileEntry>>(folder);
    // Worded now: this object may be gone once a request fails.
    const QString runsFailed = runsFailedWords(m_repo);
    const QString listing = QStringLiteral("Listing the workflow files of ") + m_repo.fullName;

    std::optional<GHWorkflows> workflows;
    std::optional<QString> failure;
    try {
        workflows = co_await std::move(workflowsTask);
    } catch (...) {
        // Kept until all three replies are in and stored as the problem at the end; on success it
        // stays empty and clears an earlier problem.
        failure = errorSentence(std::current_exception());
    }
    std::optional<GHWorkflowRuns> runs;
    try {
        runs = co_await std::move(runsTask);
    } catch (...) {
        if (!isCallerCancellation(std::current_exception()))
            qWarning().noquote() << runsFailed + errorSentence(std::current_exception());
        runs.reset();
    }
    std::optional<QList<WorkflowFileEntry>> files;
    try {
        files = co_await std::move(filesTask);
    } catch (...) {
        logFailure(listing, std::current_exception());
    }
    // One check after the last wait is enough, because nothing above touches a member once the
    // first wait has begun.
    if (!self || cancel.isCancelled())
        co_return;
    if (files) {
        // Emptied first, so a file that is no longer in the folder loses its sha.
        m_fileShas.clear();
        for (const WorkflowFileEntry& file : std::as_const(*files))
            m_fileShas.insert(file.path, file.sha);
    }
    // The runs change only together with the workflows: when the workflow list fails, both lists
    // stay as they were, even if the runs did arrive.
    if (workflows) {
        setWorkflows(workflows->workflows);
        setRuns(runs ? runs->workflowRuns : QList<GHWorkflowRun>{});
    }
    // Needs the new shas and the new workflow list, so it comes after both.
    takeKnownTriggers();
    setProblem(failure);
    // Set after a failed load too: it says that a load has ended, and the problem says how.
    setLoaded(true);
}

void RepoActions::takeKnownTriggers()
{
    bool changed = false;
    for (const GHWorkflow& workflow : activeWorkflows()) {
        // Empty when the listing has no such path. Nothing can be compared then, and the workflow
        // keeps the dispatch it has.
        const QString sha = m_fileShas.value(workflow.path);
        const auto read = m_readShas.constFind(workflow.id);
        if (read != m_readShas.cend() && !sha.isEmpty() && *read == sha)
            continue;
        const std::optional<Dispatch> known =
            m_services.triggers && !sha.isEmpty() ? m_services.triggers->find(sha) : std::nullopt;
        if (known) {
            m_readShas.insert(workflow.id, sha);
            setDispatch(workflow.id, *known);
        } else if (read != m_readShas.cend() && !sha.isEmpty()) {
            // The file changed since it was read: it is read again when shown.
            m_readShas.remove(workflow.id);
            // remove stands before the "||" on purpose: the other way round, the first removal
            // would short-circuit the later ones and leave their outdated entries in place.
            changed = m_dispatch.remove(workflow.id) || changed;
        }
    }
    if (changed)
        m_changes.note(Change::dispatch);
}

QCoro::Task<> RepoActions::readTriggers(QList<qint64> workflowIds)
{
    QPointer<RepoActions> self(this);
    for (const qint64 id : workflowIds) {
        // Checked at the top of each round because the read at the end of the previous one may
        // have outlived this object.
        if (!self)
            co_return;
        // m_reading covers the time a read is under way: another call made meanwhile, for
        // overlapping rows, passes over the id instead of fetching the file twice.
        if (m_dispatch.contains(id) || m_reading.contains(id))
            continue;
        // Looked up afresh for each id, as a load may have replaced the list during the previous
        // read. An id that is gone or no longer active is skipped.
        const QList<GHWorkflow> active = activeWorkflows();
        const auto workflow =
            std::find_if(active.cbegin(), active.cend(), [id](const GHWorkflow& known) { return known.id == id; });
        if (workflow == active.cend())
            continue;
        m_reading.insert(id);
        QCoro::Task<> reading = readWorkflowFile(*workflow);
        co_await std::move(reading);
        // Released whatever came of the read. If there was no client, no dispatch was stored
        // either, so a later call tries this id again.
        if (self)
            m_reading.remove(id);
    }
}

QCoro::Task<> RepoActions::readWorkflowFile(GHWorkflow workflow)
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<RepoActions> self(this);
    const QString path = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/contents/") + workflow.path;
    // Worded now: this object may be gone once the request fails.
    const QString what =
        QStringLiteral("Reading the workflow file ") + workflow.path + QStringLiteral(" of ") + m_repo.fullName;
    std::optional<GHFileBlob> blob;
    try {
        QCoro::Task<GHFileBlob> reading = gh->get<GHFileBlob>(path);
        blob = co_await std::move(reading);
    } catch (...) {
        logFailure(what, std::current_exception());
        blob.reset();
    }
    if (!self)
        co_return;
    // Stays none when the request fails or the content can't be decoded. It is still stored below,
    // but without a sha and without being remembered in the triggers.
    Dispatch dispatch = Dispatch::none();
    if (blob && blob->content) {
        QByteArray encoded = blob->content->toLatin1();
        // GitHub breaks the base64 text into lines, and the strict decoding below would reject the
        // line breaks.
        encoded.replace('\n', QByteArray());
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            dispatch = workflowDispatch(QString::fromUtf8(*decoded));
            // Kept under the sha the listing gave, which the next opening looks up.
            const QString sha = m_fileShas.value(workflow.path, blob->sha);
            if (m_services.triggers)
                m_services.triggers->remember(sha, dispatch);
            // Lets takeKnownTriggers tell after the next load whether this dispatch still belongs
            // to the listed file.
            m_readShas.insert(workflow.id, sha);
        }
    }
    setDispatch(workflow.id, dispatch);
}

QCoro::Task<> RepoActions::reloadRuns()
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<RepoActions> self(this);
    const QString path = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/actions/runs");
    const GitHub::Query query{{QStringLiteral("per_page"), QStringLiteral("60")}};
    // Worded now: this object may be gone once the request fails.
    const QString runsFailed = runsFailedWords(m_repo);
    std::optional<GHWorkflowRuns> runs;
    try {
        runs = co_await gh->get<GHWorkflowRuns>(path, query);
    } catch (...) {
        if (!isCallerCancellation(std::current_exception()))
            qWarning().noquote() << runsFailed + errorSentence(std::current_exception());
        runs.reset();
    }
    if (self && runs)
        setRuns(runs->workflowRuns);
}

QCoro::Task<> RepoActions::follow(Cancellation cancel)
{
    // A start made while a loop runs needs no second one: the running loop finds the new mark in
    // m_starting after its next reload.
    if (m_following)
        co_return;
    setFollowing(true);
    QPointer<RepoActions> self(this);
    ModelClock& clock = m_services.clock;
    // Workflow id → the start its report waits for.
    QHash<qint64, QDateTime> watched = m_starting;
    // The page that followed has gone; the loop goes on only for the starts
    // and re-runs it took over, which are still owed their reports.
    bool left = false;
    for (;;) {
        if (cancel.isCancelled()) {
            left = true;
            // A fresh token replaces the fired one. With the old one the pause below would return
            // at once each time, and the loop would spin without ever reloading.
            cancel = Cancellation();
        }
        if (left && watched.isEmpty() && m_starting.isEmpty())
            break;
        // Any unfinished run of the repository keeps the loop going, not only those started here.
        const bool going = !m_starting.isEmpty()
            || std::any_of(m_runs.cbegin(), m_runs.cend(), [](const GHWorkflowRun& run) { return !isCompleted(run); });
        if (!going)
            break;
        CancellableSleep pause{clock, followMs, cancel, this};
        co_await pause;
        if (!self)
            co_return;
        // The pause was cut short, so no reload is due; the top of the loop decides whether
        // anything is still owed.
        if (cancel.isCancelled())
            continue;
        co_await reloadRuns();
        if (!self)
            co_return;
        // Must come before settleMarks, which clears a mark as soon as its run is listed; from
        // then on only the entry in watched leads to the report of how the run ended. A newer
        // start of the same workflow replaces the older time.
        for (auto mark = m_starting.cbegin(); mark != m_starting.cend(); ++mark)
            watched.insert(mark.key(), mark.value());
        settleMarks(watched);
    }
    // Without this, the guard at the top would turn away every later call.
    setFollowing(false);
}

bool RepoActions::hasRunSince(qint64 workflowId, const QDateTime& since) const
{
    const std::optional<GHWorkflowRun> run = latestRun(workflowId);
    // The update time is compared because a re-run keeps the run and its creation time, and only
    // the update shows that it is fresh.
    if (!run || !run->updatedAt)
        return false;
    const std::optional<QDateTime> updated = isoDateParser(*run->updatedAt);
    // For a start at 12:00:10 the bound is 12:00:08: a run updated at 12:00:09 counts, one updated
    // at 12:00:08 exactly doesn't. The slack allows for a small difference between the two clocks.
    return updated && *updated > since.addSecs(-markSlackSeconds);
}

void RepoActions::settleMarks(QHash<qint64, QDateTime>& watched)
{
    const QDateTime now = m_services.clock.now();
    // A copy, because setStarting removes entries from m_starting while this loop goes over them.
    const QHash<qint64, QDateTime> marks = m_starting;
    for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark) {
        const qint64 id = mark.key();
        // Only the mark goes; the entry in watched stays, so the run is reported once it
        // completes.
        if (hasRunSince(id, mark.value())) {
            setStarting(id, std::nullopt);
        } else if (mark.value().msecsTo(now) > markSeconds * 1000) {
            setStarting(id, std::nullopt);
            // Taken out here as well, as its outcome has now been told.
            watched.remove(id);
            m_services.overlays.showToast(
                QStringLiteral("No run of ") + workflowName(id) + QStringLiteral(" appeared"));
        }
    }
    // A copy of the keys, since entries are removed from watched on the way.
    const QList<qint64> ids = watched.keys();
    for (const qint64 id : ids) {
        // Still waiting for its run to be listed; the latest run is an older one.
        if (m_starting.contains(id))
            continue;
        // Without a mark, only a run newer than the start is reported: an
        // older one says nothing about it.
        if (!hasRunSince(id, watched.value(id))) {
            // This is also how a start whose request failed leaves the loop: dispatch or rerun has
            // cleared its mark and shown the failure, so nothing more is said.
            watched.remove(id);
            continue;
        }
        // hasRunSince has just found a latest run in the same list, so this one holds a value.
        const std::optional<GHWorkflowRun> run = latestRun(id);
        if (!isCompleted(*run))
            continue;
        // Removed together with the report, so that the next round doesn't repeat it.
        watched.remove(id);
        m_services.overlays.showToast(endedText(workflowName(id), run->conclusion));
    }
}

QString RepoActions::workflowName(qint64 id) const
{
    for (const GHWorkflow& workflow : m_workflows) {
        if (workflow.id == id)
            return workflow.name;
    }
    return QStringLiteral("The workflow");
}

QString RepoActions::endedText(const QString& name, const std::optional<QString>& conclusion)
{
    if (conclusion == QStringLiteral("success"))
        return name + QStringLiteral(" passed");
    if (conclusion == QStringLiteral("failure"))
        return name + QStringLiteral(" failed");
    return name + QStringLiteral(" ended: ") + conclusion.value_or(QString());
}

QCoro::Task<bool> RepoActions::openRequestedRun(qint64 id)
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return false;
    QPointer<RepoActions> self(this);
    const QString path =
        QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/actions/runs/") + QString::number(id);
    const QString what = QStringLiteral("Reading run %1 of %2").arg(QString::number(id), m_repo.fullName);
    std::optional<GHWorkflowRun> run;
    try {
        run = co_await gh->get<GHWorkflowRun>(path);
    } catch (...) {
        logFailure(what, std::current_exception());
        run.reset();
    }
    // Replaces the stack, with the list of all runs below, so that there is a page to go back to.
    if (self && run)
        setPages({Page::runsOf(std::nullopt), Page::runPage(*run)});
    // True after a failed fetch too: the request has been dealt with and isn't tried again.
    co_return true;
}

QCoro::Task<> RepoActions::dispatch(GHWorkflow workflow, std::shared_ptr<WorkflowForm> form)
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh)
        co_return;
    QPointer<RepoActions> self(this);
    // The outcome is told even when the tab has gone meanwhile.
    Overlays& overlays = m_services.overlays;
    // Copied before the request, because the closing toast names it even if this object has gone
    // by then.
    const QString branch = m_repo.defaultBranch;
    // Taken before the request goes out, so the run it creates is updated later than the mark. It
    // also makes the row busy at once.
    setStarting(workflow.id, m_services.clock.now());
    QJsonObject body{{QStringLiteral("ref"), branch}};
    // Without a form the body has no "inputs" key at all, rather than an empty object.
    if (form) {
        QJsonObject inputs;
        const QMap<QString, QString> values = form->dispatchInputs();
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            inputs.insert(value.key(), value.value());
        body.insert(QStringLiteral("inputs"), inputs);
    }
    const QString path = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/actions/workflows/")
        + QString::number(workflow.id) + QStringLiteral("/dispatches");
    const QByteArray method = "POST";
    const std::optional<QJsonObject> sent = body;
    std::optional<QString> failure;
    try {
        co_await gh->request(method, path, sent);
    } catch (...) {
        failure = errorSentence(std::current_exception());
    }
    if (failure) {
        // No run will come of it; left standing, the mark would keep the workflow busy until it
        // ran out and then bring a second toast.
        if (self)
            setStarting(workflow.id, std::nullopt);
        overlays.showToast(QStringLiteral("Couldn't start ") + workflow.name + QStringLiteral(": ") + *failure);
        co_return;
    }
    overlays.showToast(QStringLiteral("Started ") + workflow.name + QStringLiteral(" on ") + branch);
    if (!self)
        co_return;
    // Not tied to the view: nothing cancels it.
    const Cancellation never;
    co_await follow(never);
}

void RepoActions::rerunFailed(const GHWorkflow& workflow, const GHWorkflowRun& run)
{
    // Set before the task is spawned, so the row is busy as soon as this returns. The task takes
    // its own copies of the workflow and the run.
    setStarting(workflow.id, m_services.clock.now());
    spawn(rerun(workflow, run), this, QStringLiteral("re-running a workflow's failed jobs"));
}

QCoro::Task<> RepoActions::rerun(GHWorkflow workflow, GHWorkflowRun run)
{
    const std::optional<GitHub> gh = m_services.session.gh();
    if (!gh) {
        // Nothing was sent, so no run will answer the mark.
        setStarting(workflow.id, std::nullopt);
        co_return;
    }
    QPointer<RepoActions> self(this);
    // Both references are fetched before the wait, since m_services goes with this object while
    // the toast and the refresh are still due.
    Overlays& overlays = m_services.overlays;
    Attention& attention = m_services.attention;
    const QString path = QStringLiteral("repos/") + m_repo.fullName + QStringLiteral("/actions/runs/")
        + QString::number(run.id) + QStringLiteral("/rerun-failed-jobs");
    const QByteArray method = "POST";
    const std::optional<QJsonObject> noBody;
    std::optional<QString> failure;
    try {
        co_await gh->request(method, path, noBody);
    } catch (...) {
        failure = errorSentence(std::current_exception());
    }
    if (failure) {
        if (self)
            setStarting(workflow.id, std::nullopt);
        overlays.showToast(QStringLiteral("Couldn't re-run ") + workflow.name + QStringLiteral(": ") + *failure);
        co_return;
    }
    overlays.showToast(QStringLiteral("Re-running the failed jobs of ") + workflow.name);
    if (self) {
        const Cancellation never;
        co_await follow(never);
    }
    // Comes after follow, so when this task ran the loop itself, the refresh sees the finished
    // re-run. When another loop was already going, follow returns at once and the refresh comes
    // straight after the request.
    co_await attention.load(true);
}
