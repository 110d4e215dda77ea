/*
 * Runs whole self reviews against a real clone with fake agent programs, and checks the diff the
 * agent is given, the state the review ends in and what reaches the screen. A test shapes the
 * clone, calls refresh so the working copy sees the changes, and starts the review through the
 * screen; reviewAtRest then waits until it stops working. Tests about the base of the diff skip
 * the agent and read ReviewDiff directly. Stopping is checked with real processes, whose pids are
 * read from files, and with a clock the test moves by hand.
 */
#include "agents/agent.h"
#include "changes/review/review_diff.h"
#include "changes/review/self_review.h"
#include "workingcopy/git.h"

#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "support/changes_screen_fixture.h"

#include <QFileInfo>

namespace {
namespace self_review_integration_test {

using Kind = SelfReview::State::Kind;

class SelfReviewTest : public ChangesScreenFixture {
protected:
    SelfReviewTest()
        : shell(fakes)
    {
    }

    ReviewDiff diffOf(WorkingCopy& working) { return finish(ReviewDiff::build(working)); }

    // Waits for the review of the clone to come to rest.
    SelfReview* reviewAtRest()
    {
        EXPECT_TRUE(waitUntil([this] { return screen->review() && !screen->review()->isWorking(); }, 30000));
        return screen->review();
    }

