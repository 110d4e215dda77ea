/*
 * Checks how an item, its comments, reviews and line comments become one list of messages, and how
 * reviews and senders are worded. The first tests fill TimelineRecords, call timelineMessages and
 * check ids, order and fields. An id tells the source: "c" with the comment's index, "r" with the
 * review's id, "l" with the id of a line comment standing alone. Two parameterized suites then
 * cover the review verdicts and the naming of bots.
 */
#include "pulls/timeline/timeline_message.h"

#include "support/case_name.h"
#include "timeline_fixture.h"

#include <gtest/gtest.h>

using namespace TimelineFixture;

namespace {
// Its own names, apart from the files compiled with it.
namespace timeline_messages_test {

QStringList idsOf(const QList<TimelineMessage>& messages)
{
    QStringList ids;
    for (const TimelineMessage& message : messages)
        ids << message.id;
    return ids;
}

TEST(TimelineMessages, AnEmptyIssueShowsTheDimmedPlaceholderAlone)
{
    // An issue with its body cleared and no comments. The description's message is still there, so
    // the list is not empty.
    TimelineRecords input = records(false);
    input.item.body.clear();
    const QList<TimelineMessage> messages = timelineMessages(input);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].id, QStringLiteral("body"));
    EXPECT_EQ(messages[0].text, QStringLiteral("No description."));
    EXPECT_TRUE(messages[0].dim);
}

// The order by time is c1 at 2, r12 at 4, then four records at 5. Those keep the order in which
// the kinds are gathered: comments, reviews, line comments, giving c0, c2, r11, l90. An unstable
// sort could mix them.
TEST(TimelineMessages, SortStablyOnTheTimeTextWithTheDescriptionFirst)
{
    TimelineRecords input = records();
    input.item.created = at(23, 9); // later than everything: still first
    input.comments = {
        comment("ann", "second", at(5)), comment("bob", "first", at(2)), comment("cat", "same time", at(5))};
    input.reviews = {review(11, "dan", "APPROVED", "", at(5)), review(12, "eve", "COMMENTED", "why?", at(4))};
    input.reviewComments = {lineComment(90, std::nullopt, "a.c", 3)}; // no review: a message of its own
    input.reviewComments[0].createdAt = at(5);
    EXPECT_EQ(idsOf(timelineMessages(input)), (QStringList{"body", "c1", "r12", "c0", "c2", "r11", "l90"}));
}

// Review 2 and line comment 22 both stand at hour 3, and the review comes first. Review 5 follows
// at 6. Review 4 has no submission time and takes the item's update on day 9, so it comes last
// although it was given before review 5.
TEST(TimelineMessages, ReviewsKeepTheirVerdictLinesAndTrimmedText)
{
    TimelineRecords input = records();
    input.reviews = {
        review(1, "ann", "COMMENTED", "  \n ", at(2)), // nothing to show: dropped
        review(2, "ann", "COMMENTED", "", at(3)), // one line comment: "commented"
        review(3, "bob", "PENDING", "draft", at(4)), // never shown
        review(4, "cat", "CHANGES_REQUESTED", "", std::nullopt),
        review(5, "me", "APPROVED", "\n  ship it \n", at(6)),
    };
    // Comment 20 gives the otherwise empty review 2 something to show. Comment 21 goes down with
    // its pending review, and 99 matches no review here.
    input.reviewComments = {lineComment(20, 2, "a.c", 4), lineComment(21, 3, "a.c", 5), lineComment(22, 99, "b.c", 6)};
    const QList<TimelineMessage> messages = timelineMessages(input);
    // The pending review's comment belongs to a loaded review, so it shows nowhere;
    // the comment of an unknown review stands alone.
    ASSERT_EQ(idsOf(messages), (QStringList{"body", "r2", "l22", "r5", "r4"}));
    EXPECT_EQ(messages[1].verdict, (Verdict{"commented", VerdictTone::commented}));
    ASSERT_EQ(messages[1].lines.size(), 1);
    EXPECT_EQ(messages[1].lines[0].id, 20);
    EXPECT_FALSE(messages[1].own);
    EXPECT_TRUE(messages[2].text.isEmpty());
    EXPECT_EQ(messages[3].text, QStringLiteral("ship it"));
    EXPECT_TRUE(messages[3].own);
    EXPECT_EQ(messages[3].recordId, 5);
    EXPECT_EQ(messages[4].when, input.item.updated); // no submittedAt
    EXPECT_EQ(messages[4].verdict, (Verdict{"requested changes", VerdictTone::changesRequested}));
}

