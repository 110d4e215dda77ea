/*
 * Runs AppModel's start-up from end to end and checks the phase, the boot step, the planned retry
 * and the requests sent. Start-up shows a cached inbox if there is one, gets a token from gh, asks
 * for the user and the repositories, syncs the conversations and the inbox, and looks for
 * installed agents at the very end. A failure after the token leaves a cached inbox on screen and
 * is booked as a failed sync; without a cache the phase fails and another start is scheduled.
 * Tests prepare the cache, the routes and gh before start(), and move time only through the manual
 * clock.
 */
#include "support/fake_login_shell.h"
#include "process/shell_env.h"
#include "support/stand_in_outage.h"
#include "inbox/inbox_cache.h"
#include "support/manual_clock.h"
#include "root/app_model.h"
#include "platform/defaults.h"
#include "support/fake_programs.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/test_network_monitor.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace start_up_integration_test {

using Kind = Session::Phase::Kind;

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString token = QStringLiteral("gho_start");

// Start-up against the API stand-in, with a fake gh that prints a token, a
// fake login shell and a network monitor the test drives. GitHub knows the
// user "mona" with the repositories mona/app, mona/lib and an archived one.
class StartUpTest : public ::testing::Test {
protected:
    StartUpTest()
    {
        // The request log, the cache file and the stored defaults outlive a test. A cache left
        // behind, for one, would turn a start from nothing into a start with a cache.
        apiStandIn().clearRequests();
        QFile::remove(inboxCachePath());
        Defaults::shared().remove(QStringLiteral("repo"));
        Defaults::shared().remove(QStringLiteral("recentRepos"));
        // Start-up asks GitHub after every repository with remembered
        // settings that is not the user's, as missions of octo/site leave them.
        for (const QString& key : Defaults::shared().keys()) {
            if (key.startsWith(QLatin1String("checkout.")) || key.startsWith(QLatin1String("allowedCommands.")))
                Defaults::shared().remove(key);
        }
        // An agent on the login PATH, found at the very end of start-up.
        fakes.add({.name = QStringLiteral("claude")});
        routeGitHub();
    }

    // A gh that prints the token, and GitHub's answers when all is well.
    void routeGitHub()
    {
        // The path is kept because makeModel() offers it as the only candidate for gh. The output
        // ends in a newline, yet tests compare the bare token, so reading it has to strip the line
        // end.
        ghPath = fakes.add({.name = QStringLiteral("gh"), .standardOutput = token.toUtf8() + '\n'});
        apiStandIn().route(
            "GET", QStringLiteral("/user"), StandIn::json(200, Records::userJson(QStringLiteral("mona"))));
        apiStandIn().route("GET", QStringLiteral("/user/repos"),
            StandIn::json(200,
                QJsonArray{Records::repoJson(QStringLiteral("mona/app"), 1, QStringLiteral("2026-01-10T00:00:00Z")),
                    Records::repoJson(QStringLiteral("mona/old"), 2, QStringLiteral("2025-06-01T00:00:00Z"), true),
                    Records::repoJson(QStringLiteral("mona/lib"), 3, QStringLiteral("2025-01-01T00:00:00Z"))}));
        for (const QString& name : {QStringLiteral("mona/app"), QStringLiteral("mona/lib")}) {
            // The answer depends on the state asked for: #2 for open, #1 for anything else. A sync
            // that asks for both states therefore ends up with two conversations. The name is
            // captured by value because the handler is called after the loop has moved on.
            apiStandIn().route("GET", QStringLiteral("/repos/%1/issues").arg(name), [name](const RecordedRequest& r) {
                const bool open = r.queryItem(QStringLiteral("state")) == QStringLiteral("open");
                return StandIn::json(200,
                    QJsonArray{Records::issueJson(open ? 2 : 1,
                        open ? QStringLiteral("open") : QStringLiteral("closed"),
                        open ? QStringLiteral("2026-01-09T00:00:00Z") : QStringLiteral("2026-01-08T00:00:00Z"), name)});
            });
        }
        apiStandIn().route("GET", QStringLiteral("/notifications"), StandIn::json(200, QJsonArray{}));
        // Waiting searches that fail store nothing, so a cached inbox stays.
        apiStandIn().route(
            "GET", QStringLiteral("/search/issues"), StandIn::errorReply(404, QStringLiteral("Not Found")));
        apiStandIn().route("GET", QStringLiteral("/emojis"),
            StandIn::json(200,
                QJsonObject{{QStringLiteral("tada"),
                    QStringLiteral("https://github.githubassets.com/images/icons/emoji/unicode/1f389.png")}}));
    }

