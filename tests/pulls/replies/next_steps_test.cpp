/*
 * Checks the buttons offered for what blocks a merge, first as data and then in action.
 * blockerFix() turns a fix and the page into an optional step, and runNextStep() carries that step
 * out through callbacks the page supplies, asking a feature gate where one applies. The tests
 * build pages that differ in push permission, head repository and loaded diff, and compare labels
 * or count callbacks.
 */
#include "model/confirm_request.h"
#include "model/feature_gate.h"
#include "model/overlays.h"
#include "support/test_section_switches.h"
#include "pulls/replies/next_steps.h"
#include "support/manual_clock.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace next_steps_test {

using Fix = MergeGate::Blocker::Fix;
using FixKind = Fix::Kind;
using Action = NextStep::Action;

GHPull::Ref::Repo headRepo(const QString& fullName) { return GHPull::Ref::Repo{fullName}; }

// An empty head leaves the pull request without a head repository, as when its fork was deleted.
// The base is octo/app throughout, so another name in `head` means a fork.
NextStepPage pageOf(bool push, std::optional<QString> head, bool maintainerCanModify = false)
{
    NextStepPage page;
    page.item = Records::pull(QStringLiteral("octo/app"), 9);
    page.item.state = QStringLiteral("open");
    page.repo = Records::repo(QStringLiteral("octo/app"));
    page.repo.defaultBranch = QStringLiteral("main");
    page.repo.htmlUrl = QStringLiteral("https://github.com/octo/app");
    page.repo.permissions = GHRepo::Permissions{};
    page.repo.permissions->push = push;
    GHPull pull;
    if (head)
        pull.head.repo = headRepo(*head);
    pull.maintainerCanModify = maintainerCanModify;
    page.pull = pull;
    return page;
}

MergeGate::Blocker blocker(const QString& text, Fix fix, bool soft = false)
{
    return MergeGate::Blocker{text, text, soft, fix};
}

// Gives a missing step a text of its own, so a table can expect "no button" like any other label.
QString labelOf(const std::optional<NextStep>& step) { return step ? step->label : QStringLiteral("(none)"); }

TEST(NextSteps, EachFixOffersItsButtonWhereItApplies)
{
    // Only the pusher's page can be updated; the reader's lacks both the permission and that flag.
    NextStepPage pusher = pageOf(true, QStringLiteral("octo/app"));
    pusher.canUpdate = true;
    const NextStepPage reader = pageOf(false, QStringLiteral("octo/app"));
    struct Case {
        const char* name;
        Fix fix;
        QString withPush;
        QString withoutPush;
    };
    // Fixes that only lead somewhere read the same for both users. Those that change the pull
    // request vanish for the reader, except conflicts, which fall back to a plain checkout.
    const Case cases[] = {
        {"open another", Fix::openPull(41), "open #41", "open #41"},
        {"update", Fix::of(FixKind::update), "update branch", "(none)"},
        {"conflicts", Fix::of(FixKind::checkout), "resolve", "check out"},
        {"reviewers", Fix::of(FixKind::reviewers), "reviewers", "(none)"},
        {"checks", Fix::of(FixKind::checks), "see checks", "see checks"},
        {"threads", Fix::of(FixKind::threads), "next thread", "next thread"},
        {"dependencies", Fix::of(FixKind::dependencies), "see dependencies", "see dependencies"},
        {"nothing to do", Fix::of(FixKind::none), "(none)", "(none)"},
        {"retarget", Fix::of(FixKind::retarget), "move onto main", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labelOf(blockerFix(c.fix, pusher)), c.withPush);
        EXPECT_EQ(labelOf(blockerFix(c.fix, reader)), c.withoutPush);
    }
}

TEST(NextSteps, ConflictsAreResolvedHereOnlyWhereTheUserMayPushToTheHead)
{
    struct Case {
        const char* name;
        NextStepPage page;
        std::optional<QString> app;
        QString label;
    };
    // Push permission here covers a head in this repository, compared without regard to case, so
    // "Octo/App" matches. A fork must also be open to maintainers. A deleted one has nothing to
    // push to, so the same flag does not help it.
    const Case cases[] = {
        {"a branch of this repository", pageOf(true, QStringLiteral("Octo/App")), std::nullopt, "resolve"},
        {"a fork open to maintainers", pageOf(true, QStringLiteral("fan/app"), true), std::nullopt, "resolve"},
        {"a closed fork", pageOf(true, QStringLiteral("fan/app")), QStringLiteral("Kate"), "check out in Kate"},
        {"a deleted fork", pageOf(true, std::nullopt, true), std::nullopt, "check out"},
        {"no push permission", pageOf(false, QStringLiteral("octo/app")), std::nullopt, "check out"},
    };
    // Copied on purpose: the table is const and the preferred app is set on the page below.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.page.preferredApp = c.app;
        EXPECT_EQ(labelOf(blockerFix(Fix::of(FixKind::checkout), c.page)), c.label);
    }
}

