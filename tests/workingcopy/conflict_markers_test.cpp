/*
 * Checks how text with conflict markers is split into parts and how it is put together again once
 * sides are picked. The parse table compares a compact rendering of the parts, made by shown(),
 * with an expected string. The resolve table parses its text, sets picks on the parsed conflicts
 * in place and compares what resolvedText() makes of the parts. The last test counts the decisions
 * of a ConflictFile; it shares twoConflicts with the resolve table, so a change to that text
 * touches both.
 */
#include "workingcopy/conflict_markers.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace conflict_markers_test {

// Parts written out so a table can hold them: "a|b" for a run of lines,
// "#0 <x|y> <z>" for a conflict with its branch and base lines; parts are
// joined by " ; ". Carriage returns show as "\r".
QString lineList(const QStringList& lines) { return lines.join(u'|'); }

// A missing result becomes "none", while a present but empty list would become an empty string, so
// the two can't be confused in a table.
QString shown(const std::optional<QList<ConflictPart>>& parts)
{
    if (!parts)
        return QStringLiteral("none");
    QStringList written;
    for (const ConflictPart& part : *parts) {
        // A part is either a run of lines or a conflict: when lines() gives null, conflict() is
        // dereferenced without a further check.
        if (const QStringList* lines = part.lines())
            written << lineList(*lines);
        else
            written << QStringLiteral("#%1 <%2> <%3>")
                           .arg(part.conflict()->id)
                           .arg(lineList(part.conflict()->branch), lineList(part.conflict()->base));
    }
    return written.join(QStringLiteral(" ; ")).replace(u'\r', QStringLiteral("\\r"));
}

struct ParseCase {
    const char* name;
    QString text;
    QString parts;
};

class ConflictParseTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ConflictParseTest, SplitsTheTextIntoRunsAndConflicts)
{
    EXPECT_EQ(shown(ConflictPart::parse(GetParam().text)), GetParam().parts);
}

// Text is split at line feeds, so a final one leaves an empty last line. After the closing marker
// "end\n" gives the lines "end" and "", written "end|"; with nothing after the marker's line feed
// the last run is a single empty line, which is why many rows end in " ; ".
const ParseCase parseCases[] = {
    {"no marker", QStringLiteral("a\nb\n"), QStringLiteral("none")},
    {"empty text", QString(), QStringLiteral("none")},
    {"one conflict between plain lines",
        QStringLiteral("top\n<<<<<<< HEAD\nmine\n=======\ntheirs\n>>>>>>> main\nend\n"),
        QStringLiteral("top ; #0 <mine> <theirs> ; end|")},
    {"no run before a leading conflict nor after a closing marker without line feed",
        QStringLiteral("<<<<<<< HEAD\nmine\n=======\ntheirs\n>>>>>>> main"), QStringLiteral("#0 <mine> <theirs>")},
    {"conflicts back to back", QStringLiteral("<<<<<<<\na\n=======\nb\n>>>>>>>\n<<<<<<<\nc\n=======\nd\n>>>>>>>\n"),
        QStringLiteral("#0 <a> <b> ; #1 <c> <d> ; ")},
    {"ancestor section dropped",
        QStringLiteral(
            "<<<<<<< HEAD\nmine\n||||||| merged common ancestors\nold\n<<<<<<< stray\n=======\ntheirs\n>>>>>>> main\n"),
        QStringLiteral("#0 <mine> <theirs> ; ")},
    {"empty sides", QStringLiteral("x\n<<<<<<< HEAD\n=======\n>>>>>>> main\n"), QStringLiteral("x ; #0 <> <> ; ")},
    {"eight less than signs open, eight equals signs are text, a labelled separator separates",
        QStringLiteral("<<<<<<<<\n========\n======= label\nb\n>>>>>>>\n"), QStringLiteral("#0 <========> <b> ; ")},
    {"markers out of place are lines of their section",
        QStringLiteral("=======\n>>>>>>> x\n<<<<<<< a\n<<<<<<< b\n>>>>>>> c\n=======\n=======\n<<<<<<< d\n>>>>>>> e\n"),
        QStringLiteral("=======|>>>>>>> x ; #0 <<<<<<<< b|>>>>>>> c> <=======|<<<<<<< d> ; ")},
    {"ends inside a conflict after a complete one",
        QStringLiteral("<<<<<<<\na\n=======\nb\n>>>>>>>\n<<<<<<<\nc\n=======\nd\n"), QStringLiteral("none")},
    {"ends on an opening marker", QStringLiteral("a\n<<<<<<< HEAD"), QStringLiteral("none")},
    {"crlf line ends keep their carriage returns",
        QStringLiteral("top\r\n<<<<<<< HEAD\r\nmine\r\n=======\r\ntheirs\r\n>>>>>>> main\r\n"),
        QStringLiteral("top\\r ; #0 <mine\\r> <theirs\\r> ; ")},
    {"crlf three sections",
        QStringLiteral("<<<<<<< HEAD\r\nmine\r\n||||||| base\r\nold\r\n======= \r\ntheirs\r\n>>>>>>> main\r\n"),
        QStringLiteral("#0 <mine\\r> <theirs\\r> ; ")},
    {"only one carriage return is dropped before comparing", QStringLiteral("<<<<<<<\na\n=======\r\r\nb\n>>>>>>>\n"),
        QStringLiteral("none")},
};

