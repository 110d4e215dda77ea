#pragma once

#include <QList>
#include <QString>

#include <optional>

// The words of a fix: what the agent is asked, and what the person is told
// when it ends and when it is undone. Pure.

// One finding as the fix prompt names it; `line` 0 for the whole file.
struct FixFinding {
    QString path;
    int line = 0;
    QString body;
};

// The prompt for fixing `findings` (in their order) in a clone of `fullName`.
QString fixPrompt(const QList<FixFinding>& findings, const QString& fullName);

// "Claude Code changed 2 files. Nothing is committed.", or that it changed none.
QString fixDoneText(const QString& agentName, qsizetype files);

// What an undo of `files` files says; `keptAt` is the folder of the fixed
// versions when they could not reach the Trash.
QString fixUndoneText(qsizetype files, const std::optional<QString>& keptAt);
