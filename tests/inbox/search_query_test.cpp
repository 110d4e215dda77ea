/*
 * Tests how typed search text is understood. SearchQuery::parse sorts words into kind, author,
 * repository, state, raw qualifiers and free text; matches() then uses the result as a local
 * filter and remoteQuery() turns it into a query string. searchWords and parseJumpTarget read the
 * typed text on their own, for free words and for numbers, references and page addresses.
 */
#include "inbox/jump_target.h"
#include "inbox/search_query.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace search_query_test {

using Kind = SearchQuery::Kind;

TEST(SearchQueryTest, ReadsEveryKindOfWord)
{
    // The kind and the author, repository and state values come out in lowercase, and the double
    // space before login collapses to one. The free text isn't part of terms().
    const SearchQuery q = SearchQuery::parse(QStringLiteral("PRs @CI-Runner repo:Web is:MERGED label:docs fix  login"));
    EXPECT_EQ(q.kind, Kind::pr);
    EXPECT_EQ(q.author, QStringLiteral("ci-runner"));
    EXPECT_EQ(q.repo, QStringLiteral("web"));
    EXPECT_EQ(q.state, QStringLiteral("merged"));
    EXPECT_EQ(q.raw, QStringList{QStringLiteral("label:docs")});
    EXPECT_EQ(q.text, QStringLiteral("fix login"));
    EXPECT_EQ(q.terms(), QStringList({"pr", "@ci-runner", "repo:web", "is:merged", "label:docs"}));
}

