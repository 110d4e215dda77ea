#include "support/clone_fixture.h"

#include "github/github.h"
#include "support/api_stand_in.h"
#include "standin/stand_in_gate.h"
#include "workingcopy/git.h"

namespace {
namespace working_copy_remote_integration_test {

using Kind = GitChange::Kind;

class WorkingCopyRemote : public CloneFixture {
protected:
    // Reads the clone's own record of origin/main, which lags behind origin until a fetch or pull
    // updates it.
    QString trackingCommit() const
    {
        return TempRepo::git(clonePath, {QStringLiteral("rev-parse"), QStringLiteral("origin/main")}).output();
    }
};

TEST_F(WorkingCopyRemote, StashTakesUntrackedFilesAndAConflictingPopKeepsTheStash)
{
    // One tracked edit and one untracked file in a new folder; a plain git stash would leave the
    // second one in place.
    write(QStringLiteral("src/app.txt"), "mine\n");
    write(QStringLiteral("notes/todo.txt"), "untracked\n");
    refresh();
    finish(copy->stash());
    EXPECT_TRUE(copy->status().unstaged.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(clonePath + QStringLiteral("/notes/todo.txt")));
    EXPECT_EQ(copy->stashes(), 1);
    EXPECT_TRUE(git({QStringLiteral("stash"), QStringLiteral("list")}).output().contains(QStringLiteral("Quillmore")));

    // Commits another text where the stashed edit was, so the pop has to conflict. Git keeps the
    // entry in that case, which is why stashes() stays at 1.
    write(QStringLiteral("src/app.txt"), "someone else's\n");
    commitAll(QStringLiteral("Meanwhile"));
    refresh();
    const Git::Failure failure = failureOf<Git::Failure>(copy->popStash());
    EXPECT_FALSE(failure.message().isEmpty());
    EXPECT_EQ(copy->stashes(), 1);
    EXPECT_EQ(copy->status().conflicts(), 1);
    EXPECT_EQ(copy->busy(), std::nullopt);
}

TEST_F(WorkingCopyRemote, PushPublishesANewBranchThenPushesPlainly)
{
    finish(copy->switchBranch(QStringLiteral("topic"), true));
    EXPECT_EQ(copy->status().branch, u"topic");
    EXPECT_EQ(copy->status().upstream, std::nullopt);
    write(QStringLiteral("topic.txt"), "1\n");
    commitAll(QStringLiteral("Topic"));
    refresh();
    copy->setPullFor(QStringLiteral("topic"));

    // A new branch has no upstream, so the first push has to set one as well as send the commit.
    // The second push below can rely on it, and takes ahead from 1 to 0.
    finish(copy->push());
    EXPECT_EQ(repos.originCommit(QStringLiteral("topic")), copy->status().head);
    EXPECT_EQ(copy->status().upstream, u"origin/topic");
    EXPECT_EQ(copy->pullFor(), std::nullopt);

    write(QStringLiteral("topic.txt"), "2\n");
    commitAll(QStringLiteral("More"));
    refresh();
    EXPECT_EQ(copy->status().ahead, 1);
    finish(copy->push());
    EXPECT_EQ(repos.originCommit(QStringLiteral("topic")), copy->status().head);
    EXPECT_EQ(copy->status().ahead, 0);
}

TEST_F(WorkingCopyRemote, ARejectedPushSaysWhyAndKeepsTheLookup)
{
    // Origin and the clone each get a commit the other lacks, so the push is no fast-forward and
    // is rejected.
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("other.txt"), "theirs\n"}});
    write(QStringLiteral("mine.txt"), "mine\n");
    commitAll(QStringLiteral("Mine"));
    refresh();
    copy->setPullFor(QStringLiteral("main"));
    const Git::Failure failure = failureOf<Git::Failure>(copy->push());
    EXPECT_FALSE(failure.message().isEmpty());
    EXPECT_EQ(copy->pullFor(), u"main");
    EXPECT_EQ(copy->busy(), std::nullopt);

    // Divergent branches need the user's choice; git's own sentence says so.
    const Git::Failure undecided = failureOf<Git::Failure>(copy->pullUpstream());
    EXPECT_EQ(undecided.message(), u"Need to specify how to reconcile divergent branches.");
    EXPECT_EQ(copy->busy(), std::nullopt);
    // The pull fetched before it gave up, so the commit on origin is counted although nothing was
    // merged.
    EXPECT_EQ(copy->status().behind, 1);

    // With the choice made, the pull merges and the push goes through.
    git({QStringLiteral("config"), QStringLiteral("pull.rebase"), QStringLiteral("false")});
    finish(copy->pullUpstream());
    EXPECT_TRUE(QFileInfo::exists(clonePath + QStringLiteral("/other.txt")));
    finish(copy->push());
    EXPECT_EQ(repos.originCommit(QStringLiteral("main")), copy->status().head);
}

