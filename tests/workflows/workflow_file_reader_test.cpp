/*
 * Checks how the text of a workflow file is read into a Dispatch, which is none, plain or a list
 * of inputs. The tests climb from single scalar values through whole files to the inputs block on
 * its own, and end with equality and hashing of the results. The tables pin the reader's own
 * line-based rules, including places where they are simpler than YAML, so a change towards full
 * YAML would alter expected rows. Printers for both result types come first, so that a failed
 * comparison shows the fields.
 */
#include "support/case_name.h"
#include "workflows/workflow_file_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it stands in the namespace of
// WorkflowInput and not in the unnamed one below. A missing description or default prints as
// absent, which keeps it apart from one that is present but empty.
inline void PrintTo(const WorkflowInput& input, std::ostream* os)
{
    *os << "{name " << ::testing::PrintToString(input.name) << ", description "
        << (input.description ? ::testing::PrintToString(*input.description) : std::string("absent")) << ", required "
        << input.required << ", type " << ::testing::PrintToString(input.type) << ", default "
        << (input.defaultValue ? ::testing::PrintToString(*input.defaultValue) : std::string("absent")) << ", options "
        << ::testing::PrintToString(input.options.join(QLatin1Char('|'))) << "}";
}

inline void PrintTo(const Dispatch& dispatch, std::ostream* os)
{
    // There is no default branch, so a compiler can warn when a new kind is added without a case
    // here.
    switch (dispatch.kind) {
    case Dispatch::Kind::none:
        *os << "none";
        return;
    case Dispatch::Kind::plain:
        *os << "plain";
        return;
    // Only this kind prints its inputs; each of them goes through the PrintTo for WorkflowInput.
    case Dispatch::Kind::withInputs:
        *os << "withInputs "
            << ::testing::PrintToString(std::vector<WorkflowInput>(dispatch.inputs.cbegin(), dispatch.inputs.cend()));
        return;
    }
}

