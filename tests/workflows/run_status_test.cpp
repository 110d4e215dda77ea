/*
 * Checks how a workflow run is put into words and marks: a duration, the time elapsed between two
 * timestamps, the coloured mark, the words for its state and the line that sums it up. Each test
 * runs a table of cases through one function and prints the case when it fails. The pieces fit
 * together, as the summary line ends in an elapsed time written in the duration format. A fixed
 * present moment stands in for the real clock, so runs without an end have constant answers.
 * Absent values are null pointers in the tables and become empty optionals on the way in.
 */
#include "github/gh_workflow_run.h"
#include "workflows/run_conclusion_style.h"
#include "workflows/run_meta_line.h"
#include "workflows/run_times.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {
// Its own names, apart from the files compiled with it.
namespace run_status_test {

// Ten past ten in UTC. Spans without a usable end run up to this moment, so a start at 09:00 reads
// 1h 10m.
const QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(10, 10, 0), Qt::UTC);

// Keeps null and "" apart: null means no value, "" a value that is empty. The functions under test
// treat the two differently, for instance as a status.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

TEST(DurationText, RoundsAndSplitsLikeTheTable)
{
    // Seconds are rounded first and split afterwards: 59.5 becomes 60 and reads 1m, 3599.5 becomes
    // 3600 and reads 1h 0m. A zero is dropped after minutes but kept after hours. From an hour on
    // the seconds are cut off, not rounded: 3719 is 1h 1m 59s and reads 1h 1m. Hours don't turn
    // into days, so 90061 gives 25h 1m.
    const std::pair<double, const char*> cases[] = {
        {0, "0s"},
        {0.49, "0s"},
        {0.5, "1s"},
        {59.4, "59s"},
        {59.5, "1m"},
        {60, "1m"},
        {61, "1m 1s"},
        {119.5, "2m"},
        {3599, "59m 59s"},
        {3599.5, "1h 0m"},
        {3600, "1h 0m"},
        {3661, "1h 1m"},
        {3719, "1h 1m"},
        {90061, "25h 1m"},
        {1e12, "277777777h 46m"},
        // Never passed by a caller; read as nothing.
        {-5, "0s"},
        {std::numeric_limits<double>::infinity(), "0s"},
        {std::numeric_limits<double>::quiet_NaN(), "0s"},
    };
    // The 1e12 row is beyond a 32-bit integer, so it holds the arithmetic to a wider type.
    // Infinity and NaN have no defined conversion to an integer and need to be dealt with before
    // one.
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(durationText(seconds), QString::fromUtf8(expected)) << seconds;
}

TEST(ElapsedText, RunsFromTheStartToTheEndOrNow)
{
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        const char* expected; // null: none
    };
    // The two ends are treated differently. A start that is missing or can't be read gives no text
    // at all, while such an end falls back to now: from 10:09:00 that is 1m, although the end with
    // fractions says 10:09:30. Spans that would be negative read 0s. Offsets count, so 12:00 at
    // +02:00 is 10:00 UTC, and an end at 10:01:01 makes 1m 1s.
    const Case cases[] = {
        {"finished", "2024-05-01T10:00:00Z", "2024-05-01T10:04:30Z", "4m 30s"},
        {"offsets are read", "2024-05-01T12:00:00+02:00", "2024-05-01T10:01:01Z", "1m 1s"},
        {"no end: until now", "2024-05-01T09:00:00Z", nullptr, "1h 10m"},
        {"an end that doesn't parse: until now", "2024-05-01T10:09:00Z", "soon", "1m"},
        {"an end with fractions: until now", "2024-05-01T10:09:00Z", "2024-05-01T10:09:30.250Z", "1m"},
        {"an end before the start", "2024-05-01T10:05:00Z", "2024-05-01T10:00:00Z", "0s"},
        {"a start after now", "2024-05-01T11:00:00Z", nullptr, "0s"},
        {"no start", nullptr, "2024-05-01T10:00:00Z", nullptr},
        {"a start that doesn't parse", "yesterday", "2024-05-01T10:00:00Z", nullptr},
        {"a start with fractions", "2024-05-01T10:00:00.123Z", "2024-05-01T10:04:30Z", nullptr},
        {"a start without a zone", "2024-05-01T10:00:00", "2024-05-01T10:04:30Z", nullptr},
        {"an empty start", "", nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elapsedText(text(c.start), text(c.end), now), text(c.expected)) << c.name;
}

TEST(RunConclusionStyle, StatusFirstThenTheConclusion)
{
    struct Case {
        const char* status;
        const char* conclusion;
        const char* mark;
        RunColour colour;
    };
    // A status that is present and not exactly "completed" decides alone, whatever the conclusion
    // says; that includes "Completed" with a capital and the empty text. A missing status hands
    // over to the conclusion, just as "completed" does. Conclusions are matched by case as well,
    // so "Success" ends up with the grey dash, like other values without a mark of their own.
    const Case cases[] = {
        {"in_progress", "failure", "●", RunColour::amber},
        {"queued", nullptr, "●", RunColour::amber},
        {"waiting", "success", "●", RunColour::amber},
        {"Completed", "success", "●", RunColour::amber},
        {"", "success", "●", RunColour::amber},
        {"completed", "success", "✓", RunColour::runGreen},
        {nullptr, "success", "✓", RunColour::runGreen},
        {"completed", "failure", "✕", RunColour::failureRed},
        {"completed", "timed_out", "✕", RunColour::failureRed},
        {nullptr, "startup_failure", "✕", RunColour::failureRed},
        {"completed", "cancelled", "⊘", RunColour::dimGrey},
        {"completed", "skipped", "–", RunColour::dimGrey},
        {"completed", "neutral", "–", RunColour::dimGrey},
        {"completed", "action_required", "–", RunColour::dimGrey},
        {"completed", "Success", "–", RunColour::dimGrey},
        {"completed", nullptr, "–", RunColour::dimGrey},
        {nullptr, nullptr, "–", RunColour::dimGrey},
    };
    for (const Case& c : cases) {
        const RunConclusionStyle style = runConclusionStyle(text(c.status), text(c.conclusion));
        // The outer parentheses are needed: braces don't shield a comma from the preprocessor,
        // which would split the value into two macro arguments.
        EXPECT_EQ(style, (RunConclusionStyle{QString::fromUtf8(c.mark), c.colour}))
            << (c.status ? c.status : "(none)") << " / " << (c.conclusion ? c.conclusion : "(none)");
        // QString counts UTF-16 units, so this also requires a mark that fits in a single one.
        EXPECT_EQ(style.mark.size(), 1) << "one character";
    }
}

