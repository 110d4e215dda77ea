/*
 * Checks the texts and rows that the review pane shows, as plain functions from a review's state,
 * a finding or a git status to words. Most checks compare finished strings; styled text is first
 * flattened with plainText, and checklist rows are flattened further by a local helper. The
 * largest test walks the checklist through combinations of branch, upstream, pull request and
 * commit message. The last one reads its figures from a real SelfReview on a manual clock.
 */
#include "changes/review_pane_texts.h"

#include "agents/agent.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace {
namespace review_pane_texts_test {

using namespace ReviewPaneTexts;
using Kind = SelfReview::State::Kind;

// Builds a change with just the fields the checklist tests need; the remaining fields keep their
// defaults.
GitChange change(const QString& path, bool staged, GitChange::Kind kind = GitChange::Kind::modified)
{
    return {.path = path, .kind = kind, .staged = staged};
}

// Flattens each row to one string, with the button's label in square brackets after the text, so
// that an expected row can be written as a single literal. A row without a button gets no
// brackets. The row's action and its list of files are not part of the string and need checks of
// their own.
QStringList texts(const QList<CheckRow>& rows)
{
    QStringList out;
    for (const CheckRow& row : rows)
        out.append(plainText(row.text) + (row.button.isEmpty() ? QString() : QStringLiteral(" [") + row.button + u']'));
    return out;
}

TEST(ReviewPaneTextsTest, ElapsedTimeCountsWholeSeconds)
{
    // The start is arbitrary, as only the distance from it matters to the text.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    // Part seconds are cut off, so 900 ms is still "0s", and an end before the start also gives
    // "0s". Minutes do not roll over into hours: 3,725,000 ms is 3725 seconds, which is 62 times
    // 60 and 5 left over.
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{-5000, "0s"}, {900, "0s"}, {59'000, "59s"}, {60'000, "1m 0s"}, {65'000, "1m 5s"}, {125'000, "2m 5s"},
        {3'725'000, "62m 5s"}};
    for (const auto& c : cases)
        EXPECT_EQ(elapsedText(start, start.addMSecs(c.ms)), QString::fromUtf8(c.text)) << c.ms;
}

TEST(ReviewPaneTextsTest, ProgressNamesTheAgentAndTheScopeBeforeItsBase)
{
    EXPECT_EQ(
        progressLabel(Kind::reading, QStringLiteral("codex"), QString()), QStringLiteral("reading your changes…"));
    // The scope arrives with its base, but the label keeps only "your branch". A scope without a
    // base is used whole, as in the next check.
    EXPECT_EQ(
        progressLabel(Kind::reviewing, QStringLiteral("codex"), QStringLiteral("your branch, against origin/main")),
        QStringLiteral("codex is reading your branch…"));
    EXPECT_EQ(progressLabel(Kind::reviewing, QStringLiteral("claude"), QStringLiteral("your uncommitted changes")),
        QStringLiteral("claude is reading your uncommitted changes…"));
    // Outside reading and reviewing there is no progress label at all, not an empty one. That
    // includes fixing, although a review that is fixing counts as working.
    for (const Kind other : {Kind::done, Kind::fixing, Kind::fixed, Kind::failed})
        EXPECT_EQ(progressLabel(other, QStringLiteral("codex"), QString()), std::nullopt);
}

TEST(ReviewPaneTextsTest, TheIconStopsAWorkingReviewAndOffersAnotherAfterIt)
{
    EXPECT_EQ(icon(Kind::reading), Icon::stop);
    EXPECT_EQ(icon(Kind::reviewing), Icon::stop);
    // Fixing gets neither icon: the review is still busy, so another can't be offered, and no stop
    // is shown for it either.
    EXPECT_EQ(icon(Kind::fixing), Icon::none);
    for (const Kind after : {Kind::done, Kind::fixed, Kind::failed})
        EXPECT_EQ(icon(after), Icon::again);
}

