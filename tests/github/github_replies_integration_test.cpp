// Records read from replies shaped as GitHub really sends them, through the
// client and the loopback stand-in: the forms its published description allows
// beside the usual ones.

#include "client_test_support.h"

#include "github/gh_check_runs.h"
#include "github/gh_commit.h"
#include "github/github.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace github_replies_integration_test {

// GoogleTest builds a new fixture object for each test, so a test sets its own routes on the
// inherited `api` before it sends anything through `gh`.
class GitHubRepliesTest : public ApiStandInTest {
protected:
    GitHub gh{QStringLiteral("ghp_replies")};
};

// One element of a commits page as GitHub gives it, with the keys no record
// reads. `account` and `gitAuthor` are the JSON of "author" and
// "commit.author".
QByteArray commitJson(const char* sha, const char* account, const char* gitAuthor)
{
    // Both arguments are spliced in without quotes, so each must be a complete JSON value such as
    // an object, `{}` or `null`, while `sha` goes in as bare text between quotes. The `\n\n` in
    // the raw string stays an escape sequence until the JSON is parsed, and only then becomes a
    // blank line.
    return QByteArray(R"({"sha": ")") + sha + R"(", "node_id": "C_kwDOAJy2KtoAKD", "commit": {"author": )" + gitAuthor
        + R"(, "committer": {"name": "GitHub", "email": "noreply@github.com", "date": "2024-05-01T10:00:00Z"},
        "message": "Fix the build\n\nDetails.", "tree": {"sha": "4b825dc", "url": "https://api.github.com/t"},
        "comment_count": 0, "verification": {"verified": false, "reason": "unsigned"}},
        "url": "https://api.github.com/repos/octo/app/commits/)"
        + sha + R"(",
        "html_url": "https://github.com/octo/app/commit/)"
        + sha + R"(", "author": )" + account + R"(, "committer": {}, "parents": [{"sha": "0a1b2c3"}]})";
}

TEST_F(GitHubRepliesTest, ACommitWithoutAGitHubAccountOrGitAuthorKeepsItsPageWhole)
{
    // The four commits vary the two authors separately: a1 has both in full, b2 an empty account
    // object, c3 a null account and a git author with only an email, d4 an empty account and a
    // null git author.
    const QByteArray page = "["
        + commitJson("a1", R"({"login": "ana", "id": 1, "avatar_url": "https://a/1"})",
            R"({"name": "Ana", "email": "ana@example.test", "date": "2024-05-01T09:00:00Z"})")
        + ","
        + commitJson(
            "b2", "{}", R"({"name": "Build Bot", "email": "bot@example.test", "date": "2024-05-01T08:00:00Z"})")
        + "," + commitJson("c3", "null", R"({"email": "nameless@example.test"})") + "," + commitJson("d4", "{}", "null")
        + "]";
    api->route("GET", "/repos/octo/app/commits", StandIn::json(200, page));

    const QList<GHCommit> commits = finish(gh.getAllPages<GHCommit>("repos/octo/app/commits", {}, 1));

    // An assertion that stops the test, because the indexes below would run past the end of a
    // shorter list.
    ASSERT_EQ(commits.size(), 4);
    EXPECT_EQ(commits[0].author->login, QStringLiteral("ana"));
    EXPECT_EQ(commits[0].commit.author->name, QStringLiteral("Ana"));
    EXPECT_EQ(commits[1].author, std::nullopt) << "{} is no account";
    EXPECT_EQ(commits[1].commit.author->date, QStringLiteral("2024-05-01T08:00:00Z"));
    EXPECT_EQ(commits[2].author, std::nullopt);
    // The git author itself is present here and only its name and date are empty, unlike d4 below,
    // where the whole git author is empty.
    EXPECT_EQ(commits[2].commit.author->name, std::nullopt);
    EXPECT_EQ(commits[2].commit.author->date, std::nullopt);
    EXPECT_EQ(commits[3].commit.author, std::nullopt);
    // Every commit has the message "Fix the build\n\nDetails.", of which the headline is the first
    // line alone.
    EXPECT_EQ(commits[3].headline(), QStringLiteral("Fix the build"));

    // An account that is there but broken still fails the page.
    api->route(
        "GET", "/repos/octo/app/commits", StandIn::json(200, "[" + commitJson("e5", R"({"id": 5})", "null") + "]"));
    // `{"id": 5}` has no login. Unlike `{}` it isn't read as "no account". The null git author
    // can't be the cause, since d4 above decoded with one.
    EXPECT_THROW(finish(gh.getAllPages<GHCommit>("repos/octo/app/commits", {}, 1)), JsonDecodingError);
}

TEST_F(GitHubRepliesTest, AnnotationsMayComeWithoutLevelOrMessage)
{
    // The first annotation has its level and message filled in; the second keeps only its path and
    // link and has null for everything else, line numbers included.
    api->route("GET", "/repos/octo/app/check-runs/4/annotations", StandIn::json(200, R"([
        {"path": "src/a.cpp", "blob_href": "https://github.com/octo/app/blob/a1/src/a.cpp", "start_line": 3,
         "end_line": 3, "start_column": null, "end_column": null, "annotation_level": "warning",
         "title": "Unused", "message": "x is never read", "raw_details": null},
        {"path": ".github", "blob_href": "https://github.com/octo/app/blob/a1/.github", "start_line": null,
         "end_line": null, "start_column": null, "end_column": null, "annotation_level": null,
         "title": null, "message": null, "raw_details": null}])"));

    const QList<GHAnnotation> annotations =
        finish(gh.get<QList<GHAnnotation>>("repos/octo/app/check-runs/4/annotations"));

    ASSERT_EQ(annotations.size(), 2);
    EXPECT_EQ(annotations[0].annotationLevel, QStringLiteral("warning"));
    EXPECT_EQ(annotations[0].message, QStringLiteral("x is never read"));
    EXPECT_EQ(annotations[1].annotationLevel, std::nullopt);
    EXPECT_EQ(annotations[1].message, std::nullopt);
    EXPECT_EQ(annotations[1].startLine, std::nullopt);
}

} // namespace github_replies_integration_test
} // namespace
