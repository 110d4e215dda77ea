#pragma once

#include "agents/mission_line.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One step of an agent's work for a question of the Code view, read as a
// sentence: made afresh from the log on every change, never stored.
struct CodeStep {
    QUuid id; // of the log line that made it
    QString text;
    std::optional<QString> result; // the first output line after it
    bool failed = false;

    friend bool operator==(const CodeStep&, const CodeStep&) = default;
};

// The steps of a question's part of a mission's log, in order: step lines as
// sentences (the line's own plain wording, else stepSentence), error lines as
// failed steps, and each step's first output line as its result. The agent's
// announcements ("Claude Code started", "… is planning") and the "working
// copy ready" line are no steps. Pure.
QList<CodeStep> codeSteps(const QList<MissionLine>& lines);

// "Ran npm test" for "bash npm test"; "Edit docs/guide.md" for
// "edit docs/guide.md +3 −1": the tool upper-cased, its change counts left
// out. Pure.
QString stepSentence(const QString& raw);

// Whether a step's result is the agent being refused a command the person
// can allow.
bool needsApproval(const std::optional<QString>& result);

// How many steps a closed fold shows, and the fold's label for the others:
// "3 earlier steps", "1 earlier step".
inline constexpr qsizetype shownStepsWhenFolded = 4;
QString earlierStepsLabel(qsizetype hidden);