    // Without options, gh is looked for only at ghPath, so a test that swaps the program must
    // update ghPath before calling this.
    void makeModel(std::optional<GhOptions> options = std::nullopt, QStringList showcase = {})
    {
        const AppModel::Setup setup{.clock = &clock,
            .showcase = showcase,
            .ghOptions = options ? *options : GhOptions{.candidates = {ghPath}},
            .network = &network};
        // The new model is built before the assignment destroys the old one, so in a loop two
        // models exist for a moment, sharing the clock and the network monitor.
        model = std::make_unique<AppModel>(setup);
    }

    // Waits until start-up is over. Tests that look at the model midway call model->start()
    // themselves and finish the task later.
    void start() { finish(model->start()); }

    // A cache of "mona" (or `login`) with mona/app, its conversation #5 and
    // one waiting item.
    InboxCache writeCache(const QString& login = QStringLiteral("mona"))
    {
        GHRepo app;
        app.id = 1;
        app.fullName = QStringLiteral("mona/app");
        Conversation cached;
        cached.number = 5;
        cached.title = QStringLiteral("Cached");
        cached.repo = app.fullName;
        const InboxCache cache{.me = GHUser{.login = login, .avatarUrl = std::nullopt},
            .repos = {app},
            .threadsRepo = app.fullName,
            .threads = {cached},
            .everywhere = {InboxItem{.item = cached, .reason = InboxReason::reviewRequested}}};
        JsonFileWriter writer;
        writer.write(inboxCachePath(), inboxCacheDocument(cache));
        return cache;
    }

    // The paths GitHub was asked for, leaving out the emoji list, which loads
    // beside start-up at its own pace.
    static QStringList startUpPaths()
    {
        QStringList paths;
        for (const RecordedRequest& request : apiStandIn().requests()) {
            if (request.path != QStringLiteral("/emojis"))
                paths.append(request.path);
        }
        return paths;
    }

    // A missing time gives -1, which no test expects, so a retry that was not scheduled fails the
    // comparison. The manual clock stands still in between, which makes the seconds exact.
    qint64 secondsUntil(const std::optional<QDateTime>& at) const { return at ? clock.now().secsTo(*at) : -1; }

    // Members are destroyed in reverse order: the model goes first, before the clock and the
    // network monitor it points to, and the login shell goes before the programs it was built on.
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
    QString ghPath;
    ManualClock clock;
    TestNetworkMonitor network;
    std::unique_ptr<AppModel> model;
};

