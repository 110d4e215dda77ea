// A review's fix by a fake agent that edits the real clone, and its undo:
// the clone comes back byte for byte, also after a fix that failed.

#include "agent_edit_fixture.h"
#include "support/fake_review_agent.h"

#include "changes/review/self_review.h"
#include "model/overlays.h"

#include "support/qt_printers.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QPromise>

#include <QCoro/QCoroFuture>

namespace {
namespace self_review_fix_integration_test {

using Kind = SelfReview::State::Kind;

// The order of calls matters: agentReviewsThenEdits installs the agent, doneReview has it review
// uncommitted changes, and a fix then runs the same program in edit mode. A tree() taken before
// the fix is what an undo has to bring back.
class SelfReviewFix : public AgentEditFixture {
protected:
    SelfReviewFix() { overlays = std::make_unique<Overlays>(clock); }

    // The fake agent reviews with two findings on src/app.txt, and in edit
    // mode runs `edit`, then ends with `exitCode`.
    void agentReviewsThenEdits(const QByteArray& edit, int exitCode = 0)
    {
        const QJsonObject answer{{QStringLiteral("summary"), QStringLiteral("Counts.")},
            {QStringLiteral("findings"),
                QJsonArray{reviewFinding(QStringLiteral("src/app.txt"), 2, QStringLiteral("Two is quiet.")),
                    reviewFinding(QStringLiteral("src/app.txt"), 3, QStringLiteral("Three is quiet."))}}};
        fakes.add(fakeReviewAgent(answer, edit, exitCode));
    }

    SelfReview* doneReview()
    {
        // These stay uncommitted, so an undo can't get them back from HEAD and has to restore what
        // was in the folder.
        write(QStringLiteral("src/app.txt"), "one\ntwo\nthree\n");
        write(QStringLiteral("notes/todo.txt"), "remember\n");
        refresh();
        screen->startReview(claude());
        EXPECT_TRUE(waitUntil([this] { return screen->review() && !screen->review()->isWorking(); }, 30000));
        SelfReview* review = screen->review();
        EXPECT_EQ(review->state(), SelfReview::State::of(Kind::done)) << review->state().text.toStdString();
        return review;
    }

    // Both have to end: a review at rest says nothing of the working copy, and a copy that is
    // still busy refuses the next fix or undo.
    void waitAtRest(SelfReview* review)
    {
        EXPECT_TRUE(waitUntil([&] { return !review->isWorking() && !copy->busy(); }, 30000));
    }

    // Another operation holds the working copy under `word` until the
    // returned promise finishes.
    std::shared_ptr<QPromise<void>> holdBusy(const QString& word)
    {
        // The caller has to keep the pointer, because a QPromise destroyed before finish() cancels
        // and finishes its future, which would end the hold early.
        auto release = std::make_shared<QPromise<void>>();
        release->start();
        // The lambda has no captures because its temporary object is gone after this statement,
        // while parameters live on in the coroutine's frame. The inner one copies its capture to a
        // local before it suspends for the same reason. A QCoro task starts running when called,
        // so perform is reached before holdBusy returns.
        [](WorkingCopy& copy, QString word, QFuture<void> released) -> QCoro::Task<> {
            auto holding = copy.perform(word, [released]() -> QCoro::Task<> {
                QFuture<void> waiting = released;
                co_await waiting;
            });
            co_await std::move(holding);
        }(*copy, word, release->future());
        return release;
    }

    void letGo(const std::shared_ptr<QPromise<void>>& release)
    {
        // Finishing the promise doesn't resume the waiting coroutine on the spot, so busy() clears
        // once the event loop has run.
        release->finish();
        EXPECT_TRUE(waitUntil([this] { return !copy->busy(); }, 30000));
    }

