/*
 * Checks what is derived from a notification: the place in the code section, the conversation
 * number and the web address. Each case gives a subject type and an optional API address; the test
 * builds the JSON reply around them, decodes it as a GitHub answer would be, and compares all
 * three results. The last argument of the suite supplies the case names.
 */
#include "github/json_codec.h"
#include "model/notification_links.h"
#include "support/case_name.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <ostream>

namespace {
// Its own names, apart from the files compiled with it.
namespace notification_links_test {

// One subject and its expected results. An empty `target` or `number` means that nothing can be
// derived, and `webURL` holds just the part that follows the repository's page.
struct NotificationCase {
    const char* name;
    const char* type;
    // When empty, the key is left out of the JSON altogether.
    std::optional<const char*> url;
    std::optional<CodeTarget> target;
    std::optional<qint64> number;
    const char* webURL;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside the struct. A
// failure then shows the case's name instead of the raw bytes.
void PrintTo(const NotificationCase& c, std::ostream* os) { *os << c.name; }

class NotificationTargets : public ::testing::TestWithParam<NotificationCase> { };

TEST_P(NotificationTargets, DeriveTargetNumberAndWebAddress)
{
    const NotificationCase& c = GetParam();
    QJsonObject subject{
        {QStringLiteral("title"), QStringLiteral("T")}, {QStringLiteral("type"), QLatin1String(c.type)}};
    if (c.url)
        subject.insert(QStringLiteral("url"), QLatin1String(*c.url));
    // The repository is octo/hello while the subjects' addresses say o/r, so a web address taken
    // from the subject instead of the repository would fail the comparison.
    const QJsonObject reply{
        {QStringLiteral("id"), QStringLiteral("1")},
        {QStringLiteral("unread"), true},
        {QStringLiteral("reason"), QStringLiteral("mention")},
        {QStringLiteral("updated_at"), QStringLiteral("2024-05-01T10:00:00Z")},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("repository"),
            QJsonDocument::fromJson(
                R"({"full_name": "octo/hello", "name": "hello", "html_url": "https://github.com/octo/hello"})")
                .object()},
    };
    const GHNotification n = decodeJson<GHNotification>(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(codeTargetOf(n) == c.target);
    EXPECT_EQ(n.number(), c.number);
    EXPECT_EQ(webURLOf(n), QStringLiteral("https://github.com/octo/hello") + QLatin1String(c.webURL));
}

// Numbers come only from pull requests and issues: a discussion whose address ends in /issues/7
// has none. The last segment counts, so "42/" gives 42, and "+7" is read as 7, but " 42" and "new"
// aren't numbers. 99999999999999999999 exceeds the largest 64-bit value, 9223372036854775807, and
// gives none either. A release without a numeric id still leads to the list of releases, while a
// commit without an address leads nowhere. Types match by letter case, so "release" has no target.
INSTANTIATE_TEST_SUITE_P(GHNotification, NotificationTargets,
    ::testing::Values(NotificationCase{"releaseWithId", "Release", "https://api.github.com/repos/o/r/releases/123",
                          CodeTarget::releases(123), std::nullopt, "/releases"},
        NotificationCase{
            "releaseWithoutUrl", "Release", std::nullopt, CodeTarget::releases(), std::nullopt, "/releases"},
        NotificationCase{"releaseWithTextId", "Release", "https://api.github.com/repos/o/r/releases/latest",
            CodeTarget::releases(), std::nullopt, "/releases"},
        NotificationCase{"commit", "Commit", "https://api.github.com/repos/o/r/commits/abc123",
            CodeTarget::commit(QStringLiteral("abc123")), std::nullopt, "/commit/abc123"},
        NotificationCase{"commitWithoutUrl", "Commit", std::nullopt, std::nullopt, std::nullopt, ""},
        NotificationCase{"checkSuite", "CheckSuite", std::nullopt, CodeTarget::actions(), std::nullopt, "/actions"},
        NotificationCase{"workflowRun", "WorkflowRun", "https://api.github.com/x/9", CodeTarget::actions(),
            std::nullopt, "/actions"},
        NotificationCase{"vulnerability", "RepositoryVulnerabilityAlert", std::nullopt, CodeTarget::security(),
            std::nullopt, "/security/dependabot"},
        NotificationCase{"dependabot", "RepositoryDependabotAlertsThread", std::nullopt, CodeTarget::security(),
            std::nullopt, "/security/dependabot"},
        NotificationCase{"pullWithTrailingSlash", "PullRequest", "https://api.github.com/repos/o/r/pulls/42/",
            std::nullopt, 42, "/pull/42"},
        NotificationCase{"issue", "Issue", "https://api.github.com/repos/o/r/issues/7", std::nullopt, 7, "/issues/7"},
        NotificationCase{
            "signedNumber", "Issue", "https://api.github.com/repos/o/r/issues/+7", std::nullopt, 7, "/issues/7"},
        NotificationCase{
            "discussion", "Discussion", "https://api.github.com/repos/o/r/issues/7", std::nullopt, std::nullopt, ""},
        NotificationCase{"pullWithTextEnd", "PullRequest", "https://api.github.com/repos/o/r/pulls/new", std::nullopt,
            std::nullopt, ""},
        NotificationCase{"pullWithSpacedNumber", "PullRequest", "https://api.github.com/repos/o/r/pulls/ 42",
            std::nullopt, std::nullopt, ""},
        NotificationCase{"pullBeyond64Bits", "PullRequest",
            "https://api.github.com/repos/o/r/pulls/99999999999999999999", std::nullopt, std::nullopt, ""},
        NotificationCase{"pullWithOnlySlashes", "PullRequest", "///", std::nullopt, std::nullopt, ""},
        NotificationCase{"typeIsCaseSensitive", "release", "https://api.github.com/repos/o/r/releases/1", std::nullopt,
            std::nullopt, ""}),
    CaseName());

} // namespace notification_links_test
} // namespace
