/*
 * Puts Mission objects into chosen states through MissionAccess and checks what follows from them:
 * titles, trust, git references, change signals, failure handling and whether a mission can go on.
 * The record tests then turn a mission into JSON, sometimes edit that JSON by hand, and restore a
 * second mission from it, to pin down what survives, what is dropped and what is filled in. The
 * last test covers the cost recount on its own, the same arithmetic that a restored older record
 * shows. No test here launches an agent or runs git; the tests set the state such a run would
 * leave behind.
 */
#include "agents/costs_from_log.h"
#include "agents/mission.h"
#include "agents/mission_record.h"
#include "agents/model_names.h"
#include "github/iso_date.h"
#include "support/records.h"
#include "support/mission_access.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_test {

// The baseline the mission tests start from: no target, issue, model or untrusted author is set.
// Tests copy it and change just the fields they are about, so a new default here shifts the
// expectations of many of them.
Mission::Options options()
{
    // Agent::find gives an optional that is dereferenced unchecked, so the catalogue has to
    // contain an agent with the id claude.
    return Mission::Options{.prompt = QStringLiteral("Fix the flaky test"),
        .agent = *Agent::find(QStringLiteral("claude")),
        .repo = Records::repo(QStringLiteral("octo/hello"), 1),
        .slug = QStringLiteral("fix-the-flaky-test"),
        .branch = QStringLiteral("mission/fix-the-flaky-test-ab12")};
}

// The added and removed counts depend on the kind alone, so line numbers and text stay blank.
DiffLine diffLine(const char* kind) { return DiffLine{QLatin1String(kind), 0, 0, QString()}; }

// Empty, but needed as a type: MissionRecordTest derives from it, and TEST_F wants a fixture
// class.
class MissionTest : public ::testing::Test { };

// The steps build on each other. One mission collects files, a pull request, uncommitted work and
// a plan, so each expectation also shows which fact wins over those set before it; reordering the
// steps changes the answers.
TEST_F(MissionTest, StatusTitlesFollowTheMissionsState)
{
    using K = Mission::Status::Kind;
    Mission m(options());
    // Captures the mission by reference, so every call moves the same object on and keeps its
    // other fields.
    const auto titleFor = [&m](Mission::Status s) {
        MissionAccess(m).setStatus(s);
        return m.statusTitle();
    };
    EXPECT_EQ(titleFor(Mission::Status::of(K::preparing)), QStringLiteral("Preparing"));
    EXPECT_EQ(titleFor(Mission::Status::of(K::running)), QStringLiteral("Running"));
    EXPECT_EQ(titleFor(Mission::Status::of(K::done)), QStringLiteral("No changes"));
    // The status is still done from the step above; the titles down to the plan differ only
    // through the other fields.
    MissionAccess(m).setChangedFiles({QStringLiteral("a.txt")});
    EXPECT_EQ(m.statusTitle(), QStringLiteral("Ready to review"));
    MissionAccess(m).setPrURL(QStringLiteral("https://example.test/pull/3"));
    EXPECT_EQ(m.statusTitle(), QStringLiteral("Up to date"));
    // Uncommitted work outweighs the existing pull request and takes the title back from "Up to
    // date".
    MissionAccess(m).setUncommitted(true);
    EXPECT_EQ(m.statusTitle(), QStringLiteral("Ready to review"));
    // A finished mission in planning mode that holds a plan shows the plan, even with changed
    // files and uncommitted work present.
    MissionAccess(m).setPlanning(true);
    MissionAccess(m).setPlan(QStringLiteral("1. do it"));
    EXPECT_EQ(m.statusTitle(), QStringLiteral("Plan ready"));
    // Published, failed and stopped decide the title by themselves: the plan, the files and the
    // pull request are all still set here.
    EXPECT_EQ(titleFor(Mission::Status::of(K::published)), QStringLiteral("PR opened"));
    EXPECT_EQ(titleFor(Mission::Status::failed(QStringLiteral("boom"))), QStringLiteral("Failed"));
    EXPECT_EQ(titleFor(Mission::Status::of(K::stopped)), QStringLiteral("Stopped"));

    auto withTarget = options();
    // A mission aimed at an existing pull request names its number, 17, instead of claiming to
    // have opened one.
    withTarget.target = MissionTarget{QStringLiteral("fix-1"), 17, QStringLiteral("https://example.test/pull/17"), {}};
    Mission targeted(withTarget);
    MissionAccess(targeted).setStatus(Mission::Status::of(K::published));
    EXPECT_EQ(targeted.statusTitle(), QStringLiteral("Pushed to #17"));
}