TEST(SearchQueryTest, WordsThatAreTooShortOrOddStayText)
{
    struct Case {
        const char* text;
        SearchQuery want;
    };
    // Fields left out of want keep their defaults. A colon needs text on both sides to make a
    // qualifier, and a word starting with http: or https: stays text instead of becoming a raw
    // one. Raw qualifiers keep their capitals, as Label:Bug does.
    const Case cases[] = {
        {"@", {.text = "@"}},
        {"author:", {.text = "author:"}},
        {"repo:", {.text = "repo:"}},
        {"repo:x", {.repo = "x"}},
        {"author:mona", {.author = "mona"}},
        {"@mo", {.author = "mo"}},
        {"https://example.com/a", {.text = "https://example.com/a"}},
        {"http:x", {.text = "http:x"}},
        {"label:", {.text = "label:"}},
        {":label", {.text = ":label"}},
        {"Label:Bug", {.raw = {"Label:Bug"}}},
        {"issues is:open", {.kind = Kind::issue, .state = "open"}},
        // A later word wins.
        {"pr issue @a1 @b2", {.kind = Kind::issue, .author = "b2"}},
        // Line breaks and tabs split words too.
        {"fix\tthe\nbug", {.text = "fix the bug"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchQuery::parse(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST(SearchQueryTest, MatchesTheLocalFilter)
{
    Conversation pull = Records::pull(QStringLiteral("Octo/Web-App"), 1);
    pull.author = QStringLiteral("Mona");
    Conversation merged = pull;
    merged.state = QStringLiteral("closed");
    merged.merged = true;
    Conversation bot = Records::issue(QStringLiteral("octo/api"), 2);
    bot.author = QStringLiteral("ci[bot]");

    struct Case {
        const char* query;
        const char* me;
        // A reference, so the cases share the conversations above. The temporary with the author
        // me lives as long as the array, because braces bind it to a member of an aggregate.
        const Conversation& c;
        bool want;
    };
    // Three letters can match part of a login, as mon in Mona; two need the whole login, where ci
    // also fits ci[bot]. @me is compared with the given login regardless of case, and stands for
    // the literal login me when none is given.
    const Case cases[] = {
        {"", "", pull, true},
        {"pr", "", pull, true},
        {"issue", "", pull, false},
        {"@mona", "", pull, true},
        {"@mon", "", pull, true},
        // Two characters match the login itself, or it as a bot, only.
        {"@mo", "", pull, false},
        {"@ci", "", bot, true},
        {"@me", "MONA", pull, true},
        {"@me", "", pull, false},
        {"@me", "", Conversation{.author = "me"}, true},
        {"repo:web", "", pull, true},
        {"repo:api", "", pull, false},
        {"is:open", "", pull, true},
        {"is:closed", "", pull, false},
        // A merged pull request is closed too.
        {"is:closed", "", merged, true},
        {"is:merged", "", merged, true},
        {"is:merged", "", pull, false},
        // Raw qualifiers and free words are not tested here.
        {"label:x nothing-like-it", "", pull, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchQuery::parse(QString::fromUtf8(c.query)).matches(c.c, QString::fromUtf8(c.me)), c.want)
            << c.query << " / " << c.me;
}

TEST(SearchQueryTest, RemoteQueryIsTheQualifiersInTheirOrder)
{
    // The output order is kind, author, state, repository, raw, whatever the typed order. The free
    // word fix is left out and @me is passed on as it is.
    EXPECT_EQ(
        SearchQuery::parse(QStringLiteral("label:a is:merged @me fix issue")).remoteQuery(QStringLiteral("octo/web")),
        QStringLiteral("is:issue author:@me is:merged repo:octo/web label:a"));
    // The typed repo:web is left out: the repository comes from the argument, here nullopt.
    EXPECT_EQ(SearchQuery::parse(QStringLiteral("@mona is:open repo:web")).remoteQuery(std::nullopt),
        QStringLiteral("author:mona is:open"));
    EXPECT_EQ(SearchQuery::parse(QStringLiteral("only words")).remoteQuery(std::nullopt), QString());
}

TEST(SearchQueryTest, SearchWordsAreLowerCased)
{
    EXPECT_EQ(searchWords(QStringLiteral("  Fix\tLOGIN\n")), QStringList({"fix", "login"}));
    EXPECT_TRUE(searchWords(QStringLiteral(" ")).isEmpty());
}

TEST(JumpTargetTest, ReadsPagesNumbersAndReferences)
{
    const QString host = QStringLiteral("github.com");
    struct Case {
        const char* text;
        std::optional<JumpTarget> want;
    };
    // A name may have one slash or none, so a/b/c is refused. Page addresses need a lowercase
    // scheme, the given host and pull or issues in the path; a further part such as files is
    // ignored. The 20 digits in the last case exceed a 64-bit integer and give no target instead
    // of a wrapped number.
    const Case cases[] = {
        {"142", JumpTarget{std::nullopt, 142}},
        {"#142", JumpTarget{std::nullopt, 142}},
        {" \t#7\t ", JumpTarget{std::nullopt, 7}},
        {"octo/cli#142", JumpTarget{"octo/cli", 142}},
        {"octo/cli 142", JumpTarget{"octo/cli", 142}},
        {"octo/cli # 142", JumpTarget{"octo/cli", 142}},
        {"cli#142", JumpTarget{"cli", 142}},
        {"my.repo-x_1#3", JumpTarget{"my.repo-x_1", 3}},
        {"https://github.com/octo/cli/pull/142", JumpTarget{"octo/cli", 142}},
        {"http://github.com/octo/cli/issues/9/files", JumpTarget{"octo/cli", 9}},
        {"https://github.com/octo/cli/pull/142/files", JumpTarget{"octo/cli", 142}},
        {"cli#142a", std::nullopt},
        {"HTTPS://github.com/octo/cli/pull/1", std::nullopt},
        {"https://example.com/octo/cli/pull/1", std::nullopt},
        {"https://github.com/octo/cli/commit/1", std::nullopt},
        {"a/b/c#1", std::nullopt},
        {"fix login", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        // A line break is no space or tab: it stays and spoils the number.
        {"142\n", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseJumpTarget(QString::fromUtf8(c.text), host), c.want) << c.text;
}

} // namespace search_query_test
} // namespace