TEST_F(StartUpTest, FromNothingSignsInLoadsAndStartsThePoll)
{
    const QString search = QStringLiteral("/search/issues");
    // Replaces the failing search of routeGitHub(), so that the waiting items count as loaded
    // further down.
    apiStandIn().route("GET", search, StandIn::json(200, QJsonObject{{"items", QJsonArray{}}}));
    makeModel();
    // mona/lib comes second in the list, so finding its conversations later shows that the pick
    // was kept and the first repository not taken instead.
    model->repositories().setSelectedRepo(QStringLiteral("mona/lib"));
    start();

    EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
    // 3 is the step of a start that got through. The failure test below shows the earlier ones: 0
    // while gh is asked, 1 at /user and 2 at the repository list.
    EXPECT_EQ(model->session().bootStep(), 3);
    ASSERT_TRUE(model->session().gh());
    EXPECT_EQ(model->session().gh()->token, token);
    ASSERT_TRUE(model->session().me());
    EXPECT_EQ(model->session().me()->login, QStringLiteral("mona"));
    QStringList names;
    for (const GHRepo& repo : model->repositories().repos())
        names.append(repo.fullName);
    EXPECT_EQ(names, QStringList({"mona/app", "mona/lib"}));
    ASSERT_EQ(model->repositories().conversations().size(), 2);
    EXPECT_EQ(model->repositories().conversations().first().repo, QStringLiteral("mona/lib"));
    EXPECT_TRUE(model->repositories().conversationsLoaded());
    EXPECT_TRUE(model->isPolling());
    EXPECT_FALSE(model->session().retrying());
    EXPECT_FALSE(model->session().retryAt());
    EXPECT_EQ(model->session().startAttempts(), 0);
    EXPECT_EQ(network.starts, 1);
    ASSERT_EQ(model->missions().agents().size(), 1);
    EXPECT_EQ(model->missions().agents().first().id, QStringLiteral("claude"));

    // The order is checked along with the paths: the user, the repositories, the issues once per
    // state, then seven searches and two requests for notifications, 13 in all.
    EXPECT_EQ(startUpPaths(),
        QStringList({"/user", "/user/repos", "/repos/mona/lib/issues", "/repos/mona/lib/issues"})
            + QStringList(7, search) + QStringList({"/notifications", "/notifications"}));
    EXPECT_TRUE(model->inbox().everywhereLoaded());
    EXPECT_EQ(
        apiStandIn().requestsTo(QStringLiteral("/user")).first().header("Authorization"), "Bearer " + token.toUtf8());

    // The sync left a cache for the next start.
    model->fileWriter().flush();
    // The cache goes through the file writer, so it can be relied on to be on disk only after the
    // flush above.
    const std::optional<InboxCache> cache = readInboxCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->me.login, QStringLiteral("mona"));
    EXPECT_EQ(cache->threadsRepo, QStringLiteral("mona/lib"));
    EXPECT_EQ(cache->threads, model->repositories().conversations());
}

TEST_F(StartUpTest, TheCacheShowsBeforeGitHubAnswersAndAnotherLoginClearsTheWaitingItems)
{
    // GitHub answers "mona" in both rounds; only the login stored in the cache differs.
    for (const bool sameLogin : {true, false}) {
        SCOPED_TRACE(sameLogin ? "same login" : "another login");
        const InboxCache cache = writeCache(sameLogin ? QStringLiteral("mona") : QStringLiteral("octocat"));
        makeModel();
        std::optional<Session::Phase> phaseAtUser;
        // A value that is no boot step, so a handler that was never called shows up below.
        int bootStepAtUser = -1;
        std::optional<QString> cachedLoginAtUser;
        // The handler notes the model's state at the moment /user is requested, before the answer
        // can have changed anything. That is the only point at which the cache's own effect can be
        // seen.
        apiStandIn().route("GET", QStringLiteral("/user"), [&](const RecordedRequest&) {
            phaseAtUser = model->session().phase();
            bootStepAtUser = model->session().bootStep();
            cachedLoginAtUser = model->session().me() ? std::optional(model->session().me()->login) : std::nullopt;
            return StandIn::json(200, Records::userJson(QStringLiteral("mona")));
        });
        start();

        // Phase ready together with boot step 1 is what the cache brings about: the window is
        // usable while the start-up behind it still waits for the user.
        EXPECT_EQ(phaseAtUser, Session::Phase::of(Kind::ready));
        EXPECT_EQ(bootStepAtUser, 1);
        EXPECT_EQ(cachedLoginAtUser, cache.me.login);
        EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
        EXPECT_EQ(model->session().me()->login, QStringLiteral("mona"));
        if (sameLogin) {
            // The searches fail in this test and store nothing. The cached item therefore stays
            // for the same login, and for another login nothing takes the place of what was
            // cleared.
            EXPECT_EQ(model->inbox().allWaiting(), cache.everywhere);
            EXPECT_TRUE(model->inbox().everywhereLoaded());
        } else {
            EXPECT_TRUE(model->inbox().allWaiting().isEmpty());
            EXPECT_FALSE(model->inbox().everywhereLoaded());
        }
        // Writes still pending in this model could otherwise land on top of the cache file that
        // the next round prepares.
        model->fileWriter().flush();
    }
}

