/*
 * Derives the texts, tones and button choices of a mission's page from the mission's current
 * state, keeping nothing between calls. The central choice is lead, which picks what the action
 * row offers; the push label, tip and branch then depend on the same target, pull request and
 * held-back findings, so they need to change together.
 */
#include "missions/mission_page_texts.h"

#include "agents/mission_face.h"
#include "agents/secret_scan.h"
#include "core/date_labels.h"
#include "core/text_shortening.h"
#include "missions/mission_list.h"

#include <algorithm>

namespace MissionPageTexts {

namespace {

using StatusKind = MissionFace::Status::Kind;

}

QString elapsed(const QDateTime& from, const QDateTime& to)
{
    // Whole seconds are cut, not rounded, and a clock that went backwards counts as zero. 3725
    // seconds give "62:05".
    const qint64 seconds = std::max<qint64>(0, from.msecsTo(to) / 1000);
    return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
}

QString runElapsed(const MissionFace& mission, const QDateTime& now)
{
    return elapsed(mission.startedAt(), mission.endedAt().value_or(now));
}

QString statusValue(const MissionFace& mission) { return mission.statusTitle().toLower(); }

// Missions still at work and published ones share the success tone with finished ones.
Tone statusTone(const MissionFace& mission)
{
    switch (mission.status().kind) {
    case StatusKind::stopped:
        return Tone::secondary;
    case StatusKind::failed:
        return Tone::failure;
    default:
        return Tone::success;
    }
}

std::optional<QString> costValue(const MissionFace& mission)
{
    // The test is on the exact cost, so 0.004 still shows, as "$0.00".
    if (mission.cost() <= 0)
        return std::nullopt;
    return QString::asprintf("$%.2f", mission.cost());
}

QString timeLabel(const MissionFace& mission, const QDateTime& at)
{
    const std::optional<QDateTime>& ended = mission.endedAt();
    // An entry 5000 ms after the end still gets the time into the run, one at 5001 ms the clock
    // time. A mission that has not ended and has no follow-ups shows the time into the run.
    if (!mission.followUps().isEmpty() || (ended && ended->msecsTo(at) > 5000))
        return hourAndMinute(at);
    return elapsed(mission.startedAt(), at);
}

QString diffStat(const MissionFace& mission)
{
    return u'+' + QString::number(mission.added()) + QStringLiteral(" \u2212") + QString::number(mission.removed());
}

QString base(const MissionFace& mission)
{
    return mission.target() ? mission.target()->branch : mission.repo().defaultBranch;
}

// 16 and 11 characters with the "…" between them make 28, so a shortened name just fills the
// limit.
QString repoName(const MissionFace& mission) { return keepEnds(mission.repo().name, 28, 16, 11); }

bool showsComposer(const MissionFace& mission, bool onePlace)
{
    return onePlace && (MissionList::isActive(mission) || mission.canContinue() || mission.planReady());
}

QString workingText(const MissionFace& mission)
{
    return mission.agent().name + QStringLiteral(" is ")
        + (mission.planning() ? QStringLiteral("planning") : QStringLiteral("working")) + QStringLiteral("…");
}

QString messageTip(const MissionFace& mission)
{
    if (mission.agent().steerable)
        return QStringLiteral("Tell ") + mission.agent().name + QStringLiteral(" something while it works");
    return QStringLiteral("Queue a message for when it finishes");
}

QString runPlanTip(const MissionFace& mission) { return mission.agent().name + QStringLiteral(" makes the change"); }

// Statuses other than done are decided in the switch, and done goes on to the checks below it.
// Their order matters: a ready plan comes before the test for changed files, since otherwise a
// plan that changed no file would read as "nothing changed".
Lead lead(const MissionFace& mission)
{
    switch (mission.status().kind) {
    case StatusKind::preparing:
    case StatusKind::running:
        return Lead::working;
    case StatusKind::stopped:
        return Lead::stopped;
    case StatusKind::failed:
        return Lead::failed;
    case StatusKind::published:
        return mission.prURL() ? Lead::pullRequest : Lead::none;
    case StatusKind::done:
        break;
    }
    if (mission.planReady())
        return Lead::runPlan;
    if (mission.changedFiles().isEmpty())
        return mission.prURL() ? Lead::pullRequest : Lead::nothingChanged;
    // Changes are offered for pushing when there is no pull request link yet, when the mission has
    // a target, when work is uncommitted, or when findings held a push back. Otherwise the link to
    // the pull request is enough.
    if (!mission.prURL() || mission.target() || mission.uncommitted() || !mission.heldHits().isEmpty())
        return Lead::push;
    return Lead::pullRequest;
}

// A target wins over the other cases and ignores `compact`: target 12 with held findings gives
// "Push to #12 anyway →". Without a target, an existing pull request link turns "Open PR" into
// "Push".
QString pushLabel(const MissionFace& mission, bool compact)
{
    const QString end = mission.heldHits().isEmpty() ? QStringLiteral(" →") : QStringLiteral(" anyway →");
    if (mission.target())
        return QStringLiteral("Push to #") + QString::number(mission.target()->pr) + end;
    if (mission.prURL())
        return (compact ? QStringLiteral("Push") : QStringLiteral("Push to pull request")) + end;
    return (compact ? QStringLiteral("Open PR") : QStringLiteral("Open pull request")) + end;
}

QString pushTip(const MissionFace& mission)
{
    // Only the first finding is described, however many there are.
    if (mission.heldHits().isEmpty())
        return QStringLiteral("Asks first");
    return QStringLiteral("Held back: ") + SecretScan::describe(mission.heldHits().first());
}

// Differs from base only without a target: the push then goes to the mission's own branch, not to
// the default branch.
QString pushBranch(const MissionFace& mission)
{
    return mission.target() ? mission.target()->branch : mission.branch();
}

// Only a count of one drops the "s", so zero reads "0 notes for the agent".
QString notesBarText(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" note") + (count == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" for the agent");
}

QString contextLine(const MissionFace& mission)
{
    // The branch grows out of the base.
    const QString separator = QStringLiteral(" ") + QChar(0x2190) + QStringLiteral(" ");
    return mission.agentLabel() + QStringLiteral(" · ") + base(mission) + separator + mission.branch();
}

QString anchorId(const QString& word, const MissionFace& mission)
{
    return word + u'-' + mission.id().toString(QUuid::WithoutBraces).toUpper();
}

}
