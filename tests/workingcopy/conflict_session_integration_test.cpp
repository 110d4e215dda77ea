/*
 * Runs conflict sessions against real git repositories in a test home, with a fake gh doing the
 * checkout. The fixture builds a bare origin, the user's clone and a git configuration; a test
 * then moves main or feature on, prepares a session, picks sides and finishes or aborts. Results
 * are read from the session's phases and from git itself: the checkout's HEAD, MERGE_HEAD and
 * status, and the commits on the origin. Later tests interrupt running steps, make git fail on
 * purpose and drop the session while its tasks still run. The free finish() waits for a task,
 * while the session's own finish() commits and pushes.
 */
#include "workingcopy/conflict_session.h"

#include "workingcopy/conflict_resolving.h"

#include "support/no_earlier_clones.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/records.h"
#include "support/task_wait.h"
#include "support/temp_repo.h"
#include "support/wait.h"
#include "support/write_file.h"
#include "workingcopy/pull_checkouts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace conflict_session_integration_test {

using Phase = ConflictSession::Phase;
using Kind = ConflictSession::Phase::Kind;

// The space and the accented letter matter: git's listings quote and escape such a path by
// default, and the session has to report it as it is on disk.
const QString cafe = QStringLiteral("notes/café plan.txt");

// Pull request #7 of octo/site: the branch "feature" of a real bare origin,
// based on "main", which git reaches through the GitHub address (the test
// home's git configuration rewrites it). The user's clone sits in
// ~/Projects/site; gh is a fake that checks the pull request out as gh does
// for a branch of the same repository. The test home's configuration asks for
// three-section markers, and names a merge driver that writes them for
// settings.cfg (the repository's attributes ask for it there).
class ConflictSessionTest : public ::testing::Test, private NoEarlierClones {
protected:
    static inline const QString gitHubUrl = QStringLiteral("https://github.com/octo/site.git");