TEST_F(StartUpTest, TheCacheShowsWhileGhIsAskedAndGoesAgainWhenNoTokenComes)
{
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "gh gives a token" : "gh is signed out");
        const InboxCache cache = writeCache();
        if (!signedIn)
            fakes.add({.name = QStringLiteral("gh"), .exitCode = 1});
        // A selection stored during the first round must not reach the second one, which expects
        // to end with none.
        Defaults::shared().remove(QStringLiteral("repo"));
        makeModel();
        // A QCoro task runs at once up to its first suspension. The checks that follow run before
        // control returns to the event loop, so they see the model while gh's answer is still
        // outstanding.
        QCoro::Task<> starting = model->start();

        // Before gh has answered: the cached inbox is what shows.
        EXPECT_FALSE(model->session().gh());
        EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
        EXPECT_EQ(model->session().me(), cache.me);
        EXPECT_EQ(model->repositories().repos(), cache.repos);
        EXPECT_EQ(model->inbox().allWaiting(), cache.everywhere);

        finish(std::move(starting));
        if (signedIn) {
            EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
            EXPECT_EQ(model->session().gh()->token, token);
        } else {
            // Without a token the cached data may not stay: user, repositories, selection,
            // conversations and waiting items all go, and so do the flags that call them loaded.
            EXPECT_EQ(model->session().phase(), Session::Phase::failedWith(StartFailure::signedOut()));
            EXPECT_FALSE(model->session().me());
            EXPECT_TRUE(model->repositories().repos().isEmpty());
            EXPECT_FALSE(model->repositories().selectedRepo());
            EXPECT_TRUE(model->repositories().conversations().isEmpty());
            EXPECT_FALSE(model->repositories().conversationsLoaded());
            EXPECT_TRUE(model->inbox().allWaiting().isEmpty());
            EXPECT_FALSE(model->inbox().everywhereLoaded());
        }
        // The order counts: pending writes end first, then the model goes, and only then is a
        // working gh put back for the next round.
        model->fileWriter().flush();
        model.reset();
        routeGitHub();
    }
}

TEST_F(StartUpTest, HeldForTheFirstFrameTheCacheShowsAndGhRunsOnlyOnceTheFrameCame)
{
    const InboxCache cache = writeCache();
    // Recording the arguments is what lets the test count how often gh was run.
    ghPath =
        fakes.add({.name = QStringLiteral("gh"), .standardOutput = token.toUtf8() + '\n', .recordArguments = true});
    makeModel();
    // The hold has to be set before start(), which shows the cache and then waits for the frame.
    model->waitForFirstFrame();
    QCoro::Task<> starting = model->start();
    EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
    EXPECT_EQ(model->inbox().allWaiting(), cache.everywhere);

    // Long enough for the fake gh to have answered, had it been run.
    QTest::qWait(300);
    EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());
    EXPECT_FALSE(model->session().gh());
    // The network monitor is held back along with gh.
    EXPECT_EQ(network.starts, 0);

    model->firstFrameShown();
    finish(std::move(starting));
    ASSERT_TRUE(model->session().gh());
    EXPECT_EQ(model->session().gh()->token, token);
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")).size(), 1);

    // A frame that came before the start holds nothing back.
    model->fileWriter().flush();
    // Here the frame is reported before the hold is asked for. If the hold still took effect,
    // start() would wait for a second frame that never comes.
    makeModel();
    model->firstFrameShown();
    model->waitForFirstFrame();
    start();
    EXPECT_TRUE(model->session().gh());
}

