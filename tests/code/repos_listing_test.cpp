/*
 * Checks the plain functions behind the repository list and the page header, then the tabs and the
 * editing state of a page. Nothing here waits for a reply: records are built in place, handed in,
 * and the results compared. The list functions take the repositories, the selection and the login
 * as arguments, so their tests need no model, while the tab tests use the page fixture for its
 * model and services. Expected lists are compared whole, which checks order along with content.
 */
#include "code/repo_page_stats.h"
#include "code/repos_listing.h"
#include "support/repo_page_fixture.h"

#include "attention/attention.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repos_listing_test {

// The defaults describe a quiet repository: never pushed, nothing open, no description. A hash of
// the name goes along as a number, so records with different names practically never share one.
GHRepo repo(const QString& fullName, std::optional<QString> pushedAt = std::nullopt, qint64 open = 0,
    std::optional<QString> description = std::nullopt)
{
    GHRepo made = Records::repo(fullName, qHash(fullName));
    made.pushedAt = std::move(pushedAt);
    made.openIssuesCount = open;
    made.description = std::move(description);
    return made;
}

// Reduces records to their full names in list order, so one comparison covers both which rows are
// shown and how they are sorted.
QStringList names(const QList<GHRepo>& repos)
{
    QStringList list;
    for (const GHRepo& r : repos)
        list.append(r.fullName);
    return list;
}

// Each record carries "acme" in a different place: in its name, in its description, or in its
// language alone. The third must stay out.
TEST(ReposListingTest, TheFilterMatchesNameOrDescriptionInAnyCaseAndNeverTheLanguage)
{
    GHRepo tools = repo(QStringLiteral("acme/tools"));
    GHRepo corp = repo(QStringLiteral("mona/site"), std::nullopt, 0, QStringLiteral("The site of Acme Corp"));
    GHRepo byLanguage = repo(QStringLiteral("mona/other"));
    byLanguage.language = QStringLiteral("Acme");
    const QList<GHRepo> all{tools, corp, byLanguage};

    EXPECT_EQ(names(ReposListing::shownRepos(all, QStringLiteral("ACME"))), QStringList({"acme/tools", "mona/site"}));
    // Blanks and tabs around the text are not part of it; blanks alone let all through.
    EXPECT_EQ(names(ReposListing::shownRepos(all, QStringLiteral(" \tcorp "))), QStringList({"mona/site"}));
    EXPECT_EQ(ReposListing::shownRepos(all, QStringLiteral("   ")).size(), 3);
    // The owner is part of the full name; a slash may join both.
    EXPECT_EQ(names(ReposListing::shownRepos(all, QStringLiteral("a/t"))), QStringList());
    // The text "e/to" spans the end of the owner and the start of the name in "acme/tools", so the
    // match runs over the joined name and not over its two parts.
    EXPECT_EQ(names(ReposListing::shownRepos(all, QStringLiteral("e/to"))), QStringList({"acme/tools"}));
}

// The input is out of order on purpose, and the two ties stand apart with a newer row between
// them, so only a sort that keeps equal rows in their order gives tie1 before tie2.
TEST(ReposListingTest, RowsAreLastPushedFirstWithNeverPushedLastAndTiesInModelOrder)
{
    const QList<GHRepo> all{
        repo(QStringLiteral("a/never")),
        repo(QStringLiteral("a/april"), QStringLiteral("2026-04-30T10:00:00Z")),
        repo(QStringLiteral("a/tie1"), QStringLiteral("2026-03-01T00:00:00Z")),
        repo(QStringLiteral("a/may"), QStringLiteral("2026-05-01T09:00:00Z")),
        repo(QStringLiteral("a/tie2"), QStringLiteral("2026-03-01T00:00:00Z")),
    };
    EXPECT_EQ(
        names(ReposListing::shownRepos(all, {})), QStringList({"a/may", "a/april", "a/tie1", "a/tie2", "a/never"}));
}