namespace {

// One text goes through two functions, and the last two fields hold what each should give.
struct ScalarCase {
    const char* name;
    QString text;
    QString scalar;
    QString stripped;
};

class ScalarReading : public ::testing::TestWithParam<ScalarCase> { };

TEST_P(ScalarReading, ReadsQuotesAndComments)
{
    // scalarValue reads a value the way a key line needs it: a quoted value ends at its first
    // matching quote, and a plain one ends before a comment.
    EXPECT_EQ(scalarValue(GetParam().text), GetParam().scalar);
    // stripQuotes only trims and removes a matching pair around the whole text. For 'Log level' #
    // shown the last character is no quote, so everything stays, while scalarValue gives Log
    // level.
    EXPECT_EQ(stripQuotes(GetParam().text), GetParam().stripped);
}

// A # starts a comment only after a space: "value # note" gives value, but C#9 and #fff stay
// whole. An opening quote that is never closed counts as an ordinary character, so the comment
// rule applies again and "unclosed # note keeps its quote but loses the note. The lone quote shows
// that one character cannot serve as both ends of a pair.
const ScalarCase scalarCases[] = {
    {"plain word trimmed", "  info \t", "info", "info"},
    {"single quotes with a comment after", " 'Log level' # shown", "Log level", "'Log level' # shown"},
    {"double quotes keep inner spaces", "\" padded \"", " padded ", " padded "},
    {"value ends at the first matching quote", "\"a\" b\"", "a", "a\" b"},
    {"no escapes are read", "'it''s'", "it", "it''s"},
    {"two single quotes are empty", "''", QString(), QString()},
    {"unclosed quote reads on", "\"unclosed # note", "\"unclosed", "\"unclosed # note"},
    {"comment after a space is dropped", "value # note", "value", "value # note"},
    {"hash without a space stays", "C#9", "C#9", "C#9"},
    {"leading hash stays whole", "#fff", "#fff", "#fff"},
    {"lone quote", "'", "'", "'"},
    {"different quotes at the ends", "'mixed\"", "'mixed\"", "'mixed\""},
    {"quote inside a plain value", "it's fine", "it's fine", "it's fine"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScalarReading, ::testing::ValuesIn(scalarCases), CaseName());

// An input for which nothing but the name was read, with every other field at its default.
WorkflowInput named(const QString& name) { return WorkflowInput{.name = name}; }

struct FileCase {
    const char* name;
    // Indentation inside the raw strings is part of the test, so shifting a row to match the code
    // around it changes what the reader sees.
    QString text;
    // An empty default and a missing one are different results: a bare "default:" gives a default
    // that is present and empty, while an empty description is expected as absent.
    Dispatch expected;
};

class WorkflowFileReading : public ::testing::TestWithParam<FileCase> { };

// The first mention of workflow_dispatch decides, wherever it stands. In a comment above "on:" it
// hides the real trigger, so the result is plain; inside a job name it counts as the trigger. An
// inputs key is then looked for in the deeper lines below, even under another key such as
// settings. A trigger for which no input is found is plain, not none.
TEST_P(WorkflowFileReading, ReadsTheManualTrigger)
{
    // The comparison covers the inputs in file order, including a name that occurs twice.
    EXPECT_EQ(workflowDispatch(GetParam().text), GetParam().expected);
}

// The first line under inputs that is neither blank nor a comment fixes the indent of the names.
// With "- stray" at 8 spaces, a name at 6 is no longer read and the result is plain. A key line at
// 5 under names at 6 still belongs to the current input. Option items must be deeper than their
// options key. A bracket list replaces earlier options, while dash items add to them. Brackets are
// split at commas before quotes are removed, so ["a,b"] gives two options, each with one quote
// left.
const FileCase fileCases[] = {
    {"release file with a choice and a folded note",
        R"(name: Release
on:
  push:
    tags: ['v*']
  workflow_dispatch:
    inputs:
      level:
        description: 'Log level' # shown in the form
        required: True
        type: choice
        options:
          - info
          - "warning"
      note:
        description: >-
          Free text
          for the run
jobs:
  build:
    runs-on: ubuntu-latest
    steps:
      - uses: actions/checkout@v4
        with:
          default: not an input
)",
        Dispatch::withInputs({
            {.name = "level",
                .description = "Log level",
                .required = true,
                .type = "choice",
                .options = {"info", "warning"}},
            {.name = "note", .description = "Free text for the run"},
        })},
    {"inputs of every type",
        R"(on:
  workflow_dispatch:
    inputs:
      dry-run:
        type: boolean
        default: true
      count:
        type: Number
        default: "3"
      target:
        type: environment
        required: "TRUE"
      tag:
        description: Image tag
        default: ''
      channel:
        type: choice
        options: [stable, 'beta', "nightly"]
      force:
        type: boolean
        required: yes
)",
        Dispatch::withInputs({
            {.name = "dry-run", .type = "boolean", .defaultValue = "true"},
            {.name = "count", .type = "number", .defaultValue = "3"},
            {.name = "target", .required = true, .type = "environment"},
            {.name = "tag", .description = "Image tag", .defaultValue = QString()},
            {.name = "channel", .type = "choice", .options = {"stable", "beta", "nightly"}},
            {.name = "force", .type = "boolean"},
        })},
    {"quoted names and values",
        R"(on:
  workflow_dispatch:
    inputs:
      'ref':
        description: "Branch # or tag" # the comment goes
        default: 'a: b'
      "plain":
        description: keeps: its colons
)",
        Dispatch::withInputs({
            {.name = "ref", .description = "Branch # or tag", .defaultValue = "a: b"},
            {.name = "plain", .description = "keeps: its colons"},
        })},
    {"comments and blank lines end no block",
        R"(on:
  workflow_dispatch:
    # inputs for a manual run

    inputs:
      # the first input
      first:
            # deeper than the names: never a name
        description: |
          Line one

          # not part of it
          line two
# a comment at the margin
        options:
      # between items

          - one
          - two # why
      second:
        required: true
jobs: {}
)",
        Dispatch::withInputs({
            {.name = "first", .description = "Line one line two", .options = {"one", "two"}},
            {.name = "second", .required = true},
        })},
    {"no trigger at all", "on:\n  push:\n    branches: [main]\njobs:\n  test: {}\n", Dispatch::none()},
    {"trigger on the event line", "on: workflow_dispatch\njobs:\n  build: {}\n", Dispatch::plain()},
    {"trigger in a bracket list", "on: [push, workflow_dispatch]\n", Dispatch::plain()},
    {"trigger key without inputs", "on:\n  workflow_dispatch:\n  push:\n    branches: [main]\n", Dispatch::plain()},
    {"trigger on the last line", "on:\n  push:\n  workflow_dispatch:", Dispatch::plain()},
    {"flow map after the trigger", "on:\n  workflow_dispatch: {inputs: {a: {type: string}}}\n", Dispatch::plain()},
    {"only the first mention counts",
        R"(# Start by hand with workflow_dispatch below.
on:
  workflow_dispatch:
    inputs:
      name:
        default: x
)",
        Dispatch::plain()},
    {"word in a job name counts",
        R"(on: push
jobs:
  workflow_dispatch_check:
    inputs:
      name:
        default: x
)",
        Dispatch::withInputs({{.name = "name", .defaultValue = "x"}})},
    {"inputs with only comments and bare words",
        R"(on:
  workflow_dispatch:
    inputs:
      # nothing yet
      justaword
jobs: {}
)",
        Dispatch::plain()},
    {"inputs under another key of the trigger",
        R"(on:
  workflow_dispatch:
    settings:
      inputs:
        mode:
          default: fast
)",
        Dispatch::withInputs({{.name = "mode", .defaultValue = "fast"}})},
    {"a dash item fixes the name level",
        R"(on:
  workflow_dispatch:
    inputs:
        - stray
      name:
          default: x
)",
        Dispatch::plain()},
    {"key lines before the first name are ignored",
        R"(on:
  workflow_dispatch:
    inputs:
      - item
        default: x
      name:
)",
        Dispatch::withInputs({named("name")})},
    {"a key line shallower than the names",
        R"(on:
  workflow_dispatch:
    inputs:
      name:
        default: x
     description: shallower than the names
      other:
)",
        Dispatch::withInputs({
            {.name = "name", .description = "shallower than the names", .defaultValue = "x"},
            {.name = "other"},
        })},
    {"option items at the key's own level",
        R"(on:
  workflow_dispatch:
    inputs:
      level:
        type: choice
        options:
        - low
        - high
)",
        Dispatch::withInputs({{.name = "level", .type = "choice"}})},
    {"bracket lists",
        R"(on:
  workflow_dispatch:
    inputs:
      empty:
        options: []
      space:
        options: [ ]
      gap:
        options: [a, , b]
      comma:
        options: ["a,b"]
      replaced:
        options:
          - gone
        options: [kept]
      added:
        options: [first]
        options:
          - second
)",
        Dispatch::withInputs({
            named("empty"),
            named("space"),
            {.name = "gap", .options = {"a", "b"}},
            {.name = "comma", .options = {"\"a", "b\""}},
            {.name = "replaced", .options = {"kept"}},
            {.name = "added", .options = {"first", "second"}},
        })},
    {"option item forms",
        R"(on:
  workflow_dispatch:
    inputs:
      pick:
        options:
          - 'quoted # not a comment'
          - "double"
          - item # with a comment
          -
          -nospace
          - 'a'b
)",
        Dispatch::withInputs({{.name = "pick", .options = {"quoted # not a comment", "double", "item", "a"}}})},
    {"empty and deeper values",
        R"(on:
  workflow_dispatch:
    inputs:
      blank:
        default:
      deep:
        description:
          spread over
          two lines
      inline:
        description: first line
          continues here
          default: deeper key
      absent:
        description: ""
)",
        Dispatch::withInputs({
            {.name = "blank", .defaultValue = QString()},
            {.name = "deep", .description = "spread over two lines"},
            {.name = "inline", .description = "first line", .defaultValue = "deeper key"},
            named("absent"),
        })},
    {"keys are trimmed and compared exactly",
        R"(on:
  workflow_dispatch:
    inputs:
      spaced :
        type : Choice
        Required: true
        DEFAULT: x
)",
        Dispatch::withInputs({{.name = "spaced", .type = "choice"}})},
    {"required takes true in any case only",
        R"(on:
  workflow_dispatch:
    inputs:
      a:
        required: TrUe
      b:
        required: 'true'
      c:
        required: yes
      d:
        required: false
)",
        Dispatch::withInputs(
            {{.name = "a", .required = true}, {.name = "b", .required = true}, named("c"), named("d")})},
    {"the same name twice",
        "on:\n  workflow_dispatch:\n    inputs:\n      x:\n        default: one\n      x:\n        default: two\n",
        Dispatch::withInputs({{.name = "x", .defaultValue = "one"}, {.name = "x", .defaultValue = "two"}})},
    {"tab indented file", "on:\n\tworkflow_dispatch:\n\t\tinputs:\n\t\t\tname:\n\t\t\t\tdefault: x\n",
        Dispatch::plain()},
    {"CR LF line breaks",
        "on:\r\n  workflow_dispatch:\r\n    inputs:\r\n      name:\r\n        description: Who\r\n        required: true\r\n",
        Dispatch::withInputs({{.name = "name", .description = "Who", .required = true}})},
};

