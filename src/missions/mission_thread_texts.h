#pragma once

#include "agents/mission_face.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What a mission's card in the side panel shows, worked out from the mission
// alone so that it is tested without widgets: the brief and its fold, the
// status line, the log's last lines and the row of actions. Pure; GUI thread
// (it reads a Mission).
namespace MissionThreadTexts {

// The characters assumed on one line of the card.
inline constexpr int charactersPerLine = 34;
// Lines of the brief before it folds: without follow-ups, and with some.
inline constexpr int briefLimit = 6;
inline constexpr int briefLimitWithFollowUps = 2;
// Lines of the latest follow-up before it folds.
inline constexpr int followUpLimit = 4;

// The brief without its blank lines.
QString briefText(const QString& prompt);
// Lines the text takes on the card: each non-empty line counts its
// characters (as the reader sees them) over charactersPerLine, rounded up,
// and at least one.
int estimatedLines(const QString& text);
// The line limit of the brief while folded.
int briefLineLimit(const MissionFace& mission);
// Whether the card offers "more": the brief is longer than its limit, or the
// latest follow-up longer than its own.
bool needsFolding(const MissionFace& mission);
// The fold toggle's word and hover tip.
QString foldLabel(bool expanded);
QString foldTip(bool expanded);
// The latest follow-up as shown, "↳ " first; empty without follow-ups.
QString followUpText(const MissionFace& mission);
// "3 follow-ups" with two or more, else empty.
QString followUpTip(const MissionFace& mission);

// Preparing or running.
bool isLive(const MissionFace& mission);
// The colour role of the status: success for preparing, running, done and
// published; secondary for stopped; failure for failed.
enum class StatusTone { success, secondary, failure };
StatusTone statusTone(const MissionFace& mission);
// The status word: the status title lower-cased.
QString statusWord(const MissionFace& mission);
// The run's time from its start to its end (or `now`) as minutes and
// seconds, "62:05"; the minutes are not capped.
QString elapsedText(const MissionFace& mission, const QDateTime& now);
// What follows the status word: "  ·  ", in the wide form the agent label and
// "  ·  ", the elapsed time, then the cost ("  ·  $0.42") when above 0.
QString statusDetails(const MissionFace& mission, const QDateTime& now, bool wide);

// The log's last lines the card shows: four while live, else two.
QList<MissionFace::Line> logTail(const MissionFace& mission);
// One tail line as shown: "› " and the text.
QString tailText(const MissionFace::Line& line);
// The colour role of a tail line.
enum class TailTone { body, failure, muted };
TailTone tailTone(MissionFace::Line::Kind kind);

// One button of the card's action row.
struct Action {
    enum class Kind { open, stop, message, runPlan, continueMission, pullRequest, remove };
    Kind kind;
    QString label; // empty for the trash symbol
    QString tip; // empty for none
    friend bool operator==(const Action&, const Action&) = default;
};
// The action row, leading first; the trash button comes last, after the
// row's flexible space. The compact form differs only in the labels of the
// open and pull-request buttons.
QList<Action> actions(const MissionFace& mission, bool compact);

// The anchor id of the trash button and of its confirmation card.
QString deleteAnchor(const MissionFace& mission);

}
