/*
 * Runs a mission's two ways of publishing, openPullRequest and pushToPullRequest, with git working
 * on a worktree and a local origin while a fake gh records its calls. A test writes files into the
 * worktree, sets the changed-file list by hand in place of a finished agent run, waits for the
 * publish, then compares the log, origin's branch, the local head and the status. Publishing goes
 * through committing, pushing and opening the pull request in that order, and a failure at one
 * stage keeps the later ones from running. The parameterized cases separate secrets that are
 * merely left out from those that stop the push.
 */
#include "support/mission_publish_fixture.h"
#include "support/secret_corpus.h"
#include "support/mission_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_publish_integration_test {

// Every secret written below carries this text; it must never reach origin.
const QByteArray leakMarker = "do-not-leak";

QByteArray manyLines(int count, int tokenLine = 0, const QByteArray& token = {})
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += i == tokenLine ? token + '\n' : "line " + QByteArray::number(i) + '\n';
    return text;
}

// The pull request already exists here, so publishing is a commit and a push with no gh run. The
// local branch keeps its own name, quillmore/tighten, while the commit lands on origin's feature.
TEST_F(MissionPublishTest, PushesOntoThePullRequestBranchWithTheLatestFollowUpAsSubjectAndHooksOff)
{
    // The head repository in another letter case is still origin.
    const MissionTarget target{QStringLiteral("feature"), 7, QStringLiteral("https://github.com/octo/site/pull/7"),
        QStringLiteral("OCTO/Site")};
    auto m =
        mission(QStringLiteral("work"), QStringLiteral("quillmore/tighten"), QStringLiteral("origin/feature"), target);
    // The last follow-up wins, and its first line that isn't blank becomes the subject: the two
    // leading newlines are skipped, "and explain why" is dropped, and "First ask" plays no part.
    MissionAccess(m).setFollowUps(
        {QStringLiteral("First ask"), QStringLiteral("\n\nTighten the check\nand explain why")});
    write(*m, {{QStringLiteral("app.txt"), "two\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("app.txt")});
    // Set by hand so that the check for false after the publish shows that publishing cleared it.
    MissionAccess(m).setUncommitted(true);

    finish(m->pushToPullRequest());

    EXPECT_EQ(logOf(*m),
        lines({QStringLiteral("step: committing 1 file"), QStringLiteral("step: pushing to feature"),
            QStringLiteral("success: pushed to pull request #7")}));
    // Equal hashes show both that the push arrived and that nothing was committed locally after
    // it.
    EXPECT_EQ(originBranch(QStringLiteral("feature")), head(*m));
    EXPECT_EQ(lastMessage(*m), QStringLiteral("Tighten the check\n\n") + trailer);
    EXPECT_EQ(m->prURL(), target.url);
    EXPECT_TRUE(m->status().is(Mission::Status::Kind::published));
    EXPECT_FALSE(m->uncommitted());
    EXPECT_FALSE(m->busy());
    EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());
}

// Two publishes of one mission: the first creates the branch and the pull request, the second has
// to find its way back to that branch using only what the first one left in the mission.
TEST_F(MissionPublishTest, OpensAPullRequestWithGhAndLaterPushesOntoItsOwnBranch)
{
    // The prompt serves two purposes. Its first line that isn't blank, "Fix the login redirect",
    // becomes the commit subject and the title, while the body takes the prompt whole, leading
    // newline included, so that "Fixes #42" survives for GitHub to link the issue.
    const QString prompt = QStringLiteral("\nFix the login redirect\n\nIt loops forever.\n\nFixes #42");
    auto m = mission(QStringLiteral("work"), QStringLiteral("quillmore/fix-login"), QStringLiteral("origin/main"),
        std::nullopt, prompt);
    write(*m, {{QStringLiteral("login.txt"), "redirect once\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("login.txt")});

    finish(m->openPullRequest());

    EXPECT_EQ(logOf(*m),
        lines({QStringLiteral("step: committing 1 file"), QStringLiteral("step: pushing quillmore/fix-login"),
            QStringLiteral("step: opening pull request"),
            QStringLiteral("success: pull request opened ") + prAddress}));
    EXPECT_EQ(originBranch(QStringLiteral("quillmore/fix-login")), head(*m));
    EXPECT_EQ(lastMessage(*m), QStringLiteral("Fix the login redirect\n\n") + trailer);
    const QList<QStringList> gh = fakes.invocations(QStringLiteral("gh"));
    ASSERT_EQ(gh.size(), 1);
    // The argument list is compared whole, so order matters as well as content. The base is
    // "main", which is the start point "origin/main" without the remote's name, and the body ends
    // with a rule and the same trailer as the commit message.
    EXPECT_EQ(gh.first(),
        (QStringList{QStringLiteral("pr"), QStringLiteral("create"), QStringLiteral("--repo"),
            QStringLiteral("octo/site"), QStringLiteral("--head"), QStringLiteral("quillmore/fix-login"),
            QStringLiteral("--base"), QStringLiteral("main"), QStringLiteral("--title"),
            QStringLiteral("Fix the login redirect"), QStringLiteral("--body"),
            prompt + QStringLiteral("\n\n---\n") + trailer}));
    EXPECT_TRUE(gh.first().last().contains(QStringLiteral("Fixes #42")));
    // The canonical path resolves symbolic links, so a temporary folder reached through a link
    // still compares equal to the folder gh was run in.
    EXPECT_EQ(ghFolder(), QFileInfo(*m->worktree()).canonicalFilePath());
    EXPECT_EQ(m->prURL(), prAddress);
    EXPECT_TRUE(m->status().is(Mission::Status::Kind::published));
    EXPECT_FALSE(m->busy());

    // A follow-up's work goes onto the same branch, without a second pull request.
    MissionAccess(m).setFollowUps({QStringLiteral("Also handle logout")});
    write(*m, {{QStringLiteral("logout.txt"), "bye\n"}});
    // The list covers the mission's whole work, including login.txt from the first commit, though
    // only logout.txt is new since then.
    MissionAccess(m).setChangedFiles({QStringLiteral("login.txt"), QStringLiteral("logout.txt")});
    finish(m->pushToPullRequest());

    // This mission was given no target, so there is no pull request number to name and the line
    // reads differently from "pushed to pull request #7".
    EXPECT_EQ(logOf(*m).back(), "success: pushed to the pull request");
    EXPECT_EQ(originBranch(QStringLiteral("quillmore/fix-login")), head(*m));
    EXPECT_EQ(lastMessage(*m), QStringLiteral("Also handle logout\n\n") + trailer);
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")).size(), 1);
}

// The push comes before gh, so a failure of gh can't undo it. What must stay untouched is the
// mission's own state: no address and still done, not published.
TEST_F(MissionPublishTest, AFailedGhRunLeavesTheBranchPushedAndTheMissionAsItWas)
{
    addGh({.standardError = "HTTP 422: a pull request already exists\n", .exitCode = 1});
    auto m = mission(QStringLiteral("work"), QStringLiteral("quillmore/fix-login"), QStringLiteral("origin/main"));
    write(*m, {{QStringLiteral("login.txt"), "redirect once\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("login.txt")});

    finish(m->openPullRequest());

    // gh's error output follows the prefix unchanged, down to its final newline.
    EXPECT_EQ(logOf(*m).back(), "error: gh pr create failed: HTTP 422: a pull request already exists\n");
    EXPECT_EQ(originBranch(QStringLiteral("quillmore/fix-login")), head(*m));
    EXPECT_TRUE(m->status().is(Mission::Status::Kind::done));
    EXPECT_EQ(m->prURL(), std::nullopt);
    EXPECT_FALSE(m->busy());
}

// A retry after a refused push must reuse the commit from the first attempt. A second commit, or a
// lost first one, would show up in the hash comparisons at the end.
TEST_F(MissionPublishTest, AFailedPushKeepsTheCommitAndTheNextAttemptPushesItWithoutANewOne)
{
    const MissionTarget target{QStringLiteral("feature"), 7, QStringLiteral("https://github.com/octo/site/pull/7"), {}};
    auto m =
        mission(QStringLiteral("work"), QStringLiteral("quillmore/tighten"), QStringLiteral("origin/feature"), target);
    write(*m, {{QStringLiteral("app.txt"), "two\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("app.txt")});
    const QString before = originBranch(QStringLiteral("feature"));
    // Origin answers but refuses the push.
    const QString refuse = repo.originPath() + QStringLiteral("/hooks/pre-receive");
    // Git runs pre-receive on the receiving side before it updates refs, and a nonzero exit
    // rejects the whole push. The remote can still be read, so the failure falls on the push
    // itself and not on the questions asked before it.
    writeFile(refuse, "#!/bin/sh\nexit 1\n");
    // Git ignores a hook that isn't executable, and the push would then go through.
    QFile::setPermissions(refuse, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    finish(m->pushToPullRequest());

    const std::vector<std::string> failed = logOf(*m);
    // The three lines are committing, pushing and the error. The later comparison skips exactly
    // these three, hence the hard stop here.
    ASSERT_EQ(failed.size(), 3u);
    // The prefix is 20 characters long, so a longer line means that a reason follows it.
    EXPECT_TRUE(failed.back().starts_with("error: push failed: ") && failed.back().size() > 20) << failed.back();
    EXPECT_TRUE(m->status().is(Mission::Status::Kind::done));
    EXPECT_EQ(m->prURL(), std::nullopt);
    EXPECT_FALSE(m->busy());
    EXPECT_EQ(originBranch(QStringLiteral("feature")), before);
    const QString committed = head(*m);

    QFile::remove(refuse);
    finish(m->pushToPullRequest());

    const std::vector<std::string> all = logOf(*m);
    // The second attempt logs "committing 1 file" again because the number comes from the
    // changed-file list, not from what git still has to commit.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()),
        lines({QStringLiteral("step: committing 1 file"), QStringLiteral("step: pushing to feature"),
            QStringLiteral("success: pushed to pull request #7")}));
    EXPECT_EQ(head(*m), committed);
    EXPECT_EQ(originBranch(QStringLiteral("feature")), committed);
    // The parent of the new head is the old tip of feature, so both attempts together added
    // exactly one commit.
    EXPECT_EQ(TempRepo::git(*m->worktree(), {QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")}).output(), before);
}

// Publishing has to learn what origin already has before it can tell which commits a push would
// add and check those for secrets. If origin can't be asked, nothing may be committed or pushed.
TEST_F(MissionPublishTest, WhatThePushWouldSendIsAskedOfTheRemoteFirst)
{
    auto m = mission(QStringLiteral("work"), QStringLiteral("quillmore/fix-login"), QStringLiteral("origin/main"));
    write(*m, {{QStringLiteral("login.txt"), "redirect once\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("login.txt")});
    const QString start = head(*m);
    // The worktree shares its remotes with the clone, so pointing the clone's origin at a missing
    // repository cuts the mission off as well.
    TempRepo::git(clone,
        {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"),
            repo.root() + QStringLiteral("/nowhere.git")});

    finish(m->openPullRequest());

    EXPECT_TRUE(logOf(*m).back().starts_with("error: not pushed: the commits to push can't be checked for secrets: "
                                             "can't ask origin what it has: "))
        << logOf(*m).back();
    // The log has already announced a commit by now, yet the head hasn't moved, so the same
    // mission can simply publish again below.
    EXPECT_EQ(head(*m), start);
    EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());

    // Origin's main moved on where this clone has not fetched it: fetched to
    // know what the push leaves out.
    TempRepo::git(
        clone, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"), repo.originUrl()});
    const QString moved = repo.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("later.txt"), "later\n"}});
    finish(m->openPullRequest());

    EXPECT_EQ(logOf(*m).back(), "success: pull request opened " + prAddress.toStdString());
    // "cat-file -e" succeeds only if the object is in the clone. The commit was made on origin
    // alone, so finding it here proves that the publish fetched it.
    EXPECT_TRUE(TempRepo::tryGit(clone, {QStringLiteral("cat-file"), QStringLiteral("-e"), moved}).succeeded());
}

// The busy flag is the lock: it is set before the first call gives up control, and both kinds of
// publish must respect it.
TEST_F(MissionPublishTest, ASecondPublishDoesNotStartWhileOneRuns)
{
    auto m = mission(QStringLiteral("work"), QStringLiteral("quillmore/fix-login"), QStringLiteral("origin/main"));
    write(*m, {{QStringLiteral("login.txt"), "redirect once\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("login.txt")});

    // The coroutine runs up to its first wait and then returns here, with the commit still under
    // way. The task is held, not awaited, so the next two calls arrive in the middle of it.
    QCoro::Task<> first = m->openPullRequest();
    ASSERT_TRUE(m->busy());
    QCoro::Task<> second = m->openPullRequest();
    // Gives the mission a pull request address, so the third call is a push onto an existing pull
    // request and is refused for being second, not for lacking one.
    MissionAccess(m).setPrURL(prAddress);
    QCoro::Task<> third = m->pushToPullRequest();
    // A refused call finishes without waiting for anything, so its task is ready as soon as it
    // returns.
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(third.isReady());
    finish(std::move(first));

    // Both refusals stand between "committing" and "pushing" because they were logged while the
    // first publish was waiting. They add lines but don't disturb its remaining steps.
    EXPECT_EQ(logOf(*m),
        lines(
            {QStringLiteral("step: committing 1 file"), QStringLiteral("error: not pushed: a push is already running"),
                QStringLiteral("error: not pushed: a push is already running"),
                QStringLiteral("step: pushing quillmore/fix-login"), QStringLiteral("step: opening pull request"),
                QStringLiteral("success: pull request opened ") + prAddress}));
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")).size(), 1);
    EXPECT_EQ(TempRepo::git(*m->worktree(),
                  {QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("origin/main..HEAD")})
                  .output(),
        QStringLiteral("1"));
    EXPECT_FALSE(m->busy());
}

// What the agent left in the worktree, what the mission's last (capped, maybe
// stale) diff showed, and what publishing must log.
struct SecretCase {
    const char* name;
    RepoFiles files;
    // Where this list falls short of the files written, the case shows that the secret check looks
    // at the worktree and not at the diff on display.
    QStringList shownFiles;
    std::vector<std::string> log;
    bool pushed;
    QStringList originFiles; // the branch's files on origin when pushed
};

// gtest constructs the fixture anew for each table entry, so entries don't share its members.
class MissionSecretTest : public MissionPublishTest, public ::testing::WithParamInterface<SecretCase> { };

const QString branch = QStringLiteral("quillmore/fix");
// The closing lines of a successful publish. They spell out the branch and the address, so they
// have to change together with the branch constant above and the address the fake gh gives.
const std::string opened[] = {"step: pushing quillmore/fix", "step: opening pull request",
    "success: pull request opened https://github.com/octo/site/pull/12"};
// Joined at run time, so no finished token stands in this source. These two constants must stay
// above the table, because globals in one file are initialized in the order they are written.
const QByteArray githubToken = "gh" + QByteArray("p_") + SecretCorpus::body(36, 1);
const QByteArray awsKey = "AK" + QByteArray("IA") + SecretCorpus::upper(16, 2);

// Takes its argument by value and appends the three closing lines, so a case with two lines of its
// own expects five in all.
std::vector<std::string> thenOpened(std::vector<std::string> first)
{
    first.insert(first.end(), std::begin(opened), std::end(opened));
    return first;
}

const SecretCase secretCases[] = {
    {"EnvFileAlone", {{QStringLiteral(".env"), "API_TOKEN=do-not-leak\n"}}, {QStringLiteral(".env")},
        {"step: committing 0 files", "error: left out .env: it looks like a secret (still on this computer)",
            "error: nothing to push besides those"},
        false, {}},
    {"TwoSecretFilesAndAnOrdinaryOne",
        {{QStringLiteral(".env"), "KEY=do-not-leak\n"}, {QStringLiteral("keys/id_rsa"), "do-not-leak\n"},
            {QStringLiteral("app.txt"), "two\n"}},
        {QStringLiteral(".env"), QStringLiteral("app.txt"), QStringLiteral("keys/id_rsa")},
        thenOpened({"step: committing 1 file",
            "error: left out .env, keys/id_rsa: they look like secrets (still on this computer)"}),
        true, {QStringLiteral("README.md"), QStringLiteral("app.txt")}},
    {"TokenInAnOrdinaryFile",
        {{QStringLiteral("config/settings.py"),
            "DEBUG = True\nPORT = 80\nTOKEN = '" + githubToken + "'  # do-not-leak\n"}},
        {QStringLiteral("config/settings.py")},
        {"step: committing 1 file", "error: not committed or pushed: config/settings.py:3 looks like a GitHub token"},
        false, {}},
    {"SecretFileBeyondTheShownDiff",
        {{QStringLiteral("big.txt"), manyLines(5000)}, {QStringLiteral("zz/deploy.p12"), "do-not-leak\n"}},
        {QStringLiteral("big.txt")}, // the shown diff stopped at 4000 lines
        thenOpened({"step: committing 1 file",
            "error: left out zz/deploy.p12: it looks like a secret (still on this computer)"}),
        true, {QStringLiteral("README.md"), QStringLiteral("app.txt"), QStringLiteral("big.txt")}},
    {"TokenBeyondTheShownDiff",
        {{QStringLiteral("big.txt"), manyLines(5000, 4500, "aws = " + awsKey + " # do-not-leak")}},
        {QStringLiteral("big.txt")},
        {"step: committing 1 file", "error: not committed or pushed: big.txt:4500 looks like an AWS access key"}, false,
        {}},
    {"SecretFileMadeAfterTheDiffWasLoaded",
        {{QStringLiteral("app.txt"), "two\n"}, {QStringLiteral("deploy/.env.production"), "DB=do-not-leak\n"}},
        {QStringLiteral("app.txt")},
        thenOpened({"step: committing 1 file",
            "error: left out deploy/.env.production: it looks like a secret (still on this computer)"}),
        true, {QStringLiteral("README.md"), QStringLiteral("app.txt")}},
};

TEST_P(MissionSecretTest, NoSecretLeavesWithThePush)
{
    const SecretCase& c = GetParam();
    auto m = mission(QStringLiteral("work"), branch, QStringLiteral("origin/main"));
    write(*m, c.files);
    MissionAccess(m).setChangedFiles(c.shownFiles);
    const QString start = head(*m);

    finish(m->openPullRequest());

    EXPECT_EQ(logOf(*m), c.log);
    // Searches origin's objects and not just the files on the branch, so a secret sitting in an
    // earlier commit would be caught too.
    EXPECT_FALSE(originObjects().contains(leakMarker));
    EXPECT_FALSE(m->busy());
    if (c.pushed) {
        EXPECT_EQ(originBranch(branch), head(*m));
        EXPECT_EQ(originFiles(branch), c.originFiles);
        EXPECT_TRUE(m->status().is(Mission::Status::Kind::published));
    } else {
        EXPECT_EQ(originBranch(branch), QString());
        // A stopped publish leaves no commit behind. Otherwise the token would sit in the branch's
        // history and block later attempts even after the file was corrected.
        EXPECT_EQ(head(*m), start);
        EXPECT_TRUE(m->status().is(Mission::Status::Kind::done));
        EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());
    }
    // Left out means not pushed, not lost.
    for (auto it = c.files.begin(); it != c.files.end(); ++it)
        EXPECT_TRUE(QFileInfo::exists(*m->worktree() + QLatin1Char('/') + it.key())) << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, MissionSecretTest, ::testing::ValuesIn(secretCases), CaseName());

// Leaving a file out works only while it is uncommitted. Once the agent has committed it, a push
// would send it with the history, so even a .env that would otherwise be skipped now stops the
// publish.
TEST_F(MissionPublishTest, SecretsTheAgentCommittedItselfStopThePush)
{
    // The folder also names the branch, which keeps the two missions of this one test apart. The
    // %1 in the error stands for a commit hash known only at run time.
    struct Case {
        const char* folder;
        RepoFiles files;
        std::string error;
    };
    const Case cases[] = {
        {"file", {{QStringLiteral(".env"), "KEY=do-not-leak\n"}, {QStringLiteral("app.txt"), "two\n"}},
            "error: not committed or pushed: .env in commit %1 looks like a file that holds secrets"},
        {"line", {{QStringLiteral("notes.txt"), "slack xo" + QByteArray("xb-1234567890-do-not-leak\n")}},
            "error: not committed or pushed: notes.txt:1 in commit %1 looks like a Slack token"},
    };
    for (const Case& c : cases) {
        auto m = mission(QString::fromUtf8(c.folder), QStringLiteral("quillmore/") + QString::fromUtf8(c.folder),
            QStringLiteral("origin/main"), std::nullopt);
        write(*m, c.files);
        MissionAccess(m).setChangedFiles(c.files.keys());
        TempRepo::git(*m->worktree(), {QStringLiteral("add"), QStringLiteral("-A")});
        TempRepo::git(*m->worktree(),
            {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--no-verify"), QStringLiteral("-m"),
                QStringLiteral("agent's own commit")});

        finish(m->openPullRequest());

        // The message shows the first seven characters of the hash. The agent's commit is still
        // the head, since the publish added none.
        const QString error = QString::fromStdString(c.error).arg(head(*m).left(7));
        // The shown diff's files, though the agent's commit left nothing to commit.
        EXPECT_EQ(logOf(*m), lines({QStringLiteral("step: committing 1 file"), error})) << c.folder;
        EXPECT_EQ(m->heldHits().size(), 1) << c.folder;
        EXPECT_EQ(originBranch(m->branch()), QString()) << c.folder;
        EXPECT_FALSE(m->busy());
    }
    EXPECT_FALSE(originObjects().contains(leakMarker));
    EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());
}

// Staging is all or nothing: git's refusal of one folder must not leave a commit holding only
// app.txt.
TEST_F(MissionPublishTest, AFailedStageStopsThePublishWithGitsWords)
{
    // A folder that is a repository without a commit: git can't add it.
    auto m = mission(QStringLiteral("work"), QStringLiteral("quillmore/nested"), QStringLiteral("origin/main"));
    TempRepo::git(*m->worktree(), {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("vendor/lib")});
    write(*m, {{QStringLiteral("vendor/lib/code.txt"), "code\n"}, {QStringLiteral("app.txt"), "two\n"}});
    MissionAccess(m).setChangedFiles({QStringLiteral("app.txt"), QStringLiteral("vendor/lib/code.txt")});
    const QString start = head(*m);

    finish(m->openPullRequest());

    const std::vector<std::string> log = logOf(*m);
    // Two lines mean that the publish ended at the commit, with no pushing step logged.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.front(), "step: committing 2 files");
    EXPECT_TRUE(log.back().starts_with("error: commit failed: error: 'vendor/lib/' does not have a commit checked out"))
        << log.back();
    EXPECT_EQ(head(*m), start);
    EXPECT_EQ(originBranch(m->branch()), QString());
    EXPECT_TRUE(m->status().is(Mission::Status::Kind::done));
    EXPECT_TRUE(fakes.invocations(QStringLiteral("gh")).isEmpty());
}

// Unlike the nested repository above, this one has a commit, so git can record it as a link. The
// publish goes through, but the reader is told that the files inside stay behind.
TEST_F(MissionPublishTest, AFolderThatIsARepositoryOfItsOwnIsNamedBeforeItGoesOutAsALink)
{
    auto m = mission(QStringLiteral("work"), QStringLiteral("quillmore/nested"), QStringLiteral("origin/main"));
    const QString inner = *m->worktree() + QStringLiteral("/vendor/lib");
    TempRepo::git(*m->worktree(), {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("vendor/lib")});
    write(*m, {{QStringLiteral("vendor/lib/code.txt"), "code\n"}, {QStringLiteral("app.txt"), "two\n"}});
    TempRepo::git(inner, {QStringLiteral("add"), QStringLiteral("code.txt")});
    // The identity is given on the command line, so the inner commit doesn't depend on the git
    // settings of the computer running the test.
    TempRepo::git(inner,
        {QStringLiteral("-c"), QStringLiteral("user.name=A"), QStringLiteral("-c"),
            QStringLiteral("user.email=a@example.test"), QStringLiteral("commit"), QStringLiteral("-q"),
            QStringLiteral("-m"), QStringLiteral("inner")});
    MissionAccess(m).setChangedFiles({QStringLiteral("app.txt"), QStringLiteral("vendor/lib/code.txt")});

    finish(m->openPullRequest());

    EXPECT_EQ(logOf(*m),
        lines({QStringLiteral("step: committing 2 files"),
            QStringLiteral("error: vendor/lib is a repository of its own: only a link to its commit goes "
                           "out, not its files"),
            QStringLiteral("step: pushing quillmore/nested"), QStringLiteral("step: opening pull request"),
            QStringLiteral("success: pull request opened ") + prAddress}));
    // On origin, vendor/lib is a single entry with no code.txt beneath it, as the logged line
    // says.
    EXPECT_EQ(originFiles(m->branch()),
        (QStringList{QStringLiteral("README.md"), QStringLiteral("app.txt"), QStringLiteral("vendor/lib")}));
}

// The number is worked out from names alone, so a mission without a worktree will do. Of the five,
// .env and keys/id_rsa look secret; the public key, the example file and the source file make up
// the 3.
TEST(MissionCommittableFileCountTest, CountsTheShownFilesWhoseNamesDoNotLookSecret)
{
    Mission m(Mission::Options{});
    MissionAccess(m).setChangedFiles({QStringLiteral(".env"), QStringLiteral("src/app.ts"),
        QStringLiteral("keys/id_rsa"), QStringLiteral("keys/id_rsa.pub"), QStringLiteral(".env.example")});
    EXPECT_EQ(m.committableFileCount(), 3);
}

} // namespace mission_publish_integration_test
} // namespace
