#pragma once

#include "github/diff_line.h"

#include <QList>
#include <QString>

// One changed file of a parsed diff: the lines after its "file" line ("hunk",
// "add", "del" and "ctx"), in order. `id` is the block's position in the diff.
// Lines found before the first "file" line form a block with an empty path,
// laid out like the others but without a header, fold state, index entry or
// navigation stop. A plain value; any thread.
struct DiffFileBlock {
    int id = 0;
    QString path;
    QList<DiffLine> rows;

    friend bool operator==(const DiffFileBlock&, const DiffFileBlock&) = default;
};

// The diff cut into file blocks, in diff order.
QList<DiffFileBlock> diffFileBlocks(const QList<DiffLine>& lines);

// At least two blocks name a file.
bool hasSeveralFiles(const QList<DiffFileBlock>& blocks);

// The rows whose kind is exactly "add", respectively "del".
int addedLineCount(const QList<DiffLine>& rows);
int deletedLineCount(const QList<DiffLine>& rows);

// A lock file, a minified or map file, a snapshot, or anything under a dist,
// vendor or node_modules folder (letter case ignored).
bool isGeneratedFile(const QString& path);
