/*
 * Takes whole batches through the model and checks what ends up in the batch items, in the
 * requests sent to GitHub and on disk. A test sets up its pull requests with pull(), overrides
 * single replies by routing the same path again, hands the items to start() and waits with
 * waitUntil, because missions and replies arrive asynchronously. The scheduler's timed work waits
 * for cycle(), while finish(), mergeItem() and pollChecks() drive the later steps directly. The
 * batches file and the shared Defaults outlive a model, so the fixture and the tests clear what
 * they put there.
 */
#include "batches/batches.h"

#include "support/model_mission_fixture.h"
#include "model/confirm_request.h"
#include "agents/agent_args.h"
#include "model/overlays.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "support/api_stand_in.h"
#include "support/merge_gate_replies.h"
#include "support/paged_reply.h"
#include "support/mission_access.h"

#include <QJsonArray>

namespace {

// The repository that pull() items belong to. Item ids are built from it as "octo/site#4", while
// several routes and Defaults keys spell the name out as a literal, so a change here has to be
// made there too.
const QString site = QStringLiteral("octo/site");

// GitHub's path for one pull request; the files, merge and update-branch routes are this path with
// a suffix.
QString pullPath(qint64 number) { return QStringLiteral("/repos/octo/site/pulls/") + QString::number(number); }

QString headSha(qint64 number) { return QStringLiteral("head%1").arg(number); }

// The defaults describe an open, unmerged pull request that isn't a draft. Passing "closed" while
// merged stays false gives one that was closed without merging.
QJsonObject pullJson(qint64 number, const QString& state = QStringLiteral("open"), bool merged = false)
{
    const QJsonObject repo{{"full_name", site}};
    // Head and base name the same repository, so this is a branch of octo/site and not of a fork.
    // The head ref has to match the branch that pull() commits to the test origin, or the mission
    // would find no branch to work on.
    return QJsonObject{{"number", number}, {"merged", merged}, {"state", state}, {"draft", false},
        {"head", QJsonObject{{"ref", QStringLiteral("deps-%1").arg(number)}, {"sha", headSha(number)}, {"repo", repo}}},
        {"base", QJsonObject{{"ref", "main"}, {"repo", repo}}}};
}

// A check-runs reply with a single run. Leave out the conclusion for a run that hasn't completed.
StandInReply runs(const QString& status, const QString& conclusion = {})
{
    // GitHub sends null, not an empty string, as the conclusion of an unfinished run, so an empty
    // argument becomes JSON null.
    const QJsonObject run{{"id", 1}, {"name", "ci"}, {"status", status},
        {"conclusion", conclusion.isEmpty() ? QJsonValue() : QJsonValue(conclusion)}};
    return StandIn::json(200, QJsonObject{{"total_count", 1}, {"check_runs", QJsonArray{run}}});
}

// Batches over pull requests of octo/site whose branches live in the test
// origin, run by the fake agent in real worktrees, against the stand-in, on
// the manual clock.
class BatchRunTest : public ModelMissionFixture {
protected:
    // The order matters: the old file goes first, agents, repositories, session and routes follow,
    // and the batches load last, so that the scheduler finds everything it needs from its first
    // step.
    BatchRunTest()
    {
        // A file left by an earlier test would be read by the load at the end and would put
        // foreign batches in the list.
        QFile::remove(batchesPath());
        // Several tests look at the last request or at all merge requests, so requests from before
        // this test must not be counted.
        apiStandIn().clearRequests();
        // The missions commit their work before they push it.
        QFile config(QDir::homePath() + QStringLiteral("/.gitconfig"));
        // Appended, so that settings already in the file stay. Without a name and an email git
        // refuses to commit.
        EXPECT_TRUE(config.open(QIODevice::Append));
        config.write("[user]\n\tname = Batch Test\n\temail = batch@example.com\n");
        addAgent();
        model.missions().setAgents({Agent::find(QStringLiteral("claude")).value()});
        GHRepo pushable = Records::repo(site);
        // The second permission is the right to push. The search test below sets it to false for
        // one owner, and that owner's pull requests drop out of the result.
        pushable.permissions = GHRepo::Permissions{std::nullopt, true};
        model.repositories().setRepos({pushable});
        model.session().setGh(GitHub(QStringLiteral("batch-token")));
        apiStandIn().route("GET", "/repos/" + site, StandIn::repo(site));
        // An empty list gives no pull request a special merge state; a test that needs one routes
        // this path again, as with BEHIND for 31.
        apiStandIn().route("POST", "/graphql", mergeGateReplies({}));
        routeNoRules(apiStandIn(), site, QStringLiteral("main"));
        model.batches().load();
    }
    ~BatchRunTest() override { QFile::remove(batchesPath()); }

    static QString batchesPath() { return AppFolders::applicationSupportPath() + QStringLiteral("/batches.json"); }