    // The order counts: the origin and its feature commit come first, and the configuration has to
    // be written before anything uses the GitHub address, which it redirects to the origin.
    ConflictSessionTest()
    {
        // Starts without checkouts that an earlier test may have left in the same home.
        QDir(AppFolders::applicationSupportPath() + QStringLiteral("/reviews")).removeRecursively();
        // The files stand for different kinds of conflict: separate hunks, a path with special
        // characters, a deletion, a binary file, CRLF lines and a custom merge driver. The logo's
        // size is passed because its bytes include a NUL, where a plain C string would end; that
        // NUL also makes git treat the file as binary.
        repos.createOrigin({
            {QStringLiteral(".gitattributes"), "settings.cfg merge=threeway\n"},
            {QStringLiteral("src/hunks.txt"), "a\nb\nc\nd\ne\nf\ng\nh\n"},
            {cafe, "plan: draft\n"},
            {QStringLiteral("gone.txt"), "old\n"},
            {QStringLiteral("logo.bin"), QByteArray("\x89PNG\0\x01", 6)},
            {QStringLiteral("win.txt"), "one\r\ntwo\r\nthree\r\n"},
            {QStringLiteral("settings.cfg"), "a=1\nb=2\nc=3\n"},
        });
        // Feature changes lines b and g of hunks.txt. The unchanged lines c to f between them keep
        // the two changes apart, so they can become two conflicts.
        featureHead = repos.commitToOrigin(QStringLiteral("feature"),
            {
                {QStringLiteral("src/hunks.txt"), "a\nb feature\nc\nd\ne\nf\ng feature\nh\n"},
                {cafe, "plan: feature\n"},
                {QStringLiteral("gone.txt"), "old, edited on feature\n"},
                {QStringLiteral("logo.bin"), QByteArray("\x89PNG\0\x02", 6)},
                {QStringLiteral("win.txt"), "one\r\ntwo feature\r\nthree\r\n"},
                {QStringLiteral("settings.cfg"), "a=1\nb=feature\nc=3\n"},
            });
        QFile config(QDir::homePath() + QStringLiteral("/.gitconfig"));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The temporary stream flushes when this statement ends, before the file is closed. In the
        // driver %A, %O and %B are the current, ancestor and other versions; git merge-file writes
        // its result into %A, which is where git expects it from a driver.
        QTextStream(&config)
            << "[url \"" << repos.originUrl() << "\"]\n\tinsteadOf = " << gitHubUrl << "\n"
            << "[user]\n\tname = Me\n\temail = me@example.com\n"
            << "[merge]\n\tconflictStyle = diff3\n"
            << "[merge \"threeway\"]\n\tdriver = git merge-file --diff3 -L branch -L ancestor -L base %A %O %B\n";
        config.close();
        clone = QDir::homePath() + QStringLiteral("/Projects/site");
        QDir().mkpath(clone);
        TempRepo::git(repos.root(), {"clone", "--quiet", repos.originUrl(), clone});
        // Set after cloning, so the remote reads as the GitHub repository while fetches and pushes
        // still land in the local origin through insteadOf.
        TempRepo::git(clone, {"remote", "set-url", "origin", gitHubUrl});
        // Kept from before any session runs; expectCloneUntouched() compares against it.
        cloneHead = headOf(clone);
        Defaults::shared().set(QStringLiteral("checkout.octo/site"), clone);
        // The pull request's number is the third argument. Any number but 7 fails with a message
        // on standard error, which the test for #99 expects to see in the session's text. The
        // --track option gives feature its upstream, from which the push target can be told.
        fakes.add({.name = QStringLiteral("gh"), .script = R"(
[ "$3" = 7 ] || { echo "GraphQL: Could not resolve to a PullRequest with the number of $3." >&2; exit 1; }
git fetch -q origin +refs/heads/feature:refs/remotes/origin/feature && git checkout -q -B feature --track origin/feature
)"});
    }

    // main moves on with changes that conflict with every file the pull
    // request touched, and deletes one of them.
    void moveMainAgainstThePullRequest()
    {
        // Works in a clone of its own, so the user's clone keeps its HEAD and its old view of
        // main.
        const QString author = repos.cloneOrigin(QStringLiteral("author"));
        writeFile(author + QStringLiteral("/src/hunks.txt"), "a\nb main\nc\nd\ne\nf\ng main\nh\n");
        writeFile(author + u'/' + cafe, "plan: main\n");
        writeFile(author + QStringLiteral("/logo.bin"), QByteArray("\x89PNG\0\x03", 6));
        writeFile(author + QStringLiteral("/win.txt"), "one\r\ntwo main\r\nthree\r\n");
        writeFile(author + QStringLiteral("/settings.cfg"), "a=1\nb=main\nc=3\n");
        TempRepo::git(author, {"rm", "--quiet", "gone.txt"});
        // The -a option commits the edits to tracked files together with the deletion git rm has
        // staged.
        TempRepo::git(author, {"commit", "--quiet", "-am", "Move main"});
        TempRepo::git(author, {"push", "--quiet", "origin", "main"});
        mainHead = repos.originCommit(QStringLiteral("main"));
    }

    std::unique_ptr<ConflictSession> newSession(qint64 number = 7, const QString& base = QStringLiteral("main"))
    {
        auto made = std::make_unique<ConflictSession>(repo, number, QStringLiteral("feature"), base);
        // The session is also the connection's context, so the connection ends with it. Moving the
        // unique_ptr out doesn't move the object, so the captured pointer stays good.
        QObject::connect(made.get(), &ConflictSession::phaseChanged, made.get(),
            [this, session = made.get()] { phases.append(session->phase()); });
        return made;
    }
    // The session of pull request #7, prepared.
    ConflictSession& prepared()
    {
        // Replaces the previous session and so destroys it: a reference from an earlier prepared()
        // call must not be used after this one.
        session = newSession();
        finish(session->prepare());
        return *session;
    }

    // The same side for every conflict and every file picked whole.
    static void pickEverywhere(ConflictSession& s, ConflictPick side)
    {
        for (const ConflictFile& f : s.files()) {
            // A file without parts has no conflict ids and takes one pick for the whole file.
            if (!f.parts)
                s.pickWhole(side, f.path);
            for (const Conflict& c : f.conflicts())
                s.pick(side, f.path, c.id);
        }
    }

    static QString folder() { return *pullCheckoutPath(QStringLiteral("octo/site"), 7); }
    static QString headOf(const QString& path) { return TempRepo::git(path, {"rev-parse", "HEAD"}).output(); }
    // MERGE_HEAD exists from the start of a merge until it is committed or aborted. Its absence is
    // an ordinary answer here, hence tryGit, whose result is asked whether it succeeded.
    static bool midMerge(const QString& path)
    {
        return TempRepo::tryGit(path, {"rev-parse", "-q", "--verify", "MERGE_HEAD"}).succeeded();
    }
    // Porcelain status also lists untracked files, so an empty result means nothing staged,
    // changed or left over.
    static QString statusOf(const QString& path) { return TempRepo::git(path, {"status", "--porcelain"}).output(); }
    // A file that can't be opened gives the same empty array as an empty file, so a check that
    // something is absent from the bytes doesn't prove that the file exists.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Returns the raw output, so line ends and a missing final line feed show up in comparisons.
    QByteArray onOrigin(const QString& revision, const QString& path) const
    {
        return TempRepo::git(repos.originPath(), {"show", revision + u':' + path}).standardOutput;
    }
    const ConflictFile* file(const QString& path) const
    {
        for (const ConflictFile& f : session->files())
            if (f.path == path)
                return &f;
        // Records a failure without stopping the test; the fatal ASSERT macros can't be used in a
        // function that returns a value.
        ADD_FAILURE() << "no conflicted file " << path.toStdString();
        return nullptr;
    }

    // git as it is, but a commit waits while $FAKE_DIR/hold-commit exists,
    // and a push fails while $FAKE_DIR/refuse-push does.
    void wrapGit()
    {
        // The subcommand is looked for in the third argument, so the rules catch calls with two
        // words before it, such as -C and a folder; other calls pass straight through. The
        // absolute path at the end keeps the wrapper from calling itself.
        fakes.add({.name = QStringLiteral("git"), .script = R"(
[ "$3" = commit ] && while [ -e "$FAKE_DIR/hold-commit" ]; do sleep 0.05; done
[ "$3" = push ] && [ -e "$FAKE_DIR/refuse-push" ] && { echo "refused" >&2; exit 1; }
exec /usr/bin/git "$@"
)"});
    }
    // The flags are files because the wrapper runs in another process; it looks at the hold flag
    // again every 0.05 seconds, so removing the file lets a waiting commit go on.
    void setFlag(const char* name, bool on) const
    {
        const QString path = fakes.path() + u'/' + QLatin1String(name);
        if (on)
            writeFile(path, "");
        else
            QFile::remove(path);
    }

    // The user's own clone: never touched by a session.
    void expectCloneUntouched() const
    {
        EXPECT_EQ(headOf(clone), cloneHead);
        EXPECT_EQ(statusOf(clone), QString());
    }

    TempRepo repos;
    FakePrograms fakes;
    // Built from fakes, so it has to be declared after it.
    FakeLoginShell shell{fakes};
    GHRepo repo = Records::repo(QStringLiteral("octo/site"));
    // Feature's commit before any merge: the first parent a pushed merge must have, and where HEAD
    // must be after an abort.
    QString featureHead;
    // Empty until moveMainAgainstThePullRequest() has run.
    QString mainHead;
    QString clone;
    QString cloneHead;
    std::unique_ptr<ConflictSession> session;
    // Collects the phases of every session from newSession() and isn't emptied between them; tests
    // clear it before the stretch they want to compare.
    QList<Phase> phases;
};

// Decoded as UTF-8 because the phase texts contain an ellipsis character.
Phase preparing(const char* text) { return {Kind::preparing, QString::fromUtf8(text)}; }
Phase finishing(const char* text) { return {Kind::finishing, QString::fromUtf8(text)}; }

TEST_F(ConflictSessionTest, ConflictsPickedByHunkAndByWholeFileAreCommittedAndPushed)
{
    moveMainAgainstThePullRequest();
    ConflictSession& s = prepared();

    EXPECT_EQ(phases,
        (QList<Phase>{preparing("Fetching main…"), preparing("Merging main into feature…"), {Kind::ready, {}}}));
    EXPECT_EQ(s.worktree(), folder());
    EXPECT_TRUE(s.merging());
    EXPECT_EQ(s.push(), (ConflictSession::PushTarget{QStringLiteral("origin"), QStringLiteral("feature")}));
    QStringList paths;
    for (const ConflictFile& f : s.files())
        paths.append(f.path);
    // In path order, as git's index keeps them; the first one starts out selected.
    EXPECT_EQ(paths, (QStringList{"gone.txt", "logo.bin", cafe, "settings.cfg", "src/hunks.txt", "win.txt"}));
    EXPECT_EQ(s.selected(), QStringLiteral("gone.txt"));

    // The deleted file and the binary one are picked whole.
    EXPECT_FALSE(file(QStringLiteral("gone.txt"))->parts);
    EXPECT_FALSE(file(QStringLiteral("logo.bin"))->parts);
    // Two-section markers, whatever the user's configuration asks for; the
    // driver's three sections lose their ancestor lines; CRLF lines keep their CR.
    EXPECT_FALSE(bytesOf(folder() + QStringLiteral("/src/hunks.txt")).contains("|||||||"));
    ASSERT_EQ(file(QStringLiteral("src/hunks.txt"))->conflicts().size(), 2);
    // Makes sure the driver really wrote an ancestor section, since otherwise the checks below
    // would pass without showing that it is dropped.
    ASSERT_TRUE(bytesOf(folder() + QStringLiteral("/settings.cfg")).contains("|||||||"));
    const QList<Conflict> three = file(QStringLiteral("settings.cfg"))->conflicts();
    ASSERT_EQ(three.size(), 1);
    EXPECT_EQ(three[0].branch, QStringList{"b=feature"});
    EXPECT_EQ(three[0].base, QStringList{"b=main"});
    const QList<Conflict> crlf = file(QStringLiteral("win.txt"))->conflicts();
    ASSERT_EQ(crlf.size(), 1);
    EXPECT_EQ(crlf[0].branch, QStringList{"two feature\r"});
    EXPECT_EQ(crlf[0].base, QStringList{"two main\r"});
    // Two in hunks.txt, one each in the café plan, settings.cfg and win.txt, and one each for
    // gone.txt and logo.bin as whole files: 2 + 3 + 2 = 7.
    EXPECT_EQ(s.conflictCount(), 7);

    QSignalSpy filesChanged(&s, &ConflictSession::filesChanged);
    s.pick(ConflictPick::branch, QStringLiteral("src/hunks.txt"), 0);
    s.pick(ConflictPick::baseThenBranch, QStringLiteral("src/hunks.txt"), 1);
    s.pick(ConflictPick::base, cafe, 0);
    s.pick(ConflictPick::branchThenBase, QStringLiteral("settings.cfg"), 0);
    s.pick(ConflictPick::baseThenBranch, QStringLiteral("win.txt"), 0);
    s.pickWhole(ConflictPick::base, QStringLiteral("gone.txt"));
    // One signal for each of the six picks above; the three that change nothing, below, must leave
    // the count at 6.
    EXPECT_EQ(filesChanged.count(), 6);
    // Nothing to change: an unknown path or id, and a file picked whole has no conflicts.
    s.pick(ConflictPick::branch, QStringLiteral("nope.txt"), 0);
    s.pick(ConflictPick::branch, QStringLiteral("src/hunks.txt"), 2);
    s.pick(ConflictPick::branch, QStringLiteral("logo.bin"), 0);
    EXPECT_EQ(filesChanged.count(), 6);
    // Six of seven are decided and logo.bin is left, which alone holds back canFinish().
    EXPECT_EQ(s.pickedCount(), 6);
    EXPECT_FALSE(s.canFinish());
    s.pickWhole(ConflictPick::base, QStringLiteral("logo.bin"));
    EXPECT_TRUE(s.canFinish());

    // Recorded inside the callback to show that the phase is already done when the callback runs.
    std::optional<Phase> phaseAtDone;
    int doneCalls = 0;
    s.setOnDone([&] {
        ++doneCalls;
        phaseAtDone = s.phase();
    });
    // Drops the phases of the preparation, so the comparison below covers the finish alone.
    phases.clear();
    finish(s.finish());

    EXPECT_EQ(phases,
        (QList<Phase>{finishing("Writing the files…"), finishing("Committing the merge…"),
            finishing("Pushing to feature…"), {Kind::done, {}}}));
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(phaseAtDone, (Phase{Kind::done, {}}));
    EXPECT_FALSE(s.merging());

    // The merge commit on the pull request's branch in the origin.
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature^1")), featureHead);
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature^2")), mainHead);
    // Conflict 0 took the branch's line, and conflict 1 was picked base first, so "g main" stands
    // before "g feature".
    EXPECT_EQ(onOrigin("feature", "src/hunks.txt"), "a\nb feature\nc\nd\ne\nf\ng main\ng feature\nh\n");
    EXPECT_EQ(onOrigin("feature", cafe), "plan: main\n");
    EXPECT_EQ(onOrigin("feature", "settings.cfg"), "a=1\nb=feature\nb=main\nc=3\n");
    EXPECT_EQ(onOrigin("feature", "win.txt"), "one\r\ntwo main\r\ntwo feature\r\nthree\r\n");
    EXPECT_EQ(onOrigin("feature", "logo.bin"), QByteArray("\x89PNG\0\x03", 6));
    // Main deleted gone.txt, so keeping the base side means the file is gone from the merge.
    EXPECT_FALSE(
        TempRepo::git(repos.originPath(), {"ls-tree", "--name-only", "feature"}).output().contains("gone.txt"));
    EXPECT_EQ(statusOf(folder()), QString());
    expectCloneUntouched();
}

TEST_F(ConflictSessionTest, AWholeFileKeptFromTheSideThatHasItAndAbortingLeavesTheCheckoutAsItWas)
{
    moveMainAgainstThePullRequest();
    ConflictSession& s = prepared();
    // Read before the picks to be sure that the checkout really holds markers the abort has to
    // remove.
    const QByteArray hunks = bytesOf(folder() + QStringLiteral("/src/hunks.txt"));
    ASSERT_TRUE(hunks.contains("<<<<<<<"));

    s.pickWhole(ConflictPick::branch, QStringLiteral("gone.txt"));
    s.pick(ConflictPick::base, QStringLiteral("src/hunks.txt"), 0);
    finish(s.abort());

    EXPECT_FALSE(s.merging());
    EXPECT_EQ(s.phase(), (Phase{Kind::ready, {}}));
    EXPECT_FALSE(midMerge(folder()));
    EXPECT_EQ(headOf(folder()), featureHead);
    EXPECT_EQ(statusOf(folder()), QString());
    EXPECT_EQ(bytesOf(folder() + QStringLiteral("/gone.txt")), "old, edited on feature\n");
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature")), featureHead);
    expectCloneUntouched();

    // A second session in the same checkout keeps the deleted file from the
    // branch, which still has it.
    ConflictSession& again = prepared();
    // The first session is destroyed by now, so s is no longer valid; from here on the test uses
    // again.
    ASSERT_EQ(again.phase(), (Phase{Kind::ready, {}}));
    pickEverywhere(again, ConflictPick::branch);
    finish(again.finish());
    ASSERT_EQ(again.phase(), (Phase{Kind::done, {}}));
    EXPECT_EQ(onOrigin("feature", "gone.txt"), "old, edited on feature\n");
    EXPECT_EQ(onOrigin("feature", "src/hunks.txt"), "a\nb feature\nc\nd\ne\nf\ng feature\nh\n");
    // Main is still recorded as merged, although every conflict was decided for the branch.
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature^2")), mainHead);
}

TEST_F(ConflictSessionTest, AMergeWithoutConflictsWaitsCleanAndIsCommittedOnTheWord)
{
    // Main changes a file that feature's commit leaves alone, so git merges without asking.
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("README.md"), "# Site, moved on\n"}});
    ConflictSession& s = prepared();
    ASSERT_EQ(s.phase(), (Phase{Kind::clean, {}}));
    EXPECT_TRUE(s.files().isEmpty());
    // With no conflicted files nothing is left to decide, so the session can finish at once.
    EXPECT_TRUE(s.canFinish());
    EXPECT_TRUE(midMerge(folder())); // staged, not committed

    finish(s.finish());
    ASSERT_EQ(s.phase(), (Phase{Kind::done, {}}));
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature^1")), featureHead);
    EXPECT_EQ(onOrigin("feature", "README.md"), "# Site, moved on\n");
    // A finished session finishes nothing more.
    phases.clear();
    finish(s.finish());
    // No phase change at all: finishing again neither commits nor pushes.
    EXPECT_TRUE(phases.isEmpty());
}