TEST_F(MissionTest, TitleAndAgentLabel)
{
    // The title is the first line with text in it. The two empty lines are skipped, but the chosen
    // line is not trimmed, so its two leading spaces stay.
    auto o = options();
    o.prompt = QStringLiteral("\n\n  Make it fast\nthen more");
    Mission m(o);
    EXPECT_EQ(m.title(), QStringLiteral("  Make it fast"));
    o.prompt.clear();
    EXPECT_EQ(Mission(o).title(), QString());

    EXPECT_EQ(m.agentLabel(), QStringLiteral("claude"));
    MissionAccess(m).setModel(QStringLiteral("opus"));
    // The expected text calls modelDisplayName itself, so this checks the separator and the order,
    // not how a model name is shortened.
    EXPECT_EQ(m.agentLabel(), QStringLiteral("claude \u00b7 ") + modelDisplayName(QStringLiteral("opus")));
}

TEST_F(MissionTest, TrustAndTheGitReferencesFollowTheTarget)
{
    // With neither a target nor an untrusted author, the mission is trusted and starts from main.
    Mission plain(options());
    EXPECT_TRUE(plain.isTrusted());
    EXPECT_EQ(plain.baseBranch(), QStringLiteral("main"));
    EXPECT_EQ(plain.fetchRefspec(), QStringLiteral("+refs/heads/main:refs/remotes/origin/main"));

    // Naming an untrusted author is enough to lose trust, even with no target at all.
    auto quoted = options();
    quoted.untrusted = QStringLiteral("@mallory");
    EXPECT_FALSE(Mission(quoted).isTrusted());

    auto sameRepo = options();
    sameRepo.target = MissionTarget{QStringLiteral("fix-1"), 4, QStringLiteral("u"), QStringLiteral("OCTO/Hello")};
    Mission same(sameRepo);
    EXPECT_TRUE(same.isTrusted()) << "a head repository differing only in case is the same repository";
    EXPECT_EQ(same.baseBranch(), QStringLiteral("fix-1"));
    EXPECT_EQ(same.fetchRefspec(), QStringLiteral("+refs/heads/fix-1:refs/remotes/origin/fix-1"));

    auto fork = options();
    // The head repository differs from octo/hello, so the branch name "patch" means nothing on
    // origin. The commits are fetched through refs/pull/42/head instead and kept under a name
    // built from the number, which cannot be mistaken for a branch called patch in origin.
    fork.target = MissionTarget{QStringLiteral("patch"), 42, QStringLiteral("u"), QStringLiteral("someone/hello")};
    Mission forked(fork);
    EXPECT_FALSE(forked.isTrusted());
    EXPECT_EQ(forked.baseBranch(), QStringLiteral("quillmore/pull/42"));
    EXPECT_EQ(forked.fetchRefspec(), QStringLiteral("+refs/pull/42/head:refs/remotes/origin/quillmore/pull/42"));
}