    // Pull request `number`: its branch in origin and its replies.
    Batch::Item pull(qint64 number, const QString& title = QStringLiteral("Fix the lint"))
    {
        // The file name carries the number, so pull request 4 adds dep-4.txt on deps-4 and no two
        // branches touch the same file.
        repo.commitToOrigin(
            QStringLiteral("deps-%1").arg(number), {{QStringLiteral("dep-%1.txt").arg(number), QByteArray("one\n")}});
        apiStandIn().route("GET", pullPath(number), StandIn::json(200, pullJson(number)));
        // No changed files means that no workflow is touched, so a finished mission becomes ready
        // instead of needing the person.
        apiStandIn().route("GET", pullPath(number) + "/files", StandIn::json(200, QJsonArray{}));
        apiStandIn().route("PUT", pullPath(number) + "/merge", StandIn::json(200, QJsonObject{{"merged", true}}));
        Batch::Item made;
        made.repo = site;
        made.number = number;
        made.title = title;
        made.url = QStringLiteral("https://github.com/octo/site/pull/%1").arg(number);
        // A bot author leaves the mission unmarked as to whose text it carries. Tests about other
        // people's pull requests replace the author before they call start().
        made.author = QStringLiteral("dependabot[bot]");
        return made;
    }

    // Starts a batch and returns the model's pointer to it. atOnce limits how many missions run at
    // the same time.
    Batch* start(const QList<Batch::Item>& items, int atOnce)
    {
        model.batches().startBatch(QStringLiteral("Fix the lint errors"), QStringLiteral("is:open"), atOnce, items);
        EXPECT_FALSE(model.batches().batches().isEmpty());
        // The newest batch stands first in the list, so this is the one just started even when a
        // test already has another batch.
        return model.batches().batches().value(0);
    }

    // States are worked out afresh from item, batch and mission on each call, in item order, so a
    // test can index the result by the position of its pull request.
    QList<BatchState::Kind> kinds(const Batch& batch)
    {
        QList<BatchState::Kind> out;
        for (const Batch::Item& item : batch.items())
            out.append(model.batches().state(item, batch).kind);
        return out;
    }
    // How many items are in one of the wanted states. Starting and working are counted together
    // where a test asks for occupied places, since an item takes its place before its agent runs.
    int counted(const Batch& batch, std::initializer_list<BatchState::Kind> wanted)
    {
        const QList<BatchState::Kind> all = kinds(batch);
        return int(std::count_if(all.cbegin(), all.cend(),
            [&](BatchState::Kind kind) { return std::find(wanted.begin(), wanted.end(), kind) != wanted.end(); }));
    }
    // Holds for an empty batch as well, because zero equals zero; the tests that use it have
    // items.
    bool allAre(const Batch& batch, BatchState::Kind kind) { return counted(batch, {kind}) == batch.items().size(); }

    // Text for failure messages: number, state label and state text of each item, then the last
    // log line of its mission, which often tells why a wait ran out.
    QString describe(const Batch& batch)
    {
        QStringList out;
        for (const Batch::Item& item : batch.items()) {
            const BatchState state = model.batches().state(item, batch);
            out.append(QString::number(item.number) + " " + state.label() + " " + state.text);
            // An item without a mission, or with one that has logged nothing yet, adds just its
            // state; last() on an empty log would be invalid.
            if (const Mission* mission = model.missions().missionWithId(item.mission);
                mission && !mission->log().isEmpty())
                out.append(mission->log().last().text);
        }
        return out.join(", ");
    }

    // A scheduler cycle on the model's clock.
    void cycle() { clock.advance(Batches::cycleMs); }

    // Paths of the recorded requests with this method, in the order they arrived, which is what
    // the test of the merge order compares.
    QStringList requestPaths(const QByteArray& method) const
    {
        QStringList paths;
        for (const RecordedRequest& request : apiStandIn().requests()) {
            if (request.method == method)
                paths.append(request.path);
        }
        return paths;
    }

    // The item must be in the batch, because the lookup's result is dereferenced without a check.
    Batch::Phase phaseOf(const Batch& batch, qint64 number) const
    {
        return batch.item(site + "#" + QString::number(number))->phase;
    }
};

// Takes ten items through the whole path: queued, worked on three at a time, pushed, checked and
// merged. The places limit just the missions; the push and merge afterwards cover all ten.
TEST_F(BatchRunTest, TenPullRequestsThreeAtOnceArePushedCheckedAndMergedInOrder)
{
    QList<Batch::Item> items;
    for (qint64 number = 1; number <= 10; ++number)
        items.append(pull(number));
    Batch* batch = start(items, 3);
    using Kind = BatchState::Kind;
    // Holds before any event has been handled: startBatch fills the free places itself and doesn't
    // leave that to the next cycle.
    EXPECT_EQ(counted(*batch, {Kind::starting, Kind::working}), 3);

    // Never more than three at once while the missions run.
    int most = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The highest count is taken on each look of the wait, so a fourth mission would show
            // even if it ended before the last look. The final comparison with 3 also fails if
            // fewer ever ran together.
            most = std::max(most, counted(*batch, {Kind::starting, Kind::working}));
            return allAre(*batch, Kind::ready);
        },
        120000));
    EXPECT_EQ(most, 3);
    EXPECT_EQ(model.missions().missions().size(), 10);

    // Replies in a list are handed out one per request. The first poll therefore sees each check
    // still running and the second sees it passed, which gives the two pollChecks() calls below
    // different results.
    for (qint64 number = 1; number <= 10; ++number)
        apiStandIn().route("GET", QStringLiteral("/repos/octo/site/commits/%1/check-runs").arg(headSha(number)),
            QList<StandInReply>{runs("in_progress"), runs("completed", "success")});
    // True asks for merging and not just pushing. finish() itself only puts up the card; nothing
    // is sent until its action runs.
    model.batches().finish(batch, true);
    const auto card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "Merge 10 pull requests?");
    EXPECT_EQ(card->confirm, "merge 10");
    card->action();
    // The agent left changes in every branch, so each item is pushed and then waits on the checks
    // of its new commit instead of merging straight away.
    ASSERT_TRUE(waitUntil([&] { return allAre(*batch, Kind::checks); }, 60000)) << describe(*batch).toStdString();
    // The agent's work is on each pull request's branch.
    EXPECT_TRUE(TempRepo::git(repo.originPath(), {"show", "deps-4:notes.txt"}).output().startsWith("hello"));

    finish(model.batches().pollChecks()); // checks still running
    EXPECT_TRUE(allAre(*batch, Kind::checks));
    finish(model.batches().pollChecks()); // checks passed: merged one after another
    EXPECT_TRUE(allAre(*batch, Kind::merged)) << describe(*batch).toStdString();
    QStringList merges = requestPaths("PUT");
    // Other PUT requests, such as branch updates, say nothing about the merge order and are
    // dropped before the comparison.
    merges.removeIf([](const QString& path) { return !path.endsWith("/merge"); });
    QStringList expected;
    for (qint64 number = 1; number <= 10; ++number)
        expected.append(pullPath(number) + "/merge");
    EXPECT_EQ(merges, expected);
}

