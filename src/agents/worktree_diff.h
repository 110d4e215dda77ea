#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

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
// Gives none when the folder is not a worktree, the index cannot be copied, or
// a git step fails or passes its time limit. Never throws. Calls may overlap;
// await it from the GUI thread.
QCoro::Task<std::optional<QString>> worktreeDiff(QString worktree, QString baseBranch);
