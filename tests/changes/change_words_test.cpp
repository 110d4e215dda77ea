/*
 * Pins the words, letters and diff commands shown for a Git change, in the plain wording and in
 * Git's own. The changes are built in memory with one fixed path, so the expected strings depend
 * only on the kind, the staged flag and the old path.
 */
#include "changes/change_words.h"

#include <gtest/gtest.h>

namespace {

// The old path is left out except for renames, where the wording needs it.
GitChange change(GitChange::Kind kind, bool staged, std::optional<QString> from = std::nullopt)
{
    return GitChange{QStringLiteral("src/app.txt"), std::move(from), kind, staged};
}

}

TEST(ChangeWords, LettersAndKindWordsOfEveryKind)
{
    using K = GitChange::Kind;
    struct Case {
        K kind;
        QString letter;
        QString plain;
        QString git;
    };
    // Added and untracked share the plain words "new file" but differ in letter and in Git's
    // wording, so neither column can be worked out from another.
    const QList<Case> cases{
        {K::added, QStringLiteral("A"), QStringLiteral("new file"), QStringLiteral("added")},
        {K::modified, QStringLiteral("M"), QStringLiteral("edited"), QStringLiteral("modified")},
        {K::deleted, QStringLiteral("D"), QStringLiteral("deleted"), QStringLiteral("deleted")},
        {K::renamed, QStringLiteral("R"), QStringLiteral("moved"), QStringLiteral("renamed")},
        {K::copied, QStringLiteral("C"), QStringLiteral("copied"), QStringLiteral("copied")},
        {K::typeChanged, QStringLiteral("T"), QStringLiteral("changed kind"), QStringLiteral("type changed")},
        {K::untracked, QStringLiteral("?"), QStringLiteral("new file"), QStringLiteral("new, not tracked yet")},
        {K::conflicted, QStringLiteral("U"), QStringLiteral("has conflicts to fix"), QStringLiteral("has conflicts")},
    };
    for (const Case& c : cases) {
        // The Git word labels a failure because it differs in each row, while the plain word "new
        // file" would fit two of them.
        EXPECT_EQ(changeLetter(c.kind), c.letter) << c.git.toStdString();
        EXPECT_EQ(kindWords(std::nullopt, c.kind), c.plain) << c.git.toStdString();
        EXPECT_EQ(gitKindWord(c.kind), c.git);
    }
    EXPECT_EQ(kindWords(QStringLiteral("old/app.txt"), K::renamed), QStringLiteral("moved from old/app.txt"));
}

TEST(ChangeWords, StatusWordsInBothWordings)
{
    using K = GitChange::Kind;
    struct Case {
        GitChange change;
        bool plain;
        QString expected;
    };
    // The plain wording puts the place of the change first, then a middle dot and the kind. Git's
    // wording adds "staged, " to a staged edit, but a rename reads the same staged or not. A
    // conflict has no place in front even in the plain wording, since it must be fixed first.
    const QList<Case> cases{
        {change(K::modified, true), false, QStringLiteral("staged, modified")},
        {change(K::modified, false), false, QStringLiteral("modified")},
        {change(K::modified, true), true, QStringLiteral("in your next commit \u00B7 edited")},
        {change(K::modified, false), true, QStringLiteral("not in your next commit \u00B7 edited")},
        {change(K::renamed, true, QStringLiteral("old.txt")), false, QStringLiteral("renamed from old.txt")},
        {change(K::renamed, false, QStringLiteral("old.txt")), false, QStringLiteral("renamed from old.txt")},
        {change(K::renamed, true, QStringLiteral("old.txt")), true,
            QStringLiteral("in your next commit \u00B7 moved from old.txt")},
        {change(K::conflicted, false), true, QStringLiteral("has conflicts to fix")},
        {change(K::untracked, false), false, QStringLiteral("new, not tracked yet")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changeStatusWords(c.change, c.plain), c.expected);
}

TEST(ChangeWords, DiffCommand)
{
    // Plain git diff leaves out untracked files, so the file is compared with /dev/null, which
    // shows all its lines as added. A staged change needs --cached to compare the index with the
    // last commit; without it the working tree is compared with the index. The "--" keeps a path
    // from being read as an option or a revision.
    EXPECT_EQ(changeDiffCommand(change(GitChange::Kind::untracked, false)),
        QStringLiteral("git diff --no-index -- /dev/null src/app.txt"));
    EXPECT_EQ(
        changeDiffCommand(change(GitChange::Kind::modified, true)), QStringLiteral("git diff --cached -- src/app.txt"));
    EXPECT_EQ(changeDiffCommand(change(GitChange::Kind::modified, false)), QStringLiteral("git diff -- src/app.txt"));
}
