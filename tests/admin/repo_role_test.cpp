/*
 * Checks the values behind inviting someone to a repository: the role, the login typed into the
 * form and the invitation decoded from GitHub's JSON. Roles are turned into GitHub's words and
 * read back, logins are cleaned and then judged, and invitations are compared field by field or
 * expected to throw. Everything runs on literals in memory, with no request sent and nothing
 * carried from one test to the next.
 */
#include "admin/gh_invitation.h"
#include "admin/invite_form.h"
#include "admin/repo_role.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_role_test {

// GitHub has two vocabularies for a role. They differ for read, which is granted as "pull", and
// for write, granted as "push"; the other three rows use the same word twice.
struct RoleRow {
    RepoRole::Value role;
    const char* raw;
    const char* permission;
};

TEST(RepoRoleTest, EachRoleTravelsToGitHubAndBack)
{
    const RoleRow rows[] = {
        {RepoRole::read, "read", "pull"},
        {RepoRole::triage, "triage", "triage"},
        {RepoRole::write, "write", "push"},
        {RepoRole::maintain, "maintain", "maintain"},
        {RepoRole::admin, "admin", "admin"},
    };
    // Collected in table order, so RepoRole::all() must list the roles from read up to admin as
    // well as hold no others. Moving a row here changes what the last check demands.
    QList<RepoRole> expectedOrder;
    for (const RoleRow& row : rows) {
        const RepoRole role{row.role};
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(role.raw(), QLatin1String(row.raw));
        EXPECT_EQ(role.permission(), QLatin1String(row.permission));
        EXPECT_FALSE(role.detail().isEmpty());
        // Both the permission GitHub takes and the role name it reports read back as the role.
        EXPECT_EQ(RepoRole::fromGitHub(role.permission()), role);
        EXPECT_EQ(RepoRole::fromGitHub(role.raw()), role);
        expectedOrder.append(role);
    }
    EXPECT_EQ(RepoRole::all(), expectedOrder);
}

TEST(RepoRoleTest, NamesGitHubMayReportThatAreNoRole)
{
    // Matching is exact: another letter case or a leading blank is enough to find no role. An
    // absent name and a null text are both tried, since an optional can hold either.
    for (const std::optional<QString>& name :
        {std::optional<QString>(), std::optional<QString>(QString()), std::optional(QStringLiteral("Read")),
            std::optional(QStringLiteral("ADMIN")), std::optional(QStringLiteral("owner")),
            std::optional(QStringLiteral("security-reviewer")), std::optional(QStringLiteral(" write"))}) {
        SCOPED_TRACE(name.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(RepoRole::fromGitHub(name), std::nullopt);
    }
}

TEST(InviteFormTest, CleanedLoginAndWhetherItMayBeSent)
{
    // The cleaned text is checked even where the login is refused, because cleaning and judging
    // are separate steps.
    struct Row {
        const char* typed;
        const char* cleaned;
        bool allowed;
    };
    // Ends are trimmed before each "@" is dropped. " @ @ " is first cut to "@ @" and then to a
    // single blank; the other order would leave nothing. Hyphens are fine inside a login, but not
    // at either end or twice in a row.
    const Row rows[] = {
        {"octocat", "octocat", true}, {"  @octocat\t", "octocat", true}, {"@oct@ocat", "octocat", true},
        {"mona-lisa-2", "mona-lisa-2", true}, {" @ @ ", " ", false}, // only blanks and "@": the inner blank stays
        {"", "", false}, {"@", "", false}, {"octo cat", "octo cat", false},
        {"octocat\n", "octocat\n", false}, // line breaks are not trimmed
        {"-octocat", "-octocat", false}, {"octocat-", "octocat-", false}, {"octo--cat", "octo--cat", false},
        {"octo/../../user", "octo/../../user", false}, {"octo%2Fcat", "octo%2Fcat", false},
        {"octo?cat", "octo?cat", false}, {"ünïcode", "ünïcode", false},
        {"abcdefghijabcdefghijabcdefghijabcdefghi", "abcdefghijabcdefghijabcdefghijabcdefghi", true}, // 39
        {"abcdefghijabcdefghijabcdefghijabcdefghij", "abcdefghijabcdefghijabcdefghijabcdefghij", false}, // 40
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // The role plays no part in the expected results; the form just needs one.
        const InviteForm form{QString::fromUtf8(row.typed), RepoRole{RepoRole::write}};
        EXPECT_EQ(form.cleanedLogin(), QString::fromUtf8(row.cleaned));
        EXPECT_EQ(form.loginAllowed(), row.allowed);
    }
}

TEST(GHInvitationTest, DecodesWithOrWithoutAnInviteeAndFailsWithoutARequiredKey)
{
    // The first entry carries a repository key that the decoded value has no place for, and it
    // must not disturb decoding. A null invitee and a missing one both have to end as an empty
    // optional.
    const QList<GHInvitation> invitations = decodeJson<QList<GHInvitation>>(R"([
        {"id": 1, "invitee": {"login": "octocat", "avatar_url": "https://a/1"}, "permissions": "push",
         "created_at": "2026-01-02T03:04:05Z", "repository": {"full_name": "o/r"}},
        {"id": 2, "invitee": null, "permissions": "maintain", "created_at": "2026-01-03T00:00:00Z"},
        {"id": 3, "permissions": "custom", "created_at": "2026-01-04T00:00:00Z"}
    ])");
    // Stops the test here on a wrong size, as the lines below index into the list.
    ASSERT_EQ(invitations.size(), 3);
    EXPECT_EQ(invitations[0],
        (GHInvitation{1, GHUser{QStringLiteral("octocat"), QStringLiteral("https://a/1")}, QStringLiteral("push"),
            QStringLiteral("2026-01-02T03:04:05Z")}));
    EXPECT_EQ(invitations[1].invitee, std::nullopt);
    EXPECT_EQ(invitations[2].invitee, std::nullopt);
    EXPECT_EQ(invitations[2].permissions, QStringLiteral("custom"));

    // Each body lacks one required key: id, then permissions, then created_at. The invitee is
    // absent or null in them too, but the entries above show that this alone does not throw.
    for (const char* body : {R"([{"invitee": null, "permissions": "push", "created_at": "t"}])",
             R"([{"id": 1, "created_at": "t"}])", R"([{"id": 1, "permissions": "push"}])"}) {
        SCOPED_TRACE(body);
        EXPECT_THROW((void)decodeJson<QList<GHInvitation>>(body), JsonDecodingError);
    }
}

} // namespace repo_role_test
} // namespace
