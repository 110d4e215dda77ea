/*
 * Pins down the wording and the rules of a review of the user's own changes: how its scope is
 * named, when a diff is refused, how ages, file lists and headlines read, and which agent may run
 * it. The text checks call their functions directly, without a review object. The state test
 * instead drives one SelfReview through a fixed order of calls, so its later checks depend on what
 * the earlier ones left behind.
 */
#include "agenthelp/read_only_args.h"
#include "agents/agent.h"
#include "changes/review/review_diff.h"
#include "changes/review/self_review.h"

#include "support/manual_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {
namespace self_review_test {

TEST(SelfReviewTest, ScopeWords)
{
    // A count of zero commits drops out of the words, and the base is named only when it was
    // found. With nothing ahead and nothing uncommitted the scope still reads "nothing" rather
    // than being empty.
    const struct {
        int ahead;
        bool uncommitted;
        bool baseFound;
        const char* words;
    } cases[] = {
        {0, false, true, "nothing, against origin/main"},
        {1, false, true, "1 commit, against origin/main"},
        {2, true, true, "2 commits and your uncommitted changes, against origin/main"},
        {0, true, true, "your uncommitted changes, against origin/main"},
        {0, true, false, "your uncommitted changes"},
        {0, false, false, "nothing"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(
            ReviewDiff::scopeWords(entry.ahead, entry.uncommitted, entry.baseFound, QStringLiteral("origin/main")),
            QString::fromUtf8(entry.words));
}

TEST(SelfReviewTest, DiffChecksCountCharactersNotBytes)
{
    const QString label = QStringLiteral("feature");
    const QString against = QStringLiteral("origin/main");
    EXPECT_EQ(SelfReview::diffProblem(QString(), label, against),
        QStringLiteral("There's nothing to review: feature matches origin/main."));
    // The limit is inclusive: 150,000 characters pass and one more is refused.
    EXPECT_EQ(SelfReview::diffProblem(QString(150'000, u'x'), label, against), std::nullopt);
    EXPECT_EQ(SelfReview::diffProblem(QString(150'001, u'x'), label, against),
        QStringLiteral(
            "The changes are too big to review in one go (150 KB). Commit them in smaller steps and review each."));
    // 100,000 characters of four bytes each (two UTF-16 units): one character each.
    QString wide;
    // The string ends up 200,000 UTF-16 units long, so a check on QString's own size would refuse
    // it.
    for (int index = 0; index < 100'000; ++index)
        wide += QStringLiteral("😀");
    EXPECT_EQ(SelfReview::diffProblem(wide, label, against), std::nullopt);
    // An accent joined to its letter is one character.
    QString accented;
    // Each round adds two UTF-16 units, 300,000 in all, yet the text counts as exactly 150,000
    // characters and just fits.
    for (int index = 0; index < 150'000; ++index)
        accented += QStringLiteral("e\u0301");
    EXPECT_EQ(SelfReview::diffProblem(accented, label, against), std::nullopt);
}

TEST(SelfReviewTest, PaneTexts)
{
    // Ages round down to whole units: 3599 seconds is 59 minutes, and 7300 is 2 hours. A negative
    // age, as after a clock moved back, reads like a fresh one.
    const std::pair<double, const char*> ages[] = {
        {-5, "just now"}, {59.9, "just now"}, {60, "1m ago"}, {3599, "59m ago"}, {3600, "1h ago"}, {7300, "2h ago"}};
    for (const auto& [seconds, text] : ages)
        EXPECT_EQ(SelfReview::ageText(seconds), QString::fromUtf8(text)) << seconds;

    EXPECT_EQ(SelfReview::fileList({}), QString());
    EXPECT_EQ(SelfReview::fileList({QStringLiteral("src/a.c"), QStringLiteral("b.c"), QStringLiteral("x/y/c.c")}),
        QStringLiteral("a.c, b.c, c.c"));
    // Three names are listed in full, but four shrink to the first two and a count of the rest.
    EXPECT_EQ(
        SelfReview::fileList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}),
        QStringLiteral("a, b and 2 more"));

    SelfReview::Finding finding;
    // Without a title, the headline is the body's first sentence without its full stop. A title,
    // once set, wins over the body.
    finding.body = QStringLiteral("Null check missing. It crashes when empty.");
    EXPECT_EQ(finding.headline(), QStringLiteral("Null check missing"));
    finding.body = QStringLiteral("Typo.");
    EXPECT_EQ(finding.headline(), QStringLiteral("Typo"));
    finding.title = QStringLiteral("Off by one");
    EXPECT_EQ(finding.headline(), QStringLiteral("Off by one"));
}

TEST(SelfReviewTest, ChoicesAndStates)
{
    ManualClock clock;
    SelfReview review(*Agent::find(QStringLiteral("codex")), clock);
    EXPECT_TRUE(review.state().is(SelfReview::State::Kind::reading));
    EXPECT_EQ(review.started(), clock.now());
    using Kind = SelfReview::State::Kind;
    // The first entry spells out std::pair so that the list's type can be deduced from it; the
    // others are converted to that type.
    for (const auto& [kind, working] : {std::pair{Kind::reading, true}, {Kind::reviewing, true}, {Kind::fixing, true},
             {Kind::done, false}, {Kind::fixed, false}, {Kind::failed, false}}) {
        review.setState(SelfReview::State::of(kind));
        EXPECT_EQ(review.isWorking(), working) << int(kind);
    }
    // Two failed states are equal only when their texts match too, so a changed reason counts as a
    // changed state.
    EXPECT_EQ(SelfReview::State::failed(QStringLiteral("a")), SelfReview::State::failed(QStringLiteral("a")));
    EXPECT_NE(SelfReview::State::failed(QStringLiteral("a")), SelfReview::State::failed(QStringLiteral("b")));

    // Picks add up until they are taken back: 2 and 5 go in, 2 comes out, and 5 remains.
    review.pick(2, true);
    review.pick(5, true);
    review.pick(2, false);
    EXPECT_EQ(review.picked(), QSet<int>{5});
    review.ignore(5);
    review.ignore(5);
    EXPECT_EQ(review.ignored(), QSet<int>{5});
    review.unignore(5);
    EXPECT_TRUE(review.ignored().isEmpty());
    // Stopping a review that does not work changes nothing.
    review.stop();
    // This is the state set by the loop's last entry, a failure without text. Reordering that list
    // would change what is expected here.
    EXPECT_TRUE(review.state().is(Kind::failed));
    EXPECT_TRUE(review.state().text.isEmpty());
}

TEST(SelfReviewTest, ReviewsRunOnlyWithAnAgentThatCanReadOnly)
{
    // Each id must be one that Agent::find knows, because the result is dereferenced at once.
    const auto agents = [](std::initializer_list<const char*> ids) {
        QList<Agent> list;
        for (const char* id : ids)
            list.append(*Agent::find(QString::fromUtf8(id)));
        return list;
    };
    const auto chosen = [](const std::optional<Agent>& agent) { return agent ? agent->id : QStringLiteral("none"); };
    EXPECT_EQ(
        chosen(reviewAgent(agents({"aider", "codex", "claude"}), QStringLiteral("claude"))), QStringLiteral("claude"));
    // The preferred agent is passed over here, and the first suitable one in list order takes its
    // place: codex, which stands before claude. With no preference the same order decides, and
    // with no suitable agent the result is empty.
    EXPECT_EQ(
        chosen(reviewAgent(agents({"aider", "codex", "claude"}), QStringLiteral("aider"))), QStringLiteral("codex"));
    EXPECT_EQ(chosen(reviewAgent(agents({"gemini", "codex"}), QString())), QStringLiteral("gemini"));
    EXPECT_EQ(
        chosen(reviewAgent(agents({"aider", "crush", "opencode"}), QStringLiteral("aider"))), QStringLiteral("none"));
}

} // namespace self_review_test
} // namespace
