// The aliased query of the stack bases.

#include "pulls/stack_bases.h"

#include <gtest/gtest.h>

TEST(StackBasesQuery, ANameThatIsNotOwnerAndNameIsLeftOutButUsesUpItsPlace)
{
    // Aliases count positions in the input: a/b/c would be r0 and solo r2, so the two usable names
    // keep r1 and r3. The numbers 12 and 3 come out ascending, and the quote in the owner is
    // escaped.
    const QString query = StackBases::query({{"a/b/c", {1}}, {"octo/app", {12, 3}}, {"solo", {4}}, {"x\"y/z", {5}}});
    EXPECT_EQ(query,
        "query { r1: repository(owner: \"octo\", name: \"app\") { "
        "p3: pullRequest(number: 3) { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } } "
        "p12: pullRequest(number: 12) { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } } } "
        "r3: repository(owner: \"x\\\"y\", name: \"z\") { "
        "p5: pullRequest(number: 5) { baseRef { associatedPullRequests(states: OPEN, first: 1) { nodes { number } } } } } }");
}