// Three ways for an item to end or pause before it has a mission: closed ends it, a 404 fails it
// for good, and a 5xx sends it back to the queue for another try.
TEST_F(BatchRunTest, ClosedRefusedAndFailingPullRequestsEndWithTheirReasons)
{
    const Batch::Item closed = pull(21);
    // Has to follow pull(), which routes the same path with an open pull request; the later route
    // wins.
    apiStandIn().route("GET", pullPath(21), StandIn::json(200, pullJson(21, "closed")));
    const Batch::Item missing = pull(22);
    apiStandIn().route("GET", pullPath(22), StandIn::errorReply(404, "Not Found"));
    const Batch::Item flaky = pull(23);
    // A 502 for the first look and an open pull request for the second, so the item recovers if it
    // is tried again.
    apiStandIn().route("GET", pullPath(23),
        QList<StandInReply>{StandIn::errorReply(502, "Bad Gateway"), StandIn::json(200, pullJson(23))});
    Batch* batch = start({closed, missing, flaky}, 3);

    // The wait is on 22 alone. 21 was taken up before it and is expected to be settled by then.
    ASSERT_TRUE(waitUntil([&] { return phaseOf(*batch, 22) == Batch::Phase::mergeFailed; }));
    EXPECT_EQ(phaseOf(*batch, 21), Batch::Phase::closed);
    EXPECT_EQ(batch->item(site + "#22")->note, "github: not found (404)");
    // The 5xx put it back in the queue; its back-off holds it for a cycle.
    ASSERT_TRUE(waitUntil([&] { return phaseOf(*batch, 23) == Batch::Phase::none; }));
    EXPECT_EQ(model.batches().state(*batch->item(site + "#23"), *batch).kind, BatchState::Kind::queued);
    // A step without the clock moving must not pick the item up again. If the back-off were
    // ignored, the second reply would be used here and the item would leave the queue.
    model.batches().step();
    EXPECT_EQ(phaseOf(*batch, 23), Batch::Phase::none);
    cycle();
    ASSERT_TRUE(waitUntil([&] { return batch->item(site + "#23")->mission.has_value(); }));
    // The one mission is that of 23; the closed and the missing pull request were turned away
    // before one was made.
    EXPECT_EQ(model.missions().missions().size(), 1);
    Mission* mission = model.missions().missionWithId(batch->item(site + "#23")->mission);
    // The run has to end before the phase is forced below, or the mission's own progress could
    // interfere with it.
    ASSERT_TRUE(waitUntil([&] { return runIsOver(mission); }, 30000));

    // A failed check after the push.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/site/commits/%1/check-runs").arg(headSha(23)),
        runs("completed", "cancelled"));
    // Put straight into the checks phase to skip the push. The cycle that follows shows that the
    // scheduler polls the checks by itself, and that a cancelled run counts as failed.
    batch->setPhase(site + "#23", Batch::Phase::checks, std::nullopt, clock.now());
    cycle();
    ASSERT_TRUE(waitUntil([&] { return phaseOf(*batch, 23) == Batch::Phase::mergeFailed; }));
    EXPECT_EQ(batch->item(site + "#23")->note, "checks failed after the push");
    EXPECT_FALSE(requestPaths("PUT").contains(pullPath(23) + "/merge"));

    // Closed without merging while it waited on its checks: no merge either.
    apiStandIn().route("GET", pullPath(23), StandIn::json(200, pullJson(23, "closed")));
    batch->setPhase(site + "#23", Batch::Phase::checks, std::nullopt, clock.now());
    finish(model.batches().pollChecks());
    EXPECT_EQ(phaseOf(*batch, 23), Batch::Phase::closed);
    EXPECT_FALSE(requestPaths("PUT").contains(pullPath(23) + "/merge"));
}

