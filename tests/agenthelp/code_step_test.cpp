/*
 * Checks how the raw lines of an agent's run become the short list of steps a reader sees.
 * stepSentence words a single tool call, and codeSteps walks the lines in order, leaves out those
 * that are no work, and attaches to each step the first output that follows it. needsApproval then
 * judges that output, and earlierStepsLabel words the count of folded steps.
 */
#include "agenthelp/code_step.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_step_test {

using Kind = MissionLine::Kind;

// Each line gets a fresh id, which lets a test tell from which line a step was made.
MissionLine line(Kind kind, const QString& text, std::optional<QString> plain = std::nullopt)
{
    return {QUuid::createUuid(), {}, text, kind, std::move(plain)};
}

TEST(StepSentence, NamesTheToolAndDropsTheChangeCounts)
{
    // The word `bash` becomes "Ran" and the rest is kept as it stands, double space included;
    // other tools just get a capital. Counts are dropped only as a closing pair after a path, with
    // U+2212 as the minus sign. A tool without arguments keeps the space after its name, as in
    // "Grep ".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("bash npm test"), QStringLiteral("Ran npm test")},
        {QStringLiteral("bash  git status"), QStringLiteral("Ran  git status")},
        {QStringLiteral("edit docs/guide.md +3 \u22121"), QStringLiteral("Edit docs/guide.md")},
        {QStringLiteral("read README.md"), QStringLiteral("Read README.md")},
        // Two words are the path and one count, not a pair of counts.
        {QStringLiteral("edit +3 \u22121"), QStringLiteral("Edit +3 \u22121")},
        // A hyphen is no minus sign.
        {QStringLiteral("edit a.c +3 -1"), QStringLiteral("Edit a.c +3 -1")},
        {QStringLiteral("grep"), QStringLiteral("Grep ")},
        {QStringLiteral("bash"), QStringLiteral("Ran ")},
    };
    for (const auto& [raw, sentence] : cases) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(stepSentence(raw), sentence);
    }
}

TEST(CodeSteps, SkipsAnnouncementsAndTheWorkingCopyLine)
{
    const QList<MissionLine> lines{
        line(Kind::step, QStringLiteral("Claude Code started \u00b7 model opus")),
        line(Kind::step, QStringLiteral("Codex is planning")),
        line(Kind::step, QStringLiteral("working copy ready at ~/missions/site")),
        line(Kind::info, QStringLiteral("branch mission/x")),
        // Only the part before the model separator announces.
        line(Kind::step, QStringLiteral("bash echo started \u00b7 model x")),
        line(Kind::step, QStringLiteral("bash ./configure && make started")),
    };
    const QList<CodeStep> steps = codeSteps(lines);
    ASSERT_EQ(steps.size(), 0);
    // One real step added to the same lines shows that the empty result above comes from skipping
    // those lines and not from giving up on the list.
    const QList<MissionLine> withWork = lines + QList{line(Kind::step, QStringLiteral("read README.md"))};
    ASSERT_EQ(codeSteps(withWork).size(), 1);
    EXPECT_EQ(codeSteps(withWork).first().text, QStringLiteral("Read README.md"));
}

TEST(CodeSteps, ReadsSentencesErrorsAndTheFirstOutputOfEachStep)
{
    // Only the first output after a step counts. "12 passing" is taken for `npm test`, so the
    // error output after it changes neither the result nor the flag. For `make` the first output
    // is error output, which sets the flag to true. Output before any step has no owner and is
    // dropped.
    const QList<MissionLine> lines{
        line(Kind::output, QStringLiteral("before any step")),
        line(Kind::step, QStringLiteral("read src/app.js"), QStringLiteral("Read a file")),
        line(Kind::step, QStringLiteral("bash npm test")),
        line(Kind::output, QStringLiteral("12 passing")),
        line(Kind::outputError, QStringLiteral("a second line")),
        line(Kind::agent, QStringLiteral("The tests pass.")),
        line(Kind::step, QStringLiteral("bash make")),
        line(Kind::outputError, QStringLiteral("make: *** No rule")),
        line(Kind::error, QStringLiteral("The agent stopped")),
        line(Kind::output, QStringLiteral("after an error")),
        line(Kind::step, QStringLiteral("bash rm -rf build")),
        line(Kind::output, QStringLiteral("Permission to run this requires approval")),
        line(Kind::success, QStringLiteral("done")),
        line(Kind::prompt, QStringLiteral("and the docs")),
    };
    // The ids come from the input lines because they are random and part of the comparison. A
    // line's plain wording wins over the sentence made from its text, as in "Read a file". An
    // error line becomes an entry of its own and takes the output after it, but its flag stays
    // false.
    const QList<CodeStep> expected{
        {lines[1].id, QStringLiteral("Read a file"), std::nullopt, false},
        {lines[2].id, QStringLiteral("Ran npm test"), QStringLiteral("12 passing"), false},
        {lines[6].id, QStringLiteral("Ran make"), QStringLiteral("make: *** No rule"), true},
        {lines[8].id, QStringLiteral("The agent stopped"), QStringLiteral("after an error"), false},
        {lines[10].id, QStringLiteral("Ran rm -rf build"), QStringLiteral("Permission to run this requires approval"),
            false},
    };
    EXPECT_EQ(codeSteps(lines), expected);
    EXPECT_TRUE(needsApproval(expected[4].result));
    EXPECT_FALSE(needsApproval(expected[1].result));
    // A step without any output has no result, and that must not read as a request for approval.
    EXPECT_FALSE(needsApproval(std::nullopt));
}

TEST(CodeSteps, FoldLabelCountsTheHiddenSteps)
{
    EXPECT_EQ(earlierStepsLabel(1), QStringLiteral("1 earlier step"));
    EXPECT_EQ(earlierStepsLabel(3), QStringLiteral("3 earlier steps"));
}

}
}