// A row added to fileCases runs without further code. GoogleTest wants the names in one suite to
// be distinct, so rows need distinct names.
INSTANTIATE_TEST_SUITE_P(Files, WorkflowFileReading, ::testing::ValuesIn(fileCases), CaseName());

TEST(WorkflowInputsBlock, EndsAtTheParentIndentAndReadsEveryLineBefore)
{
    const QStringList lines{"  a:", "    type: boolean", "  b:", "c:"};
    // The second argument is the indent of the parent key. The first line is itself at 2, so it is
    // not deeper than the parent and ends the block before anything is read.
    EXPECT_TRUE(workflowInputs(lines, 2).isEmpty());
    // With the parent at 0, both names at 2 are read, and "c:" at 0 ends the block.
    EXPECT_EQ(workflowInputs(lines, 0), QList<WorkflowInput>({{.name = "a", .type = "boolean"}, named("b")}));
    EXPECT_TRUE(workflowInputs({}, 0).isEmpty());
}

TEST(WorkflowInputValue, EveryFieldTellsInputsApart)
{
    const WorkflowInput base{.name = "n"};
    // Each variant differs from the base in a single field, so a field left out of the comparison
    // or the hash fails on its own row. The empty default checks that present but empty is not
    // equal to absent.
    QList<WorkflowInput> variants{
        {.name = "m"},
        {.name = "n", .description = "d"},
        {.name = "n", .required = true},
        {.name = "n", .type = "choice"},
        {.name = "n", .defaultValue = QString()},
        {.name = "n", .options = {"o"}},
    };
    for (const WorkflowInput& other : variants) {
        EXPECT_NE(base, other);
        // Unequal values may share a hash in general. Asking for different ones here shows that
        // every field goes into it.
        EXPECT_NE(qHash(base), qHash(other));
    }
    // Equal values must hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(base), qHash(WorkflowInput{.name = "n"}));
    EXPECT_NE(Dispatch::plain(), Dispatch::none());
    // The same input twice is not the same as once: repeated inputs are kept and counted.
    EXPECT_NE(Dispatch::withInputs({base}), Dispatch::withInputs({base, base}));
}

}