// Setters differ in what they do with an equal value: some stay silent, others still emit. Code
// that listens to these signals depends on the difference.
TEST_F(MissionTest, WritesWithSideEffects)
{
    Mission m(options());
    QSignalSpy sessionSpy(&m, &Mission::sessionIDChanged);

    // reportedCost() hands out a reference, so the test can plant a value and see whether a setter
    // wipes it.
    MissionAccess(m).reportedCost() = 1.5;
    MissionAccess(m).setSessionID(std::nullopt);
    EXPECT_EQ(MissionAccess(m).reportedCost(), 1.5) << "absent to absent is no change";
    // A different session starts its own running total, so the reported cost falls from 1.5 to 0.
    MissionAccess(m).setSessionID(QStringLiteral("s1"));
    EXPECT_EQ(MissionAccess(m).reportedCost(), 0);
    MissionAccess(m).reportedCost() = 2;
    // Setting the same id again must keep the 2, or the next total of that session would be
    // counted from zero. Of the three calls, just the change to s1 emitted sessionIDChanged.
    MissionAccess(m).setSessionID(QStringLiteral("s1"));
    EXPECT_EQ(MissionAccess(m).reportedCost(), 2);
    EXPECT_EQ(sessionSpy.size(), 1);

    QSignalSpy added(&m, &Mission::addedChanged);
    // Three add lines and one del line give 3 and 1; the file, hunk and ctx lines count towards
    // neither.
    MissionAccess(m).setDiff({diffLine("file"), diffLine("hunk"), diffLine("add"), diffLine("add"), diffLine("del"),
        diffLine("add"), diffLine("ctx")});
    EXPECT_EQ(m.added(), 3);
    EXPECT_EQ(m.removed(), 1);
    // The same diff leaves the count at 3, so addedChanged is not emitted a second time.
    MissionAccess(m).setDiff(m.diff());
    EXPECT_EQ(added.size(), 1);

    QSignalSpy changes(&m, &Mission::changed);
    // Status and comments are given the values they already have, which shows that these setters
    // do not compare first.
    MissionAccess(m).setStatus(m.status());
    MissionAccess(m).setSentComments(m.sentComments());
    MissionAccess(m).setPosted({QStringLiteral("k")});
    EXPECT_EQ(changes.size(), 3) << "status, sentComments and posted always emit changed";
    m.addLine(QStringLiteral("one"), Mission::Line::Kind::info);
    m.addLine(QStringLiteral("two"), Mission::Line::Kind::info);
    // The count goes from 3 to 5 across two added lines and this call, so putting back an equal
    // log adds no signal of its own.
    MissionAccess(m).setLog(m.log());
    EXPECT_EQ(changes.size(), 5);
}

TEST_F(MissionTest, FailKeepsAnEndTimeAndLogsOneErrorLine)
{
    Mission m(options());
    // An hour back, so that a fresh time stamp written by fail() could not pass for this one.
    const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
    MissionAccess(m).setEndedAt(earlier);
    m.fail(QStringLiteral("git fetch failed"));
    EXPECT_EQ(m.status(), Mission::Status::failed(QStringLiteral("git fetch failed")));
    EXPECT_EQ(m.endedAt(), earlier);
    // An assertion rather than an expectation, since first() on an empty list is not allowed.
    ASSERT_EQ(m.log().size(), 1);
    EXPECT_EQ(m.log().first().kind, Mission::Line::Kind::error);

    // Without an earlier end time, fail() has to supply one.
    Mission fresh(options());
    fresh.fail(QStringLiteral("no"));
    EXPECT_TRUE(fresh.endedAt().has_value());
}

TEST_F(MissionTest, CanContinueWithAWorktreeOrAPullRequest)
{
    using K = Mission::Status::Kind;
    Mission m(options());
    // The test does not create this folder: canContinue() asks whether a worktree is set, while
    // restoring a record also looks for it on disk.
    MissionAccess(m).setWorktree(QStringLiteral("/somewhere"));
    EXPECT_FALSE(m.canContinue());
    MissionAccess(m).setStatus(Mission::Status::of(K::running));
    EXPECT_FALSE(m.canContinue());
    // A failed mission that still has its worktree can go on; the same worktree did not help while
    // it was running.
    MissionAccess(m).setStatus(Mission::Status::failed(QStringLiteral("x")));
    EXPECT_TRUE(m.canContinue());
    // Stopped, but with neither a worktree nor a pull request there is nothing to go on from.
    MissionAccess(m).setWorktree(std::nullopt);
    MissionAccess(m).setStatus(Mission::Status::of(K::stopped));
    EXPECT_FALSE(m.canContinue());
}

class MissionRecordTest : public MissionTest {
protected:
    // Goes through the JSON object and back. Agent and repository are passed in again because
    // restore() takes them as arguments, and the caller owns the raw pointer it returns.
    std::unique_ptr<Mission> roundTrip(const Mission& m)
    {
        const auto decoded = MissionRecord::fromJson(m.record().toJson());
        EXPECT_TRUE(decoded.has_value());
        return std::unique_ptr<Mission>(Mission::restore(*decoded, m.agent(), m.repo()));
    }
};

