/*
 * Drives ChangesClone through finding, choosing, making and remembering a clone, with repositories
 * made by the fixture and fake programs in place of gh and the review agent. Searches, clones and
 * fixes end later than the call that starts them, so a test waits on state such as looking(),
 * cloning() or busy() before it checks the outcome. The remembered clone and the clone folder are
 * stored apart from the object, and parked copies are reached through the shared model. That is
 * how a second ChangesClone can pick up what an earlier one left.
 */
#include "agents/agent.h"
#include "changes/changes_clone.h"
#include "changes/changes_requests.h"
#include "changes/changes_screen_state.h"
#include "changes/commit_draft_state.h"
#include "changes/parked_copies.h"
#include "changes/review/self_review.h"

#include "support/changes_clone_fixture.h"
#include "model/overlays.h"
#include "support/fake_review_agent.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "workingcopy/working_copy.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QGuiApplication>

namespace {
// Its own names, apart from the files compiled with it.
namespace changes_clone_integration_test {

class ChangesCloneTest : public ChangesCloneFixture {
protected:
    // The initializer calls services() while this object is still being built. That works because
    // services() touches only members of the base fixture, which are complete by then; it must not
    // come to use members declared here.
    ChangesClone clone{services(), repo};

    // Each call draws on the same model, clock and chooser, so that several ChangesClone objects
    // in one test share their overlays and parked copies.
    ChangesClone::Services services()
    {
        return {model.overlays(), model.session(), clock, chooser, ParkedCopies::of(model.changesRequests())};
    }

