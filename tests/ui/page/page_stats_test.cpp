// The status strip's statistics: where the item stands (first row that
// applies), the checks and reviews summaries and their tips, the preview host
// and the short durations of the queue estimate.

#include "ui/page/page_stats.h"

#include "support/case_name.h"
#include "support/records.h"
#include "ui/kit/palette.h"
#include "workflows/run_times.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace page_stats_test {

using PageStats::Facts;

// Passes hand-made facts to the PageStats functions and compares the value, colour, spinner and
// tip that come back. Facts for a pull start from openPull(), which by default is ready to merge,
// and with() changes a copy, so a case differs from "ready" only in what it sets. An empty
// `mergeable` stands for a verdict that isn't in yet. The table covers mergeState(); the other
// tests call one statistic each, often in both forms, as the boolean argument selects the compact
// one. Times are passed in, which keeps the expected texts fixed.
GHPull loadedPull(std::optional<bool> mergeable)
{
    GHPull pull;
    pull.number = 7;
    pull.mergeable = mergeable;
    pull.base.ref = "main";
    pull.head.ref = "feature";
    return pull;
}

PRCheck check(const QString& name, PRCheck::State state) { return PRCheck{.name = name, .state = state}; }

GHReview review(const QString& login, const QString& state)
{
    return GHReview{.user = Records::user(login), .state = state};
}

// The position is always 3, which the queue cases of the table expect in their texts. The estimate
// is in seconds.
MergeGate queuedGate(const QString& state, std::optional<int> estimate)
{
    MergeGate gate;
    gate.queueEnabled = true;
    gate.queued = MergeGate::QueueEntry{.position = 3, .state = state, .estimate = estimate};
    return gate;
}

// The expected state lists the long text, the short text and the colour, in that order.
struct StateCase {
    const char* name;
    Facts facts;
    PageStats::MergeState state;
};

// Passing nullopt gives an item whose pull hasn't loaded. Changes that write through f.pull need
// the default or another loaded pull.
Facts openPull(std::optional<GHPull> pull = loadedPull(true))
{
    return Facts{.item = Records::pull("octo/app", 7), .pull = pull, .me = "me"};
}

// The author decides the state of an open issue: "open" when it is the same as `me`, "waiting on
// you" when it is someone else.
Conversation issueBy(const QString& author)
{
    Conversation item = Records::issue("octo/app", 9);
    item.author = author;
    return item;
}

// Takes the facts by value and returns the changed copy, so a table entry can be written as a
// single expression.
Facts with(Facts facts, const std::function<void(Facts&)>& change)
{
    change(facts);
    return facts;
}

