/*
 * Checks the wording, tones, line counts and action buttons shown for a mission, by calling free
 * functions on missions built in memory. A test makes a mission with missionOf, forces its state
 * through MissionAccess instead of running an agent, and compares the returned text exactly,
 * separators and double spaces included. Several tests are tables of cases run through one set of
 * expectations, so a new rule usually means a new row. Times are passed in as arguments, so the
 * elapsed-time results don't depend on the real clock.
 */
#include "missions/mission_thread_texts.h"

#include "support/mission_access.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace MissionThreadTexts;

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_thread_texts_test {

using Status = Mission::Status;
using Kind = Mission::Status::Kind;
using A = Action::Kind;

// The agent's name matters to the texts: it appears in the status details and decides which tip
// the message button gets. No status is set here, and the action row test relies on a fresh
// mission counting as preparing.
std::unique_ptr<Mission> missionOf(const QString& prompt, const QString& agent = QStringLiteral("claude"))
{
    return std::make_unique<Mission>(Mission::Options{
        .prompt = prompt,
        .agent = Records::agent(agent),
        .repo = Records::repo(QStringLiteral("octo/site")),
        .slug = QStringLiteral("fix-login"),
        .branch = QStringLiteral("mission/fix-login-ab12"),
    });
}

// Joins with newlines and adds none at the end. The default text has 10 characters, well under the
// 34 of one estimated line, so lines(7) is estimated at exactly 7.
QString lines(int count, const QString& text = QStringLiteral("short line"))
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all.append(text);
    return all.join(QLatin1Char('\n'));
}

