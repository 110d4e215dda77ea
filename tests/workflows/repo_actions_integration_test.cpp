#include "workflows/repo_actions.h"

#include "workflows/actions_tabs.h"

#include "attention/attention.h"
#include "core/cancellation.h"
#include "core/spawn.h"
#include "github/github.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "workflows/workflow_form.h"
#include "workflows/workflow_triggers.h"

#include "support/api_stand_in.h"
#include "support/manual_clock.h"
#include "support/task_wait.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
namespace repo_actions_integration_test {

// The paths below are built from this one while the program starts, in order of definition, so it
// has to stay above them.
const QString base = QStringLiteral("/repos/octo/acts");
const QString workflowsPath = base + QStringLiteral("/actions/workflows");
const QString runsPath = base + QStringLiteral("/actions/runs");

QString contentsPath(const QString& file) { return base + QStringLiteral("/contents/.github/workflows/") + file; }
const QString listingPath = base + QStringLiteral("/contents/.github/workflows");
QString dispatchPath(qint64 workflow) { return workflowsPath + QStringLiteral("/%1/dispatches").arg(workflow); }

// The path built here has to agree with contentsPath() and with the entries of routeListing(): the
// three together tie a workflow to its file and its blob sha.
QJsonObject workflowJson(qint64 id, const QString& name, const QString& file, const char* state = "active")
{
    return {{"id", id}, {"name", name}, {"path", QStringLiteral(".github/workflows/") + file}, {"state", state}};
}

const QJsonObject ci = workflowJson(1, QStringLiteral("CI"), QStringLiteral("ci.yml"));
const QJsonObject release = workflowJson(2, QStringLiteral("Release"), QStringLiteral("release.yml"));
const QJsonObject broken = workflowJson(3, QStringLiteral("Broken"), QStringLiteral("broken.yml"));
const QJsonObject off = workflowJson(4, QStringLiteral("Old"), QStringLiteral("old.yml"), "disabled_manually");

// What varies between runs; the defaults describe a finished, successful run of CI. An empty
// optional leaves its key out of the JSON altogether. Tests fill it with designated initialisers,
// which must follow the order of declaration, so moving a field breaks them.
struct RunSpec {
    qint64 id = 10;
    qint64 workflow = 1;
    std::optional<QString> status = QStringLiteral("completed");
    std::optional<QString> conclusion = QStringLiteral("success");
    QString updatedAt = QStringLiteral("2026-01-01T11:00:00Z");
    std::optional<qint64> attempt;
};

QJsonObject runJson(const RunSpec& run)
{
    // The times are read against a clock that stands at 12:00: updated_at 11:00 gives "1h ago" and
    // run_started_at 11:55 gives "started 5m ago" in the summaries expected below. The run number
    // 4 is the "#4" there.
    QJsonObject json{{"id", run.id}, {"workflow_id", run.workflow}, {"head_branch", "main"}, {"event", "push"},
        {"run_number", 4}, {"created_at", "2026-01-01T10:00:00Z"}, {"updated_at", run.updatedAt},
        {"run_started_at", "2026-01-01T11:55:00Z"}, {"html_url", "https://github.com/octo/acts/actions/runs/1"}};
    if (run.status)
        json.insert(QStringLiteral("status"), *run.status);
    if (run.conclusion)
        json.insert(QStringLiteral("conclusion"), *run.conclusion);
    if (run.attempt)
        json.insert(QStringLiteral("run_attempt"), *run.attempt);
    return json;
}

GHWorkflowRun runOf(const RunSpec& run) { return decodeJson<GHWorkflowRun>(QJsonDocument(runJson(run)).toJson()); }

// A file reply as GitHub sends it: Base64 broken into lines.
StandInReply fileReply(const QByteArray& text)
{
    QByteArray encoded = text.toBase64();
    // Lines of 20 characters: each inserted newline shifts the rest by one, hence the step of 21.
    // The size is read anew on each turn because it grows. The 108 bytes of releaseFile become 144
    // characters and get 7 breaks; "on: push\n" becomes 12 and stays on one line.
    for (qsizetype at = 20; at < encoded.size(); at += 21)
        encoded.insert(at, '\n');
    return StandIn::json(
        200, QJsonObject{{"sha", "abc"}, {"encoding", "base64"}, {"content", QString::fromLatin1(encoded)}});
}

// One required input without a default and one boolean, so a start must be given a version, while
// "dry" can be left alone and is still sent as "false".
const QByteArray releaseFile = "on:\n  workflow_dispatch:\n    inputs:\n      version:\n        required: true\n"
                               "      dry:\n        type: boolean\n";

// The clock of the tests, counting the follow loop's waits so that a test
// knows when a pass has ended.
class FollowClock final : public ModelClock {
public:
    QDateTime now() const override { return manual.now(); }
    void callAfter(qint64 ms, QObject* context, std::function<void()> action) override
    {
        // Only delays of exactly followMs count, so timers of other lengths don't look like a
        // pass. The count rises when the sleep is asked for, not when it ends: a higher number
        // means the loop has finished its work and is asleep again.
        if (ms == RepoActions::followMs)
            ++waits;
        manual.callAfter(ms, context, std::move(action));
    }
    ManualClock manual;
    int waits = 0;
};

// The Actions state of octo/acts (default branch main), signed in against
// the stand-in, with every toast recorded.
class RepoActionsTest : public testing::Test {
protected:
    RepoActionsTest()
    {
        apiStandIn().clearRequests();
        session.setGh(GitHub(QStringLiteral("ghp_acts")));
        QObject::connect(&overlays, &Overlays::toastChanged, &overlays, [this] {
            // The signal also comes when a toast goes away; there is nothing to record then.
            if (overlays.toast())
                toasts.append(*overlays.toast());
        });
        // The usual answers: four workflows, of which Old is disabled, and no runs. Broken is in
        // the listing with a sha, yet its file answers 404, which makes it the case of a file that
        // exists by name but can't be read. A test changes an answer by routing the same path
        // again.
        routeWorkflows({ci, release, broken, off});
        routeRuns({});
        apiStandIn().route("GET", contentsPath(QStringLiteral("ci.yml")), fileReply("on: push\n"));
        apiStandIn().route("GET", contentsPath(QStringLiteral("release.yml")), fileReply(releaseFile));
        apiStandIn().route(
            "GET", contentsPath(QStringLiteral("broken.yml")), StandIn::errorReply(404, QStringLiteral("Not Found")));
        routeListing({{QStringLiteral("ci.yml"), QStringLiteral("sha-ci")},
            {QStringLiteral("release.yml"), QStringLiteral("sha-release")},
            {QStringLiteral("broken.yml"), QStringLiteral("sha-broken")}});
    }

