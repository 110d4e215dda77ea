/*
 * Checks how an author and a pull request's branches are named in the conversation's head.
 */
#include "pulls/timeline/conversation_head.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace conversation_head_test {

TEST(ConversationHead, NamesTheAuthorAndTheBranches)
{
    EXPECT_EQ(authorName("me", "me"), QStringLiteral("you"));
    // The "[bot]" ending marks a bot and is dropped from the name shown.
    EXPECT_EQ(authorName("renovate[bot]", "me"), QStringLiteral("renovate"));
    EXPECT_TRUE(authorIsBot("renovate[bot]"));
    // With nobody signed in the login is shown as it is.
    EXPECT_EQ(authorName("ann", ""), QStringLiteral("ann"));
    EXPECT_FALSE(authorIsBot("ann"));

    // Without a loaded pull request there is no text at all, rather than an arrow between empty
    // names.
    EXPECT_FALSE(branchTip(std::nullopt));
    GHPull pull;
    pull.head.ref = QStringLiteral("feature/a-rather-long-branch-name");
    pull.base.ref = QStringLiteral("main");
    EXPECT_EQ(branchTip(pull), QStringLiteral("feature/a-rather-long-branch-name → main"));
}

} // namespace conversation_head_test
} // namespace
