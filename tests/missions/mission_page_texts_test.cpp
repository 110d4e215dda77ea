/*
 * Checks the small texts and choices a mission page derives from the state of its mission: times,
 * cost, status, the leading action, the push button and whether a message box shows. Missions are
 * built in memory by mission(), and MissionAccess then puts them straight into the state a case
 * needs, without running an agent. Functions that depend on the time get it as an argument, so the
 * results do not hang on the real clock. Where a choice depends on several facts together, a table
 * lists the combinations.
 */
#include "missions/mission_page_texts.h"

#include "agents/mission.h"
#include "core/date_labels.h"
#include "support/mission_access.h"
#include "support/records.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_page_texts_test {

using Kind = Mission::Status::Kind;
using Lead = MissionPageTexts::Lead;
namespace Texts = MissionPageTexts;

// The fixed moment that the time tests count from, in UTC so that no change to summer time falls
// in between.
const QDateTime ten = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0), Qt::UTC);

// Without a target the mission works on its own branch. With one, the work goes to the target's
// branch and pull request. The target is fixed here at construction, while the tests change other
// state later.
std::unique_ptr<Mission> mission(
    const QString& fullName = QStringLiteral("octo/site"), std::optional<MissionTarget> target = std::nullopt)
{
    return std::make_unique<Mission>(Mission::Options{
        .prompt = QStringLiteral("Fix the login page\n\nIt crashes."),
        .agent = Records::agent(QStringLiteral("claude")),
        .repo = Records::repo(fullName),
        .slug = QStringLiteral("fix-login"),
        .branch = QStringLiteral("mission/fix-login-3f2a"),
        .target = target,
    });
}

// Builds the expected label with the shared date helper, so the tests hold no hour written out in
// one fixed format.
QString clock(const QDateTime& at) { return hourAndMinute(at); }