// Some cases make two states true at once to fix which one wins: merged over closed, and the queue
// over being behind.
const StateCase stateCases[] = {
    {"merged with failing checks",
        with(openPull(),
            [](Facts& f) {
                // A merged pull is also closed, and a check fails here as well; neither may hide
                // that it was merged.
                f.item.merged = true;
                f.item.state = "closed";
                f.checks = {check("lint", PRCheck::State::fail)};
            }),
        {"merged", "merged", Palette::good}},
    {"closed", with(openPull(), [](Facts& f) { f.item.state = "closed"; }), {"closed", "closed", Palette::dim}},
    {"draft in the loaded pull", with(openPull(), [](Facts& f) { f.pull->draft = true; }),
        {"draft", "draft", Palette::dim}},
    {"queue says unmergeable", with(openPull(), [](Facts& f) { f.gate = queuedGate("UNMERGEABLE", 60); }),
        {"can't merge from the queue", "queue ✕", Palette::danger}},
    {"queued and behind: the queue wins",
        with(openPull(),
            [](Facts& f) {
                // The estimate of 125 seconds is 2 × 60 + 5, shown as "~2m 5s".
                f.gate = queuedGate("AWAITING_CHECKS", 125);
                f.pull->mergeableState = "behind";
            }),
        {"queued · position 3 · ~2m 5s", "queued · 3", Palette::text}},
    {"queued without estimate", with(openPull(), [](Facts& f) { f.gate = queuedGate("QUEUED", std::nullopt); }),
        {"queued · position 3", "queued · 3", Palette::text}},
    {"merging from the queue", with(openPull(), [](Facts& f) { f.gate = queuedGate("MERGEABLE", std::nullopt); }),
        {"merging from the queue", "merging", Palette::good}},
    {"auto-merge set", with(openPull(), [](Facts& f) { f.pull->autoMerge = GHPull::AutoMerge{}; }),
        {"merges when checks pass", "auto-merge", Palette::good}},
    {"behind", with(openPull(), [](Facts& f) { f.pull->mergeableState = "behind"; }),
        {"behind main", "behind", Palette::dim}},
    {"conflicts", openPull(loadedPull(false)), {"conflicts", "conflicts", Palette::danger}},
    {"blocked counts soft blockers too",
        with(openPull(),
            [](Facts& f) {
                f.blocked = true;
                // The number in the text is the count of these entries, so two give "blocked · 2".
                f.blockerTexts = {"Needs a review.", "Waiting on ci."};
            }),
        {"blocked · 2", "blocked", Palette::warn}},
    {"ready", openPull(), {"ready to merge", "ready", Palette::good}},
    {"mergeable with a failed check",
        with(openPull(), [](Facts& f) { f.checks = {check("lint", PRCheck::State::fail)}; }),
        {"mergeable", "mergeable", Palette::dim}},
    {"pull not loaded", openPull(std::nullopt), {"checking…", "…", Palette::dim}},
    {"own issue", Facts{.item = issueBy("me"), .me = "me"}, {"open", "open", Palette::text}},
    {"someone else's issue", Facts{.item = issueBy("hubot"), .me = "me"}, {"waiting on you", "waiting", Palette::text}},
};

class MergeStateTable : public ::testing::TestWithParam<StateCase> { };

TEST_P(MergeStateTable, FirstRowThatApplies) { EXPECT_EQ(PageStats::mergeState(GetParam().facts), GetParam().state); }

INSTANTIATE_TEST_SUITE_P(Cases, MergeStateTable, ::testing::ValuesIn(stateCases), CaseName());

// A pull that hasn't loaded and a loaded one without a verdict both read "checking". The compact
// form leaves the word out.
TEST(StatusStat, WaitsForTheMergeVerdictThenTipsTheBlockers)
{
    const PageStats::Stat waiting = PageStats::status(openPull(std::nullopt), false);
    EXPECT_EQ(waiting.content.value, "checking");
    EXPECT_TRUE(waiting.content.spinner);
    EXPECT_EQ(PageStats::status(openPull(std::nullopt), true).content.value, "");
    EXPECT_EQ(PageStats::status(openPull(loadedPull(std::nullopt)), false).content.value, "checking");
    // A draft is not waiting for a verdict.
    EXPECT_EQ(
        PageStats::status(with(openPull(std::nullopt), [](Facts& f) { f.item.draft = true; }), false).content.value,
        "draft");

    const Facts blocked = with(openPull(), [](Facts& f) {
        f.blocked = true;
        f.blockerTexts = {"Needs a review.", "Conflicts."};
    });
    // The tip puts each blocker on its own line, in the order given; without blockers there is no
    // tip at all.
    EXPECT_EQ(PageStats::status(blocked, false).tip, "Needs a review.\nConflicts.");
    EXPECT_EQ(PageStats::status(openPull(), false).tip, std::nullopt);
}