// Zero and negative counts give no text at all, so a row shows no number.
TEST(ReposListingTest, OpenCountsAbbreviateThousands)
{
    // Below 10000 one decimal is kept and a zero decimal dropped: 1234 gives "1.2k" and 2000 gives
    // "2k". 9999 rounds up to "10k" and not "10.0k". From 10000 on whole thousands are shown, so
    // 12345 gives "12k".
    const QList<std::pair<qint64, const char*>> cases{{0, ""}, {-3, ""}, {1, "1"}, {999, "999"}, {1000, "1k"},
        {1234, "1.2k"}, {1500, "1.5k"}, {2000, "2k"}, {9999, "10k"}, {10000, "10k"}, {12345, "12k"}, {123456, "123k"}};
    for (const auto& [open, text] : cases)
        EXPECT_EQ(ReposListing::countText(open), QString::fromUtf8(text)) << open;
}

// A tip is made of up to three parts, and a part with nothing to say is left out together with its
// separator. The language is put in lower case.
TEST(ReposListingTest, TipsNameVisibilityLanguageAndOpenWork)
{
    GHRepo ruby = repo(QStringLiteral("o/r"), std::nullopt, 3);
    ruby.language = QStringLiteral("Ruby");
    EXPECT_EQ(ReposListing::rowTip(ruby), QStringLiteral("public · ruby · 3 open issues and pull requests"));
    GHRepo one = repo(QStringLiteral("o/one"), std::nullopt, 1);
    one.isPrivate = true;
    EXPECT_EQ(ReposListing::rowTip(one), QStringLiteral("private · 1 open issue and pull requests"));
    EXPECT_EQ(ReposListing::rowTip(repo(QStringLiteral("o/none"))), QStringLiteral("public"));
}

// The owner is dropped only when it equals the signed-in login. While the login is still unknown,
// even an own repository keeps its full name.
TEST(ReposListingTest, OwnRepositoriesShowTheirShortNameOnceTheUserIsKnown)
{
    const GHRepo mine = repo(QStringLiteral("mona/app"));
    const GHRepo theirs = repo(QStringLiteral("acme/app"));
    EXPECT_EQ(ReposListing::rowName(mine, QStringLiteral("mona")), QStringLiteral("app"));
    EXPECT_EQ(ReposListing::rowName(theirs, QStringLiteral("mona")), QStringLiteral("acme/app"));
    EXPECT_EQ(ReposListing::rowName(mine, std::nullopt), QStringLiteral("mona/app"));
}

TEST(ReposListingTest, TheHeaderNoteCountsRepositoriesWithOpenWork)
{
    QList<GHRepo> all;
    // Indices 0, 3, 6 and 9 get five open items each, which makes four repositories. The note
    // counts repositories, not the 20 items.
    for (int i = 0; i < 12; ++i)
        all.append(repo(QStringLiteral("o/r%1").arg(i), std::nullopt, i % 3 == 0 ? 5 : 0));
    EXPECT_EQ(ReposListing::openWorkNote(all), QStringLiteral("4 with open work"));
    EXPECT_EQ(ReposListing::openWorkNote({repo(QStringLiteral("o/quiet"))}), std::nullopt);
    EXPECT_EQ(ReposListing::openWorkNote({}), std::nullopt);
}

// The order of choice is the repository being opened, then the selected one, then the first of the
// list, and nothing when the list is empty.
TEST(ReposListingTest, TheRepositoryBeingOpenedLeadsTheSelectedOne)
{
    const QList<GHRepo> all{repo(QStringLiteral("o/a")), repo(QStringLiteral("o/b"))};
    const auto current = [&](std::optional<QString> selected, std::optional<QString> pending) {
        return ReposListing::currentName(all, selected, pending);
    };
    EXPECT_EQ(current(QStringLiteral("o/a"), QStringLiteral("o/b")), QStringLiteral("o/b"));
    EXPECT_EQ(current(QStringLiteral("o/b"), std::nullopt), QStringLiteral("o/b"));
    // The selected name is not in the list, so the first row stands in for it.
    EXPECT_EQ(current(QStringLiteral("o/gone"), std::nullopt), QStringLiteral("o/a"));
    EXPECT_EQ(ReposListing::currentName({}, QStringLiteral("o/a"), std::nullopt), std::nullopt);

    // A repository being opened that the list lacks: the page stays on the selected one.
    EXPECT_EQ(ReposListing::pageRepo(all, QStringLiteral("o/b"), QStringLiteral("x/elsewhere"))->fullName,
        QStringLiteral("o/b"));
    // Nothing is selected yet, but the repository being opened is in the list, so it is shown at
    // once.
    EXPECT_EQ(ReposListing::pageRepo(all, std::nullopt, QStringLiteral("o/b"))->fullName, QStringLiteral("o/b"));
    EXPECT_FALSE(ReposListing::pageRepo({}, std::nullopt, std::nullopt));
}

