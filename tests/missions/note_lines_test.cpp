/*
 * Checks which diff lines noteLines quotes for a review comment, given the comment's file, side
 * and line range. Small helpers build diff rows and comments, diff() puts them together into one
 * diff of three files, and a table pairs each comment with the lines expected. The rows carry
 * their own line numbers, so the expected quotes can be worked out from diff() alone.
 */
#include "missions/note_lines.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace note_lines_test {

// A row has a kind, an old number, a new number and its text, with 0 for a side it has no number
// on. The path of a file row is its text.
DiffLine file(const QString& path) { return {QStringLiteral("file"), 0, 0, path}; }
DiffLine hunk() { return {QStringLiteral("hunk"), 0, 0, QStringLiteral("@@ -8,9 +8,7 @@")}; }
DiffLine del(qint64 old, const QString& text) { return {QStringLiteral("del"), old, 0, text}; }
DiffLine add(qint64 number, const QString& text) { return {QStringLiteral("add"), 0, number, text}; }
DiffLine ctx(qint64 old, qint64 number, const QString& text) { return {QStringLiteral("ctx"), old, number, text}; }

// Without startLine the note covers the single line `line`; with it, the range between the two,
// both ends included.
PendingComment note(const QString& path, const QString& side, int line, std::optional<int> startLine = std::nullopt)
{
    PendingComment made;
    made.path = path;
    made.side = side;
    made.line = line;
    made.startLine = startLine;
    made.body = QStringLiteral("why?");
    return made;
}

// Two files whose numbers overlap, so a line counted in the wrong file or on
// the wrong side shows.
QList<DiffLine> diff()
{
    QList<DiffLine> lines{file(QStringLiteral("a.c")), hunk(), ctx(9, 9, QStringLiteral("a9")),
        del(10, QStringLiteral("old10")), del(11, QStringLiteral("old11")), add(10, QStringLiteral("new10")),
        del(12, QStringLiteral("old12")), ctx(13, 11, QStringLiteral("a11")), del(14, QStringLiteral("old14")),
        file(QStringLiteral("b.c")), hunk(), del(10, QStringLiteral("b-old10")), add(10, QStringLiteral("b-new10"))};
    // Thirty added lines, enough for a range that goes past the limit of six quoted lines.
    lines.append(file(QStringLiteral("long.c")));
    for (int i = 1; i <= 30; ++i)
        lines.append(add(i, QStringLiteral("l%1").arg(i)));
    return lines;
}

TEST(NoteLinesTest, QuotesTheLinesANoteCovers)
{
    const struct {
        const char* name;
        PendingComment note;
        QStringList lines;
    } cases[] = {
        {"a removed range quotes only its removed lines, of its file",
            note(QStringLiteral("a.c"), QStringLiteral("LEFT"), 12, 10),
            {QStringLiteral("old10"), QStringLiteral("old11"), QStringLiteral("old12")}},
        {"the new side quotes added and unchanged lines, never removed ones",
            note(QStringLiteral("a.c"), QStringLiteral("RIGHT"), 11, 9),
            {QStringLiteral("a9"), QStringLiteral("new10"), QStringLiteral("a11")}},
        {"one line", note(QStringLiteral("b.c"), QStringLiteral("RIGHT"), 10), {QStringLiteral("b-new10")}},
        {"a file that is not in the diff", note(QStringLiteral("c.c"), QStringLiteral("RIGHT"), 10), {}},
        {"a line that is not in the diff", note(QStringLiteral("a.c"), QStringLiteral("LEFT"), 13), {}},
        {"a long range quotes its first six", note(QStringLiteral("long.c"), QStringLiteral("RIGHT"), 25, 4),
            {QStringLiteral("l4"), QStringLiteral("l5"), QStringLiteral("l6"), QStringLiteral("l7"),
                QStringLiteral("l8"), QStringLiteral("l9")}},
        {"a range given backwards is the same range", note(QStringLiteral("a.c"), QStringLiteral("LEFT"), 10, 11),
            {QStringLiteral("old10"), QStringLiteral("old11")}},
    };
    for (const auto& c : cases) {
        // Names the failing case, since all of them share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(noteLines(c.note, diff()), c.lines);
    }
}

} // namespace note_lines_test
} // namespace
