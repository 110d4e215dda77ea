#pragma once

#include "changes/review/self_review.h"
#include "workingcopy/git_status.h"
#include "workingcopy/working_copy.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the review pane says about one review of the clone: its statistics,
// progress, findings, fix, verdict and the "before you commit" checklist,
// worked out from plain values so that every wording can be checked without
// widgets. Pure.
namespace ReviewPaneTexts {

// One statistic of the pane's header; `wide` ones go first when room is short.
struct Stat {
    QString label;
    QString value;
    bool wide = false;
    friend bool operator==(const Stat&, const Stat&) = default;
};

// A piece of a sentence; `strong` pieces are drawn in the primary colour.
struct Run {
    QString text;
    bool strong = false;
    friend bool operator==(const Run&, const Run&) = default;
};

// One row of the checklist.
struct CheckRow {
    enum class Marker { leftOut, written, open }; // "●" amber, "✓" green, "○" faint
    enum class Action { none, stageRest, askShorter, askMessage, useMessage };
    Marker marker = Marker::open;
    QList<Run> text;
    QString button; // empty: no button
    bool strongButton = false; // primary colour, else muted
    Action action = Action::none;
    QList<GitChange> rest; // stageRest's changes
    friend bool operator==(const CheckRow&, const CheckRow&) = default;
};

enum class Icon { none, stop, again };

// The whole seconds from `started` to `now` (none below 0): "45s", "1m 5s".
QString elapsedText(const QDateTime& started, const QDateTime& now);

// The header's statistics, in order: review, of (wide), by, updated, cost.
QList<Stat> stats(const SelfReview& review, const QString& defaultBranch, const QDateTime& now);

// The header's icon for the review's state.
Icon icon(SelfReview::State::Kind state);

// The progress line's label while reading or reviewing; none otherwise. The
// agent goes by its id, as the "by" statistic beside it names it.
std::optional<QString> progressLabel(SelfReview::State::Kind state, const QString& agentId, const QString& scope);

// Where a finding's card points: the path (or only the file's name in plain
// words), then " · line N" for a line of 1 or more.
QString locationText(const SelfReview::Finding& finding, bool showCommands);
// The card's explanation: the plain text unless commands are shown or it is empty.
QString explanation(const SelfReview::Finding& finding, bool showCommands);

// The fix line of `fixed(files)`.
QString fixText(const QStringList& files, const QString& agentId);

// "Nothing stood out." or "Nothing else stood out.", then the summary.
QString verdict(bool anyShown, const QString& summary);

// Names of files left out of the commit: up to four, the names strong, then
// " and N more" from five on.
QList<Run> nameList(const QStringList& names);

// Where the review's commit message is: none written, in the commit box, or
// written while the box keeps the person's own words.
enum class MessagePlace { none, inBox, besideTyped };

// The checklist's rows: changes left out of the commit (only with something
// staged), the commit message, and what to do after committing.
QList<CheckRow> checklist(const GitStatus& status, const std::optional<WorkingCopy::Brief>& pull,
    const QString& defaultBranch, MessagePlace message);

// The questions of the message row.
QString shorterQuestion(const QString& summary);
QString messageQuestion();

// The text of a list of runs, without their colours.
QString plainText(const QList<Run>& runs);

}
