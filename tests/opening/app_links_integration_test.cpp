#include "support/opening_support.h"
#include "support/task_wait.h"
#include "support/wait.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace app_links_integration_test {

// Links are followed in a task of their own; without a client every opening
// and sync ends without waiting, so the effect is there after one turn of
// the event loop.
class AppLinksTest : public OpeningTest {
protected:
    AppLinksTest()
    {
        // The stored name has capitals, so a test can tell the stored spelling from the one in the
        // link.
        show({"Octo/App", "octo/lib"}, QStringLiteral("octo/lib"), {});
        navigation.setSection(AppSection::settings);
        navigation.setListTab(ListTab::all);
    }

    void follow(const char* link)
    {
        opener.handleAppURL(QUrl(QString::fromUtf8(link)));
        QCoreApplication::processEvents();
    }

    // Octo/App shown with its list loaded.
    void showApp()
    {
        repos.setSelectedRepo(QStringLiteral("Octo/App"));
        repos.setConversations({conversation(12), conversation(13, QStringLiteral("open"), false)});
        repos.setConversationsLoaded(true);
    }
};

TEST_F(AppLinksTest, OwnerAndNameOpenTheRepositoryUnderItsStoredName)
{
    // The link says octo/app and the list says Octo/App: owner and name match in any letter case,
    // and the stored spelling is what gets selected.
    follow("quillmore://octo/app");
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("Octo/App"));
    EXPECT_EQ(navigation.section(), AppSection::settings);
    EXPECT_EQ(navigation.listTab(), ListTab::all);
}

TEST_F(AppLinksTest, RouteWordsSetTheSectionAndTheListTab)
{
    // releases belongs to the code section and names no list tab, so the tab keeps its earlier
    // value.
    follow("quillmore://Octo/App/releases");
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("Octo/App"));
    EXPECT_EQ(navigation.section(), AppSection::code);
    EXPECT_EQ(navigation.listTab(), ListTab::all);

    follow("quillmore-dev://octo/app/pulls");
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_EQ(navigation.listTab(), ListTab::pulls);

    // A third part that is no number leaves a route link.
    follow("quillmore://octo/app/closed/abc");
    EXPECT_EQ(navigation.listTab(), ListTab::closed);
    EXPECT_TRUE(navigation.selection().isEmpty());
}

TEST_F(AppLinksTest, UnknownRouteWordsOnlyOpenTheRepository)
{
    navigation.setShowWelcome(true);
    // Route words are matched by exact case, unlike owner and name, so Pulls is no route and the
    // welcome screen stays up.
    follow("quillmore://octo/app/Pulls");
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("Octo/App"));
    EXPECT_EQ(navigation.section(), AppSection::settings);
    EXPECT_EQ(navigation.listTab(), ListTab::all);
    EXPECT_TRUE(navigation.showWelcome());
}

TEST_F(AppLinksTest, ARouteLinkLeavesTheWelcomeScreen)
{
    navigation.setShowWelcome(true);
    follow("quillmore://octo/app/missions");
    EXPECT_EQ(navigation.section(), AppSection::missions);
    EXPECT_FALSE(navigation.showWelcome());
}

TEST_F(AppLinksTest, ANumberSelectsTheConversationWhateverTheRouteWord)
{
    showApp();
    follow("quillmore://octo/app/issues/12"); // 12 is a pull request
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_EQ(navigation.listTab(), ListTab::pulls);
    EXPECT_EQ(navigation.selection().value(ListTab::pulls), 12);

    // The sign is accepted, so +13 is read as 13. The tab follows the item found, an open issue,
    // and not the word pulls.
    follow("quillmore://octo/app/pulls/+13");
    EXPECT_EQ(navigation.listTab(), ListTab::issues);
    EXPECT_EQ(navigation.selection().value(ListTab::issues), 13);

    // A number the list lacks changes nothing.
    follow("quillmore://octo/app/pulls/99");
    // Had the route word been applied on its own, the tab would now be pulls.
    EXPECT_EQ(navigation.listTab(), ListTab::issues);
}

TEST_F(AppLinksTest, ANumberWaitsForTheListWhenItHasNotLoaded)
{
    showApp();
    // The rows stay in place and just the flag says they are not loaded, which sends the link
    // through the waiting path before 12 is looked up.
    repos.setConversationsLoaded(false);
    follow("quillmore://octo/app/pulls/12");
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("Octo/App"));
    EXPECT_EQ(navigation.selection().value(ListTab::pulls), 12);
}

TEST_F(AppLinksTest, ARouteForTheShownRepositoryOpensNothing)
{
    showApp();
    // Opening another repository sets the pending name and clears it again, so the final value
    // would hide a needless opening. Recording each change shows it.
    QList<std::optional<QString>> pending;
    QObject::connect(&repos, &Repositories::pendingRepoChanged, &repos, [&] { pending.append(repos.pendingRepo()); });
    follow("quillmore://octo/app/pulls");
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(repos.conversations().size(), 2);
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_EQ(navigation.listTab(), ListTab::pulls);
}

TEST_F(AppLinksTest, CommandLineLinksNeverOpenARepository)
{
    // QUrl accepts the underscore in the host, so these links do reach the opener as well-formed
    // addresses.
    EXPECT_EQ(QUrl(QStringLiteral("quillmore://_cli/4F2A")).host(QUrl::FullyEncoded), QStringLiteral("_cli"));
    // A repository with exactly this name is in the list, so a plain lookup would find it. The
    // refusal has to come from the _cli host itself.
    repos.setRepos({repo(QStringLiteral("_cli/4F2A")), repo(QStringLiteral("octo/lib"))});
    follow("quillmore://_cli/4F2A");
    follow("quillmore-dev://_cli/4F2A/pulls");
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(navigation.section(), AppSection::settings);
}

TEST_F(AppLinksTest, LinksThatNameNothingOfTheUsersAreIgnored)
{
    for (const char* link : {"https://octo/app/pulls", "quillmorex://octo/app/pulls", "quill://octo/app", "octo/app",
             "quillmore:octo/app", "quillmore://octo", "quillmore://octo/", "quillmore://other/app/pulls",
             "quillmore://octo/app%2Fpulls", "quillmore://octo/..", "quillmore:///octo/app", ""})
        follow(link);
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(navigation.section(), AppSection::settings);
    EXPECT_EQ(navigation.listTab(), ListTab::all);
    // An opening writes its name to the recent list, so an empty list shows that no link opened a
    // repository even for a moment.
    EXPECT_TRUE(repos.recentRepos().isEmpty());
}

} // namespace app_links_integration_test
} // namespace