    std::unique_ptr<Overlays> overlays;
};

TEST_F(SelfReviewFix, FixOneThenUndoPutsTheCloneBackByteForByte)
{
    // One file changed, one made and one deleted, so the undo has to rewrite, remove and recreate.
    agentReviewsThenEdits("printf 'one\\nTWO\\nthree\\n' > src/app.txt\nprintf 'new\\n' > made.txt\n"
                          "rm notes/todo.txt");
    SelfReview* review = doneReview();
    ASSERT_EQ(review->findings().size(), 2);
    const QMap<QString, QByteArray> before = tree();

    review->fixOne(1, *copy, *overlays);
    EXPECT_EQ(review->state(), SelfReview::State::of(Kind::fixing));
    EXPECT_EQ(review->sentToFix(), QSet<int>{1});
    EXPECT_EQ(review->picked(), QSet<int>{1}) << "the others picked before are not fixed";
    waitAtRest(review);

    const QStringList changed{
        QStringLiteral("made.txt"), QStringLiteral("notes/todo.txt"), QStringLiteral("src/app.txt")};
    EXPECT_EQ(review->state(), SelfReview::State::fixedFiles(changed)) << review->state().text.toStdString();
    EXPECT_EQ(overlays->toast(), QStringLiteral("Claude Code changed 3 files. Nothing is committed."));
    EXPECT_DOUBLE_EQ(review->cost(), 0.75);
    // Run 0 was the review, so run 1 is the fix. value() gives an empty list if it is missing, and
    // the check of the prompt then fails instead of crashing.
    const QStringList args = fakes.invocations(QStringLiteral("claude")).value(1);
    const QString prompt = args.value(1);
    EXPECT_TRUE(prompt.contains(QStringLiteral("- src/app.txt:3: Three is quiet.")));
    EXPECT_FALSE(prompt.contains(QStringLiteral("Two is quiet."))) << prompt.toStdString();
    EXPECT_TRUE(review->canUndoFix());

    review->undoFix(*copy, *overlays);
    waitAtRest(review);
    // A fixed review is at rest too, so being at rest doesn't prove the undo; done does.
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::done); }, 30000));
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(overlays->toast(),
        QStringLiteral("Undone: 3 files back as before the fix. The fixed versions are in the Trash."));
    EXPECT_TRUE(review->sentToFix().isEmpty());
    EXPECT_FALSE(review->fixSnapshot());
    EXPECT_FALSE(review->canUndoFix());
    EXPECT_EQ(review->findingsByLine(QStringLiteral("src/app.txt")).keys(), (QList<int>{2, 3}));
}

TEST_F(SelfReviewFix, AFailedFixStillUndoesWhatTheAgentChanged)
{
    agentReviewsThenEdits("printf 'half\\n' > src/app.txt\necho 'quota exceeded' >&2", 2);
    SelfReview* review = doneReview();
    const QMap<QString, QByteArray> before = tree();
    // Clears any toast left from before, so that nullopt below means the failed fix showed none.
    overlays->dismissToast();

    // A finished review has all its findings picked, so fix sends both, unlike fixOne.
    review->fix(*copy, *overlays);
    EXPECT_EQ(review->sentToFix(), (QSet<int>{0, 1}));
    waitAtRest(review);
    EXPECT_EQ(review->state(), SelfReview::State::failed(QStringLiteral("Claude Code stopped: quota exceeded")));
    EXPECT_EQ(overlays->toast(), std::nullopt) << "a failure shows in the state, not as a toast";
    EXPECT_EQ(review->fixChanged(), QStringList{QStringLiteral("src/app.txt")});
    ASSERT_TRUE(review->canUndoFix());

    review->undoFix(*copy, *overlays);
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::done); }, 30000));
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(overlays->toast(),
        QStringLiteral("Undone: 1 file back as before the fix. The fixed versions are in the Trash."));
}

TEST_F(SelfReviewFix, AStoppedFixEndsItsAgentAndStillUndoesWhatItChanged)
{
    // The agent writes started after its edit, so once that file exists there is a change to undo.
    // The loop has no end of its own, so the run lasts until stop() ends it.
    agentReviewsThenEdits("printf 'half\\n' > src/app.txt\nprintf started > \"$FAKE_DIR/started\"\n"
                          "while :; do sleep 0.05; done");
    SelfReview* review = doneReview();
    const QMap<QString, QByteArray> before = tree();
    review->fix(*copy, *overlays);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(fakes.path() + QStringLiteral("/started")); }, 30000));

    review->stop();
    EXPECT_EQ(review->state(), SelfReview::State::failed(QStringLiteral("Stopped.")));
    waitAtRest(review);
    // Looked at twice: stop() sets the state at once, and the agent's end, which comes later, must
    // not replace it with another failure.
    EXPECT_EQ(review->state(), SelfReview::State::failed(QStringLiteral("Stopped.")));
    EXPECT_EQ(review->fixChanged(), QStringList{QStringLiteral("src/app.txt")});
    ASSERT_TRUE(review->canUndoFix());
    review->undoFix(*copy, *overlays);
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::done); }, 30000));
    EXPECT_EQ(tree(), before);
}

