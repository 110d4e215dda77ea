/*
 * Checks what waits for the signed-in user: a requested review, mentions and requested changes.
 * Records are turned into messages first, and timelineNeeds reads both. A need's id tells its
 * reason: "review", "m" before the id of the mentioning message, or "x" before that of the review
 * requesting changes. Many tests alter one record set and ask again, which works because needsOf
 * derives everything anew.
 */
#include "pulls/timeline/timeline_need.h"

#include "support/case_name.h"
#include "timeline_fixture.h"

#include <gtest/gtest.h>

using namespace TimelineFixture;

namespace {
// Its own names, apart from the files compiled with it.
namespace timeline_needs_test {

QStringList idsOf(const QList<TimelineNeed>& needs)
{
    QStringList ids;
    for (const TimelineNeed& need : needs)
        ids << need.id;
    return ids;
}

QList<TimelineNeed> needsOf(const TimelineRecords& input) { return timelineNeeds(timelineMessages(input), input); }

// The reviewers are optional, so an empty list is put in first; appending through an empty
// optional would be undefined.
GHPull pullAsking(const QStringList& logins)
{
    GHPull pull;
    pull.requestedReviewers = QList<GHUser>{};
    for (const QString& login : logins)
        pull.requestedReviewers->append(Records::user(login));
    return pull;
}

struct MentionCase {
    const char* name;
    QString text;
    QString login;
    bool mentions;
};

class MentionTest : public ::testing::TestWithParam<MentionCase> { };

// Tests the text match alone, without records or a signed-in user's earlier messages.
TEST_P(MentionTest, FindsTheLoginAtItsOwnAtSign)
{
    EXPECT_EQ(mentions(GetParam().text, GetParam().login), GetParam().mentions);
}

// A letter, digit, underscore, dot or second at sign before the mention rules it out. After the
// login a letter, digit, underscore or hyphen means a longer login, while a dot may end the
// sentence. The login is matched literally: "a.b" does not find "@aXb".
const MentionCase mentionCases[]{
    {"plain", "thanks @me!", "me", true},
    {"other capitals", "ping @ME please", "me", true},
    {"at the start", "@me look", "me", true},
    {"after a letter", "a@me", "me", false},
    {"after a digit", "1@me", "me", false},
    {"after underscore", "_@me", "me", false},
    {"after a dot", ".@me", "me", false},
    {"doubled at sign", "@@me", "me", false},
    {"mail address", "write to you@me.org", "me", false},
    {"longer login", "@me-too and @meow and @me_2 and @me9", "me", false},
    {"dot after login", "ask @me.", "me", true},
    {"login with a dot is literal", "@aXb", "a.b", false},
    {"login with a dot", "hi @a.b", "a.b", true},
    {"login with regex signs", "hi @x+y", "x+y", true},
    {"regex signs stay literal", "hi @xxy", "x+y", false},
    {"login with brackets", "hi @a(b", "a(b", true},
    {"nobody signed in", "hi @", "", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, MentionTest, ::testing::ValuesIn(mentionCases), CaseName());

// The user last wrote at hour 5, so the mentions at 2 and 4 are answered and the one at 6 remains.
// Changes requested by amy come before zed's, by login and not by time. The reviewer "ME" matches
// "me" in spite of the capitals.
TEST(TimelineNeeds, ListTheReviewRequestMentionsThenChangeRequestsByLogin)
{
    TimelineRecords input = records();
    input.pull = pullAsking({"ann", "ME"});
    input.comments = {comment("ann", "@me have a look", at(2)), comment("me", "on it", at(3)),
        comment("bob", "@me again", at(4)), comment("me", "@me talking to myself", at(5)),
        comment("cat", "and @me too", at(6))};
    input.reviews = {
        review(1, "zed", "CHANGES_REQUESTED", "no", at(7)), review(2, "amy", "CHANGES_REQUESTED", "", at(8))};
    const QList<TimelineNeed> needs = needsOf(input);
    // Mentions before the user's own last message no longer count.
    ASSERT_EQ(idsOf(needs), (QStringList{"review", "mc4", "xr2", "xr1"}));
    EXPECT_EQ(needs[0].who, QStringLiteral("me"));
    EXPECT_EQ(needs[0].gist, QStringLiteral("read the diff, then approve or request changes"));
    EXPECT_EQ(needs[0].when, input.item.updated);
    // A review request belongs to no message, so it has no target and adds nothing to the set of
    // targets checked at the end.
    EXPECT_FALSE(needs[0].target);
    EXPECT_EQ(needs[1].who, QStringLiteral("cat"));
    EXPECT_EQ(needs[1].what, QStringLiteral("asked you"));
    EXPECT_EQ(needs[1].gist, QStringLiteral("and @me too"));
    EXPECT_EQ(needs[1].target, QStringLiteral("c4"));
    EXPECT_EQ(needs[2].what, QStringLiteral("requested changes"));
    EXPECT_EQ(needs[2].target, QStringLiteral("r2")); // a bare change request still has its message
    EXPECT_EQ(needTargets(needs), (QSet<QString>{"c4", "r2", "r1"}));
}

// Each condition is tested alone: the first check has a user but a closed item, the second an open
// item but no user. The request and the mention would otherwise both give a need.
TEST(TimelineNeeds, NothingWaitsOnAClosedItemOrOnNobody)
{
    TimelineRecords input = records();
    input.pull = pullAsking({"me"});
    input.comments = {comment("ann", "@me", at(2))};
    input.item.state = QStringLiteral("closed");
    EXPECT_TRUE(needsOf(input).isEmpty());
    input.item.state = QStringLiteral("open");
    input.me.clear();
    EXPECT_TRUE(needsOf(input).isEmpty());
}

// The mention is there to show that the list is still made: without a pull, or with one asking
// someone else, just the review request is absent.
TEST(TimelineNeeds, NoReviewRequestBeforeThePullLoadsOrForTeams)
{
    TimelineRecords input = records();
    input.comments = {comment("ann", "@me", at(2))};
    EXPECT_EQ(idsOf(needsOf(input)), QStringList{"mc0"});
    input.pull = pullAsking({"someone"});
    EXPECT_EQ(idsOf(needsOf(input)), QStringList{"mc0"});
}

// The review has no text of its own, so the mention can come only from its line comment. The need
// is tied to the review's message, hence "mr4".
TEST(TimelineNeeds, AMentionInALineCommentCountsForTheReviewsAuthor)
{
    TimelineRecords input = records();
    input.reviews = {review(4, "ann", "COMMENTED", "", at(2))};
    input.reviewComments = {lineComment(9, 4, "a.c", 1, QStringLiteral("what do you think, @me?"))};
    const QList<TimelineNeed> needs = needsOf(input);
    ASSERT_EQ(idsOf(needs), QStringList{"mr4"});
    EXPECT_EQ(needs[0].who, QStringLiteral("ann"));
}

// Ann's approval replaces her change request, and bob's is lifted by the dismissal. Cat's later
// COMMENTED review is no verdict and leaves her request standing, so xr5 remains.
TEST(TimelineNeeds, OnlyTheLatestVerdictOfEachReviewerCounts)
{
    TimelineRecords input = records();
    input.reviews = {review(1, "ann", "CHANGES_REQUESTED", "fix", at(2)), review(2, "ann", "APPROVED", "", at(3)),
        review(3, "bob", "CHANGES_REQUESTED", "fix", at(4)), review(4, "bob", "DISMISSED", "", at(5)),
        review(5, "cat", "CHANGES_REQUESTED", "fix", at(6)), review(6, "cat", "COMMENTED", "fine", at(7))};
    EXPECT_EQ(idsOf(needsOf(input)), QStringList{"xr5"});
}

// There is no chip while the threads are unloaded, nor when none is open. Resolved and outdated
// threads do not count: of the five at the end, three do.
TEST(TimelineNeeds, TheChipCountsOpenThreadsOnceTheyLoad)
{
    TimelineRecords input = records();
    input.reviews = {review(1, "ann", "CHANGES_REQUESTED", "fix", at(2))};
    EXPECT_FALSE(needsOf(input).at(0).chip);
    input.threads = QList<ReviewThread>{ReviewThread{.isResolved = true}, ReviewThread{.isOutdated = true}};
    EXPECT_FALSE(needsOf(input).at(0).chip);
    input.threads->append({ReviewThread{}, ReviewThread{}, ReviewThread{}});
    EXPECT_EQ(needsOf(input).at(0).chip, QStringLiteral("3 unresolved"));
}

} // namespace timeline_needs_test
} // namespace