TEST(RunStateWords, SayWhatTheMarkShows)
{
    const auto text = [](const char* value) {
        return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
    };
    // The columns are status, conclusion and expected words. As with the mark, a status that is
    // still going wins over a conclusion, and a missing status leaves the word to the conclusion.
    // Underscores turn into spaces. A completed run without a conclusion gives empty text.
    const char* const cases[][3] = {
        {"in_progress", "failure", "in progress"},
        {"queued", nullptr, "queued"},
        {"completed", "timed_out", "timed out"},
        {nullptr, "success", "success"},
        {"completed", nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runStateWords(text(c[0]), text(c[1])), QString::fromUtf8(c[2])) << (c[0] ? c[0] : "(none)");
}

// A finished run of "CI" on fix/login, pushed by octocat and re-run by hubot.
GHWorkflowRun finishedRun()
{
    GHWorkflowRun run;
    run.id = 1;
    run.name = QStringLiteral("CI");
    run.headBranch = QStringLiteral("fix/login");
    run.event = QStringLiteral("push");
    run.status = QStringLiteral("completed");
    run.conclusion = QStringLiteral("success");
    // The times are spaced so that each way of measuring gives a different result: 3m 30s from the
    // start, 4m 30s from the creation, and 9m from the start until now.
    run.createdAt = QStringLiteral("2024-05-01T10:00:00Z");
    run.runStartedAt = QStringLiteral("2024-05-01T10:01:00Z");
    run.updatedAt = QStringLiteral("2024-05-01T10:04:30Z");
    // Two different people, so the line shows which one was picked: the triggering actor first,
    // this one only when that is missing.
    run.actor = GHUser{QStringLiteral("octocat"), std::nullopt};
    run.triggeringActor = GHUser{QStringLiteral("hubot"), std::nullopt};
    return run;
}

TEST(RunMetaLine, JoinsWhatThereIs)
{
    struct Case {
        const char* name;
        std::function<void(GHWorkflowRun&)> edit;
        bool withWorkflowName;
        const char* expected;
    };
    // A missing part goes together with its separator, but an empty text stays a part, hence the
    // two bare separators in one row. A completed run ends in its time, others in their state,
    // where in_progress reads "running" and no status reads "queued". A missing start gives way to
    // the creation time; a start that doesn't parse does not, and the time is left out.
    const Case cases[] = {
        {"all runs: with the workflow", [](GHWorkflowRun&) {}, true, "CI · fix/login · push · hubot · 3m 30s"},
        {"one workflow's runs", [](GHWorkflowRun&) {}, false, "fix/login · push · hubot · 3m 30s"},
        {"no workflow name", [](GHWorkflowRun& r) { r.name.reset(); }, true, "fix/login · push · hubot · 3m 30s"},
        {"no triggering actor", [](GHWorkflowRun& r) { r.triggeringActor.reset(); }, false,
            "fix/login · push · octocat · 3m 30s"},
        {"neither actor", [](GHWorkflowRun& r) { r.triggeringActor.reset(), r.actor.reset(); }, false,
            "fix/login · push · 3m 30s"},
        {"timed from its creation", [](GHWorkflowRun& r) { r.runStartedAt.reset(); }, false,
            "fix/login · push · hubot · 4m 30s"},
        {"not updated: timed until now", [](GHWorkflowRun& r) { r.updatedAt.reset(); }, false,
            "fix/login · push · hubot · 9m"},
        {"a start that doesn't parse: no time", [](GHWorkflowRun& r) { r.runStartedAt = QStringLiteral("soon"); },
            false, "fix/login · push · hubot"},
        {"running", [](GHWorkflowRun& r) { r.status = QStringLiteral("in_progress"); }, false,
            "fix/login · push · hubot · running"},
        {"waiting", [](GHWorkflowRun& r) { r.status = QStringLiteral("waiting"); }, false,
            "fix/login · push · hubot · waiting"},
        {"no status: queued", [](GHWorkflowRun& r) { r.status.reset(); }, false, "fix/login · push · hubot · queued"},
        {"empty texts stay parts", [](GHWorkflowRun& r) { r.headBranch = QString(), r.event = QString(); }, false,
            " ·  · hubot · 3m 30s"},
        {"nothing but the state",
            [](GHWorkflowRun& r) {
                // Clears every part, including the workflow name this case asks for, so the state
                // stands alone with no separator.
                r = GHWorkflowRun{};
                r.status = QStringLiteral("requested");
            },
            true, "requested"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that one edit can't carry over into the next.
        GHWorkflowRun run = finishedRun();
        c.edit(run);
        EXPECT_EQ(runMetaLine(run, c.withWorkflowName, now), QString::fromUtf8(c.expected)) << c.name;
    }
}

} // namespace run_status_test
} // namespace
