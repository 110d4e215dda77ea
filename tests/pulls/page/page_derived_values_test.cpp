/*
 * Sets a pull request page's state by hand and checks what the page works out from it: what blocks
 * a merge, whether the head branch can be pushed to, where a mission would go, how many threads
 * are open and which reviewers are shown. A test builds a page, hands it parts through setters
 * such as setPull, setGate and setStack, then reads the computed value back. The tables build a
 * new page for each row, so no row sees the state of the one before.
 */
#include "page_model_fixture.h"

#include <functional>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_derived_values_test {

using DerivedValues = PageModelTest;

// Blockers are compared in order and in the form ids() gives them, with a trailing ~ on a soft
// one. hardBlocked and canMerge are checked apart because neither is the reverse of the other: a
// draft is not hard blocked and still can't merge.
TEST_F(DerivedValues, BlockersComeStackFirstThenTheGateThenDependencies)
{
    using Setup = std::function<void(ConversationDetail&)>;
    const auto basePull = [](ConversationDetail& p) { p.data().setPull(pull()); };
    // Puts #5 on top of #4 by giving it the base branch "lower", which is #4's head. The inner
    // lambda copies state, since it runs after the outer call has returned.
    const auto onStack = [](const QString& state) {
        return [state](ConversationDetail& p) {
            GHPull onTop = pull();
            onTop.base.ref = QStringLiteral("lower");
            p.data().setPull(onTop);
            p.data().setStack({stacked(4, "lower", state), stacked(5, "feature", "OPEN")});
        };
    };
    struct Case {
        const char* name;
        Conversation item;
        Setup setup;
        QStringList blockers;
        bool hardBlocked;
        bool canMerge;
        bool push = true;
    };
    Conversation issue = Records::issue(QStringLiteral("octo/app"), 5);
    issue.state = QStringLiteral("open");
    Conversation closed = openPull();
    closed.state = QStringLiteral("closed");
    const Case cases[] = {
        {"an issue", issue, [](ConversationDetail&) {}, {}, false, false},
        {"a closed pull request", closed, basePull, {}, false, false},
        {"clean", openPull(), basePull, {}, false, true},
        {"a conflict", openPull(),
            [](ConversationDetail& p) {
                p.data().setPull(pull());
                // pull() reports mergeable as true, so this conflict comes from the gate's state
                // alone.
                p.data().setGate(gate("DIRTY"));
            },
            {"conflict"}, true, false},
        {"an admin may pass", openPull(),
            [](ConversationDetail& p) {
                p.data().setPull(pull());
                MergeGate g = gate("DIRTY");
                // Bypass leaves the blocker in the list, and not soft, but stops it from blocking:
                // hardBlocked turns false and canMerge true.
                g.canBypass = true;
                p.data().setGate(g);
            },
            {"conflict"}, false, true},
        {"a draft shows none", openPull(),
            [](ConversationDetail& p) {
                GHPull d = pull();
                d.draft = true;
                p.data().setPull(d);
                p.data().setGate(gate("DIRTY"));
            },
            {}, false, false},
        {"merge state not computed", openPull(),
            [](ConversationDetail& p) {
                GHPull u = pull();
                // An unset mergeable means unknown, which is not a blocker but still keeps
                // canMerge false.
                u.mergeable.reset();
                p.data().setPull(u);
            },
            {}, false, false},
        {"queued", openPull(),
            [](ConversationDetail& p) {
                p.data().setPull(pull());
                MergeGate g = gate("CLEAN");
                g.queued = MergeGate::QueueEntry{1, "QUEUED", std::nullopt};
                p.data().setGate(g);
            },
            {}, false, false},
        {"stacked on an open one", openPull(), onStack("OPEN"), {"stack~"}, false, true},
        {"stacked on a merged one", openPull(), onStack("MERGED"), {"stack"}, true, false},
        {"the stack before the gate", openPull(),
            [&](ConversationDetail& p) {
                // The soft stack blocker alone would allow a merge, as in the row for an open one;
                // the hard one from the gate is what sets hardBlocked.
                onStack("OPEN")(p);
                p.data().setGate(gate("BEHIND"));
            },
            {"stack~", "behind"}, true, false},
        {"a base that is not the one below", openPull(),
            [](ConversationDetail& p) {
                p.data().setPull(pull());
                // #4 has merged, but #5 has main as its base and not "lower", so the stack gives
                // no blocker.
                p.data().setStack({stacked(4, "lower", "MERGED"), stacked(5, "feature", "OPEN")});
            },
            {}, false, true},
        {"bottom of its stack", openPull(),
            [](ConversationDetail& p) {
                p.data().setPull(pull());
                p.data().setStack({stacked(5, "feature", "OPEN"), stacked(6, "upper", "OPEN")});
            },
            {}, false, true},
        {"no push permission", openPull(), basePull, {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = page(c.item, c.push);
        c.setup(*p);
        EXPECT_EQ(ids(p->data().blockers()), c.blockers);
        EXPECT_EQ(p->data().hardBlocked(), c.hardBlocked);
        EXPECT_EQ(p->data().canMerge(), c.canMerge);
    }
}

TEST_F(DerivedValues, TheStackBlockerSaysWhatToDo)
{
    auto p = page(openPull());
    GHPull onTop = pull();
    onTop.base.ref = QStringLiteral("lower");
    p->data().setPull(onTop);
    p->data().setStack({stacked(4, "lower", "MERGED"), stacked(5, "feature", "OPEN")});
    ASSERT_EQ(p->data().blockers().size(), 1);
    EXPECT_EQ(
        p->data().blockers().first().text, QStringLiteral("#4, underneath, has merged. Move this onto main first."));
    EXPECT_EQ(p->data().blockers().first().fix.kind, MergeGate::Blocker::Fix::Kind::retarget);
    // The same page gets a new stack, so text and fix must follow the current state: the fix
    // changes from retargeting to opening #4.
    p->data().setStack({stacked(4, "lower", "OPEN"), stacked(5, "feature", "OPEN")});
    EXPECT_EQ(p->data().blockers().first().text,
        QStringLiteral("Stacked on #4: merge that first, or this merges into its branch."));
    EXPECT_EQ(p->data().blockers().first().fix, MergeGate::Blocker::Fix::openPull(4));
}

TEST_F(DerivedValues, PushingToTheHeadBranchAndTheMissionTarget)
{
    // The login differs in case from the owner in me/app, so that row passes only if the
    // comparison ignores case.
    model.session().setMe(Records::user(QStringLiteral("Me")));
    struct Case {
        const char* name;
        std::optional<QString> headRepo;
        bool push;
        bool maintainerCanModify;
        bool canPush;
        std::optional<QString> targetRepo;
    };
    // Push permission decides for a branch in this repository, and maintainerCanModify doesn't
    // make up for it. The user's own fork needs neither flag, someone else's needs
    // maintainerCanModify even with push permission, and a deleted fork refuses with both set.
    const Case cases[] = {
        {"this repository", QStringLiteral("octo/app"), true, false, true, std::nullopt},
        {"this repository, no push", QStringLiteral("octo/app"), false, true, false, std::nullopt},
        {"the user's own fork, any case", QStringLiteral("me/app"), false, false, true, QStringLiteral("me/app")},
        {"someone's fork, maintainers may edit", QStringLiteral("ana/app"), true, true, true,
            QStringLiteral("ana/app")},
        {"someone's fork, closed to maintainers", QStringLiteral("ana/app"), true, false, false,
            QStringLiteral("ana/app")},
        {"a deleted fork", std::nullopt, true, true, false, ConversationData::deletedForkName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = page(openPull(), c.push);
        GHPull pr = pull(c.headRepo);
        pr.maintainerCanModify = c.maintainerCanModify;
        p->data().setPull(pr);
        EXPECT_EQ(p->data().canPushBranch(), c.canPush);
        const std::optional<MissionTarget> target = p->data().missionTarget();
        ASSERT_TRUE(target);
        EXPECT_EQ(target->headRepo, c.targetRepo);
        EXPECT_EQ(target->branch, QStringLiteral("feature"));
        EXPECT_EQ(target->pr, 5);
    }
    // The table compares against deletedForkName() itself, so the wording is checked here.
    EXPECT_EQ(ConversationData::deletedForkName(), QStringLiteral("a deleted fork"));
    EXPECT_FALSE(page(openPull())->data().missionTarget()) << "not before the pull request loads";
}

TEST_F(DerivedValues, UnresolvedThreadsAreCountedOnceLoaded)
{
    auto p = page(openPull());
    EXPECT_EQ(p->data().unresolvedCount(), std::nullopt);
    ReviewThread open, resolved, outdated;
    resolved.isResolved = true;
    // Left unresolved, yet an outdated thread isn't counted: the list of resolved and outdated
    // gives 0, while the open thread listed twice gives 2.
    outdated.isOutdated = true;
    p->data().setThreads(QList<ReviewThread>{resolved, outdated});
    EXPECT_EQ(p->data().unresolvedCount(), 0);
    p->data().setThreads(QList<ReviewThread>{open, resolved, open});
    EXPECT_EQ(p->data().unresolvedCount(), 2);
}

TEST_F(DerivedValues, ALaterCommentKeepsAnEarlierVerdictOfTheSameReviewer)
{
    auto p = page(openPull());
    GHPull pr = pull();
    pr.requestedReviewers = QList<GHUser>{Records::user("copilot-pull-request-reviewer[bot]"), Records::user("zoe")};
    pr.requestedTeams = QList<GHTeam>{GHTeam{"core", "Core"}};
    p->data().setPull(pr);
    const auto review = [](const char* login, const char* state) {
        GHReview r;
        r.user = Records::user(login);
        r.state = state;
        return r;
    };
    // bob's approval outlasts his later comment, carl's later approval replaces his request for
    // changes, and zoe shows as requested despite her approval because she is on the requested
    // list.
    p->data().setReviews({review("bob", "APPROVED"), review("bob", "COMMENTED"), review("Ann", "COMMENTED"),
        review("carl", "CHANGES_REQUESTED"), review("carl", "APPROVED"), review("me", "APPROVED"),
        review("dan", "PENDING"), review("zoe", "APPROVED")});
    QStringList chips;
    const std::optional<QList<PageReviewer>> reviewers = p->reviewerEditing().reviewers();
    ASSERT_TRUE(reviewers);
    // The notes further down confirm the state numbers: 0 is requested, 1 approved and 3
    // commented. Requested people come first, then teams, then the others by name rather than in
    // the order of their reviews.
    for (const PageReviewer& r : *reviewers)
        chips.append(r.id + u':' + QString::number(int(r.state)));
    EXPECT_EQ(chips, (QStringList{"Copilot:0", "zoe:0", "@core:0", "Ann:3", "bob:1", "carl:1"}))
        << "the author (me) is left out, a pending review too, and a requested reviewer shows once";
    EXPECT_FALSE(page(openPull())->reviewerEditing().reviewers()) << "none before the pull request loads";

    // These ids differ from the chips': copilot is in lower case and a team has the prefix team:
    // instead of @. requestedReviewerIds() uses the same form, so the two can be matched.
    QStringList people;
    for (const ReviewerPerson& person : p->reviewerEditing().reviewerPeople())
        people.append(person.id + u':' + person.note.value_or(QString()));
    EXPECT_EQ(people,
        (QStringList{"copilot:reviewing", "zoe:requested", "team:core:requested", "Ann:commented", "bob:approved",
            "carl:approved"}));
    EXPECT_EQ(p->reviewerEditing().requestedReviewerIds(), (QSet<QString>{"copilot", "zoe", "team:core"}));
}

} // namespace page_derived_values_test
} // namespace