TEST_F(SelfReviewFix, ASecondFixWhileOneRunsIsRefusedAndTheFirstStillEnds)
{
    // The go file holds the first fix open, so the second is sure to meet a busy copy.
    agentReviewsThenEdits("printf 'x\\n' > src/app.txt\nprintf started > \"$FAKE_DIR/started\"\n"
                          "while [ ! -f \"$FAKE_DIR/go\" ]; do sleep 0.05; done");
    SelfReview* review = doneReview();
    review->fixOne(0, *copy, *overlays);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(fakes.path() + QStringLiteral("/started")); }, 30000));

    review->fixOne(1, *copy, *overlays);
    // The refusal puts the state at failed while the first fix is still running, and that fix sets
    // it to fixed when it ends. The word in the message is the one the first fix holds the copy
    // under.
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::failed); }, 30000));
    EXPECT_EQ(review->state().text, QStringLiteral("Wait for fixing to finish."));
    EXPECT_EQ(fakes.invocations(QStringLiteral("claude")).size(), 2) << "the review and the first fix only";

    writeFile(fakes.path() + QStringLiteral("/go"), "");
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::fixed) && !copy->busy(); }, 30000));
    EXPECT_EQ(review->state().files, QStringList{QStringLiteral("src/app.txt")});
}

TEST_F(SelfReviewFix, ANewReviewWhileAFixRunsIsRefusedAndTheFixKeepsItsUndo)
{
    agentReviewsThenEdits("printf 'x\\n' > src/app.txt\nprintf started > \"$FAKE_DIR/started\"\n"
                          "while [ ! -f \"$FAKE_DIR/go\" ]; do sleep 0.05; done");
    SelfReview* review = doneReview();
    const QMap<QString, QByteArray> before = tree();
    review->fixOne(0, *copy, *overlays);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(fakes.path() + QStringLiteral("/started")); }, 30000));
    // Moves off the review tab, so the refused start has to bring it back.
    screen->setTab(ChangesTab::file);

    // Unlike a refused fix, a refused start comes back as text and leaves the review and its state
    // alone. Replacing the review here would lose the snapshot the undo needs.
    EXPECT_EQ(screen->startReview(claude()), QStringLiteral("Wait for the fix to finish before a new review."));
    EXPECT_EQ(screen->review(), review);
    EXPECT_EQ(screen->tab(), ChangesTab::review);
    EXPECT_TRUE(review->state().is(Kind::fixing));

    writeFile(fakes.path() + QStringLiteral("/go"), "");
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::fixed) && !copy->busy(); }, 30000));
    ASSERT_TRUE(review->canUndoFix());
    review->undoFix(*copy, *overlays);
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::done) && !copy->busy(); }, 30000));
    EXPECT_EQ(tree(), before);
}

TEST_F(SelfReviewFix, ABusyCloneRefusesTheFixAndTheUndoWithItsWord)
{
    agentReviewsThenEdits("printf 'x\\n' > src/app.txt");
    SelfReview* review = doneReview();

    const auto committing = holdBusy(QStringLiteral("committing"));
    review->fix(*copy, *overlays);
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::failed); }, 30000));
    EXPECT_EQ(review->state().text, QStringLiteral("Wait for committing to finish."));
    EXPECT_FALSE(review->fixSnapshot()) << "no snapshot is taken";
    EXPECT_EQ(fakes.invocations(QStringLiteral("claude")).size(), 1);
    EXPECT_EQ(copy->busy(), QStringLiteral("committing"));
    letGo(committing);

    // The refused fix left the review failed but usable: the same call works once the copy is
    // free.
    review->fix(*copy, *overlays);
    waitAtRest(review);
    ASSERT_TRUE(review->state().is(Kind::fixed));
    const auto pushing = holdBusy(QStringLiteral("pushing"));
    review->undoFix(*copy, *overlays);
    // A refused undo shows as a toast and leaves the state at fixed, where a refused fix turns it
    // to failed.
    EXPECT_TRUE(waitUntil([&] { return overlays->toast() == QStringLiteral("Wait for pushing to finish."); }, 30000));
    EXPECT_TRUE(review->state().is(Kind::fixed)) << "the undo can be tried again";
    letGo(pushing);
    review->undoFix(*copy, *overlays);
    EXPECT_TRUE(waitUntil([&] { return review->state().is(Kind::done); }, 30000));
}

TEST_F(SelfReviewFix, NothingPickedOrAnAgentThatCannotEditChangesNothing)
{
    agentReviewsThenEdits("true");
    SelfReview* review = doneReview();
    review->setPicked({});
    review->fix(*copy, *overlays);
    EXPECT_EQ(review->state(), SelfReview::State::of(Kind::done));

    SelfReview other(Agent{.id = QStringLiteral("aider"), .name = QStringLiteral("Aider")}, clock);
    // With a finding picked, an empty choice can't be the reason the fix goes nowhere. The state
    // is still reading right after the call, so there is nothing to wait for.
    other.setPicked({0});
    other.fix(*copy, *overlays);
    EXPECT_EQ(other.state(), SelfReview::State::of(Kind::reading));
}

} // namespace self_review_fix_integration_test
} // namespace