TEST_F(MissionRecordTest, RoundTripKeepsTheStoredFieldsAndTheLast400Lines)
{
    // A real folder, because a worktree missing from disk is dropped on restore. It is deleted
    // when this object goes, so it has to outlive the round trip.
    QTemporaryDir worktree;
    auto o = options();
    o.target = MissionTarget{
        QStringLiteral("fix-1"), 9, QStringLiteral("https://example.test/pull/9"), QStringLiteral("octo/hello")};
    o.issue = 12;
    o.model = QStringLiteral("sonnet");
    o.untrusted = QStringLiteral("@alice");
    Mission m(o);
    for (int i = 1; i <= 401; ++i)
        m.addLine(QStringLiteral("line %1").arg(i), Mission::Line::Kind::step, QStringLiteral("plain %1").arg(i));
    MissionAccess(m).setWorktree(worktree.path());
    MissionAccess(m).setCheckout(QStringLiteral("/home/me/src/hello"));
    MissionAccess(m).setFollowUps({QStringLiteral("and the docs")});
    MissionAccess(m).setCost(1.25);
    MissionAccess(m).reportedCost() = 0.75;
    MissionAccess(m).setSessionID(QStringLiteral("abc"));
    // Setting a new session id has just reset the reported cost to 0, so it is assigned again;
    // without this the record would hold 0.
    MissionAccess(m).reportedCost() = 0.75;
    MissionAccess(m).setStatus(Mission::Status::failed(QStringLiteral("agent crashed")));
    MissionAccess(m).setEndedAt(QDateTime::currentDateTimeUtc());

    const QJsonObject json = m.record().toJson();
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), m.id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(json.value(QStringLiteral("log")).toArray().size(), 400);
    EXPECT_EQ(json.value(QStringLiteral("log")).toArray().first().toObject().value(QStringLiteral("text")).toString(),
        QStringLiteral("line 2"));

    const auto restored = roundTrip(m);
    EXPECT_EQ(restored->id(), m.id());
    EXPECT_EQ(restored->status(), m.status());
    EXPECT_EQ(restored->target(), m.target());
    EXPECT_EQ(restored->issue(), 12);
    EXPECT_EQ(restored->model(), QStringLiteral("sonnet"));
    EXPECT_EQ(restored->untrusted(), QStringLiteral("@alice"));
    EXPECT_EQ(restored->worktree(), worktree.path());
    EXPECT_EQ(restored->sessionID(), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(restored->cost(), 1.25);
    EXPECT_DOUBLE_EQ(MissionAccess(restored).reportedCost(), 0.75) << "a restored session keeps its reported cost";
    ASSERT_EQ(restored->log().size(), 400);
    EXPECT_NE(restored->log().first().id, m.log()[1].id);
    EXPECT_EQ(restored->log().first().plain, QStringLiteral("plain 2"));
    EXPECT_EQ(restored->log().last().text, QStringLiteral("line 401"));
    // Times are stored in whole seconds, so the comparison is made in seconds and the milliseconds
    // come back as 0.
    EXPECT_EQ(restored->startedAt().toSecsSinceEpoch(), m.startedAt().toSecsSinceEpoch());
    EXPECT_EQ(restored->startedAt().time().msec(), 0);
}

// The two totals 0.50 and 1.25 belong to one running count, so the true cost is 1.25, not their
// sum 1.75. A log cut to its last 400 lines before the recount would lose the 0.50, and the sum
// would no longer match the stored cost.
TEST_F(MissionRecordTest, ACostRecountedFromALongLogCountsItsFirstLines)
{
    Mission m(options());
    m.addLine(QStringLiteral("cost $0.50"), Mission::Line::Kind::info);
    for (int i = 2; i < 1000; ++i)
        m.addLine(QStringLiteral("line %1").arg(i), Mission::Line::Kind::step);
    m.addLine(QStringLiteral("cost $1.25"), Mission::Line::Kind::info);
    // Stored before the reported cost was: the plain sum of the totals, recounted on the way back.
    MissionAccess(m).setCost(1.75);
    // A finished status matters for the line count: one that comes back as stopped gains an extra
    // log line, making 1001.
    MissionAccess(m).setStatus(Mission::Status::of(Mission::Status::Kind::done));
    // Written by a version that kept the whole log in the record.
    QJsonObject json = m.record().toJson();
    // record() keeps 400 lines, so the full log of 1000 is converted line by line and put in its
    // place.
    QJsonArray whole;
    for (const MissionLine& line : m.log())
        whole.append(MissionRecord::LogLine::of(line).toJson());
    json.insert(QStringLiteral("log"), whole);
    // The missing key marks the record as one whose cost still needs the recount.
    json.remove(QStringLiteral("reportedCost"));

    std::unique_ptr<Mission> restored(Mission::restore(*MissionRecord::fromJson(json), m.agent(), m.repo()));
    // Restoring does not shorten the log; the limit of 400 applies when a record is made.
    EXPECT_EQ(restored->log().size(), 1000);
    EXPECT_DOUBLE_EQ(restored->cost(), 1.25);
    EXPECT_DOUBLE_EQ(MissionAccess(restored).reportedCost(), 1.25);
}

