/*
 * Feeds app links to the model and checks which repository, section, list tab and conversation
 * show afterwards. The fixture starts on octo/lib with the settings section, the "all" tab and the
 * welcome page, which a link such as pulls replaces, so a kept value can be told from a changed
 * one. Tests call follow, which hands the link to handleAppURL and turns the event loop, and then
 * read the model. A second link in the same test starts from the state the first one left.
 */
#include "opening_support.h"
#include "support/task_wait.h"
#include "support/wait.h"

namespace {

// Links are followed in a task of their own; without a client every opening
// and sync ends without waiting, so the effect is there after one turn of
// the event loop.
class AppLinksTest : public OpeningTest {
protected:
    AppLinksTest()
    {
        show({"Octo/App", "octo/lib"}, QStringLiteral("octo/lib"), {});
        model.setSection(AppSection::settings);
        model.setMissionTab(MissionTab::all);
        model.setShowWelcome(true);
    }

    void follow(const char* link)
    {
        model.handleAppURL(QUrl(QString::fromUtf8(link)));
        QCoreApplication::processEvents();
    }

    // Octo/App shown with its list loaded.
    void showApp()
    {
        model.setSelectedRepo(QStringLiteral("Octo/App"));
        // The tests rely on 12 being a pull request and 13 an issue, because the kind decides
        // which tab a numbered link opens.
        model.setThreads({conversation(12), conversation(13, QStringLiteral("open"), false)});
        model.setThreadsLoaded(true);
    }
};

TEST_F(AppLinksTest, OwnerAndNameOpenTheRepositoryUnderItsStoredName)
{
    // Owner and name match regardless of case, and the model keeps the list's spelling: octo/app
    // selects Octo/App. Without a route word the section, tab and welcome page stay as they were.
    follow("quillmore://octo/app");
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("Octo/App"));
    EXPECT_EQ(model.section(), AppSection::settings);
    EXPECT_EQ(model.missionTab(), MissionTab::all);
    EXPECT_TRUE(model.showWelcome());
}

TEST_F(AppLinksTest, RouteWordsSetTheSectionAndTheListTab)
{
    follow("quillmore://Octo/App/releases");
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("Octo/App"));
    EXPECT_EQ(model.section(), AppSection::code);
    EXPECT_EQ(model.missionTab(), MissionTab::all);
    EXPECT_FALSE(model.showWelcome());

    // The second scheme is handled like the first. Unlike releases, which left the tab alone,
    // pulls sets both the section and the tab.
    follow("quillmore-dev://octo/app/pulls");
    EXPECT_EQ(model.section(), AppSection::inbox);
    EXPECT_EQ(model.missionTab(), MissionTab::pulls);

    // A third part that is no number leaves a route link.
    follow("quillmore://octo/app/closed/abc");
    EXPECT_EQ(model.missionTab(), MissionTab::closed);
    EXPECT_TRUE(model.selection().isEmpty());
}

TEST_F(AppLinksTest, UnknownRouteWordsOnlyOpenTheRepository)
{
    // Route words are matched by exact case, unlike owner and name, so Pulls is unknown and only
    // the repository part takes effect.
    follow("quillmore://octo/app/Pulls");
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("Octo/App"));
    EXPECT_EQ(model.section(), AppSection::settings);
    EXPECT_EQ(model.missionTab(), MissionTab::all);
    EXPECT_TRUE(model.showWelcome());
}

TEST_F(AppLinksTest, ANumberSelectsTheConversationWhateverTheRouteWord)
{
    showApp();
    follow("quillmore://octo/app/issues/12"); // 12 is a pull request
    EXPECT_EQ(model.section(), AppSection::inbox);
    EXPECT_EQ(model.missionTab(), MissionTab::pulls);
    EXPECT_EQ(model.selection().value(MissionTab::pulls), 12);

    // A leading plus is accepted, so +13 reads as 13. It is an issue, so the issues tab wins over
    // the word pulls.
    follow("quillmore://octo/app/pulls/+13");
    EXPECT_EQ(model.missionTab(), MissionTab::issues);
    EXPECT_EQ(model.selection().value(MissionTab::issues), 13);

    // A number the list lacks changes nothing.
    follow("quillmore://octo/app/pulls/99");
    EXPECT_EQ(model.missionTab(), MissionTab::issues);
}

TEST_F(AppLinksTest, ANumberWaitsForTheListWhenItHasNotLoaded)
{
    showApp();
    model.setThreadsLoaded(false);
    follow("quillmore://octo/app/pulls/12");
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("Octo/App"));
    EXPECT_EQ(model.selection().value(MissionTab::pulls), 12);
}

TEST_F(AppLinksTest, ARouteForTheShownRepositoryOpensNothing)
{
    showApp();
    QList<std::optional<QString>> pending;
    // Records each pending repository the model announces. An empty list afterwards shows that no
    // opening began, which the selected repository alone could not tell.
    QObject::connect(&model, &AppModel::pendingRepoChanged, &model, [&] { pending.append(model.pendingRepo()); });
    follow("quillmore://octo/app/pulls");
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(model.threads().size(), 2);
    EXPECT_EQ(model.section(), AppSection::inbox);
    EXPECT_EQ(model.missionTab(), MissionTab::pulls);
    EXPECT_FALSE(model.showWelcome());
}

TEST_F(AppLinksTest, CommandLineLinksNeverOpenARepository)
{
    // QUrl must keep a host with an underscore. If it came back empty, the links below would be
    // ignored for that reason and the test would prove nothing.
    EXPECT_EQ(QUrl(QStringLiteral("quillmore://_cli/4F2A")).host(QUrl::FullyEncoded), QStringLiteral("_cli"));
    // A repository of exactly this name is in the list, so the links cannot fail merely because
    // nothing matches.
    model.setRepos({repo(QStringLiteral("_cli/4F2A")), repo(QStringLiteral("octo/lib"))});
    follow("quillmore://_cli/4F2A");
    follow("quillmore-dev://_cli/4F2A/pulls");
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(model.section(), AppSection::settings);
}

TEST_F(AppLinksTest, LinksThatNameNothingOfTheUsersAreIgnored)
{
    // Covers foreign and missing schemes, a link without the two slashes, a missing name, a
    // repository not in the list, a parent-directory name and an empty host. The encoded slash
    // must stay part of the name: decoded too early, app%2Fpulls would turn into the repository
    // app with the route pulls.
    for (const char* link : {"https://octo/app/pulls", "quillmorex://octo/app/pulls", "quill://octo/app", "octo/app",
             "quillmore:octo/app", "quillmore://octo", "quillmore://octo/", "quillmore://other/app/pulls",
             "quillmore://octo/app%2Fpulls", "quillmore://octo/..", "quillmore:///octo/app", ""})
        follow(link);
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(model.section(), AppSection::settings);
    EXPECT_EQ(model.missionTab(), MissionTab::all);
    EXPECT_TRUE(model.showWelcome());
    EXPECT_TRUE(model.recentRepos().isEmpty());
}

}