    // Searches and waits until the search has ended.
    void search()
    {
        clone.findCopy();
        // A failed ASSERT leaves only this helper, not the test that called it, so after a timeout
        // the test goes on with its own checks.
        ASSERT_TRUE(waitUntil([&] { return !clone.looking(); }));
    }
    // Gives an empty string when no clone is open, so that a comparison fails cleanly instead of
    // reading through a null pointer.
    QString openPath() const { return clone.copy() ? clone.copy()->path() : QString(); }
    std::optional<QString> toast() { return model.overlays().toast(); }
};

TEST_F(ChangesCloneTest, OpensTheRememberedCloneWatchedAndRead)
{
    // A new object counts as looking before the first findCopy, so the state before any search
    // isn't mistaken for "nothing found".
    EXPECT_TRUE(clone.looking());
    const QString path = makeClone(repos.root() + QStringLiteral("/mine"));
    rememberClone(path);
    search();
    EXPECT_EQ(openPath(), path);
    // The clone is open once the search ends, but its status is read afterwards, so the branch can
    // be checked only when loaded() is true.
    ASSERT_TRUE(waitUntil([&] { return clone.copy()->loaded(); }));
    EXPECT_EQ(clone.copy()->status().branch, QStringLiteral("main"));
    EXPECT_NE(clone.copy()->watcher(), nullptr);
    // Leaving the screen stops the watching and keeps the clone open.
    WorkingCopy* copy = clone.copy();
    clone.stopWatching();
    EXPECT_EQ(clone.copy(), copy);
    EXPECT_EQ(copy->watcher(), nullptr);
}

TEST_F(ChangesCloneTest, PassesOverTheManagedCloneAndAStaleMemoryForTheSearchedFolders)
{
    makeClone(managedClonePath(repo.fullName));
    // The managed clone belongs to the right repository and is even the remembered one, yet it
    // must not be opened. The search goes on to the folders under home, and what it finds there
    // replaces the memory.
    rememberClone(managedClonePath(repo.fullName));
    const QString found = makeClone(home(QStringLiteral("Projects/site")));
    search();
    EXPECT_EQ(openPath(), found);
    EXPECT_EQ(rememberedClone(), found);

    // A remembered clone whose origin now names another repository is passed over too.
    const QString moved =
        makeClone(repos.root() + QStringLiteral("/moved"), QStringLiteral("https://github.com/octo/other.git"));
    rememberClone(moved);
    search();
    EXPECT_EQ(openPath(), found);
    EXPECT_EQ(rememberedClone(), found);
}

TEST_F(ChangesCloneTest, NothingFoundLeavesNoCloneAndStoresNothing)
{
    // The folder has the expected name in a searched place, but its origin has another owner. A
    // match therefore depends on the origin's full name and not on the folder.
    makeClone(home(QStringLiteral("code/site")), QStringLiteral("https://github.com/someone/site.git"));
    search();
    EXPECT_EQ(clone.copy(), nullptr);
    EXPECT_EQ(rememberedClone(), std::nullopt);
}

TEST_F(ChangesCloneTest, ASearchOvertakenByANewerOneNeverOpensItsResult)
{
    const QString first = makeClone(repos.root() + QStringLiteral("/first"));
    const QString second = makeClone(repos.root() + QStringLiteral("/second"));
    QStringList opened;
    QObject::connect(&clone, &ChangesClone::copyChanged, &clone, [&] {
        if (clone.copy())
            opened.append(clone.copy()->path());
    });
    rememberClone(first);
    // Started without waiting, so that this search is still unfinished when the next findCopy
    // overtakes it.
    clone.findCopy();
    rememberClone(second);
    search();
    // The older search may end after the newer one; its clone never opens.
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    // Gives a late result of the first search that is already queued the chance to arrive before
    // the list is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList{second});
    EXPECT_EQ(openPath(), second);
}

TEST_F(ChangesCloneTest, AFolderInsideTheCloneOpensAndRemembersItsTopFolder)
{
    const QString path = makeClone(repos.root() + QStringLiteral("/picked"));
    search();
    // The chooser answers with a subfolder. Both the opened and the remembered path must be the
    // top of the clone, or later searches would start from a folder inside it.
    chooser.answer = path + QStringLiteral("/src");
    clone.useExistingClone();
    ASSERT_TRUE(waitUntil([&] { return clone.copy() != nullptr; }));
    EXPECT_EQ(openPath(), path);
    EXPECT_EQ(rememberedClone(), path);
    EXPECT_EQ(toast(), std::nullopt);
    ASSERT_EQ(chooser.asked.size(), 1);
    EXPECT_EQ(chooser.asked[0].message, QStringLiteral("Choose your clone of octo/site"));
    EXPECT_EQ(chooser.asked[0].prompt, QStringLiteral("Use This Clone"));
}

TEST_F(ChangesCloneTest, AFolderThatIsNoCloneOfTheRepositoryIsRefused)
{
    const QString plain = repos.root() + QStringLiteral("/plain");
    QDir().mkpath(plain);
    const QString other =
        makeClone(repos.root() + QStringLiteral("/other"), QStringLiteral("git@github.com:octo/other.git"));
    search();
    // One folder is no repository at all and the other is a clone with a different origin, here in
    // the SSH form. Both are refused with the same words, and neither is opened or remembered.
    for (const QString& folder : {plain, other}) {
        // The toast of the round before has to go first, or the wait below would end at once on
        // the old message.
        model.overlays().dismissToast();
        clone.adoptFolder(folder);
        ASSERT_TRUE(waitUntil([&] { return toast().has_value(); })) << folder.toStdString();
        EXPECT_EQ(toast(), QStringLiteral("That folder isn't a clone of octo/site"));
        EXPECT_EQ(clone.copy(), nullptr);
        EXPECT_EQ(rememberedClone(), std::nullopt);
    }
    // A cancelled chooser asks nothing more.
    chooser.answer.reset();
    clone.useExistingClone();
    EXPECT_EQ(clone.copy(), nullptr);
}

TEST_F(ChangesCloneTest, ClonesIntoTheCloneFolderWithGhAndOpensTheClone)
{
    FakePrograms fakes;
    // The expected call is "repo clone octo/site <target>", so $4 in the script is the target
    // folder. The fake makes a real clone there from the fixture's origin, which leaves something
    // that can be opened.
    fakes.add({.name = QStringLiteral("gh"),
        .recordArguments = true,
        .script = "git clone -q \"" + repos.originPath().toUtf8() + "\" \"$4\""});
    FakeLoginShell shell(fakes);
    QDir().mkpath(home(QStringLiteral("Developer")));
    search();
    // The target is the clone folder plus the repository's name. The Developer folder made above
    // is picked as the clone folder; without such a folder it would be home itself, as in the test
    // of a failed clone.
    EXPECT_EQ(clone.target(), home(QStringLiteral("Developer/site")));
    EXPECT_FALSE(clone.targetExists());
    clone.cloneHere();
    // This holds directly after the call, before any event is handled, so there is no gap in which
    // a second clone could be started.
    EXPECT_TRUE(clone.cloning());
    ASSERT_TRUE(waitUntil([&] { return clone.copy() != nullptr; }));
    EXPECT_FALSE(clone.cloning());
    EXPECT_EQ(openPath(), home(QStringLiteral("Developer/site")));
    EXPECT_EQ(rememberedClone(), home(QStringLiteral("Developer/site")));
    EXPECT_EQ(toast(), QStringLiteral("Cloned site into ~/Developer/site"));
    // One call in all, with the target as a full path; the short "~" form is for the toast only.
    EXPECT_EQ(fakes.invocations(QStringLiteral("gh")),
        (QList<QStringList>{{QStringLiteral("repo"), QStringLiteral("clone"), QStringLiteral("octo/site"),
            home(QStringLiteral("Developer/site"))}}));
}

TEST_F(ChangesCloneTest, AFailedCloneSaysWhyRemembersNothingAndBlocksItsLeftoverTarget)
{
    FakePrograms fakes;
    // The fake makes the target folder and then fails, like a clone that broke off and left
    // something behind.
    fakes.add({.name = QStringLiteral("gh"),
        .standardError = "fatal: could not read from the remote\n",
        .exitCode = 1,
        .script = "mkdir -p \"$4\""});
    FakeLoginShell shell(fakes);
    search();
    EXPECT_EQ(clone.target(), home(QStringLiteral("site")));
    // Has to listen before the clone starts. The signal is expected because the leftover folder
    // changes what targetExists() answers.
    QSignalSpy rootChanges(&clone, &ChangesClone::cloneRootChanged);
    clone.cloneHere();
    ASSERT_TRUE(waitUntil([&] { return !clone.cloning(); }));
    // The message comes from the program's error output, with the "fatal: " in front and the line
    // break taken off and the first letter made a capital.
    EXPECT_EQ(toast(), QStringLiteral("Couldn't clone: Could not read from the remote"));
    EXPECT_EQ(clone.copy(), nullptr);
    EXPECT_EQ(rememberedClone(), std::nullopt);
    EXPECT_TRUE(clone.targetExists());
    EXPECT_FALSE(rootChanges.isEmpty());
    // Cloning onto what is there does nothing.
    clone.cloneHere();
    // A clone that had started would show as cloning right after the call, so false here means
    // that it was refused.
    EXPECT_FALSE(clone.cloning());
}

TEST_F(ChangesCloneTest, TheCloneFolderAndItsDropdownEntries)
{
    // Without candidates the home folder, listed first and checked.
    EXPECT_EQ(clone.cloneRoot(), QDir::homePath());
    QDir().mkpath(home(QStringLiteral("src")));
    QDir().mkpath(home(QStringLiteral("Projects")));
    writeFile(home(QStringLiteral("code")), "a file, not a folder");
    // Projects wins although src was made first, so the order of the candidates decides. The name
    // "code" is passed over because it is a file.
    EXPECT_EQ(clone.cloneRoot(), home(QStringLiteral("Projects")));

    // Flattens each entry into one string, with "✓ " for the checked one and "— " for a separator
    // above it. The entries are asked for anew each time, so the result follows the latest choice.
    const auto titles = [&] {
        QStringList out;
        for (const DropItem& item : clone.rootItems())
            out.append((item.checked ? QStringLiteral("✓ ") : QString())
                + (item.separatorAbove ? QStringLiteral("— ") : QString()) + item.title);
        return out;
    };
    EXPECT_EQ(titles(),
        (QStringList{QStringLiteral("✓ ~/Projects"), QStringLiteral("~/src"), QStringLiteral("— other folder…")}));

    // A chosen folder outside the candidates comes first, checked, and is stored.
    const QString elsewhere = repos.root() + QStringLiteral("/clones");
    QDir().mkpath(elsewhere);
    chooser.answer = elsewhere;
    // The last entry is "other folder…", whose action asks the chooser and takes its answer as the
    // clone folder.
    clone.rootItems().last().action();
    EXPECT_EQ(chooser.asked.last().prompt, QStringLiteral("Clone Here"));
    EXPECT_EQ(chooser.asked.last().message,
        QStringLiteral("Choose where to clone octo/site. It goes in a folder called site there."));
    EXPECT_EQ(clone.cloneRoot(), elsewhere);
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("changes.cloneRoot")), elsewhere);
    EXPECT_EQ(titles()[0], QStringLiteral("✓ ") + elsewhere);
    EXPECT_EQ(titles().size(), 4);

