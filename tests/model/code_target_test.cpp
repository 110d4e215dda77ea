/*
 * Checks the web address made for each kind of code target, and the equality rules of targets and
 * requests. The address cases go through a table of target, repository name and expected address.
 * A target is a plain value, equal when its kind and details are, while a request wraps a target
 * with an id of its own, so asking for the same place twice gives two different requests.
 */
#include "model/code_request.h"
#include "model/code_target.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace code_target_test {

struct WebCase {
    const char* name;
    CodeTarget target;
    const char* fullName;
    const char* address;
};

void PrintTo(const WebCase& c, std::ostream* os) { *os << c.name; }

class CodeTargetWebTest : public ::testing::TestWithParam<WebCase> { };

// Compares whole addresses, so the escaping is checked together with the path.
TEST_P(CodeTargetWebTest, NamesTheGitHubPageOfTheTarget)
{
    const WebCase& c = GetParam();
    EXPECT_EQ(c.target.webURL(QString::fromUtf8(c.fullName)), QString::fromUtf8(c.address));
}

// A release id does not reach the address: releases(991) gives the same page as releases(). A
// package becomes a search, where the colon, space, @ and slash are escaped but the underscore,
// tilde and dot stay, so @types/node_x~1.0 ends as %40types%2Fnode_x~1.0. An empty package name
// still adds the search, unlike security() without an argument. The owner's and name's case is
// kept.
INSTANTIATE_TEST_SUITE_P(Targets, CodeTargetWebTest,
    ::testing::Values(WebCase{"releases", CodeTarget::releases(), "octo/app", "https://github.com/octo/app/releases"},
        WebCase{"oneRelease", CodeTarget::releases(991), "octo/app", "https://github.com/octo/app/releases"},
        WebCase{"commit", CodeTarget::commit(QStringLiteral("abc123")), "Octo/App",
            "https://github.com/Octo/App/commit/abc123"},
        WebCase{"run", CodeTarget::run(4200000001), "octo/app", "https://github.com/octo/app/actions/runs/4200000001"},
        WebCase{"actions", CodeTarget::actions(), "octo/app", "https://github.com/octo/app/actions"},
        WebCase{"security", CodeTarget::security(), "octo/app", "https://github.com/octo/app/security/dependabot"},
        WebCase{"onePackage", CodeTarget::security(QStringLiteral("left-pad")), "octo/app",
            "https://github.com/octo/app/security/dependabot?q=is%3Aopen%20package%3Aleft-pad"},
        WebCase{"scopedPackage", CodeTarget::security(QStringLiteral("@types/node_x~1.0")), "octo/app",
            "https://github.com/octo/app/security/dependabot?q=is%3Aopen%20package%3A%40types%2Fnode_x~1.0"},
        WebCase{"emptyPackage", CodeTarget::security(QString()), "octo/app",
            "https://github.com/octo/app/security/dependabot?q=is%3Aopen%20package%3A"},
        // Text from outside cannot end the path early or add a query.
        WebCase{"oddName", CodeTarget::actions(), "octo/a?b#c", "https://github.com/octo/a%3Fb%23c/actions"},
        WebCase{"oddSha", CodeTarget::commit(QStringLiteral("x?y=1")), "octo/app",
            "https://github.com/octo/app/commit/x%3Fy%3D1"}),
    CaseName());

TEST(CodeRequest, EveryRequestIsNew)
{
    EXPECT_EQ(CodeTarget::releases(5), CodeTarget::releases(5));
    EXPECT_NE(CodeTarget::releases(5), CodeTarget::releases());
    EXPECT_NE(CodeTarget::security(), CodeTarget::security(QStringLiteral("lodash")));
    // The kind is part of the comparison, so equal numbers under different kinds do not match.
    EXPECT_NE(CodeTarget::run(5), CodeTarget::releases(5));

    const CodeRequest first{QStringLiteral("octo/hello"), CodeTarget::actions()};
    const CodeRequest second{QStringLiteral("octo/hello"), CodeTarget::actions()};
    // Same repository and same target, yet unequal, so code that compares requests notices a
    // repeated one.
    EXPECT_NE(first, second);
    EXPECT_EQ(first, first);
    // A copy keeps the id and stays equal; a fresh id is made only when a request is built from
    // its parts.
    EXPECT_EQ(first, CodeRequest(first));
    EXPECT_FALSE(first.id.isNull());
}

} // namespace code_target_test
} // namespace
