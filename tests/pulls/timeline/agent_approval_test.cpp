/*
 * Checks how commands refused during a mission turn into an offer to allow them. The refused lines
 * and the commands already allowed go into pendingIn, which gives nothing or an approval with the
 * pending commands and the narrow stems that may be offered. The approval then words the row, its
 * button, its tip and the text of the retry, all from those lists. Separately, takenBy decides
 * from a mission's agent, status, worktree and origin whether it can be asked at all. Both
 * decisions are tested with tables whose row names appear in a failure.
 */
#include "pulls/timeline/agent_approval.h"

#include "agents/mission.h"
#include "support/mission_access.h"
#include "support/qt_printers.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_approval_test {

using Kind = MissionLine::Kind;

// The command is whatever follows the fixed lead-in of an error line, and it can hold spaces and
// quotes.
MissionLine refused(const QString& command)
{
    return MissionLine{
        QUuid::createUuid(), {}, QStringLiteral("This command requires approval: ") + command, Kind::outputError};
}

TEST(AgentApproval, TheRowOffersTheNarrowStemsOfCommandsNotYetAllowed)
{
    struct Case {
        const char* name;
        QStringList allowed;
        QStringList commands;
        bool shows;
        QStringList pending;
        QStringList offered;
        QString message; // after the lead
        // Left empty where no label is compared, which is the case when nothing is shown or
        // nothing can be offered.
        QString button;
    };
    // An allowed command covers longer ones that begin with it, so npm test covers npm test --
    // --watch. It does not work the other way round: npm test --ci leaves a plain npm test
    // pending. Pending commands are counted by stem, so go test ./b adds nothing after go test
    // ./a, and with go vet the row says 1 more, not 2.
    const Case cases[] = {
        {"all covered already", {"npm test", "make build"}, {"npm test -- --watch", "make build --jobs 4"}, false, {},
            {}, "", ""},
        {"one narrow command", {}, {"npm test -- --watch"}, true, {"npm test -- --watch"}, {"npm test"},
            "npm test -- --watch", "allow npm test \u2192"},
        {"a shell with a script is too broad", {}, {"bash -c 'rm -rf /'"}, true, {"bash -c 'rm -rf /'"}, {},
            "bash -c 'rm -rf /'. That could run anything, so add a narrower command in Settings \u203a Missions if you want it.",
            ""},
        {"a path is too broad", {}, {"./scripts/deploy.sh now"}, true, {"./scripts/deploy.sh now"}, {},
            "./scripts/deploy.sh now. That could run anything, so add a narrower command in Settings \u203a Missions if you want it.",
            ""},
        {"one of two can be offered", {}, {"curl https://x.test", "cargo test --all"}, true,
            {"curl https://x.test", "cargo test --all"}, {"cargo test"}, "curl https://x.test and 1 more",
            "allow cargo test \u2192"},
        {"the same stem counts once", {}, {"go test ./a", "go test ./b", "go vet"}, true, {"go test ./a", "go vet"},
            {"go test", "go vet"}, "go test ./a and 1 more", "allow go test, go vet \u2192"},
        {"a stem allowed only as a longer command is still pending", {"npm test --ci"}, {"npm test"}, true,
            {"npm test"}, {"npm test"}, "npm test", "allow npm test \u2192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ordinary step comes first in every case and must not be taken for a refused command.
        QList<MissionLine> lines{MissionLine{QUuid::createUuid(), {}, "bash ls", Kind::step}};
        for (const QString& command : c.commands)
            lines << refused(command);
        const std::optional<CommandApproval> approval = CommandApproval::pendingIn(c.allowed, lines);
        ASSERT_EQ(approval.has_value(), c.shows);
        // There is no approval to look into, and reading the empty optional would be undefined.
        if (!approval)
            continue;
        EXPECT_EQ(approval->pending, c.pending);
        EXPECT_EQ(approval->offered, c.offered);
        // The warning is added only when no stem can be offered. With curl and cargo test both
        // pending, one stem is left to offer, so the message ends after the count.
        EXPECT_EQ(approval->pending.first() + approval->more() + approval->warning(), c.message);
        if (!c.button.isEmpty()) {
            EXPECT_EQ(approval->buttonLabel(), c.button);
        }
    }
}

TEST(AgentApproval, TheRetryAndTheTipNameExactlyTheOfferedStems)
{
    // The pending command go test ./a is longer than its stem, so a text that named it in full
    // would show up in the comparisons below.
    const CommandApproval approval{{"go test ./a", "go vet"}, {"go test", "go vet"}, {"go test", "go vet"}};
    EXPECT_EQ(CommandApproval::lead("claude"), QStringLiteral("claude needs your OK to run "));
    EXPECT_EQ(approval.retryText(), QStringLiteral("Allowed go test, go vet. Please try again."));
    // The tip shows the repository without its owner, and puts an ellipsis after each stem because
    // longer commands are allowed with it.
    EXPECT_EQ(approval.tip("octo/app", "claude"),
        QStringLiteral("Adds \u201cgo test \u2026\u201d, \u201cgo vet \u2026\u201d to Settings \u203a Missions \u203a "
                       "Allowed commands for app, then asks claude to try again"));
}

TEST(AgentApproval, OnlyAFinishedTrustedMissionOfAnAgentThatTakesAllowedCommandsCanBeAsked)
{
    struct Case {
        const char* name;
        QString agent;
        Mission::Status::Kind status;
        bool worktree;
        std::optional<QString> untrusted;
        std::optional<QString> forkHead;
        bool taken;
    };
    using S = Mission::Status::Kind;
    // The rows that are refused each differ from the first in a single value, so each condition is
    // shown to be enough to refuse by itself. All three ways of finishing are accepted, failure
    // included.
    const Case cases[] = {
        {"done", "claude", S::done, true, std::nullopt, std::nullopt, true},
        {"failed", "claude", S::failed, true, std::nullopt, std::nullopt, true},
        {"stopped", "claude", S::stopped, true, std::nullopt, std::nullopt, true},
        {"running", "claude", S::running, true, std::nullopt, std::nullopt, false},
        {"preparing", "claude", S::preparing, true, std::nullopt, std::nullopt, false},
        {"someone's text", "claude", S::done, true, QString("alice"), std::nullopt, false},
        {"a fork's head", "claude", S::done, true, std::nullopt, QString("alice/app"), false},
        {"an agent without allowed commands", "codex", S::done, true, std::nullopt, std::nullopt, false},
        {"nothing to continue in", "claude", S::done, false, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner lives for one pass of the loop and, as the mission's parent, deletes it at the
        // end.
        QObject owner;
        auto* mission = new Mission(Mission::Options{.prompt = "Go",
                                        .agent = Records::agent(c.agent),
                                        .repo = Records::repo("octo/app"),
                                        .slug = "s",
                                        .branch = "b",
                                        .target = MissionTarget{"head", 7, "", c.forkHead}},
            &owner);
        MissionAccess access(mission);
        // A failed status carries a text, so it is made by its own function and not from the kind
        // alone.
        access.setStatus(c.status == S::failed ? Mission::Status::failed("x") : Mission::Status::of(c.status));
        // Without a worktree there is nothing to continue in, so even a finished mission is
        // refused.
        if (c.worktree)
            access.setWorktree(QStringLiteral("/w"));
        access.setUntrusted(c.untrusted);
        EXPECT_EQ(CommandApproval::takenBy(*mission), c.taken);
    }
}

} // namespace agent_approval_test
} // namespace