    // Empty when the file doesn't exist yet, so pidIn gives 0 and a wait for a pid can poll it.
    // Trimming takes off the line break that echo and pwd write.
    QByteArray fakeFile(const QString& name) const
    {
        QFile file(fakes.path() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }

    // An agent program of our own, first on the PATH: it notes its pid and
    // its sleeping child's, then waits for them.
    void writeWaitingAgent(const QString& name, const QByteArray& onTerm)
    {
        // onTerm lands between single quotes in the script, so it can't hold one itself. Left
        // empty, it makes the shell ignore TERM, and the sleeping child inherits that. With a
        // command in it, the shell runs the command on TERM, while the child keeps the default and
        // dies.
        const QString dir = fakes.path();
        const QString path = dir + u'/' + name;
        // Both pids are written to a .tmp file and moved into place, since a rename within a
        // folder is atomic and the test must not read half a number. The loop goes back to wait
        // whenever a wait returns.
        writeFile(path,
            "#!/bin/sh\n"
            "trap '"
                + onTerm
                + "' TERM\n"
                  "sleep 300 &\n"
                  "echo $! > '"
                + dir.toUtf8() + "/child.tmp' && mv '" + dir.toUtf8() + "/child.tmp' '" + dir.toUtf8()
                + "/child'\n"
                  "echo $$ > '"
                + dir.toUtf8() + "/agent.tmp' && mv '" + dir.toUtf8() + "/agent.tmp' '" + dir.toUtf8()
                + "/agent'\n"
                  "while :; do wait; done\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qint64 pidIn(const QString& name) const { return fakeFile(name).toLongLong(); }

    // shell is built from fakes, so fakes has to be declared first: members are built in this
    // order and destroyed in reverse.
    FakePrograms fakes;
    FakeLoginShell shell;
};

TEST_F(SelfReviewTest, ReviewsUnpushedAndUncommittedWorkWithFindingsOnTheirLines)
{
    git({QStringLiteral("mv"), QStringLiteral("README.md"), QStringLiteral("GUIDE.md")});
    write(QStringLiteral("src/app.txt"), "one\ntwo\nthree\n");
    commitAll(QStringLiteral("Move the readme"));
    write(QStringLiteral("src/app.txt"), "one\ntwo\nthree\nfour\n");
    write(QStringLiteral("notes.txt"), "alpha\nbeta\n");
    // The length is passed because the bytes contain zeros; without it the array would end after 4
    // of the 8.
    write(QStringLiteral("logo.bin"), QByteArray("\x89PNG\0\0\x01\x02", 8));
    refresh();

    fakes.add(FakeProgram{.name = QStringLiteral("codex"),
        .standardOutput = R"({"summary": "Moves the guide and counts on.",
 "findings": [{"path": "src/app.txt", "line": 4, "title": "Untested", "body": "Four is new. Test it."},
  {"path": "/etc/passwd", "line": 1, "body": "outside"},
  {"path": "b/notes.txt", "line": "2", "body": "Beta is unclear."},
  {"path": "GUIDE.md", "line": 0, "body": "Say why it moved."},
  {"path": "src/app.txt", "line": 4, "body": "Second look at four."}],
 "files": [{"path": "src/app.txt", "summary": "Counts to four.", "parts": [{"line": 3, "title": "more numbers"}]}],
 "message": {"summary": "Move the guide", "body": "It is a guide."}})",
        .recordArguments = true,
        .script = "save_file \"$FAKE_DIR/seen.diff\" < changes.diff\n"
                  "stat -c %a . | save_file \"$FAKE_DIR/mode\"\n"
                  "pwd | save_file \"$FAKE_DIR/where\"\n"});

    screen->startReview(*Agent::find(QStringLiteral("codex")));
    EXPECT_EQ(screen->tab(), ChangesTab::review);
    SelfReview* review = reviewAtRest();
    ASSERT_TRUE(review);
    ASSERT_EQ(review->state(), SelfReview::State::of(Kind::done)) << review->state().text.toStdString();
    EXPECT_EQ(review->scope(), QStringLiteral("1 commit and your uncommitted changes, against origin/main"));
    EXPECT_EQ(review->summary(), QStringLiteral("Moves the guide and counts on."));
    ASSERT_EQ(review->findings().size(), 4);
    EXPECT_EQ(review->picked(), (QSet<int>{0, 1, 2, 3}));
    EXPECT_TRUE(review->ignored().isEmpty());
    EXPECT_TRUE(review->sentToFix().isEmpty());
    EXPECT_TRUE(review->finished());

    const QMap<int, QList<SelfReview::Finding>> app = review->findingsByLine(QStringLiteral("src/app.txt"));
    ASSERT_EQ(app.keys(), QList<int>{4});
    ASSERT_EQ(app[4].size(), 2);
    EXPECT_EQ(app[4][0].id, 0);
    EXPECT_EQ(app[4][1].id, 3);
    EXPECT_EQ(review->findingsByLine(QStringLiteral("notes.txt")).keys(), QList<int>{2});
    EXPECT_TRUE(review->findingsByLine(QStringLiteral("GUIDE.md")).isEmpty());
    review->ignore(0);
    EXPECT_EQ(review->shownFindings().size(), 3);
    EXPECT_EQ(review->findingsByLine(QStringLiteral("src/app.txt"))[4].size(), 2);
    EXPECT_EQ(review->files().value(QStringLiteral("src/app.txt")).parts.value(3), QStringLiteral("more numbers"));
    EXPECT_EQ(screen->takeCommitDraft(),
        (WorkingCopy::Draft{QStringLiteral("Move the guide"), QStringLiteral("It is a guide.")}));

    // The agent read the work, and only in a private folder that is gone now.
    const QString seen = QString::fromUtf8(fakeFile(QStringLiteral("seen.diff")));
    EXPECT_TRUE(seen.contains(QStringLiteral("rename from README.md"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("rename to GUIDE.md")));
    EXPECT_TRUE(seen.contains(QStringLiteral("+three\n+four\n")));
    EXPECT_TRUE(seen.contains(QStringLiteral("+++ b/notes.txt")));
    EXPECT_FALSE(seen.contains(QStringLiteral("logo.bin")));
    EXPECT_EQ(fakeFile(QStringLiteral("mode")), "700");
    const QString where = QString::fromUtf8(fakeFile(QStringLiteral("where")));
    EXPECT_TRUE(QFileInfo(where).fileName().startsWith(QStringLiteral("quillmore-self-review-")));
    // In Qt's permission flags each hex digit is one class, so 0x0077 masks group and others. The
    // folder above the private one has to be closed to them too.
    EXPECT_EQ(QFileInfo(QFileInfo(where).path()).permissions() & 0x0077, 0);
    EXPECT_FALSE(QFileInfo::exists(where));
    const QList<QStringList> runs = fakes.invocations(QStringLiteral("codex"));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].mid(0, 3),
        (QStringList{QStringLiteral("exec"), QStringLiteral("--sandbox"), QStringLiteral("read-only")}));
    EXPECT_TRUE(runs[0].last().contains(QStringLiteral("octo/site on the branch main,")));
}

TEST_F(SelfReviewTest, BaseIsTheRemoteDefaultBranchElseTheUpstreamElseHead)
{
    // Work that reached origin's default branch since is not the person's.
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("theirs.txt"), "theirs\n"}});
    git({QStringLiteral("fetch"), QStringLiteral("-q")});
    refresh();
    ReviewDiff diff = diffOf(*copy);
    EXPECT_EQ(diff.text, QString());
    EXPECT_EQ(diff.scope, QStringLiteral("nothing, against origin/main"));

    write(QStringLiteral("src/app.txt"), "one\n");
    commitAll(QStringLiteral("One"));
    write(QStringLiteral("src/app.txt"), "uno\n");
    commitAll(QStringLiteral("Uno"));
    refresh();
    diff = diffOf(*copy);
    EXPECT_EQ(diff.scope, QStringLiteral("2 commits, against origin/main"));
    EXPECT_TRUE(diff.text.contains(QStringLiteral("+uno")));
    EXPECT_FALSE(diff.text.contains(QStringLiteral("theirs")));

    // No such default branch on origin: the upstream, then HEAD.
    GHRepo elsewhere = repo;
    // Origin has no trunk, so the first choice fails. Cloning with --branch feature sets
    // origin/feature as the upstream, which is next in line.
    elsewhere.defaultBranch = QStringLiteral("trunk");
    repos.createBranch(QStringLiteral("feature"));
    const QString featureClone =
        repos.cloneOrigin(QStringLiteral("feature"), {QStringLiteral("--branch"), QStringLiteral("feature")});
    identify(featureClone);
    writeFile(featureClone + QStringLiteral("/src/app.txt"), "one\ntwo\nfeature\n");
    TempRepo::git(featureClone, {QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("Feature")});
    WorkingCopy feature(elsewhere, featureClone, clock);
    finish(feature.refresh());
    diff = diffOf(feature);
    EXPECT_EQ(diff.against, QStringLiteral("origin/feature"));
    EXPECT_EQ(diff.scope, QStringLiteral("1 commit, against origin/feature"));
    EXPECT_TRUE(diff.text.contains(QStringLiteral("+feature")));

    // A branch made from a local one gets no upstream by default, which leaves HEAD. The commit on
    // feature is then part of the base, so its line can show with a minus but not with a plus.
    TempRepo::git(
        featureClone, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("solo")});
    writeFile(featureClone + QStringLiteral("/src/app.txt"), "solo\n");
    finish(feature.refresh());
    diff = diffOf(feature);
    EXPECT_EQ(diff.against, QStringLiteral("HEAD"));
    EXPECT_EQ(diff.scope, QStringLiteral("your uncommitted changes, against HEAD"));
    EXPECT_TRUE(diff.text.contains(QStringLiteral("+solo")));
    EXPECT_FALSE(diff.text.contains(QStringLiteral("+feature")));
}