// Calls the merge step directly on two items. A branch that is behind gets updated and waits for
// new checks, while a merge that GitHub answers with 409 fails with a reason in plain words.
TEST_F(BatchRunTest, MergeStepUpdatesBranchesAndNamesAMovedHead)
{
    // With no places the scheduler starts no missions, so the items move only through the two
    // mergeItem() calls.
    Batch* batch = start({pull(31), pull(32)}, 0);
    apiStandIn().route("POST", "/graphql", mergeGateReplies({{31, "BEHIND"}}));
    apiStandIn().route("PUT", pullPath(31) + "/update-branch", StandIn::json(202, QJsonObject{}));
    apiStandIn().route("PUT", pullPath(32) + "/merge", StandIn::errorReply(409, "Head branch was modified"));
    finish(model.batches().mergeItem(site + "#31", batch));
    finish(model.batches().mergeItem(site + "#32", batch));
    EXPECT_EQ(phaseOf(*batch, 31), Batch::Phase::checks);
    EXPECT_EQ(phaseOf(*batch, 32), Batch::Phase::mergeFailed);
    EXPECT_EQ(batch->item(site + "#32")->note, "new commits since it was checked");
    // The merge names the head it was checked at, which is how GitHub can refuse with 409 when new
    // commits arrived. 32 is merged last so that its request is the last one recorded.
    EXPECT_EQ(
        QJsonDocument::fromJson(apiStandIn().requests().last().body).object().value("sha").toString(), headSha(32));
}

// Stops a batch in the middle of its first mission, resumes it by a retry and then deletes it with
// all it made.
TEST_F(BatchRunTest, StopRetryAndDelete)
{
    addStubbornAgent(QStringLiteral("claude"));
    Batch* batch = start({pull(41), pull(42), pull(43)}, 1);
    // With one place, 41 is working while 42 and 43 have no mission yet. That difference decides
    // their states after the stop: an item with a mission is stopped, one without is left.
    ASSERT_TRUE(waitUntil([&] { return kinds(*batch).first() == BatchState::Kind::working; }));
    model.batches().stop(batch);
    EXPECT_TRUE(batch->stopped());
    Mission* first = model.missions().missionWithId(batch->items().first().mission);
    ASSERT_TRUE(waitUntil([&] { return runIsOver(first); }, 30000));
    EXPECT_EQ(kinds(*batch),
        (QList<BatchState::Kind>{BatchState::Kind::stopped, BatchState::Kind::left, BatchState::Kind::left}));

    // Trying the first again resumes the batch; its follow-up runs.
    addAgent();
    model.batches().retry(batch->items().first(), batch);
    EXPECT_FALSE(batch->stopped());
    ASSERT_TRUE(waitUntil([&] { return kinds(*batch).first() == BatchState::Kind::ready; }, 30000));

    // Read before the removal, which deletes the mission that knows the path.
    const QString worktree = first->worktree().value_or(QString());
    ASSERT_FALSE(worktree.isEmpty());
    // Selected on purpose, so that the removal has a selection to clear.
    model.batches().setSelectedBatch(batch->id());
    finish(model.batches().remove(batch));
    EXPECT_TRUE(model.batches().batches().isEmpty());
    EXPECT_EQ(model.batches().selectedBatch(), std::nullopt);
    EXPECT_TRUE(model.missions().missions().isEmpty()) << describe(*batch).toStdString();
    EXPECT_FALSE(QDir(worktree).exists());
    // Writes go through the file writer; without the flush the file could still hold the batch
    // when it is read below.
    model.fileWriter().flush();
    QFile file(batchesPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array().size(), 0);
}

// A batch keeps the model it was started with. Here the repository's choice goes from sonnet to
// opus between the first run and the retry, and the retry must still run sonnet.
TEST_F(BatchRunTest, ARetryRunsTheBatchsModelWithoutPlanningWhateverTheRepositorySays)
{
    // Set before start(), because the batch takes its model at that moment.
    Defaults::shared().set(QStringLiteral("missionModel.octo/site.claude"), QStringLiteral("sonnet"));
    Batch* batch = start({pull(45)}, 1);
    ASSERT_EQ(batch->model(), "sonnet");
    ASSERT_TRUE(waitUntil([&] { return kinds(*batch).first() == BatchState::Kind::ready; }, 30000));
    Mission* mission = model.missions().missionWithId(batch->items().first().mission);
    ASSERT_TRUE(mission);

    // Since then the person plans first in this repository and picked another model.
    Defaults::shared().set(QStringLiteral("missionModel.octo/site.claude"), QStringLiteral("opus"));
    Defaults::shared().set(QStringLiteral("missionPlanFirst.octo/site"), true);
    model.batches().retry(batch->items().first(), batch);
    EXPECT_FALSE(mission->planning());
    // The end of the run alone would not do: the first run is already over, so the follow-up count
    // shows that the retry really began.
    ASSERT_TRUE(waitUntil([&] { return runIsOver(mission) && mission->followUps().size() == 1; }, 30000))
        << describe(*batch).toStdString();
    Defaults::shared().remove(QStringLiteral("missionPlanFirst.octo/site"));
    Defaults::shared().remove(QStringLiteral("missionModel.octo/site.claude"));
    EXPECT_EQ(mission->model(), "sonnet");
    EXPECT_FALSE(mission->plan());
    EXPECT_FALSE(stdinOf().contains("Plan only")) << stdinOf().toStdString();
    // The last invocation is the retry's. Checking the arguments as well as mission->model() shows
    // that the agent process got the batch's model.
    const QStringList last = fakes.invocations(QStringLiteral("claude")).last();
    EXPECT_TRUE(last.contains(QStringLiteral("sonnet"))) << last.join(' ').toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("opus"))) << last.join(' ').toStdString();
    EXPECT_EQ(kinds(*batch).first(), BatchState::Kind::ready);
}

