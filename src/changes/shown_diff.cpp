/*
 * Turns the diff text of one change into a plain value and words what the panes say about it.
 * ShownDiff::of does all the reading of the text; the functions after it only look at the flags it
 * set and at the kind of change. fileDiffMessage decides whether a sentence replaces the card, and
 * fileDiffCapNote adds a note only to a card that has rows.
 */
#include "changes/shown_diff.h"

#include "github/diff_parser.h"
#include "workingcopy/diff_hunks.h"

#include <QStringList>

#include <algorithm>

ShownDiff ShownDiff::of(const QString& text)
{
    ShownDiff shown;
    shown.lines = parseDiff(text, diffLineCap);
    shown.counts = countLines(shown.lines);
    // The binary mark is looked up in the head that diffHunks splits off, not in the parsed lines.
    shown.binary = isBinaryDiff(diffHunks(text).head);
    shown.hasRows = std::any_of(
        shown.lines.cbegin(), shown.lines.cend(), [](const DiffLine& line) { return line.kind != DiffKind::file; });
    // A diff of exactly 4000 lines counts as capped too, since a full list looks the same whether
    // or not more text followed.
    shown.capped = shown.lines.size() >= diffLineCap;
    return shown;
}

namespace {

QString conflictedMessage()
{
    return QStringLiteral("The file has conflicts to fix: resolve them in your editor, then stage it.");
}

}

std::optional<QString> fileDiffMessage(const std::optional<ShownDiff>& shown, GitChange::Kind kind)
{
    if (!shown)
        return std::nullopt;
    // Tested before the rows, so that a binary file without rows isn't reported as unchanged text.
    if (shown->binary)
        return QStringLiteral("A binary file: there's no text to compare.");
    if (shown->hasRows)
        return std::nullopt;
    // A deletion without a single removed row means there was no text to remove.
    if (kind == GitChange::Kind::deleted)
        return QStringLiteral("The file is empty.");
    // git shows a conflict as a combined diff, which has no rows of our kind.
    if (kind == GitChange::Kind::conflicted)
        return conflictedMessage();
    return QStringLiteral("No changes in the text (only the file's mode, or it's empty).");
}

std::optional<QString> fileDiffCapNote(const ShownDiff& shown)
{
    if (shown.binary || !shown.hasRows || !shown.capped)
        return std::nullopt;
    // The number is written out here, so it has to change together with diffLineCap.
    return QStringLiteral("Showing the first 4,000 lines. Open the file to see the rest.");
}

QString allChangesEmptyMessage(GitChange::Kind kind)
{
    if (kind == GitChange::Kind::conflicted)
        return conflictedMessage();
    return kind == GitChange::Kind::deleted ? QStringLiteral("The file is deleted.")
                                            : QStringLiteral("No changes in the text.");
}

QString allChangesStatus(qsizetype staged, qsizetype unstaged, bool plain)
{
    if (!plain)
        return QStringLiteral("%1 staged, %2 not staged").arg(staged).arg(unstaged);
    QStringList parts;
    if (staged > 0)
        parts.append(QStringLiteral("%1 in your next commit").arg(staged));
    if (unstaged > 0)
        parts.append(QStringLiteral("%1 not in it yet").arg(unstaged));
    return parts.join(QStringLiteral(" \u00B7 "));
}