    // The entries are now the chosen folder, ~/Projects, ~/src and "other folder…", so index 2 is
    // ~/src.
    clone.rootItems()[2].action();
    EXPECT_EQ(clone.cloneRoot(), home(QStringLiteral("src")));

    // A stored folder that is gone is passed over.
    Defaults::shared().set(QStringLiteral("changes.cloneRoot"), repos.root() + QStringLiteral("/gone"));
    // A new object starts from the stored setting, which now names a missing folder. It falls back
    // to the first candidate and not to ~/src, the last folder chosen through the other object.
    ChangesClone fresh{services(), repo};
    EXPECT_EQ(fresh.cloneRoot(), home(QStringLiteral("Projects")));
    EXPECT_EQ(fresh.cloneCommands(),
        (QStringList{QStringLiteral("cd ~/Projects"), QStringLiteral("gh repo clone octo/site")}));
}

TEST_F(ChangesCloneTest, CopiedShowsForItsTimeAfterEachCopy)
{
    clone.copyCommands();
    // The two commands are joined with "&&" into one line, so that a failed cd keeps gh from
    // cloning into the wrong folder.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("cd ~ && gh repo clone octo/site"));
    EXPECT_TRUE(clone.copied());
    clock.advance(1000);
    clone.copyCommands();
    clock.advance(1000);
    // At 2000 ms the first copy is 2000 ms old and the second 1000 ms. The mark is still up here
    // but gone at 2600 ms, when the second copy is 1600 ms old, so its time must have started
    // again with the second copy.
    EXPECT_TRUE(clone.copied());
    clock.advance(600);
    EXPECT_FALSE(clone.copied());
}