INSTANTIATE_TEST_SUITE_P(Texts, ConflictParseTest, ::testing::ValuesIn(parseCases), CaseName());

struct ResolveCase {
    const char* name;
    QString text;
    // One entry per conflict, in the order of the text; nullopt leaves that conflict undecided.
    QList<std::optional<ConflictPick>> picks;
    // nullopt where no text may come out because a conflict is still undecided.
    std::optional<QString> resolved;
};

class ConflictResolveTest : public ::testing::TestWithParam<ResolveCase> { };

TEST_P(ConflictResolveTest, WritesThePickedLinesBack)
{
    std::optional<QList<ConflictPart>> parts = ConflictPart::parse(GetParam().text);
    ASSERT_TRUE(parts);
    // Counts the conflicts met. value() gives nullopt past the end of the picks, so a row with too
    // few of them fails the size check below instead of reading out of range.
    qsizetype next = 0;
    for (ConflictPart& part : *parts)
        if (Conflict* conflict = part.conflict())
            conflict->pick = GetParam().picks.value(next++);
    ASSERT_EQ(next, GetParam().picks.size());
    EXPECT_EQ(ConflictPart::resolvedText(*parts), GetParam().resolved);
}

// Parses into five parts: "a", conflict 0 (b1 and b2 against c), "d", conflict 1 (nothing against
// e) and the empty last line. The ConflictFile test relies on conflict 1 being at index 3.
const QString twoConflicts =
    QStringLiteral("a\n<<<<<<< HEAD\nb1\nb2\n=======\nc\n>>>>>>> main\nd\n<<<<<<<\n=======\ne\n>>>>>>>\n");
const QString crlfConflict = QStringLiteral("a\r\n<<<<<<< HEAD\r\nmine\r\n=======\r\ntheirs\r\n>>>>>>> main\r\nz\r\n");

// In "both orders" conflict 0 gives b1, b2, c and conflict 1 gives e followed by its empty branch
// side, hence a, b1, b2, c, d, e with no blank line for the empty side.
const ResolveCase resolveCases[] = {
    {"base", twoConflicts, {ConflictPick::base, ConflictPick::base}, QStringLiteral("a\nc\nd\ne\n")},
    {"branch with an empty side writes nothing for it", twoConflicts, {ConflictPick::branch, ConflictPick::branch},
        QStringLiteral("a\nb1\nb2\nd\n")},
    {"both orders", twoConflicts, {ConflictPick::branchThenBase, ConflictPick::baseThenBranch},
        QStringLiteral("a\nb1\nb2\nc\nd\ne\n")},
    {"one unpicked among picked", twoConflicts, {ConflictPick::base, std::nullopt}, std::nullopt},
    {"crlf file keeps its line ends", crlfConflict, {ConflictPick::baseThenBranch},
        QStringLiteral("a\r\ntheirs\r\nmine\r\nz\r\n")},
    {"no final line feed stays without", QStringLiteral("<<<<<<<\nx\n=======\ny\n>>>>>>>"), {ConflictPick::base},
        QStringLiteral("y")},
};

INSTANTIATE_TEST_SUITE_P(Picks, ConflictResolveTest, ::testing::ValuesIn(resolveCases), CaseName());

TEST(ConflictFileTest, CountsOneDecisionPerConflictOrOneForTheWholeFile)
{
    // Without parts there are no conflicts to pick one by one, so the file counts as a single
    // decision, held in whole.
    ConflictFile binary{QStringLiteral("logo.png"), std::nullopt, std::nullopt};
    EXPECT_TRUE(binary.conflicts().isEmpty());
    EXPECT_EQ(binary.pickedCount(), 0);
    binary.whole = ConflictPick::base;
    EXPECT_EQ(binary.pickedCount(), 1);

    ConflictFile text{QStringLiteral("a.txt"), ConflictPart::parse(twoConflicts), std::nullopt};
    ASSERT_EQ(text.conflicts().size(), 2);
    EXPECT_EQ(text.pickedCount(), 0);
    (*text.parts)[3].conflict()->pick = ConflictPick::branch;
    // The pick was set through parts, and both pickedCount() and conflicts() see it there; whole
    // stays unset and adds nothing.
    EXPECT_EQ(text.pickedCount(), 1);
    EXPECT_EQ(text.conflicts()[1].pick, ConflictPick::branch);
    EXPECT_EQ(text.conflicts()[1].id, 1);
}

} // namespace conflict_markers_test
} // namespace