TEST_F(ConflictSessionTest, PreparationThatCantGoOnStopsWithoutLeavingAMerge)
{
    moveMainAgainstThePullRequest();
    // Checks the pull request out ahead of the sessions, so the test can spoil the checkout before
    // they look at it.
    const QString checkout = finish(PullCheckouts::checkOutPull(repo, 7));
    // Where the checkout believes main to be. It must stay the same when a session stops over
    // local changes, which shows that the check comes before the fetch.
    const QString knownMain = TempRepo::git(checkout, {"rev-parse", "origin/main"}).output();
    // Runs a new session on the same checkout and expects the exact failure text, with no merge
    // left in the session or in git. Each case below therefore has to put right what it broke
    // before the next one starts.
    const auto expectFailure = [&](qint64 number, const QString& base, const QString& text) {
        session = newSession(number, base);
        finish(session->prepare());
        EXPECT_EQ(session->phase(), (Phase{Kind::failed, text})) << session->phase().text.toStdString();
        EXPECT_FALSE(session->merging());
        EXPECT_FALSE(midMerge(checkout));
    };

    // An untracked file is enough to count as a change of the checkout's own.
    writeFile(checkout + QStringLiteral("/scratch.txt"), "mine\n");
    expectFailure(7, QStringLiteral("main"),
        QStringLiteral("Its checkout on this computer has changes of its own. Resolve the "
                       "conflicts there, or discard those changes first."));
    EXPECT_EQ(TempRepo::git(checkout, {"rev-parse", "origin/main"}).output(), knownMain); // nothing fetched
    QFile::remove(checkout + QStringLiteral("/scratch.txt"));

    TempRepo::git(checkout, {"branch", "--unset-upstream"});
    expectFailure(7, QStringLiteral("main"), QStringLiteral("Couldn't tell where this branch pushes to."));
    // Restores the upstream; without it the cases below would stop at the push target and never
    // reach the fetch.
    TempRepo::git(checkout, {"branch", "--set-upstream-to=origin/feature"});

    expectFailure(
        7, QStringLiteral("nope"), QStringLiteral("Couldn't fetch nope: fatal: couldn't find remote ref nope"));
    // A base that would be read as a refspec or an option never reaches git.
    for (const char* base : {"+main:refs/heads/feature", "--upload-pack=touch pwned"})
        expectFailure(7, QString::fromUtf8(base),
            QStringLiteral("Couldn't fetch ") + QString::fromUtf8(base)
                + QStringLiteral(": that isn't a branch name."));
    // One of the bases above names feature as a refspec's destination, so an unmoved HEAD also
    // shows that no fetch wrote to the branch.
    EXPECT_EQ(headOf(checkout), featureHead);

    expectFailure(99, QStringLiteral("main"),
        QStringLiteral("Couldn't check out #99: GraphQL: Could not resolve to a PullRequest with the number of 99."));
    // The checkout itself failed, so there is no folder to name.
    EXPECT_TRUE(session->worktree().isEmpty());

    // A merge that stops without a conflict is undone.
    const QString author = repos.cloneOrigin(QStringLiteral("unrelated"));
    // An orphan branch starts without parents, so the new main shares no history with feature and
    // git refuses to merge them.
    TempRepo::git(author, {"checkout", "--quiet", "--orphan", "fresh"});
    TempRepo::git(author, {"commit", "--quiet", "-m", "Start again"});
    // Forced because the new main doesn't descend from the old one.
    TempRepo::git(author, {"push", "--quiet", "--force", "origin", "fresh:main"});
    expectFailure(
        7, QStringLiteral("main"), QStringLiteral("The merge stopped: fatal: refusing to merge unrelated histories"));
    EXPECT_EQ(headOf(checkout), featureHead);
    EXPECT_EQ(statusOf(checkout), QString());
    expectCloneUntouched();
}

