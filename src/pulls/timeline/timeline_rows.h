#pragma once

#include "pulls/timeline/timeline_message.h"
#include "pulls/timeline/timeline_records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// How the chat shows its messages: which bot messages fold together into
// runs, which messages are whole and which fold to one line, and the user's
// fold and unfold. Everything is derived from the messages, the records and
// the user's fold choices on every change; only TimelineFolds is kept. Pure;
// any thread.

// Runs of bot messages: each recorded run under its first message's id
// (two or more messages), and the ids of the runs' other messages, which the
// chat hides.
struct BotRuns {
    QHash<QString, QList<TimelineMessage>> runs;
    QSet<QString> hidden;
};

BotRuns botRuns(const QList<TimelineMessage>& messages, const TimelineRecords& records, const TimelineFolds& folds,
    const QSet<QString>& needTargets);

// A line comment lies in the loaded diff; while the diff is empty every
// comment counts as placed unless the load failed.
bool isPlaced(const GHReviewComment& comment, const TimelineRecords& records);

// A message shown whole however old it is: not from a bot, at most 280
// characters on at most 4 non-empty lines, every line comment placed.
bool isShort(const TimelineMessage& message, const TimelineRecords& records);

bool isEditing(const TimelineMessage& message, const TimelineFolds& folds);

// What one message of the list becomes on screen.
enum class RowShape {
    hidden, // inside a folded bot run
    botRun, // the head of a folded bot run: one row for the whole run
    description, // the description drawn as a document
    whole,
    folded, // one line
};

struct TimelineRow {
    TimelineMessage message;
    RowShape shape = RowShape::whole;
    QList<TimelineMessage> run; // botRun only
    bool needTarget = false;
    bool isShort = false;
    bool editing = false;
    // The whole row offers "Fold to one line".
    bool foldable = false;
};

// One row per message, in order.
QList<TimelineRow> timelineRows(const QList<TimelineMessage>& messages, const TimelineRecords& records,
    const TimelineFolds& folds, const QSet<QString>& needTargets);

// The user's fold (`fold` true) or unfold of one message. A message folded by
// hand never falls back into a bot run.
void setFolded(TimelineFolds& folds, const QString& id, bool fold);

// Opens a folded bot run: each of its messages shows on its own row.
void openBotRun(TimelineFolds& folds, const QList<TimelineMessage>& run);

// The distinct authors of a run in order of first appearance, each as
// "Copilot" for the hosted reviewer or without "[bot]", joined by ", ".
QString botRunAuthors(const QList<TimelineMessage>& run);

// The number the "comments" header shows: messages after the description that
// have a text or line comments.
qsizetype laterMessageCount(const QList<TimelineMessage>& messages);

// The one-line form of a folded message: the verdict (never "commented"), a
// bot's short summary, and the text (or the first line comment's body) as one
// plain line of at most 140 characters.
struct OneLine {
    std::optional<Verdict> verdict;
    std::optional<QString> summary;
    QString text;
};
OneLine oneLineOf(const TimelineMessage& message);
