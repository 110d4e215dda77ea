/*
 * Builds the sample data that the diff tests share: parsed lines, review comments and threads.
 * Everything here is an inline function returning a fresh value, so several test files can include
 * it and no test can disturb another's data. The tests rely on exact line numbers and row counts,
 * so a change to the sample diff shifts many expected values.
 */
#pragma once

#include "github/diff_parser.h"
#include "github/gh_review.h"
#include "pulls/writes/review_thread.h"

#include <QString>

#include <limits>

// Small parsed diffs and review records for the diff model's tests.
namespace diff_fixture {

// Two files: a.c with two hunks (old 10-13 → new 10-14 and old 40-41 → new
// 41-42) and b.txt with one added line.
inline QList<DiffLine> twoFiles()
{
    // The hunk headers must agree with their lines. The first has 4 old lines (two context, two
    // deleted) and 5 new ones (two context, three added). Not counting file lines but counting
    // hunk rows, a.c gives 8 + 4 = 12 rows and b.txt gives 2.
    const QString text = QStringLiteral("diff --git a/a.c b/a.c\n"
                                        "--- a/a.c\n"
                                        "+++ b/a.c\n"
                                        "@@ -10,4 +10,5 @@ int main()\n"
                                        " ten\n"
                                        "-eleven\n"
                                        "-twelve\n"
                                        "+eleven!\n"
                                        "+twelve!\n"
                                        "+twelve and a half\n"
                                        " thirteen\n"
                                        "@@ -40,2 +41,2 @@\n"
                                        " forty\n"
                                        "-forty-one\n"
                                        "+forty-one!\n"
                                        "diff --git a/b.txt b/b.txt\n"
                                        "--- a/b.txt\n"
                                        "+++ b/b.txt\n"
                                        "@@ -1,0 +1,1 @@\n"
                                        "+hello\n");
    return parseDiff(text, std::numeric_limits<qint64>::max());
}

// Line, side and original line may be left empty, which lets a test see what is used in their
// place. The body is made from the id, so it differs between comments with different ids.
inline GHReviewComment comment(qint64 id, const QString& path, std::optional<qint64> line,
    std::optional<QString> side = std::nullopt, std::optional<qint64> originalLine = std::nullopt)
{
    GHReviewComment c;
    c.id = id;
    c.path = path;
    c.line = line;
    c.side = side;
    c.originalLine = originalLine;
    c.body = QStringLiteral("comment %1").arg(id);
    return c;
}

// Refers to its comments by id only, so a test may list one comment in two threads.
inline ReviewThread thread(const QString& id, QList<qint64> commentIDs, bool resolved = false, bool outdated = false)
{
    ReviewThread t;
    t.id = id;
    t.commentIDs = commentIDs;
    t.isResolved = resolved;
    t.isOutdated = outdated;
    return t;
}

// A file of `rows` context rows after one hunk row (rows + 1 rows in all).
inline QList<DiffLine> fileOfRows(const QString& path, int rows)
{
    // The path travels in the text of the file line. That line starts a block and is not one of
    // its rows, so fileOfRows("x.c", 1) returns three lines but makes a block of two rows.
    QList<DiffLine> lines{DiffLine{QStringLiteral("file"), 0, 0, path}, DiffLine{QStringLiteral("hunk"), 0, 0, {}}};
    for (int i = 1; i <= rows; ++i)
        lines.append(DiffLine{QStringLiteral("ctx"), i, i, QStringLiteral("line")});
    return lines;
}

} // namespace diff_fixture
