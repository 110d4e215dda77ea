/*
 * Exercises the card of a clean clone against real git and an origin that the tests can commit to.
 * A test commits on either side, refreshes the copy, and calls loaded() before it reads the
 * commits, their marks or the unmerged count, since the card reads those in the background. Steps
 * such as push, publish and pull run from the card but occupy the copy, so their end is seen
 * there. Failures and refusals arrive as toasts in the application's overlays.
 */
#include "changes/clean_card_state.h"

#include "root/app_model.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/session.h"
#include "support/url_catcher.h"
#include "support/wait.h"
#include "support/clone_fixture.h"

#include <QDesktopServices>

namespace {

// A clean clone's card state over real git, with the application's overlays
// and opener; web pages land in `browser`.
class CleanCardStateTest : public CloneFixture {
protected:
    // The handler holds for the whole process, so the destructor must remove it before the catcher
    // goes away; otherwise a later https link would be sent to a dead object.
    CleanCardStateTest() { QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open"); }
    ~CleanCardStateTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Made on first use, so a test can prepare the clone before the card exists. After made is
    // reset, another call would build a new card.
    CleanCardState& state()
    {
        if (!made)
            made = std::make_unique<CleanCardState>(*copy, model.overlays(), model.session(), model.opener());
        return *made;
    }
    // Waits for the commits and the unmerged count read since the last change.
    void loaded()
    {
        ASSERT_TRUE(waitUntil([&] { return state().loadedFacts(); }));
    }
    void commitFile(const QString& path, const QString& message)
    {
        write(path, message.toUtf8() + "\n");
        commitAll(message);
    }
    // One entry per shown commit, newest first; true means that the commit is not on the upstream
    // yet.
    QList<bool> marks()
    {
        QList<bool> out;
        for (int row = 0; row < state().commits().size(); ++row)
            out.append(state().unpushed(row));
        return out;
    }
    QStringList subjects()
    {
        QStringList out;
        for (const WorkingCopy::Commit& commit : state().commits())
            out.append(commit.subject);
        return out;
    }
    // Runs the next step from the card and waits until it has ended.
    void runStep()
    {
        state().runStep();
        // The step has to occupy the copy before the call returns. If it began later, the wait
        // below would see an idle copy and end before anything had run.
        ASSERT_TRUE(copy->busy().has_value());
        ASSERT_TRUE(waitUntil([&] { return !copy->busy(); }, 30000));
    }
    QString toast() { return model.overlays().toast().value_or(QString()); }

    AppModel model{AppModel::Setup{.clock = &clock, .showcase = QStringList{}}};
    UrlCatcher browser;
    // Declared after the model so that it is destroyed first: the card is built from the model's
    // overlays, session and opener.
    std::unique_ptr<CleanCardState> made;
};

TEST_F(CleanCardStateTest, TheNewestFiveCommitsShowWithThoseAheadOfTheUpstreamMarked)
{
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    commitFile(QStringLiteral("b.txt"), QStringLiteral("Add b"));
    refresh();
    loaded();
    // The two commits made here and the one that the clone came with, which is already on origin
    // and so is the only unmarked one.
    ASSERT_EQ(state().commits().size(), 3);
    EXPECT_EQ(subjects().mid(0, 2), (QStringList{"Add b", "Add a"}));
    EXPECT_EQ(marks(), (QList<bool>{true, true, false}));
    EXPECT_EQ(state().unmerged(), 2);
    EXPECT_FALSE(state().commits()[2].when.isEmpty());
    EXPECT_EQ(state().commits()[0].sha, git({"rev-parse", "HEAD"}).output());

    for (const char* name : {"c", "d", "e", "f", "g"})
        commitFile(QString::fromLatin1(name) + ".txt", QStringLiteral("Add ") + QString::fromLatin1(name));
    refresh();
    loaded();
    EXPECT_EQ(subjects(), (QStringList{"Add g", "Add f", "Add e", "Add d", "Add c"}));
    EXPECT_EQ(marks(), QList<bool>(5, true));
    // Seven commits are ahead, two from before and five new, although the card lists only five:
    // the count is not limited to the rows shown.
    EXPECT_EQ(state().unmerged(), 7);
}

TEST_F(CleanCardStateTest, PushingFromTheCardReachesOriginAndUnmarksTheCommits)
{
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    loaded();
    // The number in the label is how many commits would be pushed.
    ASSERT_EQ(state().step()->label, "push ↑1");
    copy->setPullFor(QStringLiteral("main"));

    runStep();
    // Compared with origin itself and not just with the clone's own record of it, so the commit
    // must really have arrived.
    EXPECT_EQ(repos.originCommit(QStringLiteral("main")), git({"rev-parse", "HEAD"}).output());
    EXPECT_EQ(copy->status().ahead, 0);
    EXPECT_EQ(state().step(), std::nullopt);
    EXPECT_EQ(toast(), "");
    // Without a GitHub client the lookup leaves no pull request behind.
    EXPECT_EQ(copy->pull(), std::nullopt);
    // Being pushed changes the marks without changing any commit, so the facts are read again and
    // have to be waited for.
    loaded();
    EXPECT_EQ(marks(), (QList<bool>{false, false}));
    EXPECT_EQ(state().unmerged(), 0);
}

TEST_F(CleanCardStateTest, ANewBranchIsPublishedFromTheCardAndItsCommitsDoNotOpenUntilThen)
{
    git({"switch", "-q", "-c", "topic"});
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    loaded();
    EXPECT_EQ(state().statusLine(), "on topic, not on GitHub yet");
    // The branch has no upstream to compare with, so even the older commit that main already has
    // on origin counts as not pushed.
    EXPECT_EQ(marks(), (QList<bool>{true, true}));
    state().openCommit(0);
    state().openCommit(1);
    // Opening may finish later, as the test of a pushed commit waits for it. Running the pending
    // events first gives a wrong opening the chance to show up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(browser.opened.isEmpty());

    ASSERT_EQ(state().step()->kind, CleanCardState::Step::Kind::publish);
    runStep();
    EXPECT_EQ(copy->status().upstream, "origin/topic");
    EXPECT_EQ(repos.originCommit(QStringLiteral("topic")), git({"rev-parse", "HEAD"}).output());
    EXPECT_EQ(state().statusLine(), "on topic, up to date with origin/topic");
}

TEST_F(CleanCardStateTest, ARefusedPushBecomesGitsToastAndKeepsThePullLookup)
{
    // The clone doesn't fetch this commit, so its status still says 1 ahead and none behind and
    // the card offers a push. Origin refuses it, because its main has a commit that the clone
    // lacks.
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("other.txt"), "theirs\n"}}, QStringLiteral("Theirs"));
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    ASSERT_EQ(state().step()->label, "push ↑1");
    copy->setPullFor(QStringLiteral("main"));

    runStep();
    EXPECT_FALSE(toast().isEmpty());
    // The text comes from git and can vary, so only its capital first letter is checked.
    EXPECT_TRUE(toast().at(0).isUpper()) << toast().toStdString();
    // After a failed push the branch to look up is still remembered, so a later attempt can use
    // it.
    EXPECT_EQ(copy->pullFor(), "main");
    EXPECT_EQ(copy->status().ahead, 1);
}