TEST_F(SelfReviewTest, AClonewithoutCommitsShowsItsUntrackedFilesOnly)
{
    // git init leaves HEAD on a branch without a commit, so a diff of tracked work has nothing to
    // start from. The staged file is left out, the untracked one is shown, and the scope names no
    // base although against is still filled in.
    const QString fresh = repos.root() + QStringLiteral("/fresh");
    QDir().mkpath(fresh);
    TempRepo::git(fresh, {QStringLiteral("init"), QStringLiteral("-q")});
    writeFile(fresh + QStringLiteral("/staged.txt"), "staged\n");
    TempRepo::git(fresh, {QStringLiteral("add"), QStringLiteral("staged.txt")});
    writeFile(fresh + QStringLiteral("/loose.txt"), "loose\n");
    WorkingCopy working(repo, fresh, clock);
    finish(working.refresh());
    const ReviewDiff diff = diffOf(working);
    EXPECT_EQ(diff.against, QStringLiteral("origin/main"));
    EXPECT_EQ(diff.scope, QStringLiteral("your uncommitted changes"));
    EXPECT_TRUE(diff.text.contains(QStringLiteral("+loose")));
    EXPECT_FALSE(diff.text.contains(QStringLiteral("staged")));
}

TEST_F(SelfReviewTest, UntrackedFilesStopOncePastTheLimit)
{
    // 150,001 characters and a line break: this file alone passes the limit. It is still added,
    // and the stop takes effect at the next file, so b-small.txt is missing however small it is.
    // The names put the big one first.
    write(QStringLiteral("a-big.txt"), QByteArray(150'001, 'x') + '\n');
    write(QStringLiteral("b-small.txt"), "small\n");
    refresh();
    const ReviewDiff diff = diffOf(*copy);
    EXPECT_TRUE(diff.text.contains(QStringLiteral("a-big.txt")));
    EXPECT_FALSE(diff.text.contains(QStringLiteral("b-small.txt")));

    // Too big to review: refused before any agent runs.
    screen->startReview(*Agent::find(QStringLiteral("codex")));
    SelfReview* review = reviewAtRest();
    ASSERT_TRUE(review);
    EXPECT_TRUE(review->state().text.startsWith(QStringLiteral("The changes are too big to review in one go (150 KB)")))
        << review->state().text.toStdString();
    EXPECT_TRUE(fakes.invocations(QStringLiteral("codex")).isEmpty());
}

TEST_F(SelfReviewTest, FailuresEndInOneLine)
{
    // The clone is untouched, so the diff is empty, and that ends as a failure with a reason and
    // not as a review without findings.
    screen->startReview(*Agent::find(QStringLiteral("codex")));
    SelfReview* review = reviewAtRest();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->state(),
        SelfReview::State::failed(QStringLiteral("There's nothing to review: main matches origin/main.")));
    EXPECT_EQ(review->scope(), QStringLiteral("nothing, against origin/main"));

    write(QStringLiteral("src/app.txt"), "changed\n");
    refresh();
    // The failure quotes the last line of standard error that isn't blank, so the earlier
    // "working" is passed over. With nothing there, the exit code is given. An agent that exits
    // with 0 but writes prose fails in the parser, and one that can't review read only is refused
    // without being run.
    const struct {
        const char* agent;
        FakeProgram program;
        const char* failure;
    } cases[] = {
        {"codex",
            FakeProgram{
                .name = QStringLiteral("codex"), .standardError = "working\nerror: rate limited\n\n", .exitCode = 2},
            "Codex stopped: error: rate limited"},
        {"codex", FakeProgram{.name = QStringLiteral("codex"), .exitCode = 2}, "Codex stopped: exit 2"},
        {"codex", FakeProgram{.name = QStringLiteral("codex"), .standardOutput = "Looks fine to me."},
            "The agent's answer wasn't the review it was asked for."},
        {"aider", FakeProgram{.name = QStringLiteral("aider"), .recordArguments = true},
            "Aider can't review read only."},
    };
    for (const auto& entry : cases) {
        fakes.add(entry.program);
        const Agent agent = *Agent::find(QString::fromUtf8(entry.agent));
        screen->startReview(agent);
        review = reviewAtRest();
        ASSERT_TRUE(review);
        EXPECT_EQ(review->state(), SelfReview::State::failed(QString::fromUtf8(entry.failure))) << entry.failure;
        EXPECT_TRUE(review->findings().isEmpty());
    }
    EXPECT_TRUE(fakes.invocations(QStringLiteral("aider")).isEmpty());
}

TEST_F(SelfReviewTest, AFailingMainDiffFailsTheReviewWithGitsWords)
{
    write(QStringLiteral("src/app.txt"), "changed\n");
    refresh();
    // The real git is looked up before the wrapper exists, so the exec in it can't come back to
    // itself.
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    // The wrapper fails any command that passes -M, git's switch for finding renames, and hands
    // the others to the real git.
    writeFile(fakes.path() + QStringLiteral("/git"),
        "#!/bin/sh\n"
        "for word; do [ \"$word\" = -M ] && { echo 'fatal: bad object 1234' >&2; exit 128; }; done\n"
        "exec '"
            + git.toUtf8() + "' \"$@\"\n");
    QFile::setPermissions(fakes.path() + QStringLiteral("/git"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    screen->startReview(*Agent::find(QStringLiteral("codex")));
    SelfReview* review = reviewAtRest();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->state(), SelfReview::State::failed(QStringLiteral("Bad object 1234")));
    EXPECT_TRUE(fakes.invocations(QStringLiteral("codex")).isEmpty());
}

TEST_F(SelfReviewTest, ClaudesEnvelopeGivesTheAnswerAndItsCost)
{
    write(QStringLiteral("src/app.txt"), "changed\n");
    refresh();
    // The answer is a string inside Claude's JSON, with its own fence and escaped quotes, so it is
    // unpacked twice: once from the envelope, which also has the cost, and once as the review.
    fakes.add(FakeProgram{.name = QStringLiteral("claude"),
        .standardOutput =
            R"({"type":"result","total_cost_usd":0.42,"result":"```json\n{\"summary\": \"Fine.\", \"findings\": [{\"path\": \"src/app.txt\", \"line\": 1, \"body\": \"Say more.\"}]}\n```"})"});
    screen->startReview(*Agent::find(QStringLiteral("claude")));
    SelfReview* review = reviewAtRest();
    ASSERT_TRUE(review);
    ASSERT_EQ(review->state(), SelfReview::State::of(Kind::done)) << review->state().text.toStdString();
    EXPECT_DOUBLE_EQ(review->cost(), 0.42);
    EXPECT_EQ(review->findingsByLine(QStringLiteral("src/app.txt")).keys(), QList<int>{1});
    // No message: the commit box keeps what it had.
    EXPECT_FALSE(screen->takeCommitDraft());
}

TEST_F(SelfReviewTest, StopEndsTheAgentsGroupAndKeepsWhatItSpent)
{
    write(QStringLiteral("src/app.txt"), "changed\n");
    refresh();
    // On TERM the agent prints an envelope with its cost and an empty result, then exits with 143,
    // the shell's number for an end by signal 15 (128 + 15). The cost is thus not known until
    // after the stop.
    writeWaitingAgent(QStringLiteral("claude"), R"(printf "{\"total_cost_usd\": 0.25, \"result\": \"\"}\n"; exit 143)");
    screen->startReview(*Agent::find(QStringLiteral("claude")));
    ASSERT_TRUE(
        waitUntil([this] { return pidIn(QStringLiteral("agent")) > 0 && pidIn(QStringLiteral("child")) > 0; }, 30000));
    const qint64 agent = pidIn(QStringLiteral("agent"));
    const qint64 child = pidIn(QStringLiteral("child"));
    // A QPointer, because the review is deleted while the test still looks at it; it turns null
    // where a plain pointer would dangle.
    QPointer<SelfReview> review = screen->review();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->state(), SelfReview::State::of(Kind::reviewing));

    review->stop();
    EXPECT_EQ(review->state(), SelfReview::State::failed(QStringLiteral("Stopped.")));
    EXPECT_FALSE(review->isWorking());
    // The child would outlive an agent that was stopped alone, so its end shows that the stop
    // reached the whole group.
    ASSERT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(agent) && !FakePrograms::isRunning(child); }, 30000));
    // The state was final at once, but the cost arrives when the agent's last output has been
    // read. Comparing with == works because 0.25 has an exact binary form.
    ASSERT_TRUE(waitUntil([&] { return review && review->cost() == 0.25; }, 30000));
    EXPECT_EQ(review->state(), SelfReview::State::failed(QStringLiteral("Stopped.")));
    EXPECT_TRUE(review->findings().isEmpty());

    screen->stopReview();
    EXPECT_EQ(screen->review(), nullptr);
    EXPECT_EQ(screen->tab(), ChangesTab::file);
    // Gone once its agent is: deleted later, which a test's loop does by hand.
    EXPECT_TRUE(waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return review.isNull();
        },
        30000));
}

