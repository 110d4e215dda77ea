/*
 * Checks under which timeline message an agent entry is shown. Messages are built from fixture
 * records, and agentItemsByMessage then maps a message id to the ids of the entries that follow
 * it.
 */
#include "pulls/timeline/agent_placement.h"

#include "github/iso_date.h"
#include "timeline_fixture.h"

#include <gtest/gtest.h>

using namespace TimelineFixture;

namespace {
// Its own names, apart from the files compiled with it.
namespace agent_placement_test {

// The parsed time is dereferenced unchecked, so when has to be a text IsoDate can read.
AgentEntry entry(const QString& id, const QString& when) { return AgentEntry{.id = id, .at = *IsoDate::parse(when)}; }

TEST(AgentPlacement, EachEntryFollowsTheLastMessageAtOrBeforeIt)
{
    TimelineRecords input = records();
    input.comments = {comment("ann", "one", at(4)), comment("bob", "two", at(8))};
    const QList<TimelineMessage> messages = timelineMessages(input);
    // The comments stand at hours 4 and 8. An entry at exactly 4 already belongs to the first
    // comment, as do those at 6 and 7, while 9 goes to the second. "mid2" is listed after "late"
    // and still joins the earlier comment.
    const auto placed = agentItemsByMessage(messages,
        {entry("early", at(1, 1)), entry("same", at(4)), entry("mid", at(6)), entry("late", at(9)),
            entry("mid2", at(7))});
    // An entry before every comment, and one as old as the description, follow the description.
    EXPECT_EQ(placed.value("body"), QStringList{"early"});
    EXPECT_EQ(placed.value("c0"), (QStringList{"same", "mid", "mid2"}));
    EXPECT_EQ(placed.value("c1"), QStringList{"late"});
}

TEST(AgentPlacement, NothingWithoutEntriesAndUnreadableTimesAreTheDistantPast)
{
    TimelineRecords input = records();
    // The fraction of a second makes this time unreadable here, so the comment counts as older
    // than anything. That is why an entry at hour 2 follows it, although the text says hour 4.
    input.comments = {comment("ann", "one", QStringLiteral("2026-01-05T04:00:00.5Z"))};
    const QList<TimelineMessage> messages = timelineMessages(input);
    EXPECT_TRUE(agentItemsByMessage(messages, {}).isEmpty());
    EXPECT_EQ(agentItemsByMessage(messages, {entry("a", at(2))}).value("c0"), QStringList{"a"});
}

} // namespace agent_placement_test
} // namespace