// Removes checks from the front of one list to uncover the next state in rank: failing, then
// running, then passed, and neutral only when nothing else counts.
TEST(ChecksStat, SpinsThenSummarisesTheCountedChecks)
{
    Facts facts = openPull();
    EXPECT_TRUE(PageStats::checks(facts, false).content.spinner);
    facts.checksLoaded = true;

    const PageStats::Stat none = PageStats::checks(facts, false);
    EXPECT_EQ(none.content.value, "—");
    EXPECT_EQ(none.content.bareValue, "no checks");
    EXPECT_EQ(none.tip, "No checks on this pull request");
    // Skipped checks alone get a tip of their own, different from having no checks.
    facts.checks = {check("docs", PRCheck::State::skipped)};
    EXPECT_EQ(PageStats::checks(facts, false).tip, "All checks skipped");

    // Two failing, one running, one passed and one neutral: the failures are reported and the rest
    // stay unmentioned.
    facts.checks = {check("a", PRCheck::State::fail), check("b", PRCheck::State::fail),
        check("c", PRCheck::State::running), check("d", PRCheck::State::pass), check("e", PRCheck::State::neutral)};
    EXPECT_EQ(PageStats::checks(facts, false).content.value, "✕ 2 failing");
    EXPECT_EQ(PageStats::checks(facts, true).content.value, "✕ 2");
    facts.checks.removeFirst();
    facts.checks.removeFirst();
    EXPECT_EQ(PageStats::checks(facts, false).content.value, "● 1 running");
    // Leaves one passed and one neutral check. The result is 1/1 and not 1/2, as a neutral check
    // doesn't count in the total.
    facts.checks.removeFirst();
    EXPECT_EQ(PageStats::checks(facts, false).content.value, "✓ 1/1");
    EXPECT_EQ(PageStats::checks(facts, false).tip, "Checks on the latest commit");
    EXPECT_EQ(PageStats::checks(facts, false).tipKey, "c");
    facts.checks = {check("e", PRCheck::State::neutral), check("f", PRCheck::State::skipped)};
    EXPECT_EQ(PageStats::checks(facts, false).content.value, "◦ 1 neutral");
    facts.checksTab = true;
    EXPECT_TRUE(PageStats::checks(facts, false).content.on);
}

// A reviewer's later review can replace an earlier one, but only if it carries a verdict; the
// order of the list therefore matters.
TEST(ReviewsStat, LatestVerdictPerReviewer)
{
    Facts facts = openPull();
    // The dismissal cancels zed's approval and amy's comment is no verdict, so nobody counts as a
    // reviewer with a verdict.
    facts.reviews = {review("zed", "APPROVED"), review("zed", "DISMISSED"), review("amy", "COMMENTED")};
    const PageStats::Stat nobody = PageStats::reviews(facts, false);
    EXPECT_EQ(nobody.content.value, "—");
    EXPECT_EQ(nobody.tip, "No reviews yet");

    // The comment bob made after approving leaves his approval standing, so two approvals count.
    // The tip writes the signed-in user as "you", after bob.
    facts.reviews = {review("me", "APPROVED"), review("bob", "APPROVED"), review("bob", "COMMENTED")};
    facts.pull->requestedReviewers = QList<GHUser>{Records::user("cat")};
    const PageStats::Stat approved = PageStats::reviews(facts, false);
    EXPECT_EQ(approved.content.value, "✓ 2 approved");
    EXPECT_EQ(approved.tip, "Approved by bob, you · waiting on cat");

    // One request for changes outranks both approvals, in the value and in the tip.
    facts.reviews << review("dan", "CHANGES_REQUESTED");
    EXPECT_EQ(PageStats::reviews(facts, true).content.value, "✕ changes");
    EXPECT_EQ(PageStats::reviews(facts, false).tip, "Changes requested by dan");

    // With no reviews left, the outstanding request to cat decides the value; the compact form
    // gives the number of people asked.
    facts.reviews.clear();
    EXPECT_EQ(PageStats::reviews(facts, false).content.value, "● requested");
    EXPECT_EQ(PageStats::reviews(facts, true).content.value, "● 1");
    EXPECT_EQ(PageStats::reviews(facts, false).tip, "Waiting on cat");

    EXPECT_TRUE(PageStats::reviews(openPull(std::nullopt), false).content.spinner);
}

