/*
 * Turns the commands an agent was refused into one request for approval and the words shown with
 * it. of() tests the mission with takenBy() and passes the repository's allowed commands to
 * pendingIn(), which fills the three lists that the text methods format. buttonLabel(), tip() and
 * retryText() name the offered stems, so they read properly only when there is at least one, which
 * is when warning() is empty.
 */
#include "pulls/timeline/agent_approval.h"

#include "agents/allowed_commands.h"
#include "agents/mission_face.h"
#include "missions/mission_list.h"

std::optional<CommandApproval> CommandApproval::pendingIn(const QStringList& allowed, const QList<MissionLine>& lines)
{
    CommandApproval approval;
    for (const QString& command : refusedCommands(lines)) {
        const QString stem = commandStem(command);
        if (allowed.contains(stem))
            continue;
        // Two commands with the same stem both stay here, so more() counts both, while the stem is
        // stored and judged once.
        approval.pending.append(command);
        if (approval.stems.contains(stem))
            continue;
        approval.stems.append(stem);
        // A stem that may not be allowed stays in `stems` only, so a request can have pending
        // commands and nothing to offer; warning() covers that case.
        if (isAllowableCommand(stem))
            approval.offered.append(stem);
    }
    if (approval.pending.isEmpty())
        return std::nullopt;
    return approval;
}

bool CommandApproval::takenBy(const MissionFace& mission)
{
    return !MissionList::isActive(mission) && mission.isTrusted() && mission.agent().allow && mission.canContinue();
}

std::optional<CommandApproval> CommandApproval::of(const MissionFace& mission, const QList<MissionLine>& lines)
{
    if (!takenBy(mission))
        return std::nullopt;
    return pendingIn(allowedCommands(mission.repo().fullName), lines);
}

QString CommandApproval::lead(const QString& agent) { return agent + QStringLiteral(" needs your OK to run "); }

QString CommandApproval::more() const
{
    // The first command is shown by itself, so three pending ones give " and 2 more".
    if (pending.size() < 2)
        return {};
    return QStringLiteral(" and ") + QString::number(pending.size() - 1) + QStringLiteral(" more");
}

QString CommandApproval::warning() const
{
    if (!offered.isEmpty())
        return {};
    return QStringLiteral(
        ". That could run anything, so add a narrower command in Settings \u203a Missions if you want it.");
}

QString CommandApproval::buttonLabel() const
{
    return QStringLiteral("allow ") + offered.join(QStringLiteral(", ")) + QStringLiteral(" \u2192");
}

QString CommandApproval::tip(const QString& repoFullName, const QString& agent) const
{
    QStringList quoted;
    for (const QString& stem : offered)
        quoted.append(QStringLiteral("\u201c") + stem + QStringLiteral(" \u2026\u201d"));
    // Only the part after the last slash is shown: "acme/app" becomes "app".
    return QStringLiteral("Adds ") + quoted.join(QStringLiteral(", "))
        + QStringLiteral(" to Settings \u203a Missions \u203a Allowed commands for ") + repoFullName.section(u'/', -1)
        + QStringLiteral(", then asks ") + agent + QStringLiteral(" to try again");
}

QString CommandApproval::retryText() const
{
    return QStringLiteral("Allowed ") + offered.join(QStringLiteral(", ")) + QStringLiteral(". Please try again.");
}