TEST_F(ConflictSessionTest, AWholeFilePickGitRefusesStopsTheFinishWithNothingCommittedOrPushed)
{
    moveMainAgainstThePullRequest();
    ConflictSession& s = prepared();
    pickEverywhere(s, ConflictPick::base);
    // Writing main's logo fails (its filter breaks), although main has a version of it.
    writeFile(clone + QStringLiteral("/.git/info/attributes"), "logo.bin filter=broken\n");
    // The "false" command exits with an error, and marking the filter as required turns that into
    // a failed write instead of the content passing through unfiltered. Both are set in the clone,
    // whose configuration its checkout shares, and after prepare(), which has to succeed.
    TempRepo::git(clone, {"config", "filter.broken.smudge", "false"});
    TempRepo::git(clone, {"config", "filter.broken.required", "true"});

    finish(s.finish());
    EXPECT_EQ(s.phase().kind, Kind::failed);
    EXPECT_TRUE(s.phase().text.startsWith(QStringLiteral("Couldn't keep logo.bin as it is on main: ")))
        << s.phase().text.toStdString();
    // The failed finish leaves the merge open, so it can still be aborted.
    EXPECT_TRUE(s.merging());
    EXPECT_TRUE(midMerge(folder()));
    EXPECT_EQ(headOf(folder()), featureHead);
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature")), featureHead);
    // Still unmerged: not taken for a file main deleted.
    EXPECT_TRUE(TempRepo::git(folder(), {"ls-files", "-u", "--", "logo.bin"}).output().contains("logo.bin"));

    // The abort has to write logo.bin again. A filter that isn't required may fail without
    // stopping git, so the broken smudge command can stay.
    TempRepo::git(clone, {"config", "--unset", "filter.broken.required"});
    finish(s.abort());
    EXPECT_FALSE(midMerge(folder()));
    EXPECT_EQ(headOf(folder()), featureHead);
}

