#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class MissionFace;

// The words and choices of a mission's page, worked out from the mission
// alone, so they are tested without widgets. Plain functions; GUI thread
// (they read a Mission).
namespace MissionPageTexts {

// The colour role a text takes on the page.
enum class Tone { primary, body, secondary, muted, success, failure };

// "%02d:%02d" of the whole minutes (not capped at 59) and seconds from `from`
// to `to`; "00:00" for a negative interval or one under a second.
QString elapsed(const QDateTime& from, const QDateTime& to);

// The header's "elapsed": the latest run's time, up to its end or to `now`.
QString runElapsed(const MissionFace& mission, const QDateTime& now);
// The header's "status": the status title, lower-cased, and its tone.
QString statusValue(const MissionFace& mission);
Tone statusTone(const MissionFace& mission);
// The header's "cost" ("$0.00" form); none while nothing was spent.
std::optional<QString> costValue(const MissionFace& mission);

// The label of a log entry or run written at `at`: the time into the run
// while the mission is on its first run and `at` is at most 5 seconds after
// its end; the clock time otherwise.
QString timeLabel(const MissionFace& mission, const QDateTime& at);

// "+12 −3".
QString diffStat(const MissionFace& mission);

// The branch the mission's work goes into: its pull request's branch, else
// the repository's default branch.
QString base(const MissionFace& mission);
// The repository's name, shortened past 28 characters to its first 16, "…"
// and its last 11.
QString repoName(const MissionFace& mission);

// The page carries its own message box: missions live in one place, and the
// mission is live, can continue or has its plan ready.
bool showsComposer(const MissionFace& mission, bool onePlace);

// "Claude Code is working…" ("planning" while the run only plans).
QString workingText(const MissionFace& mission);
// The tip of the "message" chip of a live mission.
QString messageTip(const MissionFace& mission);
// "<agent name> makes the change".
QString runPlanTip(const MissionFace& mission);

// What the action row leads with, by the mission's status.
enum class Lead {
    working, // spinner and workingText
    runPlan, // "Run the plan →"
    nothingChanged, // "The agent didn't change anything."
    push, // the push button
    pullRequest, // "View pull request →"
    stopped, // "Stopped."
    failed, // the failure's message
    none,
};
Lead lead(const MissionFace& mission);
// The push button's words, wide or compact; "… anyway" once the secret
// check held a push back.
QString pushLabel(const MissionFace& mission, bool compact);
// The push button's tip: "Asks first", or what held the last push back.
QString pushTip(const MissionFace& mission);
// The branch the push goes to: the pull request's, else the mission's own.
QString pushBranch(const MissionFace& mission);

// "3 notes for the agent".
QString notesBarText(qsizetype count);

// The footer's context line: the agent label, " · ", the base, a short
// separator and the mission's branch.
QString contextLine(const MissionFace& mission);

// "DISCARD-…", "PUSH-…": a confirmation anchor of the mission's controls.
QString anchorId(const QString& word, const MissionFace& mission);

}
