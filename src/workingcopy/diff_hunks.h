#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One file's diff cut at its hunk lines: the lines before the first "@@" line
// (the head), then each hunk from its "@@" line to the next. Empty lines are
// dropped; a carriage return stays on its line.
struct DiffHunks {
    QStringList head;
    QList<QStringList> hunks;

    friend bool operator==(const DiffHunks&, const DiffHunks&) = default;
};

// Pure functions over diff text; no git, no disk.
DiffHunks diffHunks(const QString& text);

// A line begins "Binary files " or is "GIT binary patch".
bool isBinaryDiff(const QStringList& lines);

// The head and hunk `index` joined by line feeds and ending with one, as git
// apply reads them; none for an index outside the hunks or an empty head.
std::optional<QString> hunkPatch(qsizetype index, const QStringList& head, const QList<QStringList>& hunks);