TEST_F(CleanCardStateTest, AStepStillReportsItsFailureAfterTheCardIsGone)
{
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("other.txt"), "theirs\n"}}, QStringLiteral("Theirs"));
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    // Calls the card directly because the fixture's runStep() would wait for the end, and the card
    // has to go while the push is under way. The overlays and the copy outlive it, so the failure
    // can still be shown.
    state().runStep();
    made.reset();
    ASSERT_TRUE(waitUntil([&] { return !copy->busy(); }, 30000));
    EXPECT_FALSE(toast().isEmpty());
}

TEST_F(CleanCardStateTest, AStepWhileAnotherOperationRunsIsRefusedWithAToast)
{
    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    auto stashing = copy->stash();
    ASSERT_EQ(copy->busy(), "stashing");
    state().runStep();
    EXPECT_EQ(toast(), "Wait for stashing to finish.");
    // The stash has to end inside the test, while the copy it works on still exists.
    finish(std::move(stashing));
}

TEST_F(CleanCardStateTest, PullingFromTheCardTakesTheCommitsOfTheUpstream)
{
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("other.txt"), "theirs\n"}}, QStringLiteral("Theirs"));
    // The fetch is what tells the clone about the new commit; until then the status would show
    // nothing to pull.
    git({"fetch", "-q"});
    refresh();
    loaded();
    ASSERT_EQ(state().step()->label, "pull ↓1");
    EXPECT_EQ(state().statusLine(), "on main, 1 commit behind origin/main");

    runStep();
    EXPECT_EQ(copy->status().behind, 0);
    loaded();
    EXPECT_EQ(state().commits().value(0).subject, "Theirs");
}

TEST_F(CleanCardStateTest, AFetchThatOnlyRaisesBehindDoesNotReloadTheCommits)
{
    loaded();
    // Made after the first load, whose own signal would otherwise be counted.
    QSignalSpy facts(&state(), &CleanCardState::factsChanged);
    repos.commitToOrigin(QStringLiteral("main"), {{QStringLiteral("other.txt"), "theirs\n"}}, QStringLiteral("Theirs"));
    git({"fetch", "-q"});
    refresh();
    ASSERT_EQ(copy->status().behind, 1);
    // Gives a reload that was started by mistake the chance to report itself before the zero is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(facts.count(), 0);
    EXPECT_TRUE(state().loadedFacts());
}

TEST_F(CleanCardStateTest, APushedCommitOpensInTheCodeSectionOrItsPage)
{
    loaded();
    ASSERT_EQ(state().commits().size(), 1);
    state().openCommit(0);
    // Waited for, since the page need not have been opened when openCommit returns.
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(browser.opened.first().toString(), "https://github.com/octo/site/commit/" + state().commits()[0].sha);
}

TEST_F(CleanCardStateTest, TheReviewOfferNeedsAnAgentAndCommitsTheDefaultBranchLacks)
{
    loaded();
    int started = 0;
    state().setReviewOffer(CleanCardState::ReviewOffer{QStringLiteral("Pilot"), [&] { ++started; }});
    // An offer alone is not enough: the only commit is already on main, so there is nothing to
    // review and no label.
    EXPECT_EQ(state().reviewLabel(), std::nullopt);

    commitFile(QStringLiteral("a.txt"), QStringLiteral("Add a"));
    refresh();
    loaded();
    EXPECT_EQ(state().reviewLabel(), "review 1 commit");
    EXPECT_EQ(state().reviewTip(), "Have Pilot review what isn't on main yet");
    state().startReview();
    EXPECT_EQ(started, 1);

    commitFile(QStringLiteral("b.txt"), QStringLiteral("Add b"));
    commitFile(QStringLiteral("c.txt"), QStringLiteral("Add c"));
    refresh();
    loaded();
    EXPECT_EQ(state().reviewLabel(), "review 3 commits");
    // Taking the offer away removes the label although three commits still wait, so both
    // conditions have to hold.
    state().setReviewOffer(std::nullopt);
    EXPECT_EQ(state().reviewLabel(), std::nullopt);
}

}