// A host of 26 characters is kept whole. One of 27 keeps its first 15 and last 10 around an
// ellipsis, which makes 26 again, so the "pq" in the middle goes.
TEST(PreviewStat, LongHostsAreCutInTheMiddle)
{
    const QString host26 = QString(26, u'a');
    const QString host27 = "abcdefghijklmno" + QString("pq") + "0123456789";
    EXPECT_EQ(PageStats::previewHost(QUrl("https://" + host26 + "/x")), host26);
    EXPECT_EQ(PageStats::previewHost(QUrl("https://" + host27)), "abcdefghijklmno…0123456789");
    EXPECT_EQ(PageStats::preview(QUrl("https://pr-7.example.dev"), false).content.value, "pr-7.example.dev ↗");
    EXPECT_EQ(PageStats::preview(QUrl("https://pr-7.example.dev"), true).content.value, "↗");
}

TEST(CommentsAndUpdated, ShortForms)
{
    EXPECT_EQ(PageStats::comments(0).content.bareValue, "no comments");
    EXPECT_EQ(PageStats::comments(4).content.value, "4");
    const QDateTime now(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC);
    // Only the " ago" ending is checked, present in the wide form and absent in the compact one,
    // so the wording of the age itself can change without breaking this.
    const QString wide = PageStats::updated("2026-01-14T09:00:00Z", now, false).content.value;
    EXPECT_TRUE(wide.endsWith(" ago")) << wide.toStdString();
    EXPECT_FALSE(PageStats::updated("2026-01-14T09:00:00Z", now, true).content.value.contains(" ago"));
}

TEST(MissionStat, StatusWordInItsColour)
{
    const PageStats::Stat failed = PageStats::mission("failed", "claude");
    EXPECT_EQ(failed.content.label, "mission");
    EXPECT_EQ(failed.content.value, "failed");
    EXPECT_EQ(failed.content.colour, Palette::danger);
    EXPECT_EQ(failed.tip, "Open the mission");
    EXPECT_EQ(failed.tipKey, "claude");
    EXPECT_EQ(PageStats::mission("stopped", "claude").content.colour, Palette::dim);
    EXPECT_EQ(PageStats::mission("published", "claude").content.colour, Palette::good);
}

// The count is minutes and seconds without hours, so 6000 seconds read 100:00. A start 30 seconds
// in the future is held at 00:00 and doesn't go negative.
TEST(MissionStat, ARunningMissionCountsMinutesAndSecondsFromItsStart)
{
    const QDateTime started(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC);
    const QList<QPair<qint64, QString>> cases{
        {0, "working 00:00"}, {65, "working 01:05"}, {-30, "working 00:00"}, {6000, "working 100:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(PageStats::working("claude", started, started.addSecs(seconds)).content.value, text) << seconds;
    const PageStats::Stat stat = PageStats::working("claude", started, started);
    EXPECT_EQ(stat.content.label, "claude");
    EXPECT_EQ(stat.content.colour, Palette::good);
    EXPECT_EQ(stat.tip, "To claude's run in the thread");
}

// Seconds are rounded before they are split: 59.4 gives 59s, while 59.5 becomes 60 and so 1m. A
// zero remainder is dropped after minutes but kept after hours, as in 1h 0m. From an hour up the
// seconds are left out, and hours don't turn into days: 90061 seconds are 25h 1m.
TEST(DurationText, SecondsMinutesHours)
{
    const QList<QPair<double, QString>> cases{{0, "0s"}, {59.4, "59s"}, {59.5, "1m"}, {60, "1m"}, {61, "1m 1s"},
        {3599, "59m 59s"}, {3600, "1h 0m"}, {3661, "1h 1m"}, {90061, "25h 1m"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(durationText(seconds), text) << seconds;
}

} // namespace page_stats_test
} // namespace
