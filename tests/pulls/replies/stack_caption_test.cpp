/*
 * Checks when StackMove::stackCaption names the pull request below in a stack, and when it gives
 * no caption.
 */
#include "pulls/replies/stack_move.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace stack_caption_test {

StackPull stacked(qint64 number, const QString& state)
{
    StackPull pull;
    pull.number = number;
    pull.state = state;
    return pull;
}

TEST(StackCaption, NamesAnOpenPullRequestUnderneathOnly)
{
    // Lists run from the bottom up: 12 has 11 just before it, while 10 has nothing before it. A
    // neighbour below that is not OPEN gives no caption either.
    const QList<StackPull> open{stacked(10, "OPEN"), stacked(11, "OPEN"), stacked(12, "OPEN")};
    const QList<StackPull> merged{stacked(10, "MERGED"), stacked(11, "OPEN")};
    EXPECT_EQ(StackMove::stackCaption(open, 12), QStringLiteral("changes since #11"));
    EXPECT_FALSE(StackMove::stackCaption(open, 10)) << "the bottom of the stack";
    EXPECT_FALSE(StackMove::stackCaption(merged, 11)) << "underneath has merged";
    EXPECT_FALSE(StackMove::stackCaption(open, 99)) << "not in the stack";
    EXPECT_FALSE(StackMove::stackCaption({}, 12));
}

} // namespace stack_caption_test
} // namespace
