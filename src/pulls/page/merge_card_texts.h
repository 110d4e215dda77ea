#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The words of the page's merge, queue and update confirmations. Pure; any
// thread.
namespace MergeCardTexts {

// "2 checks are failing", "1 check is still running": `count` checks and
// the rest of the sentence after " is" / "s are".
QString checkCount(int count, const QString& rest);

// The merge card's warning: the hard blockers (with the admin's way
// through), else the failing, else the running checks; a dependency
// sentence is added after it, or stands alone.
std::optional<QString> mergeWarning(
    const QStringList& hardBlockers, int failing, int running, const std::optional<QString>& dependencies);

// The line under the merge card's title.
QString mergeMessage(bool warned, bool autoOffered);

// The merge button: "auto-merge", "merge", or the method chosen when the
// repository allows more than one.
QString mergeLabel(bool autoMerge, const QString& method, const QStringList& methods);

// The queue card's warning: failing checks will likely take it back out.
std::optional<QString> queueWarning(int failing);

// "Merges 3 new commits from main into this branch, on GitHub. Its checks
// run again."
QString updateMessage(int behindBy, const QString& base);

// "10–12" for a comment on several lines, "7" for one.
QString suggestionLines(std::optional<qint64> startLine, std::optional<qint64> line);

// A path over 40 characters as its first 23, "…" and its last 16.
QString shortPath(const QString& path);

} // namespace MergeCardTexts