TEST(ReviewPaneTextsTest, AFindingsLocationAndExplanationFollowTheWording)
{
    // Has both wordings and a line, so each choice of the flag gives a different result.
    const SelfReview::Finding deep{.path = QStringLiteral("src/app/view.cpp"),
        .line = 12,
        .body = QStringLiteral("git words"),
        .plain = QStringLiteral("plain words")};
    const SelfReview::Finding whole{
        .path = QStringLiteral("README.md"), .line = 0, .body = QStringLiteral("only body")};
    // The flag picks the wording: false gives the bare file name and the plain explanation, true
    // gives the full path and the body.
    EXPECT_EQ(locationText(deep, false), QStringLiteral("view.cpp · line 12"));
    EXPECT_EQ(locationText(deep, true), QStringLiteral("src/app/view.cpp · line 12"));
    EXPECT_EQ(locationText(whole, false), QStringLiteral("README.md"));
    EXPECT_EQ(explanation(deep, false), QStringLiteral("plain words"));
    EXPECT_EQ(explanation(deep, true), QStringLiteral("git words"));
    // With no plain wording to show, the body is used even when the plain one was asked for.
    EXPECT_EQ(explanation(whole, false), QStringLiteral("only body"));
}

TEST(ReviewPaneTextsTest, FixAndVerdictLines)
{
    // An empty list means that the agent changed nothing, and the text then names the agent. When
    // files did change, it names those files and leaves the agent out.
    EXPECT_EQ(fixText({}, QStringLiteral("gemini")), QStringLiteral("gemini didn't change any files"));
    EXPECT_EQ(fixText({QStringLiteral("src/a.txt"), QStringLiteral("b.txt")}, QStringLiteral("codex")),
        QStringLiteral("Fixed: changed a.txt, b.txt"));
    // The first argument turns "Nothing" into "Nothing else", for a review that has already shown
    // something. The summary follows after a space, and an empty one leaves no trailing space.
    EXPECT_EQ(verdict(false, QString()), QStringLiteral("Nothing stood out."));
    EXPECT_EQ(verdict(false, QStringLiteral("Tidy.")), QStringLiteral("Nothing stood out. Tidy."));
    EXPECT_EQ(verdict(true, QStringLiteral("Tidy.")), QStringLiteral("Nothing else stood out. Tidy."));
}

TEST(ReviewPaneTextsTest, NameListsShowFourNamesAtMost)
{
    // Up to four names are joined with commas and a final "and". From the fifth on, the first four
    // keep that form and a count follows, so six names end in "c and d and 2 more".
    const struct {
        QStringList names;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{"a"}, "a"},
        {{"a", "b"}, "a and b"},
        {{"a", "b", "c", "d"}, "a, b, c and d"},
        {{"a", "b", "c", "d", "e"}, "a, b, c and d and 1 more"},
        {{"a", "b", "c", "d", "e", "f"}, "a, b, c and d and 2 more"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainText(nameList(c.names)), QString::fromUtf8(c.text)) << c.text;
    const QList<ReviewPaneTexts::Run> two = nameList({QStringLiteral("a"), QStringLiteral("b")});
    // plainText drops the styling, so the runs are compared here directly. The names carry the
    // flag and the joining words between them do not.
    EXPECT_EQ(two,
        (QList<ReviewPaneTexts::Run>{
            {QStringLiteral("a"), true}, {QStringLiteral(" and ")}, {QStringLiteral("b"), true}}));
}