TEST_F(ConflictSessionTest, APushTheRemoteRefusesLeavesTheMergeCommittedAndAbortAlone)
{
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("README.md"), "# Site, moved on\n"}});
    ConflictSession& s = prepared();
    ASSERT_EQ(s.phase(), (Phase{Kind::clean, {}}));
    // Feature moves on after the session was prepared, so the push is not a fast-forward and the
    // origin turns it down.
    const QString pushedMeanwhile =
        repos.commitToOrigin(QStringLiteral("feature"), {{QStringLiteral("late.txt"), "late\n"}});

    finish(s.finish());
    EXPECT_EQ(s.phase().kind, Kind::failed);
    EXPECT_TRUE(s.phase().text.startsWith(
        QStringLiteral("The merge is committed in its checkout on this computer, but the push failed: ")))
        << s.phase().text.toStdString();
    // Committing ended the merge, so nothing is left to undo: the abort below must keep the
    // commit, and the origin stays at the other push.
    EXPECT_FALSE(s.merging());
    const QString merge = headOf(folder());
    EXPECT_EQ(TempRepo::git(folder(), {"rev-parse", "HEAD^2"}).output(), repos.originCommit(QStringLiteral("main")));

    finish(s.abort());
    EXPECT_EQ(headOf(folder()), merge);
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature")), pushedMeanwhile);
}