TEST(NextSteps, FourRowsAtMostThenHowManyMore)
{
    const NextStepPage page = pageOf(true, QStringLiteral("octo/app"));
    QList<MergeGate::Blocker> blockers;
    // Only the second blocker is soft, so the checks below show that the mark stays with its own
    // row.
    for (int i = 1; i <= 5; ++i)
        blockers.append(blocker(QStringLiteral("reason %1").arg(i), Fix::of(FixKind::checks), i == 2));

    const BlockerList five = blockerList(blockers, page);
    ASSERT_EQ(five.rows.size(), 4);
    EXPECT_EQ(five.rows[3].text, "reason 4");
    EXPECT_TRUE(five.rows[1].soft);
    EXPECT_FALSE(five.rows[0].soft);
    EXPECT_EQ(five.more, QStringLiteral("and 1 more"));

    // Exactly four is the boundary: all fit, and the line for the rest is absent, not "and 0
    // more".
    const BlockerList four = blockerList(blockers.mid(0, 4), page);
    EXPECT_EQ(four.rows.size(), 4);
    EXPECT_FALSE(four.more);
}

// The callbacks note their calls in plain members, so a test sees what a step did without a real
// page.
class RunningSteps : public ::testing::Test {
protected:
    RunningSteps()
    {
        // A checkout without an app is noted as "files", to set it apart from one that names an
        // app.
        verbs.openCheckout = [this](std::optional<QString> app) {
            checkouts.append(app.value_or(QStringLiteral("files")));
        };
        verbs.resolveConflicts = [this] { ++resolves; };
        verbs.nextThread = [this] { ++threads; };
        gate.setSwitches(&switches);
    }

    // The order matters: the overlays are built on the clock and the gate on the overlays, and
    // members are made in the order they are declared.
    ManualClock clock;
    Overlays overlays{clock};
    FeatureGate gate{overlays};
    TestSectionSwitches switches;
    NextStepVerbs verbs;
    QStringList checkouts;
    int resolves = 0;
    int threads = 0;
};

TEST_F(RunningSteps, CheckOutHandsThePreferredAppToThePagesCheckout)
{
    // The page's checkout shows the fork warning itself; the step never adds a second one.
    NextStepPage fork = pageOf(false, QStringLiteral("fan/app"));
    fork.preferredApp = QStringLiteral("Kate");
    // Dereferencing needs a step to be there; a reader is still offered a checkout, with or
    // without a fork.
    runNextStep(*blockerFix(Fix::of(FixKind::checkout), fork), fork, verbs, gate);
    NextStepPage same = pageOf(false, QStringLiteral("OCTO/app"));
    same.preferredApp = QStringLiteral("Kate");
    runNextStep(*blockerFix(Fix::of(FixKind::checkout), same), same, verbs, gate);
    // Neither a head repository nor an app: the checkout is still called, with no app to open.
    const NextStepPage forkWithoutApp = pageOf(false, std::nullopt);
    runNextStep(*blockerFix(Fix::of(FixKind::checkout), forkWithoutApp), forkWithoutApp, verbs, gate);
    EXPECT_FALSE(overlays.confirm());
    EXPECT_EQ(checkouts, (QStringList{"Kate", "Kate", "files"}));
}

TEST_F(RunningSteps, ResolvingAsksTheConflictsSwitchWithTheWebPageToGoTo)
{
    const NextStepPage page = pageOf(true, QStringLiteral("octo/app"));
    const NextStep resolve = *blockerFix(Fix::of(FixKind::checkout), page);
    runNextStep(resolve, page, verbs, gate);
    EXPECT_EQ(resolves, 1);

    // The step was made while the switch was on and is used again here. The gate is therefore
    // asked when a step runs, and not only when its button is offered.
    switches.off = {QStringLiteral("conflicts")};
    runNextStep(resolve, page, verbs, gate);
    EXPECT_EQ(resolves, 1);
    // The count stays at 1 and a dialog opens in its place, so the click does not go unanswered.
    ASSERT_TRUE(overlays.confirm());
    EXPECT_EQ(overlays.confirm()->title, "Resolving conflicts is turned off for now");
}

TEST_F(RunningSteps, TheNextThreadNeedsALoadedDiff)
{
    NextStepPage page = pageOf(true, QStringLiteral("octo/app"));
    const NextStep step = *blockerFix(Fix::of(FixKind::threads), page);
    // The button is offered before the diff has loaded, but running it then does nothing.
    runNextStep(step, page, verbs, gate);
    EXPECT_EQ(threads, 0);
    // The step is the same one; only the page passed along has changed, so the diff is looked for
    // at the time of the click.
    page.hasDiff = true;
    runNextStep(step, page, verbs, gate);
    EXPECT_EQ(threads, 1);
}

} // namespace next_steps_test
} // namespace
