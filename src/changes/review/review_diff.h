#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class WorkingCopy;

// What a self review reads: one unified diff of the clone against its base
// (the branch's commits that origin's default branch lacks, plus staged and
// unstaged edits of tracked files, renames detected), then each untracked
// text file against an empty one. Untracked binary files are left out;
// untracked files stop being added once the text passes the review's limit.
struct ReviewDiff {
    QString text; // empty when there is nothing to show
    QString scope; // "2 commits and your uncommitted changes, against origin/main"
    QString against; // "origin/main", the upstream's name, or "HEAD"

    // Reads `copy`'s status at each step and runs git in the clone through
    // the working copy's runner, one command at a time. Throws the main
    // diff's Git::Failure unchanged; every other git failure degrades (to the
    // upstream, to HEAD, to no base, to 0 commits ahead).
    static QCoro::Task<ReviewDiff> build(WorkingCopy& copy);

    // "1 commit", "3 commits", "your uncommitted changes", both joined with
    // " and ", or "nothing"; then ", against " and `against` when a base was
    // found. Pure.
    static QString scopeWords(int ahead, bool uncommitted, bool baseFound, const QString& against);
};
