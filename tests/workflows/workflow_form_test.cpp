/*
 * Checks the values behind the form that starts a workflow by hand. A WorkflowForm is built from
 * the inputs read from the file and gives each name a starting value, which setValue then changes.
 * From those values it tells whether the required inputs are filled and which ones to send. The
 * last table checks when the options of a choice fit in one row, which depends on the options
 * alone.
 */
#include "support/case_name.h"
#include "workflows/workflow_form.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

struct StartCase {
    const char* name;
    WorkflowInput input;
    QString value;
};

class WorkflowFormStart : public ::testing::TestWithParam<StartCase> { };

TEST_P(WorkflowFormStart, StartsFromTheFile)
{
    const WorkflowForm form({GetParam().input});
    EXPECT_EQ(form.values(), (QMap<QString, QString>{{GetParam().input.name, GetParam().value}}));
}

// A default from the file wins as written, even when it is empty, in another letter case or
// outside the options. Only without one does the type decide: false for a boolean, the first
// option for a choice, and empty text otherwise.
const StartCase startCases[] = {
    {"boolean without a default is false", {.name = "dry", .type = "boolean"}, "false"},
    {"boolean default true", {.name = "dry", .type = "boolean", .defaultValue = "true"}, "true"},
    {"boolean default in other letter case kept", {.name = "dry", .type = "boolean", .defaultValue = "True"}, "True"},
    {"choice without a default takes its first option", {.name = "lv", .type = "choice", .options = {"a", "b"}}, "a"},
    {"choice default outside its options kept", {.name = "lv", .type = "choice", .defaultValue = "z", .options = {"a"}},
        "z"},
    {"choice without options is empty", {.name = "lv", .type = "choice"}, ""},
    {"empty default wins over the first option", {.name = "lv", .type = "choice", .defaultValue = "", .options = {"a"}},
        ""},
    {"string default", {.name = "tag", .defaultValue = "latest"}, "latest"},
    {"string without a default is empty", {.name = "tag"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorkflowFormStart, ::testing::ValuesIn(startCases), CaseName());

TEST(WorkflowFormValues, OneValuePerNameAndUnknownNamesReadEmpty)
{
    // Two inputs share the name x, and the later one wins: a boolean without a default, so x reads
    // "false" and not "one".
    WorkflowForm form({{.name = "x", .defaultValue = "one"}, {.name = "x", .type = "boolean"}, {.name = "y"}});
    EXPECT_EQ(form.values().size(), 2);
    EXPECT_EQ(form.value("x"), "false");
    EXPECT_EQ(form.value("missing"), "");

    QSignalSpy changes(&form, &WorkflowForm::valuesChanged);
    form.setValue("y", "typed");
    // Setting the same value again must not signal a change, so the spy counts one.
    form.setValue("y", "typed");
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(form.value("y"), "typed");
}

struct FilledCase {
    const char* name;
    QString value;
    bool filled;
};

class WorkflowFormRequired : public ::testing::TestWithParam<FilledCase> { };

TEST_P(WorkflowFormRequired, NeedsMoreThanBlanks)
{
    // The optional note stays empty throughout, so the result depends on the required input alone.
    WorkflowForm form({{.name = "who", .required = true}, {.name = "note"}});
    form.setValue("who", GetParam().value);
    EXPECT_EQ(form.requiredFilled(), GetParam().filled);
}

// Blanks of any width count as empty, but a line break counts as filled. QString::trimmed()
// removes line breaks too, so it would give another answer for that row.
const FilledCase filledCases[] = {
    {"empty", "", false},
    {"spaces and tabs", " \t  ", false},
    {"no-break and ideographic spaces", QString::fromUtf8("\u00a0\u3000"), false},
    {"a line break is a character", "\n", true},
    {"a visible character", "  x ", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorkflowFormRequired, ::testing::ValuesIn(filledCases), CaseName());

TEST(WorkflowFormFilled, WithoutRequiredBlanks)
{
    EXPECT_TRUE(WorkflowForm({}).requiredFilled());
    EXPECT_TRUE(WorkflowForm({{.name = "note"}}).requiredFilled());
    // A required choice or switch starts filled.
    EXPECT_TRUE(WorkflowForm({{.name = "on", .required = true, .type = "boolean"}}).requiredFilled());
}

TEST(WorkflowFormDispatch, SendsValuesAsTypedAndRequiredOnesAlways)
{
    // An empty optional input is left out of what is sent, while an empty required one goes along
    // as empty text.
    WorkflowForm form({
        {.name = "optionalEmpty"},
        {.name = "count", .type = "number"},
        {.name = "padded"},
        {.name = "needed", .required = true},
        {.name = "dry", .type = "boolean"},
    });
    // Values stay text even for a number, so the leading zeros survive.
    form.setValue("count", "007");
    form.setValue("padded", "  spaced  ");
    EXPECT_EQ(form.dispatchInputs(),
        (QMap<QString, QString>{
            {"count", "007"},
            {"padded", "  spaced  "},
            {"needed", ""},
            {"dry", "false"},
        }));
}

struct LayoutCase {
    const char* name;
    QStringList options;
    bool inRow;
};

class WorkflowChoiceLayout : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(WorkflowChoiceLayout, RowOnlyForFewShortOptions)
{
    EXPECT_EQ(WorkflowForm::choicesInRow(GetParam().options), GetParam().inRow);
}

// A row takes at most three options of at most ten characters each. Characters are counted as
// seen: ten letters e, each with a combining accent, are 20 code units in a QString but still fit.
const LayoutCase layoutCases[] = {
    {"three short options", {"a", "b", "c"}, true},
    {"four options", {"a", "b", "c", "d"}, false},
    {"ten characters", {"abcdefghij"}, true},
    {"eleven characters", {"abcdefghijk"}, false},
    {"ten accented letters as the reader sees them",
        {QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301")}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WorkflowChoiceLayout, ::testing::ValuesIn(layoutCases), CaseName());

}