// A mission that carries someone else's words may not go on once its agent runs commands without
// asking. The retry and a new batch over the same pull request both have to meet that rule.
TEST_F(BatchRunTest, ARetryOfAMissionThatQuotesSomeoneIsRefusedAndTheItemSaysWhy)
{
    const Batch::Item item = pull(46);
    Batch* batch = start({item}, 1);
    ASSERT_TRUE(waitUntil([&] { return kinds(*batch).first() == BatchState::Kind::ready; }, 30000));
    Mission* mission = model.missions().missionWithId(batch->items().first().mission);
    ASSERT_TRUE(mission);
    // A comment of alice's went to the mission from the pull request's page.
    mission->markUntrusted(QStringLiteral("alice"));
    // Set after the first run, so the mission exists and was allowed; just its continuation is
    // refused.
    setAgentArgs(QStringLiteral("claude"), QStringLiteral("--dangerously-skip-permissions"));
    // Compared at the end: a refusal must come before the follow-up is added, not merely before
    // the process starts.
    const QStringList followUps = mission->followUps();

    model.batches().retry(batch->items().first(), batch);
    EXPECT_EQ(phaseOf(*batch, 46), Batch::Phase::mergeFailed);
    EXPECT_EQ(batch->items().first().note, "Claude Code runs commands without asking; its mission quotes alice");
    EXPECT_EQ(model.batches().state(batch->items().first(), *batch).kind, BatchState::Kind::mergeFailed);

    // A second batch over the same pull request would continue it the same way.
    Batch* second = start({item}, 1);
    ASSERT_TRUE(waitUntil([&] { return phaseOf(*second, 46) == Batch::Phase::mergeFailed; }));
    EXPECT_EQ(second->items().first().note, "Claude Code runs commands without asking; its mission quotes alice");
    EXPECT_EQ(mission->followUps(), followUps);
    EXPECT_FALSE(mission->process());
    // Agent arguments are shared settings and would otherwise carry over into later tests.
    setAgentArgs(QStringLiteral("claude"), QString());
}

// Stopping one mission is not stopping the batch: the next item moves up instead of being left.
TEST_F(BatchRunTest, AStoppedItemFreesItsPlaceAtOnce)
{
    addStubbornAgent(QStringLiteral("claude"));
    Batch* batch = start({pull(47), pull(48)}, 1);
    ASSERT_TRUE(waitUntil([&] { return kinds(*batch).first() == BatchState::Kind::working; }, 30000));
    // Shows that the single place is taken, so the later change of 48 can come only from 47 giving
    // it up.
    EXPECT_EQ(kinds(*batch)[1], BatchState::Kind::queued);
    Mission* first = model.missions().missionWithId(batch->items().first().mission);
    ASSERT_TRUE(first);

    // No cycle of the scheduler passes: the stop itself hands the place on.
    first->stop();
    ASSERT_TRUE(waitUntil([&] {
        const BatchState::Kind second = kinds(*batch)[1];
        return second == BatchState::Kind::starting || second == BatchState::Kind::working;
    })) << describe(*batch).toStdString();
    EXPECT_EQ(kinds(*batch).first(), BatchState::Kind::stopped);
}

