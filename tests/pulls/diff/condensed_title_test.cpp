/*
 * Feeds pull request titles to condensedTitle and compares the short forms: dependency updates
 * shrink to an arrow and a name, prefixes are dropped, and titles that fit no pattern come back
 * unchanged.
 */
#include "pulls/diff/condensed_title.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace condensed_title_test {

struct Case {
    const char* title;
    const char* condensed;
};

class CondensedTitle : public testing::TestWithParam<Case> { };

TEST_P(CondensedTitle, ShortensTheTitle)
{
    EXPECT_EQ(condensedTitle(QString::fromUtf8(GetParam().title)), QString::fromUtf8(GetParam().condensed));
}

// A scope such as @babel stays in the name, but acme/tools/bar/v2 loses its path and version part
// and becomes bar. A second package is counted as +1. Near misses matter as much: "foo bar" is not
// one name, and "Crash on" has a space before its colon, so both titles stay whole, as do odd
// spaces and tabs.
INSTANTIATE_TEST_SUITE_P(Titles, CondensedTitle,
    testing::Values(Case{"Bump lodash from 4.17.20 to 4.17.21", "↑ lodash"},
        Case{"chore(deps): bump actions/checkout from 3 to 4", "↑ checkout"},
        Case{"Bump @babel/core and @babel/preset-env", "↑ @babel/core +1"},
        Case{"Bump acme/tools/bar/v2 from 2.0.0 to 2.1.0", "↑ bar"},
        Case{"Bump the npm_and_yarn group across 1 directory with 3 updates", "npm_and_yarn ×3"},
        Case{"[WIP] feat(ui): new sidebar", "new sidebar"}, Case{"   ", "   "},
        Case{"Bump foo bar from 1 to 2", "Bump foo bar from 1 to 2"},
        Case{"Update dependency @types/node to v20.1.0", "↑ @types/node"},
        Case{"Bump the pip group with 1 update", "pip ×1"},
        Case{"[a tag that is far too long] fix", "[a tag that is far too long] fix"},
        Case{"Fix the\tlogin\n", "Fix the\tlogin\n"}, Case{"fix!: drop the old flag", "drop the old flag"},
        Case{"Crash on: start", "Crash on: start"}, Case{"Überblick: neu", "Überblick: neu"},
        Case{"upgrade react to v18.2.0", "↑ react"}));

} // namespace condensed_title_test
} // namespace
