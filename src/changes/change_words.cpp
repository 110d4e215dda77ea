/*
 * Maps the kind of a git change to a letter, everyday words or git's own wording, and builds the
 * pane's title and diff command from them and the staged flag. Each function works from its
 * arguments alone, so a new kind has to be added to all three switches.
 */
#include "changes/change_words.h"

QString changeLetter(GitChange::Kind kind)
{
    switch (kind) {
    case GitChange::Kind::added:
        return QStringLiteral("A");
    case GitChange::Kind::modified:
        return QStringLiteral("M");
    case GitChange::Kind::deleted:
        return QStringLiteral("D");
    case GitChange::Kind::renamed:
        return QStringLiteral("R");
    case GitChange::Kind::copied:
        return QStringLiteral("C");
    case GitChange::Kind::typeChanged:
        return QStringLiteral("T");
    case GitChange::Kind::untracked:
        return QStringLiteral("?");
    case GitChange::Kind::conflicted:
        return QStringLiteral("U");
    }
    // Reached only by a value outside the cases above, which then counts as modified. With no
    // default label, compilers can warn about a kind that was left out.
    return QStringLiteral("M");
}

QString kindWords(const std::optional<QString>& from, GitChange::Kind kind)
{
    switch (kind) {
    case GitChange::Kind::modified:
        return QStringLiteral("edited");
    case GitChange::Kind::deleted:
        return QStringLiteral("deleted");
    case GitChange::Kind::renamed:
        // The origin may be absent: "old/a.txt" gives "moved from old/a.txt", none gives just
        // "moved".
        return from ? QStringLiteral("moved from ") + *from : QStringLiteral("moved");
    case GitChange::Kind::copied:
        return QStringLiteral("copied");
    case GitChange::Kind::typeChanged:
        return QStringLiteral("changed kind");
    case GitChange::Kind::conflicted:
        return QStringLiteral("has conflicts to fix");
    case GitChange::Kind::added:
    case GitChange::Kind::untracked:
        return QStringLiteral("new file");
    }
    return QStringLiteral("edited");
}

QString gitKindWord(GitChange::Kind kind)
{
    switch (kind) {
    case GitChange::Kind::added:
        return QStringLiteral("added");
    case GitChange::Kind::modified:
        return QStringLiteral("modified");
    case GitChange::Kind::deleted:
        return QStringLiteral("deleted");
    case GitChange::Kind::renamed:
        return QStringLiteral("renamed");
    case GitChange::Kind::copied:
        return QStringLiteral("copied");
    case GitChange::Kind::typeChanged:
        return QStringLiteral("type changed");
    case GitChange::Kind::untracked:
        return QStringLiteral("new, not tracked yet");
    case GitChange::Kind::conflicted:
        return QStringLiteral("has conflicts");
    }
    return QStringLiteral("modified");
}

QString changeStatusWords(const GitChange& change, bool plain)
{
    if (!plain) {
        // The origin is tested before the staging, so a staged rename says "renamed from a.txt"
        // without "staged, ", while a staged edit says "staged, modified".
        if (change.from)
            return QStringLiteral("renamed from ") + *change.from;
        return (change.staged ? QStringLiteral("staged, ") : QString()) + gitKindWord(change.kind);
    }
    const QString words = kindWords(change.from, change.kind);
    if (change.kind == GitChange::Kind::conflicted)
        return words;
    // A staged edit reads "in your next commit · edited", an untracked file that isn't staged "not
    // in your next commit · new file".
    return (change.staged ? QStringLiteral("in your next commit") : QStringLiteral("not in your next commit"))
        + QStringLiteral(" \u00B7 ") + words;
}

QString changeDiffCommand(const GitChange& change)
{
    // Plain git diff leaves untracked files out, so the file is compared with /dev/null, which
    // shows its whole content as added.
    if (change.kind == GitChange::Kind::untracked)
        return QStringLiteral("git diff --no-index -- /dev/null ") + change.path;
    // With --cached git compares the index with the last commit; without it, the working files
    // with the index. The "--" keeps the path from being read as an option or a revision.
    return QStringLiteral("git diff") + (change.staged ? QStringLiteral(" --cached") : QString())
        + QStringLiteral(" -- ") + change.path;
}