TEST(MissionThreadTexts, LinesAreCountedAt34CharactersThatTheReaderSees)
{
    const QString flag = QStringLiteral("🇳🇱"); // one character of four code units
    // Each paragraph is rounded up on its own and blank ones add nothing: 70 characters need 3
    // lines, and "one\n\ntwo" needs 2. The last two rows fail if code units are counted instead:
    // 34 flags are 136 units, which would give 4 lines, and 35 accented letters are 70 units,
    // which would give 3.
    struct Case {
        QString text;
        int lines;
    } cases[] = {
        {QString(70, QLatin1Char('x')), 3},
        {QString(34, QLatin1Char('x')), 1},
        {QString(35, QLatin1Char('x')), 2},
        {QString(), 0},
        {QStringLiteral("\n\n"), 0},
        {QStringLiteral("one\n\ntwo"), 2},
        {flag.repeated(34), 1},
        {QStringLiteral("e\u0301").repeated(35), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(estimatedLines(c.text), c.lines) << c.text.toStdString();
}

TEST(MissionThreadTexts, TheBriefFoldsPastItsLimitAndTheFollowUpPastFourLines)
{
    // A brief alone may take 6 lines, and only 2 once there is a follow-up. Either text folds the
    // mission: the brief by passing that limit, or the last follow-up by passing four lines.
    // Sitting exactly on a limit doesn't fold, as the rows with 6, 2 and 4 lines show. The row of
    // 7 * 34 characters has no newline at all, so it folds only if the estimate is used rather
    // than a count of newlines.
    struct Case {
        const char* what;
        QString prompt;
        QStringList followUps;
        bool folds;
        int limit;
    } cases[] = {
        {"seven lines, no follow-up", lines(7), {}, true, 6},
        {"six lines, no follow-up", lines(6), {}, false, 6},
        {"blank lines vanish", QStringLiteral("a\n\n\nb\nc\n\nd\ne\nf\n\n"), {}, false, 6},
        {"one long line of 7 estimated lines", QString(7 * 34, QLatin1Char('x')), {}, true, 6},
        {"three lines with a follow-up", lines(3), {QStringLiteral("also this")}, true, 2},
        {"two lines with a follow-up", lines(2), {QStringLiteral("also this")}, false, 2},
        {"a follow-up of five lines", lines(1), {lines(5)}, true, 2},
        {"a follow-up of four lines", lines(1), {lines(4)}, false, 2},
        {"only the last follow-up counts", lines(1), {lines(9), QStringLiteral("short")}, false, 2},
    };
    for (const Case& c : cases) {
        const auto mission = missionOf(c.prompt);
        MissionAccess(mission).setFollowUps(c.followUps);
        EXPECT_EQ(needsFolding(*mission), c.folds) << c.what;
        EXPECT_EQ(briefLineLimit(*mission), c.limit) << c.what;
    }
    // Blank lines go at the start and the end as well as in the middle, which keeps the shown text
    // in step with the line count that ignores them.
    EXPECT_EQ(briefText(QStringLiteral("\nFix it\n\n\nand test it\n")), QStringLiteral("Fix it\nand test it"));
}

TEST(MissionThreadTexts, TheLatestFollowUpShowsWithItsArrowAndTheCountInItsTip)
{
    const auto mission = missionOf(QStringLiteral("Fix it"));
    EXPECT_EQ(followUpText(*mission), QString());
    MissionAccess(mission).setFollowUps({QStringLiteral("first")});
    EXPECT_EQ(followUpText(*mission), QStringLiteral("↳ first"));
    // One follow-up is already fully told by its text, so the tip stays empty. With three, only
    // the last is shown and the tip gives the total, the shown one included.
    EXPECT_EQ(followUpTip(*mission), QString());
    MissionAccess(mission).setFollowUps({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    EXPECT_EQ(followUpText(*mission), QStringLiteral("↳ third"));
    EXPECT_EQ(followUpTip(*mission), QStringLiteral("3 follow-ups"));
}

TEST(MissionThreadTexts, TheStatusLineReadsTheRunsTimeAndCost)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const auto mission = missionOf(QStringLiteral("Fix it"));
    MissionAccess(mission).setStartedAt(start);
    MissionAccess(mission).setStatus(Status::of(Kind::running));
    // Part seconds are cut off, not rounded: 4999 ms reads as 4 seconds.
    EXPECT_EQ(elapsedText(*mission, start.addMSecs(4999)), QStringLiteral("00:04"));
    // 4503 seconds read as 75:03, because there is no hours part for the minutes to roll over
    // into.
    EXPECT_EQ(elapsedText(*mission, start.addSecs(75 * 60 + 3)), QStringLiteral("75:03")) << "minutes run on";
    EXPECT_EQ(elapsedText(*mission, start.addSecs(-30)), QStringLiteral("00:00")) << "a clock set back";
    // The last argument decides whether the agent's name comes before the time. No cost has been
    // set yet, so the text has no cost part either.
    EXPECT_EQ(statusDetails(*mission, start.addSecs(61), true), QStringLiteral("  ·  claude  ·  01:01"));
    EXPECT_EQ(statusDetails(*mission, start.addSecs(61), false), QStringLiteral("  ·  01:01"));

    // 3725 seconds are 62 minutes and 5 seconds. Once an end is set, the time passed in no longer
    // counts: the cost checks below pass the start itself and still expect 62:05.
    MissionAccess(mission).setEndedAt(start.addSecs(3725));
    MissionAccess(mission).setStatus(Status::of(Kind::stopped));
    for (const int later : {3725, 9000})
        EXPECT_EQ(elapsedText(*mission, start.addSecs(later)), QStringLiteral("62:05")) << "an ended run stands still";

    // A cost that has been set is shown even when it rounds down to $0.00, so a missing cost and a
    // tiny one look different. 1.256 rounds up to $1.26.
    MissionAccess(mission).setCost(0.004);
    EXPECT_EQ(statusDetails(*mission, start, false), QStringLiteral("  ·  62:05  ·  $0.00"));
    MissionAccess(mission).setCost(1.256);
    EXPECT_EQ(statusDetails(*mission, start, false), QStringLiteral("  ·  62:05  ·  $1.26"));
}

TEST(MissionThreadTexts, EachStatusHasItsWordAndColour)
{
    // Only preparing and running are live. The missions here have no changed files, working copy
    // or pull request, so "no changes" is checked for a done mission in just that state. The
    // reason given to a failed status doesn't become part of its word.
    struct Case {
        Status status;
        QString word;
        StatusTone tone;
        bool live;
    } cases[] = {
        {Status::of(Kind::preparing), QStringLiteral("preparing"), StatusTone::success, true},
        {Status::of(Kind::running), QStringLiteral("running"), StatusTone::success, true},
        {Status::of(Kind::done), QStringLiteral("no changes"), StatusTone::success, false},
        {Status::of(Kind::published), QStringLiteral("pr opened"), StatusTone::success, false},
        {Status::of(Kind::stopped), QStringLiteral("stopped"), StatusTone::secondary, false},
        {Status::failed(QStringLiteral("no such branch")), QStringLiteral("failed"), StatusTone::failure, false},
    };
    for (const Case& c : cases) {
        const auto mission = missionOf(QStringLiteral("Fix it"));
        MissionAccess(mission).setStatus(c.status);
        EXPECT_EQ(statusWord(*mission), c.word);
        EXPECT_EQ(statusTone(*mission), c.tone) << c.word.toStdString();
        EXPECT_EQ(isLive(*mission), c.live) << c.word.toStdString();
    }
}

TEST(MissionThreadTexts, TheTailShowsTheLastFourLinesWhileLiveAndTwoOnceEnded)
{
    const auto mission = missionOf(QStringLiteral("Fix it"));
    EXPECT_TRUE(logTail(*mission).isEmpty());
    QList<Mission::Line> log;
    const Mission::Line::Kind kinds[] = {Mission::Line::Kind::step, Mission::Line::Kind::prompt,
        Mission::Line::Kind::agent, Mission::Line::Kind::error, Mission::Line::Kind::output};
    for (int i = 0; i < 5; ++i)
        log.append({QUuid::createUuid(), {}, QStringLiteral("line %1").arg(i), kinds[i], std::nullopt});
    MissionAccess(mission).setLog(log.mid(0, 3));
    MissionAccess(mission).setStatus(Status::of(Kind::stopped));
    // The size is asserted, not just expected, because first() on an empty list is undefined
    // behaviour.
    ASSERT_EQ(logTail(*mission).size(), 2);
    EXPECT_EQ(tailText(logTail(*mission).first()), QStringLiteral("› line 1"));

    MissionAccess(mission).setLog(log);
    MissionAccess(mission).setStatus(Status::of(Kind::running));
    ASSERT_EQ(logTail(*mission).size(), 4);
    EXPECT_EQ(logTail(*mission).first().text, QStringLiteral("line 1"));

    EXPECT_EQ(tailTone(Mission::Line::Kind::prompt), TailTone::body);
    EXPECT_EQ(tailTone(Mission::Line::Kind::error), TailTone::failure);
    for (const auto kind : {Mission::Line::Kind::step, Mission::Line::Kind::agent, Mission::Line::Kind::outputError,
             Mission::Line::Kind::success, Mission::Line::Kind::info})
        EXPECT_EQ(tailTone(kind), TailTone::muted);
}

// Keeps the order of the row, so comparing labels also checks the order of the buttons. The remove
// button has an empty label and appears as "" at the end of a row.
QStringList labelsOf(const QList<Action>& row)
{
    QStringList labels;
    for (const Action& action : row)
        labels.append(action.label);
    return labels;
}

TEST(MissionThreadTexts, TheActionRowFollowsTheMissionInBothForms)
{
    const QString wt = QStringLiteral("/tmp/wt");
    const QString pr = QStringLiteral("https://github.com/octo/site/pull/9");
    // Wide and compact rows hold the same buttons in the same order, and only labels differ:
    // "review 2 files →" becomes "open →" and "pull request →" becomes "PR →". An ended mission
    // can be continued if it has a working copy or a pull request; with neither, only opening and
    // removing are left.
    struct Case {
        const char* what;
        const char* agent;
        std::function<void(const MissionAccess&)> set;
        QStringList wide;
        QStringList compact;
    } cases[] = {
        {"running", "claude", [](const MissionAccess& m) { m.setStatus(Status::of(Kind::running)); },
            {"open →", "■ stop", "message"}, {"open →", "■ stop", "message"}},
        {"preparing with changes already", "claude", [](const MissionAccess& m) { m.setChangedFiles({"a.txt"}); },
            {"review 1 file →", "■ stop", "message"}, {"open →", "■ stop", "message"}},
        {"done without changes or working copy", "claude",
            [](const MissionAccess& m) { m.setStatus(Status::of(Kind::done)); }, {"open →", ""}, {"open →", ""}},
        {"done with two files in its working copy", "claude",
            [wt](const MissionAccess& m) {
                m.setStatus(Status::of(Kind::done));
                m.setWorktree(wt);
                m.setChangedFiles({"a.txt", "b.txt"});
            },
            {"review 2 files →", "continue", ""}, {"open →", "continue", ""}},
        {"a plan ready", "claude",
            [wt](const MissionAccess& m) {
                // Needs the done status, the planning flag and the plan's text together. "run the
                // plan" then takes the place of "continue", even though there is a working copy.
                m.setStatus(Status::of(Kind::done));
                m.setWorktree(wt);
                m.setPlanning(true);
                m.setPlan(QStringLiteral("1. Do it"));
            },
            {"open →", "run the plan", ""}, {"open →", "run the plan", ""}},
        {"a pull request opened", "claude",
            [wt, pr](const MissionAccess& m) {
                m.setStatus(Status::of(Kind::published));
                m.setWorktree(wt);
                m.setPrURL(pr);
                m.setChangedFiles({"a.txt"});
            },
            {"review 1 file →", "continue", "pull request →", ""}, {"open →", "continue", "PR →", ""}},
        {"failed with a pull request and no working copy", "claude",
            [pr](const MissionAccess& m) {
                // The pull request alone is enough to keep "continue" here, without a working
                // copy.
                m.setStatus(Status::failed(QStringLiteral("push refused")));
                m.setPrURL(pr);
            },
            {"open →", "continue", "pull request →", ""}, {"open →", "continue", "PR →", ""}},
    };
    for (const Case& c : cases) {
        const auto mission = missionOf(QStringLiteral("Fix it"), QLatin1String(c.agent));
        // The mission is new for each row, so what one case sets can't leak into the next.
        c.set(MissionAccess(mission));
        EXPECT_EQ(labelsOf(actions(*mission, false)), c.wide) << c.what;
        EXPECT_EQ(labelsOf(actions(*mission, true)), c.compact) << c.what;
        const QList<Action> row = actions(*mission, false);
        EXPECT_EQ(row.last().kind == A::remove, !isLive(*mission)) << c.what << ": the trash only once ended";
    }
}

TEST(MissionThreadTexts, TipsSayWhatAMessageAndThePlanWillDo)
{
    // Returns a marker instead of an empty text when the row lacks the action, so a failure tells
    // a missing button from one with no tip.
    auto tipOf = [](const Mission& mission, A kind) {
        for (const Action& action : actions(mission, false)) {
            if (action.kind == kind)
                return action.tip;
        }
        return QStringLiteral("<none>");
    };
    const auto steerable = missionOf(QStringLiteral("Fix it"), QStringLiteral("claude"));
    MissionAccess(steerable).setStatus(Status::of(Kind::running));
    EXPECT_EQ(tipOf(*steerable, A::message), QStringLiteral("Tell the agent something while it works"));
    const auto queued = missionOf(QStringLiteral("Fix it"), QStringLiteral("aider"));
    MissionAccess(queued).setStatus(Status::of(Kind::running));
    EXPECT_EQ(tipOf(*queued, A::message), QStringLiteral("Queue a message for when it finishes"));

    // The same mission moves from running to done with a plan, which swaps the message button for
    // the one that runs the plan.
    MissionAccess(queued).setStatus(Status::of(Kind::done));
    MissionAccess(queued).setPlanning(true);
    MissionAccess(queued).setPlan(QStringLiteral("1. Do it"));
    EXPECT_EQ(tipOf(*queued, A::runPlan), QStringLiteral("Aider makes the change"));
    EXPECT_EQ(tipOf(*queued, A::remove), QStringLiteral("Delete this mission"));
    // Only the id is put in upper case; the "delete-" in front stays as it is. The confirm card
    // for a deletion is expected to carry an anchor of this same form, so the two must change
    // together.
    EXPECT_EQ(deleteAnchor(*queued), QStringLiteral("delete-") + queued->id().toString(QUuid::WithoutBraces).toUpper());
}

} // namespace mission_thread_texts_test
} // namespace