TEST_F(StartUpTest, WithTheCacheAFailureAfterTheTokenIsBookedAsAFailedSync)
{
    const struct {
        const char* label;
        bool outage;
        StartFailure failure;
        qint64 retrySeconds;
    } cases[] = {
        {"no network", true, StartFailure::offline(), 5},
        {"token refused", false, StartFailure::tokenRejected(), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const InboxCache cache = writeCache();
        makeModel();
        // The refusal is set in both cases. In the first one the outage keeps the request from
        // being answered, so the failure is offline and not a rejected token.
        apiStandIn().route("GET", QStringLiteral("/user"), StandIn::errorReply(401, QStringLiteral("Bad credentials")));
        // Held in an optional so that the outage begins only in the case that wants it and ends
        // with the round.
        std::optional<StandInOutage> outage;
        if (c.outage)
            outage.emplace();
        // The spy is attached after the model is built and before the start, so it counts only the
        // changes that start-up makes.
        QSignalSpy phases(&model->session(), &Session::phaseChanged);
        start();

        EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
        EXPECT_EQ(phases.count(), 1); // straight to ready, never failed
        EXPECT_EQ(model->session().bootStep(), 3);
        // The client stays even when the token was refused. Without a cache it is dropped, as the
        // next test shows.
        EXPECT_TRUE(model->session().gh());
        EXPECT_EQ(model->repositories().syncFailure(), c.failure);
        EXPECT_TRUE(model->repositories().syncError() && !model->repositories().syncError()->isEmpty());
        // The retry belongs to the sync, 5 seconds after an outage and 15 after a refusal, so the
        // session has neither a retry time nor a counted attempt.
        EXPECT_EQ(secondsUntil(model->repositories().syncRetryAt()), c.retrySeconds);
        EXPECT_TRUE(model->repositories().syncRetryPending());
        EXPECT_FALSE(model->session().retryAt());
        EXPECT_EQ(model->session().startAttempts(), 0);
        EXPECT_TRUE(model->isPolling());
        EXPECT_EQ(model->inbox().allWaiting(), cache.everywhere);
        EXPECT_EQ(model->repositories().conversations(), cache.threads);
    }
}

TEST_F(StartUpTest, WithoutTheCacheAFailureFailsThePhaseAndSchedulesTheNextStart)
{
    // Given as a time 100 seconds ahead, so that the retry waits below can be traced back to it.
    const QDateTime reset = clock.now().addSecs(100);
    const struct {
        const char* label;
        std::function<void()> arrange;
        StartFailure failure;
        int bootStep;
        qint64 retrySeconds;
    } cases[] = {
        {"signed out", [&] { fakes.add({.name = QStringLiteral("gh"), .exitCode = 1}); }, StartFailure::signedOut(), 0,
            3},
        {"token refused",
            [] {
                apiStandIn().route(
                    "GET", QStringLiteral("/user"), StandIn::errorReply(401, QStringLiteral("Bad credentials")));
            },
            StartFailure::tokenRejected(), 1, 10},
        {"rate limited",
            [&] {
                // Nothing of the allowance is left, so the wait runs to the reset and a little
                // beyond: 100 seconds plus 2 makes 102.
                apiStandIn().route("GET", QStringLiteral("/user"),
                    StandIn::json(403,
                        QJsonObject{{QStringLiteral("message"), QStringLiteral("API rate limit exceeded")}},
                        StandIn::rateLimitHeaders(0, 5000, reset.toSecsSinceEpoch())));
            },
            StartFailure::rateLimited(reset), 1, 102},
        // A secondary limit while the hourly allowance lasts: GitHub's own
        // wait, not the allowance's reset.
        {"secondary rate limit",
            [&] {
                // 4990 of 5000 requests remain, so the reset in 100 seconds has no bearing. The
                // Retry-After of 30 is taken as it is.
                apiStandIn().route("GET", QStringLiteral("/user"),
                    StandIn::json(403,
                        QJsonObject{{QStringLiteral("message"),
                            QStringLiteral("You have exceeded a secondary rate limit. Please wait a few minutes "
                                           "before you try again.")}},
                        StandIn::rateLimitHeaders(4990, 5000, reset.toSecsSinceEpoch())
                            + HttpHeaderList{{"Retry-After", "30"}}));
            },
            StartFailure::rateLimited(std::nullopt, 30), 1, 30},
        {"repositories fail",
            [] {
                apiStandIn().route(
                    "GET", QStringLiteral("/user/repos"), StandIn::errorReply(500, QStringLiteral("Oops")));
            },
            StartFailure::other(QStringLiteral("placeholder")), 2, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Puts the good answers and the working gh back, since the previous case changed them.
        // Otherwise the refused /user, for example, would still stop the case in which the
        // repositories fail. The case's own arrangement must come after this.
        routeGitHub();
        makeModel();
        c.arrange();
        start();

        ASSERT_EQ(model->session().phase().kind, Kind::failed);
        // Only the kind is compared here, because the text of such a failure is not fixed and the
        // one in the table is a filler.
        if (c.failure.kind == StartFailure::Kind::other)
            EXPECT_EQ(model->session().phase().failure->kind, StartFailure::Kind::other);
        else
            EXPECT_EQ(model->session().phase().failure, c.failure);
        EXPECT_EQ(model->session().bootStep(), c.bootStep);
        // The client has to go, because start() does nothing while there is one, and the scheduled
        // retry would then have no effect.
        EXPECT_FALSE(model->session().gh());
        EXPECT_FALSE(model->session().retrying());
        EXPECT_EQ(model->session().startAttempts(), 1);
        EXPECT_EQ(secondsUntil(model->session().retryAt()), c.retrySeconds);
        EXPECT_TRUE(model->session().startRetryPending());
        EXPECT_FALSE(model->isPolling());
    }
}

TEST_F(StartUpTest, WithoutGhTheCacheIsNotReadAndTheRetryFindsGhOnceInstalled)
{
    // A cache is written on purpose, so that an empty user further down means it was left unread.
    writeCache();
    // gh is looked for at one place that is empty, and on a login PATH of an
    // empty folder, so the machine's own gh stays out of sight.
    QTemporaryDir empty;
    // The fake shell prints the folder between two marks, which set the PATH apart from the rest
    // of a shell's output.
    const QString emptyShell = fakes.add({.name = QStringLiteral("empty-login-shell"),
        .standardOutput = "__QUILLMORE_PATH__" + QFile::encodeName(empty.path()) + "__END__\n"});
    // With no fallback folders, the empty folder from the shell is all there is to search.
    ShellEnv shellEnv({.shell = emptyShell, .fallbackFolders = {}});
    const QString candidate = empty.filePath(QStringLiteral("gh"));
    makeModel(GhOptions{.candidates = {candidate}, .shellEnv = &shellEnv});
    start();

    EXPECT_EQ(model->session().phase(), Session::Phase::failedWith(StartFailure::noCLI()));
    EXPECT_EQ(model->session().bootStep(), 0);
    EXPECT_FALSE(model->session().gh());
    EXPECT_FALSE(model->session().me()); // the cache was not read
    EXPECT_TRUE(model->repositories().repos().isEmpty());
    EXPECT_EQ(secondsUntil(model->session().retryAt()), 3);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());

    // Puts a working gh at the very path the options name, so the next look finds it without any
    // change to the model.
    ASSERT_TRUE(QFile::copy(ghPath, candidate));
    QSignalSpy retrying(&model->session(), &Session::retryingChanged);
    // The retry is due after 3 seconds. 2999 ms must not set it off and the one after that must,
    // which pins the wait to the millisecond.
    clock.advance(2999);
    EXPECT_EQ(retrying.count(), 0);
    clock.advance(1);
    EXPECT_TRUE(model->session().retrying());
    EXPECT_FALSE(model->session().startRetryPending()); // the firing task cleared itself
    // The phase turns ready before start-up is done. The agents are filled in last, so a non-empty
    // list marks the end.
    ASSERT_TRUE(waitUntil([&] { return !model->missions().agents().isEmpty(); }));
    EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
    EXPECT_FALSE(model->session().retrying());
    EXPECT_EQ(model->session().startAttempts(), 0);
    EXPECT_FALSE(model->session().retryAt());
    EXPECT_EQ(model->session().gh()->token, token);
}

TEST_F(StartUpTest, OfflineWithoutTheCacheFailsAndANetworkThatComesBackStartsAgainAtOnce)
{
    makeModel();
    StandInOutage outage;
    start();

    EXPECT_EQ(model->session().phase(), Session::Phase::failedWith(StartFailure::offline()));
    EXPECT_FALSE(model->session().gh());
    EXPECT_EQ(secondsUntil(model->session().retryAt()), 3);

    // The outage must be over before the monitor reports a connection, as the new start sends its
    // requests at once.
    outage.end();
    network.report(false); // not satisfied: ignored
    EXPECT_FALSE(model->session().retrying());
    apiStandIn().clearRequests();
    network.report(true);
    EXPECT_TRUE(model->session().retrying());
    // The pending retry is dropped as soon as the early start begins, so that one failure does not
    // lead to two starts.
    EXPECT_FALSE(model->session().retryAt());
    ASSERT_TRUE(waitUntil([&] { return !model->missions().agents().isEmpty(); }));
    EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
    EXPECT_FALSE(model->session().retrying());

    // The scheduled retry was called off: its time passes without a request.
    apiStandIn().clearRequests();
    // The manual clock has not moved since the failure, so 3000 ms is exactly when the dropped
    // retry would have fired. Only /user is looked at, because the poll may send other requests.
    clock.advance(3000);
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/user")).isEmpty());
}

TEST_F(StartUpTest, ANetworkThatComesBackRetriesASyncThatFailedOffline)
{
    writeCache();
    makeModel();
    {
        StandInOutage outage;
        start();
    }
    ASSERT_EQ(model->repositories().syncFailure(), StartFailure::offline());
    apiStandIn().clearRequests();
    network.report(true);
    // The sync begins within the report itself, so it can be seen here without waiting.
    EXPECT_TRUE(model->repositories().syncing());
    ASSERT_TRUE(waitUntil([&] { return !model->repositories().syncing(); }));
    EXPECT_FALSE(model->repositories().syncFailure());
    // One request for open and one for closed conversations. No request to /user follows, because
    // the client from the start is still there and only the sync is repeated.
    EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/repos/mona/app/issues")).size(), 2);
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/user")).isEmpty());
}

TEST_F(StartUpTest, StartWithAClientDoesNothingButRetryStartNowStartsAfresh)
{
    makeModel();
    model->session().setGh(GitHub(QStringLiteral("old-token")));
    // Start-up that ran would change this number, so finding 2 again shows that start() returned
    // without doing anything.
    model->session().setBootStep(2);
    start();
    EXPECT_EQ(model->session().bootStep(), 2);
    EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::starting));
    EXPECT_EQ(network.starts, 0);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());

    model->session().retryStartNow(); // the root runs the start-up it asks for
    // The installed agents come last.
    ASSERT_TRUE(waitUntil([&] { return !model->missions().agents().isEmpty(); }));
    EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
    EXPECT_EQ(model->session().gh()->token, token);
    // The log was empty just before, so the first request to /user belongs to the new start. Its
    // header carries the token from gh and no longer the old one.
    EXPECT_EQ(
        apiStandIn().requestsTo(QStringLiteral("/user")).first().header("Authorization"), "Bearer " + token.toUtf8());
}