    // The listing of .github/workflows: each file by name with its blob sha.
    static void routeListing(const QList<std::pair<QString, QString>>& files)
    {
        QJsonArray entries;
        for (const auto& [name, sha] : files)
            entries.append(QJsonObject{
                {"name", name}, {"path", QStringLiteral(".github/workflows/") + name}, {"sha", sha}, {"type", "file"}});
        apiStandIn().route("GET", listingPath, StandIn::json(200, entries));
    }

    static void routeWorkflows(const QJsonArray& list)
    {
        apiStandIn().route(
            "GET", workflowsPath, StandIn::json(200, QJsonObject{{"total_count", list.size()}, {"workflows", list}}));
    }
    static void routeRuns(const QList<RunSpec>& runs)
    {
        QJsonArray list;
        for (const RunSpec& run : runs)
            list.append(runJson(run));
        apiStandIn().route("GET", runsPath, StandIn::json(200, QJsonObject{{"workflow_runs", list}}));
    }
    // Counts requests by path alone, whatever their query or method.
    static qsizetype asked(const QString& path) { return apiStandIn().requestsTo(path).size(); }

    // Replaces the state held by the fixture, so a reference from an earlier call dangles
    // afterwards. The triggers are the fixture's own and carry over to the new state. Without push
    // the permissions are left unset, not set to false.
    RepoActions& make(bool push = true)
    {
        GHRepo repo{.name = QStringLiteral("acts"),
            .fullName = QStringLiteral("octo/acts"),
            .defaultBranch = QStringLiteral("main")};
        if (push)
            repo.permissions = GHRepo::Permissions{.push = true};
        actions = std::make_unique<RepoActions>(
            ActionsServices{session, overlays, attention, clock, nullptr, &triggers}, repo);
        return *actions;
    }
    // Loaded, with the files of the active workflows read as their rows would have them.
    RepoActions& loaded(bool push = true)
    {
        RepoActions& state = make(push);
        finish(state.load(Cancellation()));
        finish(state.readTriggers({1, 2, 3}));
        return state;
    }
    GHWorkflow workflow(qint64 id) const
    {
        for (const GHWorkflow& w : actions->workflows()) {
            if (w.id == id)
                return w;
        }
        // An unknown id gives an empty workflow rather than a failure, so callers need a loaded
        // state that lists the id.
        return {};
    }

