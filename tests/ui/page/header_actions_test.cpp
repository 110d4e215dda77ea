// Which header buttons a page offers for the item's state and the user's
// rights, in order, with the words of their tips.

#include "ui/page/header_actions.h"

#include "support/case_name.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace header_actions_test {

using HeaderActions::Facts;

// Admin is held at false so that a difference between two cases comes from push alone.
GHRepo repoWithPush(bool push)
{
    GHRepo repo = Records::repo("octo/app");
    repo.permissions = GHRepo::Permissions{.admin = false, .push = push};
    return repo;
}

// Has everything a loaded pull request needs for the cases below, which then take away or add one
// thing at a time. The number 12 and the base "develop" reappear in the tips.
GHPull loadedPull()
{
    GHPull pull;
    pull.number = 12;
    pull.mergeable = true;
    pull.nodeId = "PR_12";
    pull.base.ref = "develop";
    pull.head.ref = "feature";
    return pull;
}

// The starting point for every case, issues included, which replace `item` afterwards. Passing
// std::nullopt as `pull` stands for one that has not loaded. Rights such as canMerge and canUpdate
// keep their defaults, so a case shows a button for them only by setting them.
Facts openPull(bool push = true, std::optional<GHPull> pull = loadedPull())
{
    return Facts{.item = Records::pull("octo/app", 12), .repo = repoWithPush(push), .pull = pull, .base = "develop"};
}

// Keeps the order of the actions, so comparing the result checks their order as well as their
// presence.
QStringList ids(const QList<HeaderAction>& actions)
{
    QStringList shown;
    for (const HeaderAction& action : actions)
        shown << action.id;
    return shown;
}

// `facts` is a function so that the records are built when the test runs, not while the static
// table is being initialized.
struct ActionsCase {
    const char* name;
    std::function<Facts()> facts;
    QStringList ids;
};

const ActionsCase actionCases[] = {
    {"open pull before it loads", [] { return openPull(true, std::nullopt); }, {"close"}},
    {"mergeable, behind and on auto-merge",
        [] {
            Facts f = openPull();
            f.canMerge = true;
            f.behindBy = 4;
            f.canUpdate = true;
            // An empty AutoMerge counts as auto-merge being on: its presence alone adds
            // "automerge", and "merge" stays beside it.
            f.pull->autoMerge = GHPull::AutoMerge{};
            return f;
        },
        {"merge", "automerge", "update", "close"}},
    {"queued",
        [] {
            Facts f = openPull();
            // The gate is optional and starts empty, so it is filled before `queued` is written
            // through it.
            f.gate = MergeGate{};
            f.gate->queued = MergeGate::QueueEntry{.position = 2, .state = "QUEUED"};
            return f;
        },
        {"dequeue", "close"}},
    {"own draft without push",
        [] {
            // Without push neither merge nor close is offered, yet canSetDraft alone is enough for
            // "ready".
            Facts f = openPull(false);
            f.canSetDraft = true;
            f.pull->draft = true;
            return f;
        },
        {"ready"}},
    {"merged with push",
        [] {
            Facts f = openPull();
            // A merged pull request is also "closed". The merged flag has to win, or it would get
            // "reopen" like the plain closed case further down.
            f.item.state = "closed";
            f.item.merged = true;
            return f;
        },
        {"revert"}},
    {"merged before the node id is known",
        [] {
            Facts f = openPull();
            f.item.state = "closed";
            f.item.merged = true;
            // Without the node id there is no "revert", and the list must be empty and not fall
            // back to "reopen".
            f.pull->nodeId.reset();
            return f;
        },
        {}},
    {"closed pull with push",
        [] {
            Facts f = openPull();
            f.item.state = "closed";
            return f;
        },
        {"reopen"}},
    {"closed issue without push",
        [] {
            Facts f = openPull(false, std::nullopt);
            f.item = Records::issue("octo/app", 3);
            f.item.state = "closed";
            return f;
        },
        {}},
    {"open issue",
        [] {
            Facts f = openPull(true, std::nullopt);
            f.item = Records::issue("octo/app", 3);
            return f;
        },
        {"mission", "close"}},
    {"open issue while missions are held back",
        [] {
            Facts f = openPull(false, std::nullopt);
            f.item = Records::issue("octo/app", 3);
            f.missionsGated = true;
            return f;
        },
        {}},
    {"open issue with a mission while missions are held back",
        [] {
            Facts f = openPull(false, std::nullopt);
            f.item = Records::issue("octo/app", 3);
            f.missionsGated = true;
            // A mission that already exists keeps its button even while missions are held back.
            // The case before differs only in lacking one, and offers nothing.
            f.mission = HeaderActions::IssueMission::live;
            return f;
        },
        {"mission"}},
};

class HeaderActionsTable : public ::testing::TestWithParam<ActionsCase> { };

TEST_P(HeaderActionsTable, OfferWhatSuitsTheState)
{
    EXPECT_EQ(ids(HeaderActions::build(GetParam().facts())), GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderActionsTable, ::testing::ValuesIn(actionCases), CaseName());

// The same facts are changed step by step, so each later block still carries what earlier ones
// set, such as queueEnabled while the pull request is queued.
TEST(HeaderActionsTips, NameTheBaseQueueAndCounts)
{
    Facts facts = openPull();
    facts.canMerge = true;
    facts.canUpdate = true;
    // Four digits show that counts are printed without grouping: 1234, not 1,234. The queue
    // position 1200 below does the same.
    facts.behindBy = 1234;
    QList<HeaderAction> actions = HeaderActions::build(facts);
    EXPECT_EQ(actions[0], (HeaderAction{"merge", "merge", "arrow.triangle.merge", false, true, "Merge into develop"}));
    EXPECT_EQ(actions[1].help, "Update with develop · 1234 behind");
    EXPECT_EQ(actions[2], (HeaderAction{"close", "close", "xmark.circle", true, false, "Close #12"}));

    facts.gate = MergeGate{};
    // With the queue enabled, the first button keeps its place but becomes "queue", with its own
    // symbol and tip.
    facts.gate->queueEnabled = true;
    actions = HeaderActions::build(facts);
    EXPECT_EQ(actions[0].label, "queue");
    EXPECT_EQ(actions[0].symbol, "text.line.last.and.arrowtriangle.forward");
    EXPECT_EQ(actions[0].help, "Add to the merge queue for develop");

    facts.canMerge = false;
    facts.gate->queued = MergeGate::QueueEntry{.position = 1200, .state = "QUEUED"};
    EXPECT_EQ(HeaderActions::build(facts)[0].help, "Position 1200 in the merge queue · remove it");

    Facts issue = openPull(true, std::nullopt);
    issue.item = Records::issue("octo/app", 3);
    issue.mission = HeaderActions::IssueMission::finished;
    EXPECT_EQ(HeaderActions::build(issue)[0],
        (HeaderAction{"mission", "mission", "play.circle", false, true, "Continue this issue's mission"}));
}

// An id without a key gives std::nullopt, and the match is case-sensitive: "merge" has a key but
// "Merge" has none.
TEST(HeaderActionsKeys, OnlyMergeUpdateAndClose)
{
    EXPECT_EQ(HeaderActions::actionKey("merge"), "m");
    EXPECT_EQ(HeaderActions::actionKey("update"), "u");
    EXPECT_EQ(HeaderActions::actionKey("close"), "x");
    EXPECT_EQ(HeaderActions::actionKey("revert"), std::nullopt);
    EXPECT_EQ(HeaderActions::actionKey("Merge"), std::nullopt);
}

} // namespace header_actions_test
} // namespace