TEST_F(MissionRecordTest, ARunningOrUnknownStatusComesBackStopped)
{
    // "exploded": a word of no version yet, which must not hide the mission.
    for (const char* word : {"running", "preparing", "exploded"}) {
        Mission m(options());
        QJsonObject json = m.record().toJson();
        // The word is written straight into the JSON, since Mission has no status that would
        // produce "exploded".
        json.insert(QStringLiteral("status"), QLatin1String(word));
        // With no stored end time, restore() has to fill one in, as a stopped mission needs it.
        json.remove(QStringLiteral("endedAt"));
        const std::optional<MissionRecord> record = MissionRecord::fromJson(json);
        ASSERT_TRUE(record.has_value()) << word;
        std::unique_ptr<Mission> restored(Mission::restore(*record, m.agent(), m.repo()));
        EXPECT_TRUE(restored->status().is(Mission::Status::Kind::stopped)) << word;
        EXPECT_TRUE(restored->endedAt().has_value()) << word;
        ASSERT_FALSE(restored->log().isEmpty());
        EXPECT_EQ(restored->log().last().text, QStringLiteral("stopped: Quillmore was closed while it ran"));
        EXPECT_EQ(restored->log().last().kind, Mission::Line::Kind::error);
    }
}

TEST_F(MissionRecordTest, OptionalPartsAndWhatIsDroppedOnTheWayBack)
{
    Mission m(options());
    QJsonObject json = m.record().toJson();
    // Optional parts without a value are left out of the object, not written as null.
    for (const char* absent : {"idle", "codeSession", "sentComments", "posted", "failure", "targetPR"})
        EXPECT_FALSE(json.contains(QLatin1String(absent))) << absent;
    // These are written even at their starting values. For reportedCost that matters: its absence
    // is what sets off the recount from the log.
    EXPECT_EQ(json.value(QStringLiteral("followUps")), QJsonArray());
    EXPECT_EQ(json.value(QStringLiteral("planning")), QJsonValue(false));
    EXPECT_TRUE(json.value(QStringLiteral("cost")).isDouble());
    EXPECT_TRUE(json.value(QStringLiteral("reportedCost")).isDouble());

    // There is no "failure" text beside this status, so the word itself becomes the message.
    json.insert(QStringLiteral("status"), QStringLiteral("failed"));
    json.insert(QStringLiteral("targetBranch"), QStringLiteral("b"));
    json.insert(QStringLiteral("targetURL"), QStringLiteral("u"));
    json.insert(QStringLiteral("worktree"), QStringLiteral("/no/such/folder/anywhere"));
    // An unknown kind such as "shout" falls back to info, so the line is kept instead of the
    // record being refused.
    json.insert(QStringLiteral("log"),
        QJsonArray{QJsonObject{{QStringLiteral("at"), QStringLiteral("2025-03-01T09:30:00Z")},
            {QStringLiteral("text"), QStringLiteral("x")}, {QStringLiteral("kind"), QStringLiteral("shout")}}});
    std::unique_ptr<Mission> restored(Mission::restore(*MissionRecord::fromJson(json), m.agent(), m.repo()));
    EXPECT_EQ(restored->status(), Mission::Status::failed(QStringLiteral("failed")));
    EXPECT_FALSE(restored->target().has_value()) << "no target without its number";
    EXPECT_FALSE(restored->worktree().has_value());
    EXPECT_EQ(restored->log().first().kind, Mission::Line::Kind::info);
}