TEST_F(WorkingCopyRemote, BackgroundFetchAtMostEveryFiveMinutes)
{
    // Starts the interval. The commit made on origin afterwards becomes visible only through a
    // later fetch.
    finish(copy->fetchInBackground());
    const QString first = repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("a.txt"), "a\n"}});
    // 299 seconds are one short of the limit, so the next call leaves the tracking branch alone.
    // One more second makes 300, and exactly 300 is enough.
    clock.advance(299 * 1000);
    finish(copy->fetchInBackground());
    EXPECT_NE(trackingCommit(), first);
    clock.advance(1000);
    finish(copy->fetchInBackground());
    EXPECT_EQ(trackingCommit(), first);
    EXPECT_EQ(copy->status().behind, 1);
    // A plain git fetch would write FETCH_HEAD; the background one must not leave it in the clone.
    EXPECT_FALSE(QFileInfo::exists(clonePath + QStringLiteral("/.git/FETCH_HEAD")));

    // A fetch on request counts too.
    clock.advance(300 * 1000);
    // After another 300 seconds a background fetch is due, but this one starts the interval
    // afresh, so the call below skips and the second commit stays unseen.
    finish(copy->fetch());
    const QString second = repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("b.txt"), "b\n"}});
    finish(copy->fetchInBackground());
    EXPECT_NE(trackingCommit(), second);
}

TEST_F(WorkingCopyRemote, BackgroundFetchRunsBesideAGuardedOperation)
{
    auto held = copy->perform(QStringLiteral("pulling"), [this]() -> QCoro::Task<> {
        return [](ManualClock* clock, WorkingCopy* owner) -> QCoro::Task<> { co_await clock->sleep(10, owner); }(
                                                              &clock, copy.get());
    });
    const QString pushed = repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("a.txt"), "a\n"}});
    // The background fetch doesn't go through the guard: it completes while another operation
    // holds it, and the word in busy() stays that operation's.
    finish(copy->fetchInBackground());
    EXPECT_EQ(trackingCommit(), pushed);
    EXPECT_EQ(copy->busy(), u"pulling");
    clock.advance(10);
    finish(std::move(held));
}

TEST_F(WorkingCopyRemote, UnmergedCountAgainstTheRemoteDefaultBranch)
{
    EXPECT_EQ(finish(copy->unmergedCount()), 0);
    finish(copy->switchBranch(QStringLiteral("topic"), true));
    write(QStringLiteral("x.txt"), "x\n");
    commitAll(QStringLiteral("One"));
    write(QStringLiteral("x.txt"), "y\n");
    commitAll(QStringLiteral("Two"));
    refresh();
    // Both commits are on topic and not on origin's default branch. They count although topic was
    // never pushed.
    EXPECT_EQ(finish(copy->unmergedCount()), 2);
}

class WorkingCopyPullLookup : public CloneFixture {
protected:
    // Replaces the fixture's copy, because the owner and name in repo must match the path served
    // here. The new copy has read nothing yet, so each test refreshes or switches before it asks.
    // path is declared further down but is initialised before this body runs. Old requests are
    // cleared so that lookups() starts at 0.
    WorkingCopyPullLookup()
    {
        repo = Records::repo(QStringLiteral("lookup/site"));
        repo.owner.login = QStringLiteral("lookup");
        repo.defaultBranch = QStringLiteral("main");
        copy = std::make_unique<WorkingCopy>(repo, clonePath, clock);
        apiStandIn().clearRequests();
        apiStandIn().route(
            "GET", path, StandIn::json(200, R"([{"number": 12, "title": "Topic work", "state": "open"}])"));
    }
    qsizetype lookups() const { return apiStandIn().requestsTo(path).size(); }