// The forms run from widest to narrowest, so a header can take the first one that fits.
TEST(RepoStatsTest, FormsNarrowFromAllItemsToTheBranch)
{
    using Stat = RepoStatsForm::Stat;
    GHRepo full = repo(QStringLiteral("o/full"), QStringLiteral("2026-01-01T00:00:00Z"));
    full.language = QStringLiteral("TypeScript");
    full.isPrivate = true;
    const Stat branch{QStringLiteral("branch"), QStringLiteral("main")};
    const Stat lang{QStringLiteral("lang"), QStringLiteral("typescript")};
    const Stat pushed{QStringLiteral("pushed"), QStringLiteral("3 days ago")};
    // One item goes at each step: first the visibility word, then the language, then the push
    // time, until the branch alone is left.
    EXPECT_EQ(repoStatsForms(full, QStringLiteral("3 days ago")),
        (QList<RepoStatsForm>{{{branch, lang, pushed}, QStringLiteral("private")},
            {{branch, lang, pushed}, std::nullopt}, {{branch, pushed}, std::nullopt}, {{branch}, std::nullopt}}));

    // Without language and push: the branch and the word, then the branch alone.
    EXPECT_EQ(repoStatsForms(repo(QStringLiteral("o/bare")), std::nullopt),
        (QList<RepoStatsForm>{{{branch}, QStringLiteral("public")}, {{branch}, std::nullopt}, {{branch}, std::nullopt},
            {{branch}, std::nullopt}}));
}

// Works on whole pages, because tab labels depend on releases, permissions and attention data that
// a page reads from its model.
class RepoTabsTest : public ::testing::Test, public RepoPageFixture {
protected:
    // Joins id and label as "files=Files", so a single list comparison covers ids, labels and
    // order.
    static QStringList labels(const RepoDetail& page)
    {
        QStringList list;
        for (const RepoDetail::Tab& tab : page.tabs())
            list.append(tab.id + u'=' + tab.label);
        return list;
    }
    // Only the ids are filled in, from 1 up to the count; the label needs nothing but the size of
    // the list.
    static QList<GHRelease> releases(int count)
    {
        QList<GHRelease> list;
        for (int i = 0; i < count; ++i)
            list.append(GHRelease{.id = i + 1});
        return list;
    }
};

TEST_F(RepoTabsTest, ReleasesCountAndSecurityOnlyForThoseWhoMayPush)
{
    const auto page = this->page();
    EXPECT_EQ(labels(*page),
        QStringList({"readme=Readme", "files=Files", "commits=Commits", "releases=Releases", "actions=Actions",
            "security=Security", "members=Members", "terminal=Terminal"}));
    page->setReleases(releases(20));
    EXPECT_EQ(labels(*page)[3], QStringLiteral("releases=Releases 20"));

    GHRepo readOnly = Records::repo(QStringLiteral("octo/app"), 1);
    // Admin without push is set on purpose: the push flag alone decides whether the tab appears.
    readOnly.permissions = GHRepo::Permissions{.admin = true, .push = false};
    for (const GHRepo& record : {Records::repo(QStringLiteral("octo/app"), 1), readOnly}) {
        const RepoDetail other(record, services());
        // The search is for the lower-case id, which no other tab has in its id or label.
        EXPECT_FALSE(labels(other).join(u',').contains(QStringLiteral("security")))
            << labels(other).join(u',').toStdString();
    }
}