TEST_F(StartUpTest, ShowcaseModeLoadsTheListedPublicRepositoriesAndNoUserData)
{
    writeCache(); // neither read nor written in this mode
    apiStandIn().route("GET", QStringLiteral("/repos/octo/one"),
        StandIn::json(200, Records::repoJson(QStringLiteral("octo/one"), 11)));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/two"),
        StandIn::json(200, Records::repoJson(QStringLiteral("octo/two"), 12)));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/secret"),
        StandIn::json(200, Records::repoJson(QStringLiteral("octo/secret"), 13, {}, false, true)));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/one/issues"), StandIn::json(200, QJsonArray{}));
    // The bytes are taken before the model exists, so any write during the start would show in the
    // comparison at the end.
    const QByteArray cacheBefore = fileBytes(inboxCachePath());
    // Three of the five names drop out: octo/secret loads but is not accepted, octo/gone has no
    // answer set up, and ../user is not a repository name. The first one left, octo/one, becomes
    // the selection.
    makeModel(std::nullopt,
        {QStringLiteral("octo/secret"), QStringLiteral("octo/gone"), QStringLiteral("../user"),
            QStringLiteral("octo/one"), QStringLiteral("octo/two")});
    start();

    EXPECT_EQ(model->session().phase(), Session::Phase::of(Kind::ready));
    QStringList names;
    for (const GHRepo& repo : model->repositories().repos())
        names.append(repo.fullName);
    EXPECT_EQ(names, QStringList({"octo/one", "octo/two"}));
    EXPECT_EQ(model->repositories().selectedRepo(), QStringLiteral("octo/one"));
    // ../user is missing here because it is never requested. There are no searches and no
    // notifications either, and issues are loaded only for the selected repository, once per
    // state.
    EXPECT_EQ(startUpPaths(),
        QStringList({"/user", "/repos/octo/secret", "/repos/octo/gone", "/repos/octo/one", "/repos/octo/two",
            "/repos/octo/one/issues", "/repos/octo/one/issues"}));
    EXPECT_TRUE(model->repositories().conversations().isEmpty()); // nothing from the cache
    model->fileWriter().flush();
    EXPECT_EQ(fileBytes(inboxCachePath()), cacheBefore);
}

} // namespace start_up_integration_test
} // namespace