// Reads the stored files into a second model and checks two kinds of item: a finished mission is
// found again, and a merge that was under way ends as didn't merge, since its outcome isn't known.
TEST_F(BatchRunTest, ARestartedModelPicksUpWhereTheBatchWas)
{
    Batch* batch = start({pull(51), pull(52), pull(53)}, 1);
    ASSERT_TRUE(waitUntil(
        [&] { return kinds(*batch).first() == BatchState::Kind::ready && batch->items()[1].mission; }, 30000));
    // Forced, because 53 would otherwise still be waiting for its place; the phase has to be in
    // the file before the second model reads it.
    batch->setPhase(site + "#53", Batch::Phase::merging, std::nullopt, clock.now());
    model.fileWriter().flush();
    model.missions().save();
    // The first flush writes out the batches; the missions saved after it need one of their own.
    model.fileWriter().flush();

    // Shares the clock and the folders with the first model but has no state in memory, just as
    // after a restart. Repositories and agents are handed over by hand.
    AppModel again{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    again.repositories().setRepos(model.repositories().repos());
    again.missions().setAgents(model.missions().agents());
    // The missions come first, because an item stores just the id of its mission and its state is
    // looked up through it.
    finish(again.missions().load());
    again.batches().load();
    ASSERT_EQ(again.batches().batches().size(), 1);
    const Batch& back = *again.batches().batches().first();
    EXPECT_EQ(again.batches().state(back.items()[0], back).kind, BatchState::Kind::ready);
    EXPECT_EQ(again.batches().state(back.items()[2], back),
        BatchState::with(BatchState::Kind::mergeFailed, "Quillmore was closed while it ran"));
}

// The content is valid JSON but no batch record. Loading has to keep a copy and say so, and saving
// has to hold back until the missions are loaded.
TEST_F(BatchRunTest, AnUnreadableFileIsKeptAsideAndTheBatchesFileIsWrittenOnlyAfterTheMissions)
{
    QDir().mkpath(AppFolders::applicationSupportPath());
    QFile file(batchesPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[{\"id\": 3}]");
    file.close();
    AppModel fresh{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    // Asked for before the load; the list is still empty afterwards, so this batch was not taken
    // up.
    fresh.batches().startBatch(QStringLiteral("x"), QStringLiteral("q"), 1, {});
    fresh.batches().load();
    EXPECT_TRUE(fresh.batches().batches().isEmpty());
    EXPECT_TRUE(fresh.overlays().toast().value_or(QString()).startsWith("Couldn't read your batches"));
    // The copy's name holds the clock's time in whole seconds. The manual clock stands still, so
    // the test can build the same name.
    const QString kept = AppFolders::applicationSupportPath() + "/batches.unreadable-"
        + QString::number(clock.now().toSecsSinceEpoch()) + ".json";
    QFile aside(kept);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), "[{\"id\": 3}]");
    aside.remove();
    // Before the missions file was read back nothing is written.
    fresh.batches().save();
    fresh.fileWriter().flush();
    QFile again(batchesPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "[{\"id\": 3}]");
}

// While no copy exists the original is the last one left, so saving must leave it alone, and must
// make the copy first as soon as that works.
TEST_F(BatchRunTest, AnUnreadableFileThatCantBeKeptAsideIsNotWrittenOver)
{
    QDir().mkpath(AppFolders::applicationSupportPath());
    QFile file(batchesPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[{\"id\": 3}]");
    file.close();
    // A folder where the copy would go makes the copy fail.
    const QString kept = AppFolders::applicationSupportPath() + "/batches.unreadable-"
        + QString::number(clock.now().toSecsSinceEpoch()) + ".json";
    ASSERT_TRUE(QDir().mkpath(kept));
    AppModel fresh{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    fresh.batches().load();
    EXPECT_EQ(fresh.overlays().toast(),
        QStringLiteral(
            "Couldn't read your batches, nor keep a copy of the file; new batches aren't saved until it can be "
            "kept"));
    // Loading the missions removes the other reason to hold a save back, so the missing copy is
    // the one that remains.
    finish(fresh.missions().load());
    fresh.batches().startBatch(QStringLiteral("x"), QStringLiteral("q"), 1, {});
    fresh.batches().save();
    fresh.fileWriter().flush();
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        // A file that can't be opened gives a text of its own, so it isn't mistaken for an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    EXPECT_EQ(bytesOf(batchesPath()), "[{\"id\": 3}]");

    // Once the copy can be made, the next save keeps it first and then writes.
    ASSERT_TRUE(QDir(kept).removeRecursively());
    fresh.batches().save();
    fresh.fileWriter().flush();
    // The copy holds the old bytes, so it was made before the new content replaced them.
    EXPECT_EQ(bytesOf(kept), "[{\"id\": 3}]");
    EXPECT_NE(bytesOf(batchesPath()), "[{\"id\": 3}]");
    QFile::remove(kept);
}

// One result of GitHub's issue search in the shape the API sends. The search returns issues and
// pull requests alike, and the pull parameter picks which one this is.
QJsonObject hit(const QString& repo, qint64 number, bool pull = true, const QString& state = QStringLiteral("open"))
{
    QJsonObject item{{"number", number}, {"title", "Bump a"}, {"body", QJsonValue()},
        {"user", QJsonObject{{"login", "dependabot[bot]"}, {"id", 1}, {"avatar_url", "https://a/1"}}}, {"state", state},
        {"comments", 0}, {"created_at", "2025-03-01T14:05:09Z"}, {"updated_at", "2025-03-01T14:05:09Z"},
        {"html_url", QStringLiteral("https://github.com/%1/pull/%2").arg(repo).arg(number)}, {"labels", QJsonArray{}},
        {"repository_url", "https://api.github.com/repos/" + repo}};
    // The presence of this key is what tells a pull request from an issue, so an issue leaves it
    // out entirely.
    if (pull)
        item.insert("pull_request", QJsonObject{{"merged_at", QJsonValue()}});
    return item;
}

// Narrows twice: the query names owners with pushable repositories, and the results are then
// filtered again, since a search can still return issues, closed items or other repositories.
TEST_F(BatchRunTest, SearchKeepsOpenPullRequestsOfPushableRepositories)
{
    QList<GHRepo> repos;
    for (int owner = 1; owner <= 7; ++owner) {
        GHRepo repo = Records::repo(QStringLiteral("owner%1/app").arg(owner));
        repo.owner.login = QStringLiteral("owner%1").arg(owner);
        // All owners but owner2 allow pushing. Six qualify, yet the query expected below names
        // five of them, so owner7 shows the limit on user terms.
        repo.permissions = GHRepo::Permissions{std::nullopt, owner != 2};
        repos.append(repo);
    }
    model.repositories().setRepos(repos);
    apiStandIn().route("GET", "/search/issues",
        StandIn::json(200,
            QJsonObject{{"total_count", 5}, {"incomplete_results", false},
                {"items",
                    QJsonArray{hit("Owner1/App", 1), hit("owner1/app", 2, false), hit("owner1/app", 3, true, "closed"),
                        hit("owner2/app", 4), hit("elsewhere/app", 5)}}}));

    const std::optional<BatchSearch> found = finish(model.batches().searchPulls("label:deps", std::nullopt));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->pulls.size(), 1);
    EXPECT_EQ(found->pulls.first().number, 1);
    // The shortfall compares matches read with the total, here 5 of 5. Hits that were read and
    // then filtered out don't count as missing.
    EXPECT_EQ(found->shortfall, "") << "every match was read";
    const RecordedRequest sent = apiStandIn().requests().last();
    EXPECT_EQ(sent.queryItem("q"),
        "is:pr is:open label:deps archived:false user:owner1 user:owner3 user:owner4 user:owner5 user:owner6");
    EXPECT_EQ(sent.queryItem("sort"), "created");
    EXPECT_EQ(sent.queryItem("order"), "asc");
    EXPECT_EQ(sent.queryItem("per_page"), "100");

    // A given repository replaces the list of owners, and a state in the query keeps is:open from
    // being added.
    finish(model.batches().searchPulls("is:merged", QStringLiteral("owner1/app")));
    EXPECT_EQ(apiStandIn().requests().last().queryItem("q"), "is:pr is:merged archived:false repo:owner1/app");

    // A failed request and a missing sign-in both give nothing, which callers can tell from a
    // search that found no pull requests.
    apiStandIn().route("GET", "/search/issues", StandIn::errorReply(422, "Validation Failed"));
    EXPECT_EQ(finish(model.batches().searchPulls("x", std::nullopt)), std::nullopt);
    model.session().setGh(std::nullopt);
    EXPECT_EQ(finish(model.batches().searchPulls("x", std::nullopt)), std::nullopt);
}

TEST_F(BatchRunTest, ASearchWithMoreMatchesThanItsPageSaysHowManyWereRead)
{
    GHRepo pushable = Records::repo(QStringLiteral("owner1/app"));
    pushable.permissions = GHRepo::Permissions{std::nullopt, true};
    model.repositories().setRepos({pushable});
    QJsonArray items;
    for (int number = 1; number <= 100; ++number)
        items.append(hit("owner1/app", number));
    // One full page of 100 against a total of 250, so 150 matches were not read and the result has
    // to say so.
    apiStandIn().route("GET", "/search/issues",
        StandIn::json(200, QJsonObject{{"total_count", 250}, {"incomplete_results", false}, {"items", items}}));
    const std::optional<BatchSearch> found = finish(model.batches().searchPulls("label:deps", std::nullopt));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->shortfall, "100 of 250 matches: narrow the search to find the others");
}

// The workflow file is number 150 of 150. Reading just the first page of 100 would miss it and the
// item would look ready without a warning.
TEST_F(BatchRunTest, AWorkflowFilePastTheFirstHundredChangedFilesStillGetsTheNote)
{
    const Batch::Item item = pull(70);
    QJsonArray files;
    for (int i = 1; i < 150; ++i)
        files.append(QJsonObject{{"filename", QStringLiteral("src/f%1.ts").arg(i)}});
    files.append(QJsonObject{{"filename", ".github/workflows/ci.yml"}});
    // The reply depends on the request, so each page gets its own slice; a fixed reply would send
    // the whole list at once.
    apiStandIn().route("GET", pullPath(70) + "/files",
        [files](const RecordedRequest& request) { return pagedJson(files, request, apiStandIn().baseUrl()); });
    Batch* batch = start({item}, 1);
    ASSERT_TRUE(waitUntil([&] { return batch->item(item.id())->mission.has_value(); }, 60000));
    EXPECT_TRUE(batch->item(item.id())->touchesWorkflows);
    EXPECT_EQ(apiStandIn().requestsTo(pullPath(70) + "/files").size(), 2) << "both pages";
    EXPECT_EQ(workflowNote(batch->item(item.id())->touchesWorkflows, {}), "changes a workflow");
}

// Checks the wording of the card for both ways to finish, and which items are ticked when the
// person hasn't chosen.
TEST_F(BatchRunTest, FinishCardSaysWhatWillHappen)
{
    Batch* batch = start({pull(61), pull(62), pull(63)}, 0);
    // 61 ready with changes, 62 needs the person (its pull request changes a
    // workflow) with none, 63 has no mission.
    const auto attach = [&](qint64 number, const QStringList& changed, bool workflows) {
        Mission* mission = model.missions().addMission(Mission::Options{.prompt = QStringLiteral("Fix"),
            .agent = Agent::find(QStringLiteral("claude")).value(),
            .repo = Records::repo(site)});
        MissionAccess(mission).setStatus(Mission::Status::of(Mission::Status::Kind::done));
        MissionAccess(mission).setChangedFiles(changed);
        batch->attachMission(site + "#" + QString::number(number), mission->id(), workflows, clock.now());
    };
    attach(61, {QStringLiteral("a.txt")}, false);
    attach(62, {}, true);

    // tick62 ticks the item that needs the person by hand; when it is false the item keeps its
    // default.
    struct Case {
        bool tick62;
        bool merge;
        QString title;
        QString message;
        std::optional<QString> warning;
        QString confirm;
    };
    const QString others = QStringLiteral(
        "The others are approved where a review is needed and merged with each repository's merge method.");
    // In the first case 61 is ready and ticked by default while 62 is not, so one is merged. In
    // the second 62 is ticked too, which makes two, but still just one of them has changes to
    // push, and the warning names the workflow.
    const QList<Case> cases{
        {false, true, "Merge 1 pull request?",
            "Pushes the agent's changes to 1 of them first; those merge once the checks on the new commit pass. "
                + others,
            std::nullopt, "merge 1"},
        {true, false, "Push 2 pull requests?", "Pushes the agent's changes to 1 of them first. Nothing is merged.",
            "#62 changes a workflow", "push 2"},
    };
    for (const Case& c : cases) {
        // No value means the default for the item's state, while true or false is the person's own
        // choice and wins over it.
        batch->setPicked(site + "#62", c.tick62 ? std::optional<bool>(true) : std::nullopt);
        model.batches().finish(batch, c.merge);
        const auto card = model.overlays().confirm();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->title, c.title);
        EXPECT_EQ(card->message, c.message);
        EXPECT_EQ(card->warning, c.warning);
        EXPECT_EQ(card->confirm, c.confirm);
        // The card is tied to the finish button of this batch by the id in capitals without
        // braces, so both sides have to format it alike.
        EXPECT_EQ(card->anchor, "batch-finish-" + batch->id().toString(QUuid::WithoutBraces).toUpper());
        // Cleared so that the next case can't pass by finding this card.
        model.overlays().setConfirm(nullptr);
    }

    // Only the one without changes ticked, push only: nothing to push, and
    // confirming marks it pushed.
    batch->setPicked(site + "#61", false);
    model.batches().finish(batch, false);
    const auto card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->message, "None of them has changes to push.");
    card->action();
    ASSERT_TRUE(waitUntil([&] { return phaseOf(*batch, 62) == Batch::Phase::pushed; }));
    // Finishing an item drops the person's tick, so it doesn't count for a later finish. 61 was
    // not picked and stays as it was.
    EXPECT_EQ(batch->item(site + "#62")->picked, std::nullopt);
    EXPECT_EQ(phaseOf(*batch, 61), Batch::Phase::none);
}

// The author alone is enough to mark a mission, with no quoted comment needed. The run is allowed
// while the agent still asks before commands.
TEST_F(BatchRunTest, OtherPeoplesPullRequestsNeverReachAnAgentThatRunsCommandsWithoutAsking)
{
    Batch::Item theirs = pull(71);
    theirs.author = QStringLiteral("hubot");
    Batch* batch = start({theirs}, 1);
    ASSERT_TRUE(waitUntil([&] { return kinds(*batch).first() == BatchState::Kind::ready; }, 30000));
    Mission* mission = model.missions().missionWithId(batch->items().first().mission);
    EXPECT_EQ(mission->untrusted(), "@hubot");

    // The person lets the agent run anything: a retry is refused before any follow-up.
    setAgentArgs(QStringLiteral("claude"), QStringLiteral("--dangerously-skip-permissions"));
    // The refusal has to leave this list as it is.
    const QStringList followUps = mission->followUps();
    model.batches().retry(batch->items().first(), batch);
    EXPECT_EQ(batch->items().first().note, "Claude Code runs commands without asking; not on pull requests by @hubot");
    EXPECT_EQ(mission->followUps(), followUps);
    EXPECT_FALSE(mission->process());

    // And a new item of theirs fails without a mission.
    Batch::Item another = pull(72);
    another.author = QStringLiteral("hubot");
    Batch* second = start({another}, 1);
    ASSERT_TRUE(waitUntil([&] { return phaseOf(*second, 72) == Batch::Phase::mergeFailed; }));
    // The refusal comes before a mission is made, so there is nothing to clean up.
    EXPECT_FALSE(second->items().first().mission);
    setAgentArgs(QStringLiteral("claude"), QString());
}

// The cap is checked before a mission is continued, whether by a second batch or by a retry.
TEST_F(BatchRunTest, AMissionAtItsSpendingCapIsNotContinuedAndTheItemSaysWhy)
{
    const Batch::Item item = pull(81);
    Batch* first = start({item}, 1);
    ASSERT_TRUE(waitUntil([&] { return kinds(*first).first() == BatchState::Kind::ready; }, 30000));
    Mission* mission = model.missions().missionWithId(first->items().first().mission);
    ASSERT_TRUE(mission);
    Defaults::shared().set(QStringLiteral("missionCap"), 1);
    // Exactly at the cap, $1.00 of $1, so reaching it is enough to be refused; it need not be
    // passed.
    MissionAccess(*mission).setCost(1.0);
    const QStringList followUps = mission->followUps();

    // A second batch over the same pull request would continue its mission.
    Batch* second = start({item}, 1);
    ASSERT_TRUE(waitUntil([&] { return phaseOf(*second, 81) == Batch::Phase::mergeFailed; }));
    EXPECT_EQ(
        second->items().first().note, "its mission has spent $1.00 of its $1 cap; raise it in Settings › Missions");
    EXPECT_EQ(model.batches().state(second->items().first(), *second).kind, BatchState::Kind::mergeFailed);
    EXPECT_EQ(mission->followUps(), followUps);

    // Trying it again is refused the same way and leaves the item as it was.
    model.batches().retry(second->items().first(), second);
    EXPECT_EQ(phaseOf(*second, 81), Batch::Phase::mergeFailed);
    // A retry reports to the person in a toast, since they just asked for it, while the
    // scheduler's refusal above is put in the item's note.
    EXPECT_EQ(model.overlays().toast(), "This mission has spent $1.00 of its $1 cap. Raise it in Settings › Missions.");
    EXPECT_EQ(mission->followUps(), followUps);
    EXPECT_FALSE(mission->process());
    // The cap is a shared setting and would stop missions in later tests.
    Defaults::shared().remove(QStringLiteral("missionCap"));
}
}