TEST(MissionPageTexts, ElapsedCountsWholeMinutesAndSecondsAndNeverGoesBelowZero)
{
    // Part seconds are dropped, not rounded: 60,999 ms gives "01:00". Minutes do not roll over
    // into hours, so 4503 seconds give "75:03". An end before the start counts as zero.
    const struct {
        qint64 ms;
        const char* shown;
    } cases[] = {
        {(75 * 60 + 3) * 1000, "75:03"},
        {999, "00:00"},
        {-5000, "00:00"},
        {60'999, "01:00"},
        {0, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(Texts::elapsed(ten, ten.addMSecs(c.ms)), QLatin1String(c.shown));
    }
}

TEST(MissionPageTexts, TheRunsElapsedTimeStopsAtItsEndAndAFollowUpStartsAgain)
{
    auto m = mission();
    MissionAccess(m).setStartedAt(ten);
    EXPECT_EQ(Texts::runElapsed(*m, ten.addSecs(90)), QStringLiteral("01:30"));
    MissionAccess(m).setEndedAt(ten.addSecs(100));
    // The end lies 100 seconds after the start, so the later time passed in no longer matters.
    EXPECT_EQ(Texts::runElapsed(*m, ten.addSecs(5000)), QStringLiteral("01:40"));
    // A follow-up: a new start, no end.
    MissionAccess(m).setStartedAt(ten.addSecs(5000));
    // The old end has to go as well. It lies before the new start, and the run would look
    // finished.
    MissionAccess(m).setEndedAt(std::nullopt);
    EXPECT_EQ(Texts::runElapsed(*m, ten.addSecs(5000)), QStringLiteral("00:00"));
}

TEST(MissionPageTexts, CostShowsOnlyOnceSomethingWasSpent)
{
    auto m = mission();
    EXPECT_FALSE(Texts::costValue(*m));
    MissionAccess(m).setCost(0.004);
    // The amount decides whether a cost shows, not its rounded text: 0.004 is more than nothing
    // and shows as "$0.00".
    EXPECT_EQ(Texts::costValue(*m), QStringLiteral("$0.00"));
    MissionAccess(m).setCost(2.5);
    EXPECT_EQ(Texts::costValue(*m), QStringLiteral("$2.50"));
}

TEST(MissionPageTexts, StatusValueIsTheLowerCasedTitleInItsTone)
{
    auto m = mission();
    // A finished mission reads "no changes" here because mission() sets no changed files. The
    // reason given to failed() does not appear in the value.
    const struct {
        Mission::Status status;
        const char* value;
        Texts::Tone tone;
    } cases[] = {
        {Mission::Status::of(Kind::running), "running", Texts::Tone::success},
        {Mission::Status::of(Kind::done), "no changes", Texts::Tone::success},
        {Mission::Status::of(Kind::stopped), "stopped", Texts::Tone::secondary},
        {Mission::Status::failed(QStringLiteral("git failed")), "failed", Texts::Tone::failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        MissionAccess(m).setStatus(c.status);
        EXPECT_EQ(Texts::statusValue(*m), QLatin1String(c.value));
        EXPECT_EQ(Texts::statusTone(*m), c.tone);
    }
}

TEST(MissionPageTexts, TimeLabelsCountIntoTheFirstRunUntilFiveSecondsAfterItsEnd)
{
    auto m = mission();
    MissionAccess(m).setStartedAt(ten.addSecs(-62));
    MissionAccess(m).setEndedAt(ten);
    // The run began 62 seconds before ten, so four seconds after its end the label is 66 seconds,
    // "01:06".
    EXPECT_EQ(Texts::timeLabel(*m, ten.addSecs(4)), QStringLiteral("01:06"));
    EXPECT_EQ(Texts::timeLabel(*m, ten.addSecs(5)), QStringLiteral("01:07"));
    // Five seconds after the end still count into the run, six do not, and from there the label is
    // the time of day.
    EXPECT_EQ(Texts::timeLabel(*m, ten.addSecs(6)), clock(ten.addSecs(6)));
    MissionAccess(m).setEndedAt(std::nullopt);
    // Without an end the count goes on: 62 and 600 seconds make 662, or "11:02".
    EXPECT_EQ(Texts::timeLabel(*m, ten.addSecs(600)), QStringLiteral("11:02"));
    MissionAccess(m).setFollowUps({QStringLiteral("Also the sign-up page")});
    // With a follow-up the label is the time of day at once, even though no end is set.
    EXPECT_EQ(Texts::timeLabel(*m, ten.addSecs(4)), clock(ten.addSecs(4)));
}

TEST(MissionPageTexts, RepositoryNamesPastTwentyEightCharactersKeepBothEnds)
{
    const QString fits = QStringLiteral("octo/") + QString(28, u'a');
    EXPECT_EQ(Texts::repoName(*mission(fits)), QString(28, u'a'));
    // One character over the limit. The first 16 and the last 11 stay, and with the ellipsis the
    // result is 28 long again, so two of the 13 "y" are lost.
    const QString twentyNine = QStringLiteral("octo/") + QString(16, u'x') + QString(13, u'y');
    EXPECT_EQ(Texts::repoName(*mission(twentyNine)), QString(16, u'x') + QStringLiteral("…") + QString(11, u'y'));
}

TEST(MissionPageTexts, TheActionRowLeadsWithWhatTheStatusAndTheWorkCallFor)
{
    const MissionTarget target{.branch = QStringLiteral("feature/login"), .pr = 12};
    // The cases below fill these fields by position. Three of them are bools, so a swapped pair
    // would compile and quietly test something else.
    struct Case {
        const char* name;
        Mission::Status status;
        bool plan = false;
        QStringList changed;
        std::optional<QString> prURL;
        bool target = false;
        bool uncommitted = false;
        Lead lead;
    };
    const QString pr = QStringLiteral("https://github.com/octo/site/pull/3");
    const QStringList one{QStringLiteral("a.c")};
    // Among the finished cases, a ready plan comes before "nothing changed". With changed files,
    // an existing pull request leads only if there is no target and nothing is uncommitted;
    // otherwise the push leads. A stopped mission leads with "stopped" even if it has changes, and
    // a published one without an address has nothing to lead with.
    const Case cases[] = {
        {"running", Mission::Status::of(Kind::running), false, {}, {}, false, false, Lead::working},
        {"preparing", Mission::Status::of(Kind::preparing), false, {}, {}, false, false, Lead::working},
        {"plan ready", Mission::Status::of(Kind::done), true, {}, {}, false, false, Lead::runPlan},
        {"nothing changed", Mission::Status::of(Kind::done), false, {}, {}, false, false, Lead::nothingChanged},
        {"nothing changed, with a pull request", Mission::Status::of(Kind::done), false, {}, pr, false, false,
            Lead::pullRequest},
        {"changes, no pull request", Mission::Status::of(Kind::done), false, one, {}, false, false, Lead::push},
        {"changes on a target", Mission::Status::of(Kind::done), false, one, pr, true, false, Lead::push},
        {"changes uncommitted", Mission::Status::of(Kind::done), false, one, pr, false, true, Lead::push},
        {"pull request up to date", Mission::Status::of(Kind::done), false, one, pr, false, false, Lead::pullRequest},
        {"stopped with changes", Mission::Status::of(Kind::stopped), false, one, {}, false, false, Lead::stopped},
        {"published", Mission::Status::of(Kind::published), false, one, pr, false, false, Lead::pullRequest},
        {"published without an address", Mission::Status::of(Kind::published), false, one, {}, false, false,
            Lead::none},
        {"failed", Mission::Status::failed(QStringLiteral("no git")), false, {}, {}, false, false, Lead::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = mission(QStringLiteral("octo/site"), c.target ? std::optional(target) : std::nullopt);
        MissionAccess access(m);
        access.setPlanning(c.plan);
        // Planning and the plan text are set together, as a plan is ready only when both are
        // there.
        access.setPlan(c.plan ? std::optional(QStringLiteral("1. Do it")) : std::nullopt);
        access.setChangedFiles(c.changed);
        access.setPrURL(c.prURL);
        access.setUncommitted(c.uncommitted);
        access.setStatus(c.status);
        EXPECT_EQ(Texts::lead(*m), c.lead);
    }
}

TEST(MissionPageTexts, ThePushButtonNamesWhereTheWorkGoes)
{
    auto onTarget =
        mission(QStringLiteral("octo/site"), MissionTarget{.branch = QStringLiteral("feature/login"), .pr = 12});
    // The second argument asks for the short label. On a target both forms are the same.
    EXPECT_EQ(Texts::pushLabel(*onTarget, false), QStringLiteral("Push to #12 →"));
    EXPECT_EQ(Texts::pushLabel(*onTarget, true), QStringLiteral("Push to #12 →"));
    EXPECT_EQ(Texts::pushBranch(*onTarget), QStringLiteral("feature/login"));

    auto own = mission();
    EXPECT_EQ(Texts::pushLabel(*own, false), QStringLiteral("Open pull request →"));
    EXPECT_EQ(Texts::pushLabel(*own, true), QStringLiteral("Open PR →"));
    // Without a target the work goes to the mission's own branch.
    EXPECT_EQ(Texts::pushBranch(*own), QStringLiteral("mission/fix-login-3f2a"));
    MissionAccess(own).setPrURL(QStringLiteral("https://github.com/octo/site/pull/3"));
    // Once a pull request exists, the label speaks of pushing to it and no longer of opening one.
    EXPECT_EQ(Texts::pushLabel(*own, false), QStringLiteral("Push to pull request →"));
    EXPECT_EQ(Texts::pushLabel(*own, true), QStringLiteral("Push →"));
    EXPECT_EQ(Texts::pushTip(*own), QStringLiteral("Asks first"));

    // Held back by the secret check, the button offers to go anyway and says why.
    MissionAccess(own).setStatus(Mission::Status::of(Mission::Status::Kind::done));
    MissionAccess(own).setChangedFiles({QStringLiteral("config.py")});
    // The state before the hits: finished, changed and with a pull request, so the pull request
    // leads. The hits alone then turn the lead to the push.
    EXPECT_EQ(Texts::lead(*own), Texts::Lead::pullRequest);
    MissionAccess(own).setHeldHits(
        {{.path = QStringLiteral("config.py"), .line = 3, .what = QStringLiteral("a GitHub token")}});
    EXPECT_EQ(Texts::lead(*own), Texts::Lead::push);
    EXPECT_EQ(Texts::pushLabel(*own, false), QStringLiteral("Push to pull request anyway →"));
    EXPECT_EQ(Texts::pushLabel(*own, true), QStringLiteral("Push anyway →"));
    // The tip is put together from the path, the line and the description of the hit.
    EXPECT_EQ(Texts::pushTip(*own), QStringLiteral("Held back: config.py:3 looks like a GitHub token"));
    // The hits belong to the other mission, so this label stays as it was.
    EXPECT_EQ(Texts::pushLabel(*onTarget, false), QStringLiteral("Push to #12 →"));
}

TEST(MissionPageTexts, ThePageHasItsOwnBoxOnlyInOnePlaceAndWhileTheMissionTakesMessages)
{
    struct Case {
        const char* name;
        Mission::Status status;
        bool worktree = false;
        bool plan = false;
        bool onePlace = true;
        bool shows;
    };
    // A running mission shows the box, but not when the page stands beside the repository. A
    // finished one needs a working copy or a ready plan, and each has its own case without the
    // other. The failed one has neither.
    const Case cases[] = {
        {"live", Mission::Status::of(Kind::running), false, false, true, true},
        {"live, beside the repository", Mission::Status::of(Kind::running), false, false, false, false},
        {"can continue", Mission::Status::of(Kind::done), true, false, true, true},
        {"plan ready", Mission::Status::of(Kind::done), false, true, true, true},
        {"failed without a working copy", Mission::Status::failed(QStringLiteral("x")), false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = mission();
        MissionAccess access(m);
        // The path is just a value here, and the test creates no such folder.
        access.setWorktree(c.worktree ? std::optional(QStringLiteral("/tmp/w")) : std::nullopt);
        access.setPlanning(c.plan);
        access.setPlan(c.plan ? std::optional(QStringLiteral("1. Do it")) : std::nullopt);
        access.setStatus(c.status);
        EXPECT_EQ(Texts::showsComposer(*m, c.onePlace), c.shows);
    }
}

TEST(MissionPageTexts, SmallTexts)
{
    auto m = mission();
    MissionAccess(m).setAgent(Records::agent(QStringLiteral("claude")));
    // One note takes the singular, three the plural.
    EXPECT_EQ(Texts::notesBarText(1), QStringLiteral("1 note for the agent"));
    EXPECT_EQ(Texts::notesBarText(3), QStringLiteral("3 notes for the agent"));
    EXPECT_EQ(Texts::workingText(*m), QStringLiteral("Claude Code is working…"));
    MissionAccess(m).setPlanning(true);
    EXPECT_EQ(Texts::workingText(*m), QStringLiteral("Claude Code is planning…"));
    // The id is written in upper case without braces, as in the row ids of the log, so whatever
    // looks up an anchor must use the same form.
    EXPECT_EQ(Texts::anchorId(QStringLiteral("discard"), *m),
        QStringLiteral("discard-") + m->id().toString(QUuid::WithoutBraces).toUpper());
    // Only the two ends of the line are checked: agent and base branch in front, the mission's
    // branch last. What stands between them is left open.
    EXPECT_TRUE(Texts::contextLine(*m).startsWith(QStringLiteral("claude · main")));
    EXPECT_TRUE(Texts::contextLine(*m).endsWith(QStringLiteral("mission/fix-login-3f2a")));
}

} // namespace mission_page_texts_test
} // namespace