TEST_F(ConflictSessionTest, AnAbortOrADroppedSessionWhileAStepRunsLeavesNoMergeBehind)
{
    moveMainAgainstThePullRequest();
    session = newSession();
    // The task is kept without waiting, so the abort below arrives while the preparation is still
    // running.
    QCoro::Task<> cancelled = session->prepare();
    finish(session->abort());
    finish(std::move(cancelled));
    // A cancelled preparation ends without reporting ready or failed.
    EXPECT_EQ(session->phase().kind, Kind::preparing);
    EXPECT_FALSE(midMerge(folder()));

    session = newSession();
    QCoro::Task<> merging = session->prepare();
    // Waits for the merge step, so the session is dropped while git may be changing the checkout;
    // the task then has to clean up with its owner gone.
    ASSERT_TRUE(waitUntil([this] { return session->phase() == preparing("Merging main into feature…"); }));
    session.reset();
    finish(std::move(merging));
    EXPECT_FALSE(midMerge(folder()));
    EXPECT_EQ(statusOf(folder()), QString());
    EXPECT_EQ(headOf(folder()), featureHead);

    // Cancelled while finishing: the finish stops before committing and undoes the merge.
    ConflictSession& s = prepared();
    pickEverywhere(s, ConflictPick::base);
    QCoro::Task<> finishing = s.finish();
    // Already finishing when the call returns, before anyone waits for the task.
    ASSERT_EQ(s.phase().kind, Kind::finishing);
    finish(s.abort());
    EXPECT_TRUE(s.merging()); // not undone beside the running step
    // The running finish notices the cancel and undoes the merge itself, so merging() turns false
    // here and not when abort() returned.
    finish(std::move(finishing));
    EXPECT_FALSE(s.merging());
    EXPECT_FALSE(midMerge(folder()));
    EXPECT_EQ(statusOf(folder()), QString());
    EXPECT_EQ(headOf(folder()), featureHead);
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature")), featureHead);
}

