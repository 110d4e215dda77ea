/*
 * Checks the plain functions behind the commit pages: day groups, web links, request queries,
 * short texts, picker choices and the path field. No request is sent; each test passes values in
 * and compares what comes back. The current time and the reader's login are arguments, so the
 * results that depend on them can be tested with fixed values.
 */
#include "code/commit_pages.h"

#include "core/date_labels.h"
#include "records/relative_time.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {
namespace commit_pages_test {

// Sets the author recorded in the commit itself and leaves commit.author, the GitHub account,
// unset. The date is passed on as given, so a test can hand in a missing or unreadable one.
GHCommit commitAt(const QString& sha, const std::optional<QString>& date)
{
    GHCommit commit;
    commit.sha = sha;
    commit.commit.author = GHCommit::Inner::Who{QStringLiteral("Ada Lovelace"), date};
    return commit;
}

QStringList shas(const QList<GHCommit>& commits)
{
    QStringList out;
    for (const GHCommit& commit : commits)
        out.append(commit.sha);
    return out;
}

TEST(CommitDayGroupsTest, GroupsRunsOfNeighboursByDay)
{
    const QDateTime now = *isoDateParser(u"2026-03-10T12:00:00Z");
    const QDateTime earlier = *isoDateParser(u"2026-03-02T12:00:00Z");
    const QList<CommitDay> groups = CommitPages::dayGroups(
        {
            commitAt("a", "2026-03-10T11:00:00Z"),
            commitAt("b", "2026-03-10T10:00:00Z"),
            commitAt("c", "2026-03-09T12:00:00Z"),
            commitAt("d", "2026-03-02T12:00:00Z"),
            commitAt("e", "2026-03-10T09:00:00Z"), // out of order: today again
            commitAt("f", "2026-03-10 09:00"), // not an internet date-time
            commitAt("g", std::nullopt),
        },
        now);
    // Seven commits make five groups: a and b, c, d, e, then f and g. A group ends where the day
    // changes, so e opens a second "today" instead of joining the first. An unreadable date and a
    // missing one count as the same day, with an empty label.
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].label, "today");
    EXPECT_EQ(shas(groups[0].commits), QStringList({"a", "b"}));
    EXPECT_EQ(groups[1].label, "yesterday");
    EXPECT_EQ(groups[2].label, dayLabel(earlier, now));
    EXPECT_EQ(groups[3].label, "today");
    EXPECT_EQ(shas(groups[3].commits), QStringList({"e"}));
    EXPECT_EQ(groups[4].label, "");
    EXPECT_EQ(shas(groups[4].commits), QStringList({"f", "g"}));
    EXPECT_TRUE(CommitPages::dayGroups({}, now).isEmpty());
}

struct LinkCase {
    const char* name;
    CommitFilter filter;
    const char* link;
};

class CommitWebLinkTest : public ::testing::TestWithParam<LinkCase> { };

TEST_P(CommitWebLinkTest, PointsAtTheSameHistory)
{
    // The branch and then the path extend the address, while the author goes into the query. An
    // "&" or "=" in the author has to be encoded, or "bot&x=1" would read as a second query item.
    EXPECT_EQ(CommitPages::webLink(QStringLiteral("https://github.com/octo/site"), GetParam().filter),
        QString::fromUtf8(GetParam().link));
}