// The description counts as one's own by its author alone. A comment also needs an id: of the two
// written by "me", the one without an id is not own.
TEST(TimelineMessages, RecordsWithoutUserBecomeGhostsAndOwnTextsNeedAnId)
{
    TimelineRecords input = records();
    input.item.author = QStringLiteral("me");
    GHComment anonymous = comment("x", "who?", at(2), 5);
    anonymous.user.reset();
    input.comments = {anonymous, comment("me", "mine without id", at(3)), comment("me", "mine", at(4), 9)};
    const QList<TimelineMessage> messages = timelineMessages(input);
    EXPECT_TRUE(messages[0].own);
    EXPECT_EQ(messages[1].author, QStringLiteral("ghost"));
    EXPECT_FALSE(messages[1].avatar);
    EXPECT_FALSE(messages[2].own);
    EXPECT_TRUE(messages[3].own);
    EXPECT_EQ(messages[3].recordId, 9);
}

struct VerdictCase {
    const char* name;
    QString state;
    qsizetype lines;
    // No value means the review has no verdict to show, as for COMMENTED without line comments.
    std::optional<Verdict> verdict;
};

// Carries no state; it exists so that the table below can feed one test body.
class ReviewVerdictTest : public ::testing::TestWithParam<VerdictCase> { };

TEST_P(ReviewVerdictTest, MapsStateAndLineCount)
{
    EXPECT_EQ(reviewVerdict(GetParam().state, GetParam().lines), GetParam().verdict);
}

const VerdictCase verdictCases[]{
    {"approved", "APPROVED", 0, Verdict{"approved", VerdictTone::approved}},
    {"changes", "CHANGES_REQUESTED", 2, Verdict{"requested changes", VerdictTone::changesRequested}},
    {"dismissed", "DISMISSED", 0, Verdict{"review dismissed", VerdictTone::dismissed}},
    {"comment with lines", "COMMENTED", 1, Verdict{"commented", VerdictTone::commented}},
    {"comment without lines", "COMMENTED", 0, std::nullopt},
};
// CaseName labels the cases, so a failure can be told by more than its index.
INSTANTIATE_TEST_SUITE_P(Cases, ReviewVerdictTest, ::testing::ValuesIn(verdictCases), CaseName());

// Keeps apart whether the sender is a bot and whether the login merely looks like one, since the
// known senders can overrule the name.
struct NameCase {
    const char* name;
    QString login;
    Senders senders;
    bool bot;
    bool botName;
    QString shown;
};

class SenderTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(SenderTest, TellsBotsAndNamesThem)
{
    EXPECT_EQ(fromBot(GetParam().login, GetParam().senders), GetParam().bot);
    EXPECT_EQ(hasBotName(GetParam().login), GetParam().botName);
    EXPECT_EQ(timelineDisplayName(GetParam().login, QStringLiteral("me")), GetParam().shown);
}

// The senders' key is in lower case and still matches "CiRobot". For "helper[bot]" they say it is
// a person: fromBot follows them, while hasBotName and the shortened name still go by the login.
const NameCase nameCases[]{
    {"person", "ann", {}, false, false, "ann"},
    {"me", "me", {}, false, false, "you"},
    {"app bot", "renovate[bot]", {}, true, true, "renovate"},
    {"actions", "github-actions", {}, true, true, "github-actions"},
    {"hosted reviewer", "copilot-pull-request-reviewer[bot]", {}, true, true, "Copilot"},
    {"hosted reviewer plain", "copilot-pull-request-reviewer", {}, false, false, "Copilot"},
    {"user made a bot", "CiRobot", {{"cirobot", true}}, true, false, "CiRobot"},
    {"user made a person", "helper[bot]", {{"helper[bot]", false}}, false, true, "helper"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SenderTest, ::testing::ValuesIn(nameCases), CaseName());

} // namespace timeline_messages_test
} // namespace
