/*
 * Checks what is shown for a file's diff: a message in place of the text when there is nothing to
 * compare, a note when the diff reaches the line cap, and the short texts of the view of all
 * changes. Raw git output goes through ShownDiff::of first, and the file pane's functions then
 * judge the parsed result, together with the kind of change where the text alone can't decide.
 */
#include "changes/shown_diff.h"

#include <gtest/gtest.h>

namespace {

// A modified file's diff of `count` added lines.
QString addedLines(int count)
{
    // Git's header takes four lines here, but a parsed ShownDiff holds only two lines besides the
    // added ones, so tests that count lines must add 2 and not 4.
    QString text = QStringLiteral("diff --git a/f b/f\n--- a/f\n+++ b/f\n@@ -0,0 +1,%1 @@\n").arg(count);
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("+line %1\n").arg(i);
    return text;
}

}

TEST(ShownDiff, FilePaneMessages)
{
    using K = GitChange::Kind;
    const QString modeOnly = QStringLiteral("diff --git a/run.sh b/run.sh\nold mode 100644\nnew mode 100755\n");
    const QString binary = QStringLiteral(
        "diff --git a/logo.png b/logo.png\nindex 1..2 100644\nBinary files a/logo.png and b/logo.png differ\n");
    const QString emptyDeleted =
        QStringLiteral("diff --git a/e b/e\ndeleted file mode 100644\nindex e69de29..0000000\n");
    // An empty optional has a meaning in both fields: in text, the diff has not been loaded; in
    // expected, no message is due.
    struct Case {
        const char* name;
        std::optional<QString> text;
        K kind;
        std::optional<QString> expected;
    };
    // Empty output and a bare mode change share one message, while a deleted empty file has its
    // own. For the conflicted file the message replaces a diff that does have text.
    const QList<Case> cases{
        {"not loaded yet", std::nullopt, K::modified, std::nullopt},
        {"a card", addedLines(3), K::modified, std::nullopt},
        {"binary", binary, K::modified, QStringLiteral("A binary file: there's no text to compare.")},
        {"mode only", modeOnly, K::modified,
            QStringLiteral("No changes in the text (only the file's mode, or it's empty).")},
        {"git printed nothing", QString(), K::added,
            QStringLiteral("No changes in the text (only the file's mode, or it's empty).")},
        {"empty file deleted", emptyDeleted, K::deleted, QStringLiteral("The file is empty.")},
        {"conflicted, a combined diff",
            QStringLiteral(
                "diff --cc a.txt\nindex 1,2..0000000\n--- a/a.txt\n+++ b/a.txt\n@@@ -1,1 -1,1 +1,5 @@@\n++<<<<<<< HEAD\n"),
            K::conflicted,
            QStringLiteral("The file has conflicts to fix: resolve them in your editor, then stage it.")},
    };
    for (const Case& c : cases) {
        // Keeps a diff that is not loaded apart from one that is loaded but empty, since the two
        // give different results.
        const std::optional<ShownDiff> shown = c.text ? std::optional<ShownDiff>(ShownDiff::of(*c.text)) : std::nullopt;
        EXPECT_EQ(fileDiffMessage(shown, c.kind), c.expected) << c.name;
    }
}

TEST(ShownDiff, CapNoteFromTheFourThousandthLine)
{
    // A file line, a hunk line and the added lines: 3998 added make 4000.
    const ShownDiff full = ShownDiff::of(addedLines(3998));
    EXPECT_EQ(full.lines.size(), 4000);
    // The note depends on the number of lines held, so it already appears when the diff ends
    // exactly at the cap.
    EXPECT_EQ(fileDiffCapNote(full), QStringLiteral("Showing the first 4,000 lines. Open the file to see the rest."));
    const ShownDiff under = ShownDiff::of(addedLines(3997));
    EXPECT_EQ(under.lines.size(), 3999);
    EXPECT_EQ(fileDiffCapNote(under), std::nullopt);
    const ShownDiff cut = ShownDiff::of(addedLines(9000));
    EXPECT_EQ(cut.lines.size(), 4000);
    // The count covers the lines that were kept, not the 9000 in the diff: 4000 less the file line
    // and the hunk line.
    EXPECT_EQ(cut.counts.adds, 3998);
}

TEST(ShownDiff, AllChangesTexts)
{
    EXPECT_EQ(allChangesEmptyMessage(GitChange::Kind::deleted), QStringLiteral("The file is deleted."));
    EXPECT_EQ(allChangesEmptyMessage(GitChange::Kind::modified), QStringLiteral("No changes in the text."));
    EXPECT_EQ(allChangesEmptyMessage(GitChange::Kind::conflicted),
        QStringLiteral("The file has conflicts to fix: resolve them in your editor, then stage it."));
    // With the last argument false, both counts are shown even at zero. With true, a zero part is
    // left out, the separator appears only between two parts, and two zeros give an empty text.
    EXPECT_EQ(allChangesStatus(0, 0, false), QStringLiteral("0 staged, 0 not staged"));
    EXPECT_EQ(allChangesStatus(2, 3, false), QStringLiteral("2 staged, 3 not staged"));
    EXPECT_EQ(allChangesStatus(0, 0, true), QString());
    EXPECT_EQ(allChangesStatus(2, 0, true), QStringLiteral("2 in your next commit"));
    EXPECT_EQ(allChangesStatus(0, 3, true), QStringLiteral("3 not in it yet"));
    EXPECT_EQ(allChangesStatus(2, 3, true), QStringLiteral("2 in your next commit \u00B7 3 not in it yet"));
}