    const QString path = QStringLiteral("/repos/lookup/site/pulls");
    const GitHub gh{QStringLiteral("token")};
};

TEST_F(WorkingCopyPullLookup, OneRequestPerBranch)
{
    finish(copy->switchBranch(QStringLiteral("topic"), true));
    finish(copy->findPull(&gh));
    finish(copy->findPull(&gh));
    ASSERT_EQ(lookups(), 1);
    // GitHub's head filter wants the owner and the branch, joined by a colon.
    EXPECT_EQ(apiStandIn().requestsTo(path).first().queryItem(QStringLiteral("head")), u"lookup:topic");
    EXPECT_EQ(apiStandIn().requestsTo(path).first().queryItem(QStringLiteral("state")), u"open");
    ASSERT_TRUE(copy->pull());
    EXPECT_EQ(copy->pull()->number, 12);
    EXPECT_EQ(copy->pull()->title, u"Topic work");
}

TEST_F(WorkingCopyPullLookup, NothingToAskOnTheDefaultBranchOrWithoutAClient)
{
    refresh();
    // Pretends that a lookup was made for main. On the default branch findPull sends nothing and
    // clears that memory.
    copy->setPullFor(QStringLiteral("main"));
    finish(copy->findPull(&gh));
    EXPECT_EQ(copy->pull(), std::nullopt);
    EXPECT_EQ(copy->pullFor(), std::nullopt);
    finish(copy->switchBranch(QStringLiteral("topic"), true));
    finish(copy->findPull(nullptr));
    EXPECT_EQ(lookups(), 0);
}

TEST_F(WorkingCopyPullLookup, ACallDuringALookupIsAnsweredByOneMoreAfterIt)
{
    // The gate holds back the answer, so the first lookup is still under way when the branch
    // changes. The answer depends on the branch asked for, 12 for topic and 13 for the other,
    // which shows whose result was kept.
    StandInGate gate;
    apiStandIn()
        .route("GET", path,
            [](const RecordedRequest& request) {
                const bool topic = request.queryItem(QStringLiteral("head")) == u"lookup:topic";
                return StandIn::json(
                    200, topic ? R"([{"number": 12, "title": "Topic"}])" : R"([{"number": 13, "title": "Second"}])");
            })
        .holdUntil(gate);
    finish(copy->switchBranch(QStringLiteral("topic"), true));
    auto first = copy->findPull(&gh);
    // The request for topic has to arrive before the branch changes, or the first lookup could
    // already ask for the new one.
    ASSERT_TRUE(waitUntil([&] { return lookups() == 1; }));

    git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("second")});
    refresh();
    // Returns without a request of its own while the first lookup waits, but the wish isn't lost.
    finish(copy->findPull(&gh));
    EXPECT_EQ(lookups(), 1);

    // The first call ends only after its follow-up, so both requests are in by then and the result
    // for second has replaced the one for topic.
    gate.open();
    finish(std::move(first));
    ASSERT_EQ(lookups(), 2);
    EXPECT_EQ(apiStandIn().requestsTo(path).last().queryItem(QStringLiteral("head")), u"lookup:second");
    ASSERT_TRUE(copy->pull());
    EXPECT_EQ(copy->pull()->number, 13);
}

TEST_F(WorkingCopyPullLookup, AFailedLookupIsNotRepeatedForTheSameBranch)
{
    // Takes the place of the constructor's route. The error doesn't reach the caller, and topic is
    // still remembered as looked up, so the second call sends nothing.
    apiStandIn().route("GET", path, StandIn::json(500, R"({"message": "down"})"));
    finish(copy->switchBranch(QStringLiteral("topic"), true));
    finish(copy->findPull(&gh));
    finish(copy->findPull(&gh));
    EXPECT_EQ(lookups(), 1);
    EXPECT_EQ(copy->pull(), std::nullopt);
    EXPECT_EQ(copy->pullFor(), u"topic");
}

}
}