TEST_F(SelfReviewTest, AnAgentDeafToTheStopIsKilledAfterTheGrace)
{
    write(QStringLiteral("src/app.txt"), "changed\n");
    refresh();
    // With an empty trap, agent and child both ignore TERM, so it takes a kill to end them.
    writeWaitingAgent(QStringLiteral("codex"), "");
    screen->startReview(*Agent::find(QStringLiteral("codex")));
    ASSERT_TRUE(
        waitUntil([this] { return pidIn(QStringLiteral("agent")) > 0 && pidIn(QStringLiteral("child")) > 0; }, 30000));
    const qint64 agent = pidIn(QStringLiteral("agent"));
    const qint64 child = pidIn(QStringLiteral("child"));

    // Replacing the review stops the old one's agent the same way.
    screen->startReview(*Agent::find(QStringLiteral("aider")));
    // The grace runs on the fixture's clock, which the test advances by hand, so the old agent is
    // still alive here and the full grace doesn't have to pass in real time.
    EXPECT_TRUE(FakePrograms::isRunning(agent));
    clock.advance(SelfReview::killGraceMs);
    ASSERT_TRUE(waitUntil([&] { return !FakePrograms::isRunning(agent) && !FakePrograms::isRunning(child); }, 30000));
    SelfReview* review = reviewAtRest();
    ASSERT_TRUE(review);
    EXPECT_EQ(review->agent().id, QStringLiteral("aider"));
}