TEST_F(ChangesCloneTest, AFixGoesOnWhileTheScreenIsAwayAndComesBackWithItsReviewUndoAndDraft)
{
    using Kind = SelfReview::State::Kind;
    FakePrograms fakes;
    FakeLoginShell shell(fakes);
    // The fix waits for the test to let it end, so that the screen goes away mid-fix.
    const QString gate = repos.root() + QStringLiteral("/gate");
    const QJsonObject answer{{QStringLiteral("summary"), QStringLiteral("Counts.")},
        {QStringLiteral("findings"),
            QJsonArray{reviewFinding(QStringLiteral("src/app.txt"), 1, QStringLiteral("Quiet."))}}};
    // The script waits for the gate file and then edits the file as the fix. The review below ends
    // while the gate is still missing, so only the fix is held up.
    fakes.add(fakeReviewAgent(
        answer, "while [ ! -e \"" + gate.toUtf8() + "\" ]; do sleep 0.05; done\nprintf 'ONE\\n' > src/app.txt"));
    const QString path = makeClone(repos.root() + QStringLiteral("/mine"));
    rememberClone(path);
    // An uncommitted edit gives the review something to look at.
    writeFile(path + QStringLiteral("/src/app.txt"), "one!\n");

    // Held by a pointer so that the test can destroy it in the middle of the fix, as happens when
    // the screen goes away.
    auto away = std::make_unique<ChangesClone>(services(), repo);
    away->findCopy();
    ASSERT_TRUE(waitUntil([&] { return away->copy() && away->copy()->loaded(); }));
    ChangesScreenState* screen = away->screen();
    screen->startReview(*Agent::find(QStringLiteral("claude")));
    ASSERT_TRUE(waitUntil([&] { return !screen->review()->isWorking(); }, 30000));
    // This pointer and the one to the screen are used again after their ChangesClone is gone. They
    // stay valid only because the copy is kept with everything that belongs to it.
    SelfReview* review = screen->review();
    ASSERT_EQ(review->findings().size(), 1) << review->state().text.toStdString();
    {
        // The box lives only in this block, so the typed summary has to outlast it in the screen's
        // state to be found again later.
        CommitDraftState box(*screen, model.overlays());
        box.setSummary(QStringLiteral("Count louder"));
    }
    ASSERT_TRUE(waitUntil([&] { return !away->copy()->busy(); }));
    review->fixOne(review->findings().first().id, *away->copy(), model.overlays());
    ASSERT_TRUE(review->state().is(Kind::fixing));

    // Another repository is looked at: this screen's clone goes.
    QPointer<WorkingCopy> copy(away->copy());
    away.reset();
    QCoreApplication::processEvents();
    ASSERT_FALSE(copy.isNull()) << "the clone of a running fix was dropped";
    // Creating the file ends the script's wait loop. The temporary QFile closes it again at the
    // end of the statement.
    QFile(gate).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitUntil([&] { return review->state().is(Kind::fixed); }, 30000))
        << review->state().text.toStdString();
    EXPECT_EQ(toast(), QStringLiteral("Claude Code changed 1 file. Nothing is committed."));

    // Coming back finds the review, its undo and the typed words as they were.
    ChangesClone back(services(), repo);
    back.findCopy();
    ASSERT_TRUE(waitUntil([&] { return !back.looking(); }));
    // Compares pointers, not contents: the very same copy, screen and review must come back, since
    // a fresh copy of the same folder would have lost the undo.
    EXPECT_EQ(back.copy(), copy.data());
    EXPECT_EQ(back.screen(), screen);
    EXPECT_EQ(back.screen()->review(), review);
    EXPECT_TRUE(review->canUndoFix());
    CommitDraftState box(*back.screen(), model.overlays());
    EXPECT_EQ(box.summary(), QStringLiteral("Count louder"));

    // A clone holding nothing that can't be given up is let go.
    review->undoFix(*back.copy(), model.overlays());
    ASSERT_TRUE(waitUntil([&] { return !review->canUndoFix() && !back.copy()->busy(); }, 30000));
    // The undo and the typed summary were what kept the copy. With the fix undone and the summary
    // empty, the next search may replace it.
    box.setSummary(QString());
    back.findCopy();
    ASSERT_TRUE(waitUntil([&] { return !back.looking(); }));
    EXPECT_NE(back.copy(), copy.data());
    // A delete asked for with deleteLater waits for an event loop, and the test runs none of its
    // own. Without delivering it by hand, the old copy could still exist at the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(copy.isNull());
}

} // namespace changes_clone_integration_test
} // namespace