// There are two sources for one number, and the page's own count wins as soon as it has been set,
// even when it is zero.
TEST_F(RepoTabsTest, TheSecurityCountComesFromTheTabOnceItReportsElseFromAttention)
{
    RepoAttention entry;
    // Written in other letter case than the page's repository, so the lookup has to ignore case.
    // The entry also stands second in the list, behind a repository that must not match.
    entry.repo = QStringLiteral("Octo/APP");
    entry.alertTotal = 4;
    RepoAttention other;
    other.repo = QStringLiteral("octo/else");
    other.alertTotal = 9;
    model.attention().setAttention({other, entry});
    const auto page = this->page();
    EXPECT_EQ(page->securityLabel(), QStringLiteral("Security 4"));
    // Zero is a real report and not a missing one: it replaces the 4 from attention, and the label
    // then shows no number.
    page->setSecurityCount(0);
    EXPECT_EQ(page->securityLabel(), QStringLiteral("Security"));
    page->setSecurityCount(2);
    EXPECT_EQ(page->securityLabel(), QStringLiteral("Security 2"));

    model.attention().setAttention({other});
    // A new page is needed here, since the one above keeps its own count of 2.
    EXPECT_EQ(this->page()->securityLabel(), QStringLiteral("Security"));
}

// Handing back no text means that nothing was committed to the branch: the editor closes and both
// texts stay. Handing back text replaces them, provided the edited path is theirs.
TEST_F(RepoTabsTest, FinishingAnEditPutsADirectCommitIntoTheReadmeAndTheOpenFile)
{
    const auto page = this->page();
    page->setReadme(QStringLiteral("old readme"));
    page->setFile(FileText{.path = QStringLiteral("README.md"), .content = QStringLiteral("old readme")});

    page->setEditing(
        EditTarget{.path = QStringLiteral("README.md"), .text = QStringLiteral("old"), .sha = QStringLiteral("s")});
    page->finishEditing(std::nullopt);
    EXPECT_FALSE(page->editing());
    EXPECT_EQ(page->readme(), QStringLiteral("old readme"));
    EXPECT_EQ(page->file()->content, QStringLiteral("old readme"));

    page->setEditing(
        EditTarget{.path = QStringLiteral("README.md"), .text = QStringLiteral("old"), .sha = QStringLiteral("s")});
    page->finishEditing(QStringLiteral("new readme"));
    EXPECT_FALSE(page->editing());
    EXPECT_EQ(page->readme(), QStringLiteral("new readme"));
    // Compares the whole record, so the other fields of the open file must still have their
    // defaults.
    EXPECT_EQ(page->file(), (FileText{.path = QStringLiteral("README.md"), .content = QStringLiteral("new readme")}));

    // Another file's commit leaves the README and the open file alone.
    page->setEditing(
        EditTarget{.path = QStringLiteral("src/a.c"), .text = QStringLiteral("x"), .sha = QStringLiteral("t")});
    page->finishEditing(QStringLiteral("int a;"));
    EXPECT_EQ(page->readme(), QStringLiteral("new readme"));
    EXPECT_EQ(page->file()->path, QStringLiteral("README.md"));
}

// "Zeta" and "alpha" would swap in a plain comparison by character code, where capitals come
// first. The symlink shows that whatever is not a folder is sorted among the files.
TEST(RepoEntryOrderTest, FoldersFirstThenByNameIgnoringCase)
{
    const auto entry = [](const char* name, const char* type) {
        return GHContent{
            .name = QString::fromLatin1(name), .path = QString::fromLatin1(name), .type = QString::fromLatin1(type)};
    };
    QList<GHContent> entries{entry("b.txt", "file"), entry("Zeta", "dir"), entry("A.md", "file"), entry("alpha", "dir"),
        entry("link", "symlink")};
    // The comparison has to be a strict ordering, or the sort itself would be undefined.
    std::stable_sort(entries.begin(), entries.end(), &RepoDetail::entryOrder);
    QStringList order;
    for (const GHContent& e : entries)
        order.append(e.name);
    EXPECT_EQ(order, QStringList({"alpha", "Zeta", "A.md", "b.txt", "link"}));
}

} // namespace repos_listing_test
} // namespace
