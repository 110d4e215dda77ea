/*
 * Hands gitEnvironment an environment that already holds two GIT_CONFIG pairs and checks that
 * core.hooksPath, set to /dev/null, is added at the index GIT_CONFIG_COUNT gives, with the count
 * raised by one. A count that is absent or does not read as a plain non-negative number in range
 * counts as 0. The whole result is compared, so a change to another variable fails the case too.
 */
#include "process/git_environment.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {
// Its own names, apart from the files compiled with it.
namespace git_environment_test {

struct CountCase {
    const char* name;
    std::optional<QString> count; // GIT_CONFIG_COUNT before; none when absent
    QString expectedIndex; // the pair the hooks setting lands in
    QString expectedCount;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class GitEnvironmentCountTest : public ::testing::TestWithParam<CountCase> { };

TEST_P(GitEnvironmentCountTest, AddsTheHooksSettingAfterTheEntriesThatAreThere)
{
    const CountCase& c = GetParam();
    Shell::Environment before{
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin")},
        {QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("user.name")},
        {QStringLiteral("GIT_CONFIG_VALUE_0"), QStringLiteral("Someone")},
        {QStringLiteral("GIT_CONFIG_KEY_1"), QStringLiteral("user.email")},
        {QStringLiteral("GIT_CONFIG_VALUE_1"), QStringLiteral("someone@example.com")},
    };
    // An absent count and an empty one are separate cases: an optional that holds an empty text
    // still puts the variable in.
    if (c.count)
        before.insert(QStringLiteral("GIT_CONFIG_COUNT"), *c.count);

    const Shell::Environment after = gitEnvironment(before);

    Shell::Environment expected = before;
    // insert replaces what stands at the key: with a count of "1" the setting lands in pair 1,
    // where user.email gives way to core.hooksPath, pair 0 stays and the count becomes 2.
    expected.insert(QStringLiteral("GIT_CONFIG_KEY_") + c.expectedIndex, QStringLiteral("core.hooksPath"));
    expected.insert(QStringLiteral("GIT_CONFIG_VALUE_") + c.expectedIndex, QStringLiteral("/dev/null"));
    expected.insert(QStringLiteral("GIT_CONFIG_COUNT"), c.expectedCount);
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, GitEnvironmentCountTest,
    ::testing::Values(
        // Absent: the user's pairs are not counted by git, so entry 0 is ours.
        CountCase{"absent", std::nullopt, "0", "1"}, CountCase{"two", QStringLiteral("2"), "2", "3"},
        CountCase{"one keeps pair 1 beyond the count", QStringLiteral("1"), "1", "2"},
        CountCase{"not a number", QStringLiteral("two"), "0", "1"}, CountCase{"empty", QString(), "0", "1"},
        CountCase{"negative", QStringLiteral("-1"), "0", "1"}, CountCase{"with spaces", QStringLiteral(" 2"), "0", "1"},
        CountCase{"too large", QStringLiteral("99999999999999"), "0", "1"}),
    CaseName());

} // namespace git_environment_test
} // namespace