INSTANTIATE_TEST_SUITE_P(Filters, CommitWebLinkTest,
    ::testing::Values(
        LinkCase{"none", {"main", std::nullopt, std::nullopt}, "https://github.com/octo/site/commits/main"},
        LinkCase{"all", {"feature-x", "someone", "lib"},
            "https://github.com/octo/site/commits/feature-x/lib?author=someone"},
        // Slashes still separate; what would end the path or start a query is encoded.
        LinkCase{"encoded", {"fix/a#1", "bot&x=1", "docs/what? now%/a b"},
            "https://github.com/octo/site/commits/fix/a%231/docs/what%3F%20now%25/a%20b?author=bot%26x%3D1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommitPageQueryTest, AlwaysNamesTheBranchAndOnlySetFilters)
{
    using Query = QMap<QString, QString>;
    // An unset filter is left out of the query altogether; it is not sent as an empty value.
    EXPECT_EQ(CommitPages::pageQuery(1, {"main", std::nullopt, std::nullopt}),
        (Query{{"per_page", "50"}, {"page", "1"}, {"sha", "main"}}));
    EXPECT_EQ(CommitPages::pageQuery(3, {"dev", "ada", "src/app"}),
        (Query{{"per_page", "50"}, {"page", "3"}, {"sha", "dev"}, {"author", "ada"}, {"path", "src/app"}}));
    // The key tells "no author" and "no path" from each other.
    EXPECT_EQ(CommitPages::queryKey({"main", "ada", std::nullopt}), QStringList({"main", "ada", ""}));
    EXPECT_NE(
        CommitPages::queryKey({"main", "ada", std::nullopt}), CommitPages::queryKey({"main", std::nullopt, "ada"}));
}

TEST(CommitTextsTest, HeaderChipsAndAuthors)
{
    EXPECT_EQ(CommitPages::headerDetail(120, true, "feature-x"), "120+ on feature-x");
    EXPECT_EQ(CommitPages::headerDetail(120, false, "feature-x"), "120 on feature-x");

    const QString thirty = QStringLiteral("release/2026-spring-hotfix-abc");
    ASSERT_EQ(thirty.size(), 30);
    // A chip holds at most 24 characters: a longer text keeps its first 13 and last 10 around the
    // ellipsis. Here those are "release/2026-" and "hotfix-abc". The next two checks sit on either
    // side of the limit, at 24 and 25.
    EXPECT_EQ(CommitPages::filterChip(thirty), "release/2026-…hotfix-abc");
    EXPECT_EQ(CommitPages::filterChip(QString(24, u'x')), QString(24, u'x'));
    EXPECT_EQ(CommitPages::filterChip(QString(25, u'x')), QString(13, u'x') + u'…' + QString(10, u'x'));

    GHCommit commit = commitAt("a", "2026-03-10T11:00:00Z");
    EXPECT_EQ(CommitPages::authorWord(commit, "ada"), "Ada Lovelace"); // no GitHub account
    commit.author = GHUser{};
    commit.author->login = QStringLiteral("ada");
    EXPECT_EQ(CommitPages::authorWord(commit, "ada"), "you");
    // With no login known for the reader nobody is "you", so the account's login is shown.
    EXPECT_EQ(CommitPages::authorWord(commit, ""), "ada");
    EXPECT_EQ(CommitPages::timeOfDay(commitAt("b", "someday")), "");
}

TEST(CommitChoicesTest, BranchesAndPeople)
{
    auto branch = [](const char* name) {
        GHBranch made;
        made.name = QString::fromUtf8(name);
        return made;
    };
    const QList<GHBranch> sorted =
        CommitPages::sortedBranches({branch("zeta"), branch("Beta"), branch("main"), branch("alpha")}, "main");
    QStringList names;
    for (const GHBranch& made : sorted)
        names.append(made.name);
    // The default branch comes first whatever its name; the others follow without regard to case,
    // so Beta lands between alpha and zeta.
    EXPECT_EQ(names, QStringList({"main", "alpha", "Beta", "zeta"}));

    const QList<CommitContributor> contributors{
        {"dependabot[bot]", "Bot"}, {"grace", "User"}, {std::nullopt, "Anonymous"},
        {"ada", std::nullopt}, // no type counts as a person
        {"robot", "bot"}, // only exactly "Bot" is a bot
    };
    // The reader moves to the front and the rest keep their order. The entry without a login is
    // dropped, as there is no name to filter by.
    EXPECT_EQ(CommitPages::people(contributors, "ada"), QStringList({"ada", "grace", "robot"}));
    // A login that is not among the contributors is not added, and the order stays as given.
    EXPECT_EQ(CommitPages::people(contributors, "nobody"), QStringList({"grace", "ada", "robot"}));
}

TEST(CommitPathFieldTest, TrimsBlanksBeforeSlashes)
{
    EXPECT_EQ(CommitPages::submittedPath(" /src/app/ "), "src/app");
    // Blanks are trimmed once, before the slashes, so those uncovered by removing a slash stay
    // part of the path.
    EXPECT_EQ(CommitPages::submittedPath("/ src/app /"), " src/app ");
    // Trimming leaves "// /" and removing the outer slashes leaves one blank, which counts as no
    // path.
    EXPECT_EQ(CommitPages::submittedPath(" // / "), std::nullopt);
    EXPECT_EQ(CommitPages::submittedPath(" /// "), std::nullopt);
    EXPECT_EQ(CommitPages::submittedPath(""), std::nullopt);
}

} // namespace commit_pages_test
} // namespace