// The demo's agents answer a self review too, with a finding on the first
// added line and a commit message, whichever of them the person chose.
TEST_F(SelfReviewTest, TheDemosAgentsReviewTheChanges)
{
    write(QStringLiteral("src/app.txt"), "one\ntwo\nthree\n");
    refresh();
    const QString standin = QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/../standin/bin/");
    for (const QString& name : {QStringLiteral("codex"), QStringLiteral("claude")}) {
        // QFile::copy doesn't overwrite, so a fake of the same name has to go first.
        QFile::remove(fakes.path() + u'/' + name);
        ASSERT_TRUE(QFile::copy(standin + name, fakes.path() + u'/' + name));
    }
    // The variable is set before ShellEnv forgets, so what it reads next includes it. The same
    // pair at the end puts things back for later tests in this process.
    qputenv("QUILLMORE_DEMO_AGENT_SECONDS", "0");
    ShellEnv::shared().forgetForTesting();
    for (const QString& name : {QStringLiteral("codex"), QStringLiteral("claude")}) {
        SCOPED_TRACE(name.toStdString());
        screen->startReview(*Agent::find(name));
        SelfReview* review = reviewAtRest();
        ASSERT_TRUE(review);
        ASSERT_EQ(review->state(), SelfReview::State::of(Kind::done)) << review->state().text.toStdString();
        EXPECT_EQ(review->findingsByLine(QStringLiteral("src/app.txt")).keys(), QList<int>{3});
        EXPECT_EQ(review->files().value(QStringLiteral("src/app.txt")).parts.keys(), QList<int>{3});
        EXPECT_TRUE(screen->takeCommitDraft());
    }
    qunsetenv("QUILLMORE_DEMO_AGENT_SECONDS");
    ShellEnv::shared().forgetForTesting();
}

} // namespace self_review_integration_test
} // namespace