TEST_F(ConflictSessionTest, APanelClosedWhileTheMergeIsCommittedStillPushesItAndSaysSo)
{
    moveMainAgainstThePullRequest();
    ConflictResolving resolving;
    QStringList told;
    QObject::connect(
        &resolving, &ConflictResolving::told, &resolving, [&told](const QString& text) { told.append(text); });
    resolving.start(repo, 7, QStringLiteral("feature"), QStringLiteral("main"));
    // Turns null when the session is destroyed, which lets the test follow its lifetime after the
    // panel has let go of it.
    QPointer<ConflictSession> s(resolving.session());
    ASSERT_TRUE(waitUntil([&s] { return s->phase().kind == Kind::ready; }));
    pickEverywhere(*s, ConflictPick::base);
    // Wrapped once the preparation is over; the hold flag then keeps the commit waiting, so that
    // the cancel and the clearing surely fall into that step.
    wrapGit();
    setFlag("hold-commit", true);

    QCoro::Task<> committing = s->finish();
    ASSERT_TRUE(waitUntil([&s] { return s->phase() == finishing("Committing the merge…"); }));
    // What the panel's cancel does.
    finish(s->abort());
    resolving.clear();
    EXPECT_EQ(resolving.session(), nullptr);
    // As the application's event loop would, once the panel has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Released after the pending deletions were delivered, so the commit and the push run with the
    // panel already gone.
    setFlag("hold-commit", false);
    finish(std::move(committing));

    // Delivers a deletion that was posted when the finish ended; the earlier call ran too soon to
    // see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull()) << "the session goes once its finish has ended";
    EXPECT_EQ(told, QStringList{QStringLiteral("Resolved the conflicts on #7 and pushed the merge")});
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature^1")), featureHead);
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature^2")), mainHead);
    // The checkout and the origin end on the same merge commit, so the late cancel didn't undo it
    // on either side.
    EXPECT_EQ(headOf(folder()), repos.originCommit(QStringLiteral("feature")));
}

