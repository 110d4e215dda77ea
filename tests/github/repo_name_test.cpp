/*
 * Checks that a full name is exactly two non-empty segments around one slash, with no backslash
 * and no segment that is a relative path step; a leading dot, as in .github, is fine.
 */
#include "github/repo_name.h"

#include <gtest/gtest.h>

TEST(RepoName, FullNamesNeedTwoRealSegments)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"octo/app", true},
        {"octo/app.js", true},
        {"octo/.github", true},
        {"octo", false},
        {"/app", false},
        {"octo/", false},
        {"octo/app/issues", false},
        {"../user", false},
        {"octo/..", false},
        {"./app", false},
        {"octo/a\\b", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFullName(QString::fromUtf8(c.text)), c.valid) << c.text;
}
