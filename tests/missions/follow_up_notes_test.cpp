/*
 * Pins how notes on a diff become the text of a follow-up, from the smallest piece to the whole:
 * the diff lines that one note quotes, the layout of one note, then the order and numbering of
 * several. Builders make the diff rows and the notes, and most cases read the same two-file diff.
 * The results are compared as complete strings, so a changed space or line break fails a test.
 */
#include "missions/follow_up_notes.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace follow_up_notes_test {

// The two numbers are the old and the new line. A row with no place on one side has 0 there, and a
// context row has both. A file row carries its path as the text, and the rows after it belong to
// that file until the next file row.
DiffLine file(const QString& path) { return {QStringLiteral("file"), 0, 0, path}; }
DiffLine hunk() { return {QStringLiteral("hunk"), 0, 0, QString()}; }
DiffLine del(qint64 old, const QString& text) { return {QStringLiteral("del"), old, 0, text}; }
DiffLine add(qint64 line, const QString& text) { return {QStringLiteral("add"), 0, line, text}; }
DiffLine ctx(qint64 old, qint64 line, const QString& text) { return {QStringLiteral("ctx"), old, line, text}; }

// With startLine the note covers startLine to line, both ends included; without it, just the one
// line.
PendingComment note(const QString& path, int line, const QString& side, const QString& body,
    std::optional<int> startLine = std::nullopt)
{
    PendingComment made;
    made.path = path;
    made.line = line;
    made.side = side;
    made.body = body;
    made.startLine = startLine;
    return made;
}

// Two files whose line numbers overlap, so a note that reads the wrong file
// or the wrong side quotes something.
const QList<DiffLine> diff{
    file(QStringLiteral("a.c")),
    hunk(),
    ctx(9, 9, QStringLiteral("a9")),
    del(10, QStringLiteral("old a10")),
    del(11, QStringLiteral("old a11")),
    add(10, QStringLiteral("new a10")),
    del(12, QStringLiteral("old a12")),
    ctx(13, 11, QStringLiteral("a13 / a11")),
    del(14, QStringLiteral("old a14")),
    file(QStringLiteral("b.c")),
    hunk(),
    del(10, QStringLiteral("old b10")),
    add(10, QStringLiteral("new b10")),
};

TEST(FollowUpNotes, NoteLinesQuoteTheNotesOwnSideAndFileWithinItsRange)
{
    struct Case {
        const char* name;
        PendingComment note;
        QStringList quoted;
    };
    // LEFT is matched by old numbers and RIGHT by new ones. In the second case the range 9 to 11
    // takes the context row with old number 13, because its new number is 11, and passes over the
    // removed rows 10 and 11 that lie between.
    const Case cases[] = {
        {"old side, lines 10 to 12: only removed lines",
            note(QStringLiteral("a.c"), 12, QStringLiteral("LEFT"), QString(), 10),
            {QStringLiteral("old a10"), QStringLiteral("old a11"), QStringLiteral("old a12")}},
        {"new side never quotes a removed line", note(QStringLiteral("a.c"), 11, QStringLiteral("RIGHT"), QString(), 9),
            {QStringLiteral("a9"), QStringLiteral("new a10"), QStringLiteral("a13 / a11")}},
        {"the other file's lines of the same numbers",
            note(QStringLiteral("b.c"), 10, QStringLiteral("LEFT"), QString()), {QStringLiteral("old b10")}},
        {"a file that is not in the diff", note(QStringLiteral("c.c"), 10, QStringLiteral("RIGHT"), QString()), {}},
        {"a line outside every hunk", note(QStringLiteral("a.c"), 40, QStringLiteral("RIGHT"), QString()), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(noteLines(c.note, diff), c.quoted);
    }
}

TEST(FollowUpNotes, ANoteOverManyLinesQuotesTheFirstSix)
{
    QList<DiffLine> long_{file(QStringLiteral("big.c")), hunk()};
    for (int i = 1; i <= 30; ++i)
        long_.append(add(i, QStringLiteral("line %1").arg(i)));
    const QStringList quoted =
        noteLines(note(QStringLiteral("big.c"), 25, QStringLiteral("RIGHT"), QString(), 3), long_);
    EXPECT_EQ(quoted,
        (QStringList{QStringLiteral("line 3"), QStringLiteral("line 4"), QStringLiteral("line 5"),
            QStringLiteral("line 6"), QStringLiteral("line 7"), QStringLiteral("line 8")}));
}

TEST(FollowUpNotes, NoteTextNamesThePlaceQuotesTheLinesAndIndentsTheBody)
{
    // The index counts from 0 and is printed one higher, so 0 gives "1." and 4 gives "5.". A range
    // is written with an en dash, and each quoted line gets the same three-space indent as the
    // body, followed by "> ".
    EXPECT_EQ(
        noteText(0, note(QStringLiteral("a.c"), 12, QStringLiteral("LEFT"), QStringLiteral("Keep these."), 10), diff),
        QStringLiteral("1. a.c, lines 10\u201312 (a removed line)\n"
                       "   > old a10\n   > old a11\n   > old a12\n"
                       "   Keep these."));
    // Nothing to quote: the indented text follows the place line; a body of
    // several lines keeps its own breaks.
    EXPECT_EQ(
        noteText(4, note(QStringLiteral("c.c"), 7, QStringLiteral("RIGHT"), QStringLiteral("Why?\nAnd how?")), diff),
        QStringLiteral("5. c.c, line 7\n   Why?\nAnd how?"));
}

TEST(FollowUpNotes, TheFollowUpOrdersNotesByFileThenLineAndKeepsTheOrderOfEqualOnes)
{
    const QList<PendingComment> notes{
        note(QStringLiteral("b.c"), 40, QStringLiteral("RIGHT"), QStringLiteral("third")),
        note(QStringLiteral("a.c"), 7, QStringLiteral("RIGHT"), QStringLiteral("first")),
        note(QStringLiteral("b.c"), 12, QStringLiteral("RIGHT"), QStringLiteral("second")),
        note(QStringLiteral("b.c"), 40, QStringLiteral("RIGHT"), QStringLiteral("fourth")),
    };
    // Numbers are handed out after sorting, so they follow the new order and not the one the notes
    // came in. With an empty diff there is nothing to quote.
    EXPECT_EQ(notesFollowUpText(notes, {}),
        QStringLiteral("Changes to make, from my review of the diff:\n\n"
                       "1. a.c, line 7\n   first\n\n"
                       "2. b.c, line 12\n   second\n\n"
                       "3. b.c, line 40\n   third\n\n"
                       "4. b.c, line 40\n   fourth"));
}

} // namespace follow_up_notes_test
} // namespace