TEST_F(ConflictSessionTest, AMergeCommittedButNotPushedIsPushedByTheNextSession)
{
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("README.md"), "# Site, moved on\n"}});
    {
        // The block keeps this reference from being used after the next prepared() call destroys
        // its session.
        ConflictSession& first = prepared();
        ASSERT_EQ(first.phase(), (Phase{Kind::clean, {}}));
        wrapGit();
        setFlag("refuse-push", true);
        finish(first.finish());
        ASSERT_EQ(first.phase().kind, Kind::failed);
    }
    const QString merge = headOf(folder());
    setFlag("refuse-push", false);

    ConflictSession& next = prepared();
    ASSERT_EQ(next.phase(), (Phase{Kind::clean, {}}));
    // Main is already part of the checkout's HEAD, so no new merge is opened, yet the session is
    // clean and can finish.
    EXPECT_FALSE(next.merging());
    phases.clear();
    finish(next.finish());
    EXPECT_EQ(next.phase(), (Phase{Kind::done, {}}));
    EXPECT_FALSE(phases.contains(finishing("Committing the merge…")));
    // The same commit as before: the finish only had to push it, without making a second merge.
    EXPECT_EQ(repos.originCommit(QStringLiteral("feature")), merge);
    EXPECT_EQ(onOrigin("feature", "README.md"), "# Site, moved on\n");
}

} // namespace conflict_session_integration_test
} // namespace