    // A manual start of Release with version "1.2", left running.
    void startRelease()
    {
        // The form is built from the inputs read from release.yml, so loaded() has to come first;
        // without it value(2) has no inputs to offer. The start is only spawned: the caller waits
        // for the loop's sleep or for a toast before checking its outcome.
        auto form = std::make_shared<WorkflowForm>(actions->dispatch().value(2).inputs);
        form->setValue(QStringLiteral("version"), QStringLiteral("1.2"));
        spawn(actions->dispatch(workflow(2), form), actions.get(), QStringLiteral("a test start"));
    }
    // Waits for the follow loop's sleep number `waits`.
    void awaitLoop(int waits)
    {
        // The number counts from the start of the test, not from the last call. A failed ASSERT
        // here leaves only this helper, and the test itself goes on.
        ASSERT_TRUE(waitUntil([&] { return clock.waits >= waits; }));
    }
    // One pass of the follow loop: 5 seconds, the reload, the reports; then
    // the loop sleeps again or stops.
    void pass()
    {
        // Read before the clock moves, since the loop may reach its next sleep while advance() is
        // still running. The loop must already be asleep when this is called, or the advance has
        // nothing to wake; tests call awaitLoop() first. It asks the fixture's own state, so it
        // can't serve a test that holds its state elsewhere.
        const int before = clock.waits;
        clock.manual.advance(RepoActions::followMs);
        ASSERT_TRUE(waitUntil([&] { return clock.waits > before || !actions->following(); }));
    }