TEST(ReviewPaneTextsTest, TheChecklistByStatusPullAndMessage)
{
    const GitChange staged = change(QStringLiteral("src/a.txt"), true);
    const GitChange other = change(QStringLiteral("docs/b.md"), false);
    const GitChange conflicted = change(QStringLiteral("c.txt"), false, GitChange::Kind::conflicted);
    const QString written =
        QStringLiteral("Message written. It's in the commit box on the left, ready to edit. [write it shorter]");
    const QString noMessage = QStringLiteral("No message yet. [write one →]");
    const QString beside =
        QStringLiteral("Message written. The commit box keeps the words you typed. [use it instead]");
    using enum MessagePlace;
    // An upstream takes the name of its branch on origin. Without one the field stays empty, which
    // the checklist reads as a branch that is not published yet.
    const auto on = [](const QString& branch, bool upstream) {
        GitStatus status;
        status.branch = branch;
        if (upstream)
            status.upstream = QStringLiteral("origin/") + branch;
        return status;
    };
    // Each case is checked against "main" as the default branch. Cases on main, or on no branch,
    // end with the message row, while "topic" adds a row on what comes after the commit: push to
    // the open pull request, push and then open one, or publish first when there is no upstream.
    // The message row depends on the place alone: none offers to write one, inBox to shorten it,
    // and besideTyped to use it instead of the typed words.
    const struct {
        const char* name;
        GitStatus status;
        std::optional<WorkingCopy::Brief> pull;
        MessagePlace message;
        QStringList rows;
    } cases[] = {
        {"DefaultBranchNothingStaged", on(QStringLiteral("main"), true), std::nullopt, none, {noMessage}},
        {"NoBranch", GitStatus{.staged = {staged}}, std::nullopt, inBox, {written}},
        {"TypedWordsKept", on(QStringLiteral("main"), true), std::nullopt, besideTyped, {beside}},
        {"OnlyConflictsLeftOut",
            [&] {
                // The only unstaged file is in conflict, and such a file is not counted as left
                // out, so no row offers to add it.
                GitStatus s = on(QStringLiteral("main"), true);
                s.staged = {staged};
                s.unstaged = {conflicted};
                return s;
            }(),
            std::nullopt, inBox, {written}},
        {"NothingStagedLeavesNothingOut",
            [&] {
                // With nothing staged there is no commit yet for the other file to be missing
                // from, so the left-out row does not appear.
                GitStatus s = on(QStringLiteral("main"), true);
                s.unstaged = {other};
                return s;
            }(),
            std::nullopt, inBox, {written}},
        {"OneLeftOut",
            [&] {
                // Two files are unstaged but the count is 1, since the conflicted one is skipped.
                // The row shows b.md without its folder and comes before the message row.
                GitStatus s = on(QStringLiteral("main"), true);
                s.staged = {staged};
                s.unstaged = {conflicted, other};
                return s;
            }(),
            std::nullopt, inBox, {QStringLiteral("1 file isn't in this commit yet: b.md. [add it →]"), written}},
        {"PushToThePull", on(QStringLiteral("topic"), true), WorkingCopy::Brief{42, QStringLiteral("Faster start")},
            none, {noMessage, QStringLiteral("After you commit, push sends it to #42, Faster start.")}},
        {"PushThenOpen", on(QStringLiteral("topic"), true), std::nullopt, none,
            {noMessage, QStringLiteral("After you commit, push it, then open a pull request.")}},
        {"Publish", on(QStringLiteral("topic"), false), std::nullopt, none,
            {noMessage, QStringLiteral("After you commit, publish the branch to open a pull request.")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(checklist(c.status, c.pull, QStringLiteral("main"), c.message)), c.rows) << c.name;

    GitStatus many = on(QStringLiteral("main"), true);
    // One staged file is needed, or the row about the files left out would not appear at all.
    many.staged = {staged};
    for (const char* name : {"a/1", "2", "3", "4", "5", "6"})
        many.unstaged.append(change(QString::fromUtf8(name), false, GitChange::Kind::untracked));
    const QList<CheckRow> rows = checklist(many, std::nullopt, QStringLiteral("main"), none);
    // The text names four of the six files, by file name alone, so "a/1" reads "1".
    EXPECT_EQ(plainText(rows[0].text), QStringLiteral("6 files aren't in this commit yet: 1, 2, 3 and 4 and 2 more."));
    EXPECT_EQ(rows[0].button, QStringLiteral("add them →"));
    EXPECT_EQ(rows[0].action, CheckRow::Action::stageRest);
    // The button acts on the whole list, including the two files that the text only counts.
    EXPECT_EQ(rows[0].rest, many.unstaged);
}

TEST(ReviewPaneTextsTest, OnlyTheSummaryGoesIntoTheShorterQuestion)
{
    EXPECT_EQ(shorterQuestion(QStringLiteral("Move the guide")),
        QStringLiteral("Write the commit message shorter. It was: Move the guide"));
}

TEST(ReviewPaneTextsTest, StatisticsOfANewReview)
{
    ManualClock clock;
    SelfReview review(*Agent::find(QStringLiteral("gemini")), clock);
    // A review with no cost set has three rows, and the scope row names the base branch that was
    // passed in. The cost row is absent rather than zero.
    EXPECT_EQ(stats(review, QStringLiteral("trunk"), clock.now()),
        (QList<Stat>{{QStringLiteral("review"), QStringLiteral("working…")},
            {QStringLiteral("of"), QStringLiteral("what isn't on trunk yet"), true},
            {QStringLiteral("by"), QStringLiteral("gemini")}}));
    // Has a third decimal so that the check below shows rounding to cents: 0.126 becomes $0.13.
    review.setCost(0.126);
    review.setState(SelfReview::State::failed(QStringLiteral("Stopped.")));
    const QList<Stat> after = stats(review, QStringLiteral("trunk"), clock.now());
    // A stopped review reads "done" here too; this row tells only whether work is still going on,
    // not how it ended.
    EXPECT_EQ(after.first().value, QStringLiteral("done"));
    EXPECT_EQ(after.last(), (Stat{QStringLiteral("cost"), QStringLiteral("$0.13")}));
}

}
}