TEST(MissionRecordDecodeTest, ARecordWithAMissingOrMistypedRequiredKeyFailsWhole)
{
    // The smallest record used here. Keys such as cost, planning and followUps are absent and it
    // still decodes, so leaving them out is allowed.
    const QJsonObject good{
        {QStringLiteral("id"), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")},
        {QStringLiteral("prompt"), QStringLiteral("p")},
        {QStringLiteral("agent"), QStringLiteral("claude")},
        {QStringLiteral("repo"), QStringLiteral("octo/hello")},
        {QStringLiteral("slug"), QStringLiteral("s")},
        {QStringLiteral("branch"), QStringLiteral("b")},
        {QStringLiteral("status"), QStringLiteral("done")},
        {QStringLiteral("startedAt"), QStringLiteral("2025-03-01T09:30:00Z")},
        {QStringLiteral("log"), QJsonArray()},
    };
    ASSERT_TRUE(MissionRecord::fromJson(good).has_value());
    auto lower = good;
    lower.insert(QStringLiteral("id"), QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_TRUE(MissionRecord::fromJson(lower).has_value()) << "either case of the id is read";

    // Optional keys appear here too: they may be absent, but a wrong type in one of them refuses
    // the whole record. So does a start time with fractions of a second, or a single number among
    // the follow-ups.
    const struct {
        const char* key;
        QJsonValue value;
    } breaks[] = {
        {"prompt", QJsonValue()},
        {"startedAt", QStringLiteral("2025-03-01T09:30:00.123Z")},
        {"log", QJsonObject()},
        {"targetPR", QStringLiteral("9")},
        {"cost", QStringLiteral("1.00")},
        {"planning", 1},
        {"followUps", QJsonArray{1}},
    };
    for (const auto& b : breaks) {
        // A fresh copy each time, so that one broken key is the sole reason for the refusal.
        auto broken = good;
        // A null value in the table stands for removing the key, not for storing a JSON null.
        if (b.value.isNull())
            broken.remove(QLatin1String(b.key));
        else
            broken.insert(QLatin1String(b.key), b.value);
        EXPECT_FALSE(MissionRecord::fromJson(broken).has_value()) << b.key;
    }
}

TEST(CostsFromLogTest, RecountsRunningTotalsOnlyWhenTheStoredCostMatches)
{
    const auto texts = [](std::initializer_list<const char*> list) {
        QStringList out;
        // The texts are UTF-8 because one of them holds a middle dot, which a Latin-1 reading
        // would turn into two characters.
        for (const char* t : list)
            out << QString::fromUtf8(t);
        return out;
    };
    // The plain sum 1.60 matches the stored cost, so a recount is made: 0.50, then 0.30 for the
    // rise to 0.80. The drop to 0.30 starts a new count and adds 0.30, giving 1.10. The second
    // figure is the last total seen, 0.30.
    const auto figures = costsFromLog(texts({"cost $0.50", "cost $0.80", "cost $0.30"}), 1.60);
    ASSERT_TRUE(figures.has_value());
    EXPECT_NEAR(figures->first, 1.10, 1e-9);
    EXPECT_NEAR(figures->second, 0.30, 1e-9);

    // Here 1.10 is already the recounted cost. It differs from the sum 1.60, so nothing is
    // returned and no cost is corrected twice.
    EXPECT_FALSE(costsFromLog(texts({"cost $0.50", "cost $0.80", "cost $0.30"}), 1.10));
    // The sum matches, but a line about another agent taking over rules out a recount.
    EXPECT_FALSE(costsFromLog(texts({"cost $0.50", "Codex takes over with a recap"}), 0.50));
    // An unreadable amount gives no figures, even though the stored cost is 0.
    EXPECT_FALSE(costsFromLog(texts({"cost $abc"}), 0));

    // Just the first amount of the longer line counts, so the sum is 2.50, not 5.00.
    const auto longForm = costsFromLog(texts({"cost $1.25 \u00b7 $3.75 in all", "cost $1.25"}), 2.50);
    ASSERT_TRUE(longForm.has_value());
    EXPECT_NEAR(longForm->first, 1.25, 1e-9) << "an equal figure adds nothing";
}

} // namespace mission_test
} // namespace
