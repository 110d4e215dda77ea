#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// One reading of what changed in a worktree.
struct WorktreeDiff {
    // The unified diff text as git printed it; none when no diff could be taken.
    std::optional<QString> text;
    // Why the reading failed or is incomplete, in git's words when git said
    // it. With a text, the changes git could not take in are missing from it
    // (new files beside a nested repository that has no commit, for example).
    std::optional<QString> problem;

    friend bool operator==(const WorktreeDiff&, const WorktreeDiff&) = default;
};

// What changed in a worktree against the point where its branch left
// origin/<baseBranch>, new untracked files included (ignored ones not), as the
// unified diff text git prints ("a/" and "b/" prefixes, no colour, paths
// unquoted). Falls back to a diff against HEAD (uncommitted work only) when
// there is no common ancestor or no such remote branch.
//
// The worktree's own index is only read: git works on a private copy of it
// (in a fresh 0700 temporary folder, removed before returning) with optional
// locks off, so this may run while an agent runs git in the same worktree.
//
// New files git cannot take in are left out of the text and named in the
// problem; the rest is still read. Gives no text, and the problem, when the
// folder is not a worktree, the index cannot be copied, or the diff itself
// fails or passes its time limit. Never throws. Calls may overlap; await it
// from the GUI thread.
QCoro::Task<WorktreeDiff> worktreeDiff(QString worktree, QString baseBranch);
