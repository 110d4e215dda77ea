#pragma once

#include "code/edit_target.h"
#include "github/gh_repo.h"
#include "github/github.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class Overlays;

// The one-file editor's model: opening a file of the default branch, writing
// it back (straight to the branch, or on a new branch with a pull request),
// and the values the editor derives from its text. GUI thread for the tasks;
// the pure functions anywhere.

// Fetches `path` of the repository's default branch for editing. Nothing,
// after a toast that says why, when it can't be edited here; nothing and no
// toast without a client. Never throws.
QCoro::Task<std::optional<EditTarget>> openFileEditor(
    std::optional<GitHub> gh, GHRepo repo, QString path, Overlays& overlays);

// Commits `content` as `path` (replacing blob `sha`) with `message` (already
// trimmed). Directly to the default branch, returning nothing; or, with
// `newBranch`, on a branch named by editBranchName(login, path) made from the
// default branch's head, followed by a pull request into it, whose number is
// returned. The requests go one after another; nothing already made is
// removed on a failure. Throws GitHubError: a stale sha (a 409 saying "does
// not match") and a protected default branch (direct commits only) in plain
// sentences, GitHub's own text otherwise; once the new branch exists, the text also names it, as it stays
// on GitHub. Without a client nothing is sent and it throws signedOut.
QCoro::Task<std::optional<qint64>> commitFileEdit(std::optional<GitHub> gh, QString login, GHRepo repo, QString path,
    QString sha, QByteArray content, QString message, bool newBranch);

// "user1-read-me-md-3f0a": the prefix ("edit" when empty), up to three words
// of the file name, and the first four hex digits of a random number. The
// second form takes the number, below 2^32 − 1.
QString editBranchName(const QString& prefix, const QString& path);
QString editBranchName(const QString& prefix, const QString& path, quint32 draw);

// The last piece of `path` split at "/", empty pieces skipped; the whole path
// when there is none.
QString editFileName(const QString& path);

// The lines changed from `original` to `edited`: the larger of the lines a
// shortest line edit inserts and removes. Lines end at line feeds (a carriage
// return stays on its line); the empty line after a final line feed counts.
qsizetype changedLineCount(const QString& original, const QString& edited);
// "no changes yet" for equal texts, else "1 line changed", "3 lines changed".
QString editChangeSummary(const QString& original, const QString& edited);

// The text of `message` up to its first line feed, and the rest after it
// trimmed (empty for one line): a pull request's title and body.
std::pair<QString, QString> pullTitleAndBody(const QString& message);