    // Order matters: members are destroyed from the last to the first, so the state goes before
    // the triggers, session, overlays, attention and clock it was given.
    FollowClock clock;
    WorkflowTriggers triggers;
    Session session{clock, {}, {}, nullptr};
    Overlays overlays{clock};
    Repositories repositories{session, clock};
    Attention attention{session, repositories, overlays, clock};
    std::unique_ptr<RepoActions> actions;
    QStringList toasts;
};

TEST_F(RepoActionsTest, LoadsTheWorkflowsAndReadsTheFilesOfActiveOnesOnce)
{
    RepoActions& state = make();
    EXPECT_EQ(state.headerDetail(), std::nullopt);
    finish(state.load(Cancellation()));
    EXPECT_TRUE(state.dispatch().isEmpty()) << "no file is read until its row shows";
    // Old (4) is asked for too, but it is disabled, and the check on old.yml below expects no
    // request for it.
    finish(state.readTriggers({1, 2, 3, 4}));

    EXPECT_EQ(state.headerDetail(), QStringLiteral("3 workflows"));
    EXPECT_EQ(
        apiStandIn().requestsTo(workflowsPath).first().queryItem(QStringLiteral("per_page")), QStringLiteral("100"));
    EXPECT_EQ(apiStandIn().requestsTo(runsPath).first().queryItem(QStringLiteral("per_page")), QStringLiteral("60"));
    // A file without a manual trigger, or one that can't be read, gives no "run".
    EXPECT_FALSE(state.offersRun(1));
    EXPECT_EQ(state.dispatch().value(2).kind, Dispatch::Kind::withInputs);
    EXPECT_TRUE(state.offersRun(2));
    EXPECT_EQ(state.dispatch().value(3), Dispatch::none());
    EXPECT_FALSE(state.offersRun(3));
    EXPECT_EQ(asked(contentsPath(QStringLiteral("old.yml"))), 0);

    // A second load and the same rows again send nothing for the files. That holds for the 404 of
    // broken.yml as well: a failed read counts as an answer and isn't repeated.
    finish(state.load(Cancellation()));
    finish(state.readTriggers({1, 2, 3, 4}));
    EXPECT_EQ(asked(contentsPath(QStringLiteral("release.yml"))), 1);
    EXPECT_EQ(asked(contentsPath(QStringLiteral("broken.yml"))), 1);
}

TEST_F(RepoActionsTest, OpeningReadsOneListingAndAFileOnlyWhenItsRowShowsOrItsShaIsNew)
{
    QJsonArray many;
    QList<std::pair<QString, QString>> files;
    for (int id = 1; id <= 250; ++id) {
        const QString file = QStringLiteral("w%1.yml").arg(id);
        many.append(workflowJson(id, QStringLiteral("W%1").arg(id), file));
        files.append({file, QStringLiteral("sha-%1").arg(id)});
        // Odd ids can be started by hand and even ones can't, so rows 1 and 2 tell the two
        // outcomes apart.
        apiStandIn().route("GET", contentsPath(file), fileReply(id % 2 ? "on: workflow_dispatch\n" : "on: push\n"));
    }
    apiStandIn().route("GET", workflowsPath, [many](const RecordedRequest& request) {
        const int page = request.queryItem(QStringLiteral("page")).toInt();
        const QJsonArray part =
            QJsonArray::fromVariantList(many.toVariantList().mid((std::max(page, 1) - 1) * 100, 100));
        HttpHeaderList headers;
        if (page < 3)
            headers.append({"Link",
                StandIn::linkHeader({{QStringLiteral("next"),
                    apiStandIn().baseUrl() + workflowsPath.mid(1)
                        + QStringLiteral("?per_page=100&page=%1").arg(std::max(page, 1) + 1)}})});
        return StandIn::json(200, QJsonObject{{"total_count", 250}, {"workflows", part}}, headers);
    });
    routeListing(files);
    const auto contentsAsked = [] {
        // The slash after the listing path keeps the request for the listing itself out of the
        // count.
        qsizetype count = 0;
        for (const RecordedRequest& request : apiStandIn().requests())
            count += request.path.startsWith(listingPath + u'/') ? 1 : 0;
        return count;
    };

    RepoActions& first = make();
    finish(first.load(Cancellation()));
    ASSERT_EQ(first.activeWorkflows().size(), 250);
    EXPECT_EQ(asked(listingPath), 1);
    EXPECT_EQ(contentsAsked(), 0) << "opening reads no file";
    finish(first.readTriggers({1, 2, 3}));
    EXPECT_EQ(contentsAsked(), 3) << "the rows shown";
    EXPECT_TRUE(first.offersRun(1));
    EXPECT_FALSE(first.offersRun(2));

    // The next opening: the same shas need no file; an edited one is read when shown.
    files[0].second = QStringLiteral("sha-1-edited");
    routeListing(files);
    // `first` must not be used from here on, as make() destroys its state. What it learnt stays in
    // the shared triggers, filed with the shas of the listing.
    RepoActions& second = make();
    finish(second.load(Cancellation()));
    // Files 2 and 3 kept their shas, so their answers are there without a request. File 1 has a
    // new sha and has no answer until its row shows; that one read takes the count from 3 to 4.
    EXPECT_EQ(contentsAsked(), 3);
    EXPECT_FALSE(second.dispatch().contains(1));
    EXPECT_TRUE(second.offersRun(3));
    EXPECT_EQ(second.dispatch().value(2), Dispatch::none());
    finish(second.readTriggers({1, 2, 3}));
    EXPECT_EQ(contentsAsked(), 4);
    EXPECT_EQ(asked(contentsPath(QStringLiteral("w1.yml"))), 2);
}

TEST_F(RepoActionsTest, TheHeaderCountsOnlyActiveWorkflows)
{
    // The first case has a workflow in the list and still reads "no workflows", because a disabled
    // one doesn't count. The second pins the singular.
    const struct {
        QJsonArray workflows;
        QString detail;
    } cases[] = {
        {{off}, QStringLiteral("no workflows")},
        {{ci, off}, QStringLiteral("1 workflow")},
        {{ci, release, broken, off}, QStringLiteral("3 workflows")},
    };
    for (const auto& c : cases) {
        routeWorkflows(c.workflows);
        EXPECT_EQ(loaded().headerDetail(), c.detail);
    }
}

TEST_F(RepoActionsTest, WorkflowsOnLaterPagesAreReadThroughTheLink)
{
    // A first page filled with 100 disabled workflows puts the two active ones on page 2, so the
    // header and Release's button are right only if the link was followed.
    QJsonArray first;
    for (int id = 100; id < 200; ++id)
        first.append(workflowJson(
            id, QStringLiteral("Old %1").arg(id), QStringLiteral("old%1.yml").arg(id), "disabled_manually"));
    const QString next = apiStandIn().baseUrl() + workflowsPath.mid(1) + QStringLiteral("?page=2&per_page=100");
    const StandInReply firstPage = StandIn::json(200, QJsonObject{{"total_count", 102}, {"workflows", first}},
        {{"Link", StandIn::linkHeader({{QStringLiteral("next"), next}})}});
    const StandInReply lastPage =
        StandIn::json(200, QJsonObject{{"total_count", 102}, {"workflows", QJsonArray{ci, release}}});
    // The replies are used up one per request: the first load takes a good page 1 and page 2, the
    // second a good page 1 and then the 502.
    apiStandIn().route("GET", workflowsPath,
        QList{firstPage, lastPage, firstPage, StandIn::errorReply(502, QStringLiteral("Server Error"))});

    RepoActions& state = loaded();
    EXPECT_EQ(state.workflows().size(), 102);
    EXPECT_EQ(state.headerDetail(), QStringLiteral("2 workflows"));
    EXPECT_TRUE(state.offersRun(2));
    const QList<RecordedRequest> pages = apiStandIn().requestsTo(workflowsPath);
    ASSERT_EQ(pages.size(), 2);
    // Both values come from the link of the first reply, which shows that it was followed as
    // given.
    EXPECT_EQ(pages[1].queryItem(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(pages[1].queryItem(QStringLiteral("per_page")), QStringLiteral("100"));

    // A later page that fails fails the list: what was shown stays, with why.
    finish(state.load(Cancellation()));
    ASSERT_TRUE(state.problem());
    EXPECT_TRUE(state.problem()->contains(QStringLiteral("Server Error"))) << state.problem()->toStdString();
    EXPECT_EQ(state.workflows().size(), 102);
}

TEST_F(RepoActionsTest, AFailedLoadKeepsWhatWasShownAndSaysWhy)
{
    routeRuns({RunSpec{}});
    RepoActions& state = loaded();
    // The runs are now routed empty as well, yet one run is still expected below: when the
    // workflows fail, the runs shown stay too, so rows and runs keep belonging together.
    apiStandIn().route("GET", workflowsPath, StandIn::errorReply(500, QStringLiteral("boom")));
    routeRuns({});
    finish(state.load(Cancellation()));
    ASSERT_TRUE(state.problem());
    EXPECT_TRUE(state.problem()->contains(QStringLiteral("boom"))) << state.problem()->toStdString();
    EXPECT_EQ(state.workflows().size(), 4);
    EXPECT_EQ(state.runs().size(), 1);

    // Workflows again, but the runs fail: every row reads "never run".
    routeWorkflows({ci});
    // The two failures are treated differently. Failing runs don't make the load a problem, and
    // the old runs are cleared instead of kept.
    apiStandIn().route("GET", runsPath, StandIn::errorReply(500, QStringLiteral("runs down")));
    finish(state.load(Cancellation()));
    EXPECT_EQ(state.problem(), std::nullopt);
    EXPECT_TRUE(state.runs().isEmpty());
    EXPECT_EQ(state.workflowSummary(1), QStringLiteral("never run"));
}

TEST_F(RepoActionsTest, MarksSummariesAndButtonsFollowTheLatestRun)
{
    const struct {
        const char* name;
        RunSpec run;
        QString mark;
        QString summary;
        bool busy;
        bool rerun;
    } cases[] = {
        {"success, second attempt", {.attempt = 2}, QStringLiteral("✓"),
            QStringLiteral("#4 · main · push · re-run · 1h ago"), false, false},
        {"failure, first attempt", {.conclusion = QStringLiteral("failure"), .attempt = 1}, QStringLiteral("✕"),
            QStringLiteral("#4 · main · push · 1h ago"), false, true},
        {"timed out", {.conclusion = QStringLiteral("timed_out")}, QStringLiteral("✕"),
            QStringLiteral("#4 · main · push · 1h ago"), false, false},
        {"cancelled", {.conclusion = QStringLiteral("cancelled")}, QStringLiteral("–"),
            QStringLiteral("#4 · main · push · 1h ago"), false, false},
        {"waiting", {.status = QStringLiteral("waiting"), .conclusion = std::nullopt}, QStringLiteral("–"),
            QStringLiteral("queued · #4 · main"), true, false},
        {"no status", {.status = std::nullopt, .conclusion = std::nullopt}, QStringLiteral("–"),
            QStringLiteral("running · #4 · main · started 5m ago"), true, false},
    };
    // No load is needed, since setRuns() puts the runs in directly.
    RepoActions& state = make();
    for (const auto& c : cases) {
        // The first run of the workflow counts; an older one behind it doesn't.
        state.setRuns({runOf(c.run), runOf(RunSpec{.id = 9, .conclusion = QStringLiteral("failure")})});
        EXPECT_EQ(state.workflowMark(1).mark, c.mark) << c.name;
        EXPECT_EQ(state.workflowSummary(1), c.summary) << c.name;
        EXPECT_EQ(state.isBusy(1), c.busy) << c.name;
        EXPECT_EQ(state.offersRerun(1), c.rerun) << c.name;
    }
    EXPECT_EQ(state.workflowMark(2).mark, QStringLiteral("–"));
    EXPECT_EQ(state.workflowSummary(2), QStringLiteral("never run"));
}

TEST_F(RepoActionsTest, WithoutPushRightsNothingIsOffered)
{
    // CI has a failed run and Release a manual trigger, so each button would be offered with push
    // rights. The run itself can still be seen.
    routeRuns({RunSpec{.conclusion = QStringLiteral("failure")}});
    RepoActions& state = loaded(false);
    EXPECT_FALSE(state.offersRerun(1));
    EXPECT_FALSE(state.offersRun(2));
    EXPECT_TRUE(state.latestRun(1));
}

TEST_F(RepoActionsTest, AManualStartSendsItsInputsAndReportsTheRunItStarted)
{
    // An older run of Release already passed; it must not be taken for the new one.
    routeRuns({RunSpec{.id = 5, .workflow = 2}});
    loaded();
    apiStandIn().route("POST", dispatchPath(2), StandInReply{204, {}, {}});
    startRelease();
    awaitLoop(1);

    const QJsonObject body = QJsonDocument::fromJson(apiStandIn().requestsTo(dispatchPath(2)).first().body).object();
    // The start goes to the default branch. "dry" was not touched in the form and is sent all the
    // same, as the string "false" rather than a JSON boolean.
    EXPECT_EQ(body, (QJsonObject{{"ref", "main"}, {"inputs", QJsonObject{{"version", "1.2"}, {"dry", "false"}}}}));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Started Release on main")});
    EXPECT_EQ(actions->workflowSummary(2), QStringLiteral("starting…"));
    EXPECT_TRUE(actions->isBusy(2));

    // The list still holds only run 5, so the row stays at "starting…" and no result is told.
    pass();
    EXPECT_EQ(actions->workflowSummary(2), QStringLiteral("starting…"));

    // GitHub lists the new run: the mark goes, the run is followed.
    const QString fresh = clock.now().toString(Qt::ISODate);
    routeRuns({RunSpec{.id = 6,
                   .workflow = 2,
                   .status = QStringLiteral("in_progress"),
                   .conclusion = std::nullopt,
                   .updatedAt = fresh},
        RunSpec{.id = 5, .workflow = 2}});
    pass();
    EXPECT_FALSE(actions->starting().contains(2));
    EXPECT_TRUE(actions->workflowSummary(2).startsWith(QStringLiteral("running · ")))
        << actions->workflowSummary(2).toStdString();
    EXPECT_TRUE(actions->following());

    // The time is taken again because pass() has moved the clock on by 5 seconds. Run 5 stays in
    // the list behind run 6, as the latest run is the first one listed.
    routeRuns({RunSpec{.id = 6, .workflow = 2, .updatedAt = clock.now().toString(Qt::ISODate)},
        RunSpec{.id = 5, .workflow = 2}});
    pass();
    EXPECT_EQ(toasts.last(), QStringLiteral("Release passed"));
    EXPECT_FALSE(actions->following());
}

TEST_F(RepoActionsTest, AStartWithoutARunWithinNinetySecondsReportsThatAndNotAnOlderRun)
{
    routeRuns({RunSpec{.id = 5, .workflow = 2, .conclusion = QStringLiteral("failure")}});
    loaded();
    apiStandIn().route("POST", dispatchPath(2), StandInReply{204, {}, {}});
    startRelease();
    awaitLoop(1);
    // Eighteen passes, at 5, 10 and so on up to 90 seconds. The mark must survive the one at
    // exactly 90; the pass after the loop, at 95, gives up.
    for (int second = 5; second <= 90; second += 5) {
        pass();
        ASSERT_TRUE(actions->starting().contains(2)) << second;
    }
    pass();
    EXPECT_FALSE(actions->starting().contains(2));
    EXPECT_EQ(
        toasts, (QStringList{QStringLiteral("Started Release on main"), QStringLiteral("No run of Release appeared")}));
    EXPECT_FALSE(actions->following());
}

TEST_F(RepoActionsTest, ARefusedStartDropsItsMarkAndSaysWhy)
{
    loaded();
    apiStandIn().route("POST", dispatchPath(2), StandIn::errorReply(422, QStringLiteral("Unexpected inputs provided")));
    startRelease();
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    // This being the first toast also shows that no "Started" was told before the refusal came.
    EXPECT_TRUE(toasts.first().startsWith(QStringLiteral("Couldn't start Release: "))) << toasts.first().toStdString();
    EXPECT_TRUE(toasts.first().contains(QStringLiteral("Unexpected inputs provided")));
    EXPECT_TRUE(actions->starting().isEmpty());
    EXPECT_FALSE(actions->following());
}

TEST_F(RepoActionsTest, ReRunningFailedJobsMarksTheRowAtOnceAndReportsTheRerun)
{
    routeRuns({RunSpec{.id = 7, .conclusion = QStringLiteral("failure")}});
    loaded();
    const QString rerunPath = runsPath + QStringLiteral("/7/rerun-failed-jobs");
    apiStandIn().route("POST", rerunPath, StandInReply{201, {}, {}});
    actions->rerunFailed(workflow(1), actions->latestRun(1).value());
    // Checked before anything waits for the reply: the mark is set inside the call itself, and it
    // takes the button away so that the same jobs can't be sent twice.
    EXPECT_EQ(actions->workflowSummary(1), QStringLiteral("starting…"));
    EXPECT_FALSE(actions->offersRerun(1));
    awaitLoop(1);
    EXPECT_EQ(asked(rerunPath), 1);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Re-running the failed jobs of CI")});

    // The re-run comes back under the same id 7, so it can't be told from the old failure by its
    // id; the attempt and the update time are what differ.
    routeRuns({RunSpec{.id = 7,
        .conclusion = QStringLiteral("failure"),
        .updatedAt = clock.now().toString(Qt::ISODate),
        .attempt = 2}});
    pass();
    EXPECT_EQ(toasts.last(), QStringLiteral("CI failed"));
}

TEST_F(RepoActionsTest, LeavingThePageStopsTheLoopAndComingBackFollowsAgain)
{
    routeRuns({RunSpec{.status = QStringLiteral("in_progress"), .conclusion = std::nullopt}});
    RepoActions& state = make();
    // A list left open from an earlier visit; start() is expected to clear it.
    state.setPages({RepoActions::Page::runsOf(std::nullopt)});
    Cancellation leave;
    spawn(state.start(leave), &state, QStringLiteral("the page's start"));
    // The run in progress is what keeps the loop going after the first load; with nothing to
    // follow there would be no sleep to wait for.
    awaitLoop(1);
    EXPECT_TRUE(state.pages().isEmpty());
    EXPECT_TRUE(state.following());

    leave.cancel();
    // No waiting in between: cancelling ends the following at once, without a further tick of the
    // clock.
    EXPECT_FALSE(state.following());
    const qsizetype files = asked(contentsPath(QStringLiteral("release.yml")));
    spawn(state.start(Cancellation()), &state, QStringLiteral("the page's start again"));
    // Two, because the sleep of the cancelled loop is still in the count. The clock hasn't moved,
    // so this sleep can only come from the new start.
    awaitLoop(2);
    EXPECT_TRUE(state.following());
    EXPECT_EQ(asked(contentsPath(QStringLiteral("release.yml"))), files);
}

TEST_F(RepoActionsTest, AStartThePagesLoopTookOverIsStillToldOnceThePageIsLeft)
{
    routeRuns({RunSpec{.id = 5, .workflow = 1, .status = QStringLiteral("in_progress"), .conclusion = std::nullopt}});
    // The state belongs to the tabs here and the fixture's `actions` stays null, so workflow(),
    // startRelease() and pass() can't be used. Their steps are written out below instead.
    ActionsTabs tabs(ActionsServices{session, overlays, attention, clock});
    GHRepo repo{.name = QStringLiteral("acts"),
        .fullName = QStringLiteral("octo/acts"),
        .defaultBranch = QStringLiteral("main"),
        .permissions = GHRepo::Permissions{.push = true}};
    RepoActions& state = tabs.hold(repo);
    Cancellation leave;
    spawn(state.start(leave), &state, QStringLiteral("the page's start"));
    awaitLoop(1);
    // Release's row shows.
    finish(state.readTriggers({2}));
    ASSERT_TRUE(state.dispatch().contains(2));

    apiStandIn().route("POST", dispatchPath(2), StandInReply{204, {}, {}});
    GHWorkflow release;
    for (const GHWorkflow& w : state.workflows())
        release = w.id == 2 ? w : release;
    auto form = std::make_shared<WorkflowForm>(state.dispatch().value(2).inputs);
    form->setValue(QStringLiteral("version"), QStringLiteral("1.2"));
    spawn(state.dispatch(release, form), &state, QStringLiteral("a test start"));
    // Wait for this toast before leaving: the start has then been accepted, and its run is owed a
    // report.
    ASSERT_TRUE(waitUntil([&] { return toasts == QStringList{QStringLiteral("Started Release on main")}; }));

    // The page goes: its loop is cancelled and the view lets go of the state.
    leave.cancel();
    // Letting go doesn't drop the state while a started run is still to be told. find() still
    // returns it, and ignores the case of the name.
    tabs.release(state);
    EXPECT_TRUE(state.following());
    EXPECT_EQ(tabs.find(QStringLiteral("Octo/Acts")), &state);

    // Release has finished while CI is still in progress, so the end of the loop can't be put down
    // to having no busy run left.
    routeRuns({RunSpec{.id = 6, .workflow = 2, .updatedAt = clock.now().toString(Qt::ISODate)},
        RunSpec{.id = 5, .workflow = 1, .status = QStringLiteral("in_progress"), .conclusion = std::nullopt}});
    const int before = clock.waits;
    clock.manual.advance(RepoActions::followMs);
    ASSERT_TRUE(waitUntil([&] { return toasts.size() == 2; }));
    EXPECT_EQ(toasts.last(), QStringLiteral("Release passed"));
    // Reported: the loop ends though CI still runs, and the state is dropped.
    ASSERT_TRUE(waitUntil([&] { return !tabs.find(QStringLiteral("octo/acts")); }));
    EXPECT_EQ(clock.waits, before);
}

TEST_F(RepoActionsTest, AFinishedRunIsToldByItsConclusion)
{
    // Success and failure have words of their own; another conclusion is quoted as it is. Without
    // one, the text ends after the colon and its space.
    const struct {
        std::optional<QString> conclusion;
        QString text;
    } cases[] = {
        {QStringLiteral("success"), QStringLiteral("CI passed")},
        {QStringLiteral("failure"), QStringLiteral("CI failed")},
        {QStringLiteral("cancelled"), QStringLiteral("CI ended: cancelled")},
        {std::nullopt, QStringLiteral("CI ended: ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepoActions::endedText(QStringLiteral("CI"), c.conclusion), c.text);
}

TEST_F(RepoActionsTest, SignedOutNothingIsSentAndNoMarkIsLeft)
{
    routeRuns({RunSpec{.id = 7, .conclusion = QStringLiteral("failure")}});
    RepoActions& state = loaded();
    session.setGh(std::nullopt);
    // Cleared after signing out, so that the requests of loaded() don't count against the calls
    // below.
    apiStandIn().clearRequests();

    finish(state.load(Cancellation()));
    finish(state.dispatch(workflow(3), nullptr));
    // The value() also relies on the signed-out load above having kept the earlier runs; without a
    // latest run it would throw.
    state.rerunFailed(workflow(1), state.latestRun(1).value());
    finish(state.follow(Cancellation()));

    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_TRUE(state.starting().isEmpty());
    EXPECT_FALSE(state.following());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(RepoActionsTest, ARequestedRunOpensOverAllRunsAndAnUnknownOneLeavesThePage)
{
    apiStandIn().route("GET", runsPath + QStringLiteral("/42"), StandIn::json(200, runJson(RunSpec{.id = 42})));
    RepoActions& state = make();
    // Run 999 has no reply routed, so it can't be found. The answer is still true, with no page
    // opened; false comes only at the end, once the user is signed out.
    EXPECT_TRUE(finish(state.openRequestedRun(999)));
    EXPECT_TRUE(state.pages().isEmpty());

    EXPECT_TRUE(finish(state.openRequestedRun(42)));
    // The list of all runs lies beneath the run, so going back leads there. The open run gets no
    // crumb of its own: two pages give the crumbs for Actions and "All runs".
    EXPECT_EQ(state.pages(),
        (QList{RepoActions::Page::runsOf(std::nullopt), RepoActions::Page::runPage(runOf(RunSpec{.id = 42}))}));
    ASSERT_EQ(state.runCrumbs().size(), 2);
    EXPECT_EQ(state.runCrumbs()[1].title, QStringLiteral("All runs"));

    session.setGh(std::nullopt);
    EXPECT_FALSE(finish(state.openRequestedRun(42)));
}

TEST_F(RepoActionsTest, TheLatestRunOpensUnderItsWorkflowsList)
{
    RepoActions& state = make();
    // Nothing is loaded: the workflow and run passed in are enough to open the page.
    const GHWorkflow ciWorkflow{.id = 1, .name = QStringLiteral("CI")};
    state.openLatestRun(ciWorkflow, runOf(RunSpec{}));
    const QList<RepoActions::Crumb> crumbs = state.runCrumbs();
    ASSERT_EQ(crumbs.size(), 2);
    // A crumb carries the pages that stay open when it is chosen: none for "Actions", the
    // workflow's list of runs for "CI".
    EXPECT_EQ(crumbs[0], (RepoActions::Crumb{QStringLiteral("Actions"), {}}));
    EXPECT_EQ(crumbs[1], (RepoActions::Crumb{QStringLiteral("CI"), {RepoActions::Page::runsOf(ciWorkflow)}}));
}

} // namespace repo_actions_integration_test
} // namespace
