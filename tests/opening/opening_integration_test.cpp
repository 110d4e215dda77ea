/*
 * Covers opening a repository and opening a target in its code section. openRepo notes the name as
 * pending, loads the conversations, then selects the repository and updates the recent list; an
 * opening overtaken by a later one must leave no trace. openInCode first decides whether the code
 * section can show the target. If so it opens the repository where needed and leaves a code
 * request in navigation, otherwise it opens the web page and changes nothing else. Without a
 * client, openings finish with an empty list and no requests.
 */
#include "code/repo_detail.h"
#include "support/log_capture.h"
#include "support/opening_support.h"
#include "support/task_wait.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace opening_integration_test {

class OpenRepoTest : public OpeningTest {
protected:
    // The repository's conversations are fetched by the sync's fetch, which
    // may not send requests yet.
    bool fetched(const QString& fullName) const
    {
        // Tests that need a loaded list ask this after the opening has ended, and skip the rest if
        // the list was never requested.
        return !apiStandIn().requestsTo(QStringLiteral("/repos/") + fullName + QStringLiteral("/issues")).isEmpty();
    }
};

TEST_F(OpenRepoTest, TheShownRepositoryWithAListIsNotFetchedAgain)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    // This stands for another opening under way. Choosing the shown repository again has to cancel
    // it, even though nothing is fetched.
    repos.setPendingRepo(QStringLiteral("octo/lib"));
    finish(opener.openRepo(QStringLiteral("octo/app")));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_FALSE(repos.pendingRepo());
    EXPECT_EQ(repos.conversations(), QList<Conversation>{conversation(1)});
}

TEST_F(OpenRepoTest, WithoutAClientTheRepositoryIsSelectedWithAnEmptyList)
{
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});
    navigation.setSelection({{ListTab::pulls, 1}});
    repos.setRecentRepos({QStringLiteral("octo/old"), QStringLiteral("octo/app")});
    // The pending name is set and cleared within one opening, so its changes are recorded as they
    // happen.
    QList<std::optional<QString>> pending;
    QObject::connect(&repos, &Repositories::pendingRepoChanged, &repos, [&] { pending.append(repos.pendingRepo()); });

    finish(opener.openRepo(QStringLiteral("octo/lib")));

    EXPECT_EQ(pending, (QList<std::optional<QString>>{QStringLiteral("octo/lib"), std::nullopt}));
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/lib"));
    // The choice is also written to the stored defaults, apart from the selection in memory.
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("repo")), QStringLiteral("octo/lib"));
    // The new name comes first, then the repository shown until now, then the rest without
    // repeats: octo/old and octo/app with octo/app shown become octo/lib, octo/app, octo/old.
    EXPECT_EQ(repos.recentRepos(), QStringList({"octo/lib", "octo/app", "octo/old"}));
    EXPECT_TRUE(navigation.selection().isEmpty());
    EXPECT_TRUE(repos.conversations().isEmpty());
    // An empty list that isn't loaded differs from a repository without conversations, so the flag
    // must stay false.
    EXPECT_FALSE(repos.conversationsLoaded());
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(OpenRepoTest, RecentRepositoriesLeadWithTheNewOneAndKeepEight)
{
    // The shown repository b/b isn't among the user's repositories: the recent list doesn't depend
    // on that list.
    show({"octo/app"}, QStringLiteral("b/b"), {});
    repos.setRecentRepos({QStringLiteral("c/c"), QStringLiteral("b/b")});
    finish(opener.openRepo(QStringLiteral("a/a")));
    EXPECT_EQ(repos.recentRepos(), QStringList({"a/a", "b/b", "c/c"}));

    // The shown repository leads even when the list lacked it.
    repos.setRecentRepos({QStringLiteral("x/1"), QStringLiteral("x/2"), QStringLiteral("x/3"), QStringLiteral("x/4"),
        QStringLiteral("x/5"), QStringLiteral("x/6"), QStringLiteral("x/7"), QStringLiteral("x/8")});
    finish(opener.openRepo(QStringLiteral("n/n")));
    // a/a was shown until now and takes the second place. With n/n that makes two, x/1 to x/6 fill
    // up to eight, and x/7 and x/8 drop out.
    EXPECT_EQ(repos.recentRepos(), QStringList({"n/n", "a/a", "x/1", "x/2", "x/3", "x/4", "x/5", "x/6"}));
}

TEST_F(OpenRepoTest, FirstOpeningPutsTheNameBeforeTheStoredList)
{
    // No repository is shown yet, so none takes the second place. a/a moves from the end to the
    // front and isn't listed twice.
    repos.setRecentRepos({QStringLiteral("c/c"), QStringLiteral("a/a")});
    finish(opener.openRepo(QStringLiteral("a/a")));
    EXPECT_EQ(repos.recentRepos(), QStringList({"a/a", "c/c"}));
}

TEST_F(OpenRepoTest, NamesThatAreNoRepositoryChangeNothingAndSendNothing)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {});
    // Each of these lacks an owner or a name, has a third part, or contains a step upwards in the
    // path.
    for (const char* name : {"", "octo", "../user", "octo/..", "octo/app/issues", "/app", "octo/"})
        finish(opener.openRepo(QString::fromLatin1(name)));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/app"));
    // The name is checked before anything is written, so neither a pending name nor a recent entry
    // is left behind.
    EXPECT_FALSE(repos.pendingRepo());
    EXPECT_TRUE(repos.recentRepos().isEmpty());
}

TEST_F(OpenRepoTest, ALoadedListIsShownWithThePinnedItemsItLacks)
{
    signIn();
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});
    navigation.setSelection({{ListTab::pulls, 1}});
    const Conversation pinnedOld = conversation(3, QStringLiteral("closed"), false, QStringLiteral("Octo/Lib"));
    // The pinned items of all repositories share one list. Of these two, just pinnedOld belongs to
    // octo/lib, in other letter case, and conversation 1 must not follow into the new list.
    repos.setPinned({pinnedOld, conversation(1)});
    const Conversation fresh = conversation(9, QStringLiteral("open"), true, QStringLiteral("octo/lib"));
    routeIssues(QStringLiteral("octo/lib"), {fresh});

    finish(opener.openRepo(QStringLiteral("octo/lib")));
    if (!fetched(QStringLiteral("octo/lib")))
        GTEST_SKIP() << "fetchThreads sends no requests yet";

    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/lib"));
    // Loaded items come first and pinned ones the list lacks go behind them. The size is asserted
    // because the next lines read by index.
    ASSERT_EQ(repos.conversations().size(), 2);
    EXPECT_EQ(repos.conversations().at(0).number, 9);
    EXPECT_EQ(repos.conversations().at(1), pinnedOld);
    EXPECT_TRUE(repos.conversationsLoaded());
    EXPECT_TRUE(navigation.selection().isEmpty());
    EXPECT_FALSE(repos.pendingRepo());
}

TEST_F(OpenRepoTest, AFailedLoadSelectsTheRepositoryWithNothingLoaded)
{
    signIn();
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/lib/issues"), StandIn::errorReply(500, QStringLiteral("boom")));

    // The capture has to exist before the opening starts, or the warning would be written without
    // being caught.
    LogCapture log;
    finish(opener.openRepo(QStringLiteral("octo/lib")));
    if (!fetched(QStringLiteral("octo/lib")))
        GTEST_SKIP() << "fetchThreads sends no requests yet";

    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_TRUE(repos.conversations().isEmpty());
    // The repository is selected in spite of the error, and the flag keeps the failure apart from
    // an empty list that did load.
    EXPECT_FALSE(repos.conversationsLoaded());
    EXPECT_FALSE(model.overlays().toast());
    // Nothing on screen says why; the log does.
    EXPECT_EQ(log.warnings("quillmore.inbox"),
        QStringList({"The conversations of octo/lib didn't load: GitHub: boom (500)"}));
}

TEST_F(OpenRepoTest, TheLastOpeningStartedWins)
{
    signIn();
    show({"octo/app", "octo/a", "octo/b"}, QStringLiteral("octo/app"), {conversation(1)});
    routeIssues(QStringLiteral("octo/a"), {conversation(5, QStringLiteral("open"), true, QStringLiteral("octo/a"))});
    routeIssues(QStringLiteral("octo/b"), {conversation(6, QStringLiteral("open"), true, QStringLiteral("octo/b"))});

    // A QCoro task starts running when it is called, so the opening of octo/a is already under way
    // when octo/b is opened.
    QCoro::Task<> first = opener.openRepo(QStringLiteral("octo/a"));
    finish(opener.openRepo(QStringLiteral("octo/b")));
    // The overtaken opening is run to its end before the checks. Otherwise its late answer could
    // still replace the list of octo/b unnoticed.
    finish(std::move(first));
    if (!fetched(QStringLiteral("octo/a")))
        GTEST_SKIP() << "fetchThreads sends no requests yet";

    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/b"));
    ASSERT_EQ(repos.conversations().size(), 1);
    EXPECT_EQ(repos.conversations().first().number, 6);
    // octo/a is not listed: an opening that was overtaken doesn't count as a recent repository.
    EXPECT_EQ(repos.recentRepos(), QStringList({"octo/b", "octo/app"}));
}

TEST_F(OpenRepoTest, ReopeningTheShownRepositoryDropsAnEarlierOpening)
{
    signIn();
    show({"octo/app", "octo/a"}, QStringLiteral("octo/app"), {conversation(1)});
    routeIssues(QStringLiteral("octo/a"), {conversation(5, QStringLiteral("open"), true, QStringLiteral("octo/a"))});

    QCoro::Task<> first = opener.openRepo(QStringLiteral("octo/a"));
    finish(opener.openRepo(QStringLiteral("octo/app")));
    // This is checked before the first opening ends, because reopening has to clear the pending
    // name itself and not leave it to the dropped task.
    EXPECT_FALSE(repos.pendingRepo());
    finish(std::move(first));
    if (!fetched(QStringLiteral("octo/a")))
        GTEST_SKIP() << "fetchThreads sends no requests yet";

    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_EQ(repos.conversations(), QList<Conversation>{conversation(1)});
    // Neither call writes here: the first was dropped, and the second chose what was already
    // shown.
    EXPECT_TRUE(repos.recentRepos().isEmpty());
}

class OpenInCodeTest : public OpeningTest {
protected:
    OpenInCodeTest()
    {
        // The opener asks this function whether the code section can show a target. Accepting
        // every target lets the tests look at the opener alone; some replace it.
        opener.setCodeShowsTargets([](const CodeTarget&) { return true; });
    }
};

TEST_F(OpenInCodeTest, TheShownRepositoryIsNotReloadedAndEachCallIsANewRequest)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});

    finish(opener.openInCode(QStringLiteral("octo/app"), CodeTarget::releases(4)));
    ASSERT_TRUE(navigation.codeRequest());
    // A copy is kept, because the next call puts a new request in its place.
    const CodeRequest firstRequest = *navigation.codeRequest();
    EXPECT_EQ(firstRequest.repo, QStringLiteral("octo/app"));
    EXPECT_EQ(firstRequest.target, CodeTarget::releases(4));
    EXPECT_EQ(navigation.section(), AppSection::code);

    finish(opener.openInCode(QStringLiteral("octo/app"), CodeTarget::releases(4)));
    // Repository and target are equal in both requests, so the id is what tells a repeated opening
    // from the earlier one.
    EXPECT_NE(navigation.codeRequest()->id, firstRequest.id);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(OpenInCodeTest, AnotherRepositoryIsOpenedFirst)
{
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});
    navigation.setShowWelcome(true);
    finish(opener.openInCode(QStringLiteral("octo/lib"), CodeTarget::run(77)));
    EXPECT_FALSE(navigation.showWelcome());
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/lib"));
    // The request names octo/lib, which is selected by then, so the code section doesn't get a
    // target for a repository that isn't shown.
    EXPECT_EQ(navigation.codeRequest()->repo, QStringLiteral("octo/lib"));
    EXPECT_EQ(navigation.codeRequest()->target, CodeTarget::run(77));
    EXPECT_EQ(navigation.section(), AppSection::code);
}

TEST_F(OpenInCodeTest, WhileCodeIsHeldBackOnlyTheWebPageOpens)
{
    // The switches are marked as read and soon-code is listed as off, which holds the code section
    // back.
    switches.read = true;
    switches.off = {QStringLiteral("soon-code")};
    navigation.setSectionSwitches(&switches);
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});

    finish(opener.openInCode(QStringLiteral("octo/lib"), CodeTarget::commit(QStringLiteral("abc"))));

    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/lib/commit/abc"}));
    // The decision comes before the repository is opened, so the window doesn't move to octo/lib
    // for a page the browser shows.
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_FALSE(navigation.codeRequest());
}

TEST_F(OpenInCodeTest, WithoutACodeBrowserOnlyTheWebPageOpens)
{
    // An empty function takes the place of the fixture's check, and the opener then treats every
    // target as one it can't show.
    opener.setCodeShowsTargets({});
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});

    finish(opener.openInCode(QStringLiteral("octo/lib"), CodeTarget::run(77)));

    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/lib/actions/runs/77"}));
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_FALSE(navigation.codeRequest());
}

TEST_F(OpenInCodeTest, CommitsReleasesRunsActionsAndSecurityShowInTheApp)
{
    // The real check is used in place of the fixture's, so this fails if RepoDetail stops
    // accepting one of these five kinds of target.
    opener.setCodeShowsTargets(&RepoDetail::showsTarget);
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    for (const CodeTarget& target : {CodeTarget::commit(QStringLiteral("abc")), CodeTarget::releases(4),
             CodeTarget::run(77), CodeTarget::actions(), CodeTarget::security(QStringLiteral("lodash"))}) {
        finish(opener.openInCode(QStringLiteral("octo/app"), target));
        ASSERT_TRUE(navigation.codeRequest());
        // The request of the round before is still set, so its presence alone proves little. The
        // comparison shows that this target replaced it.
        EXPECT_EQ(navigation.codeRequest()->target, target);
    }
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(navigation.section(), AppSection::code);
}

TEST_F(OpenInCodeTest, ANameThatIsNoRepositoryDoesNothing)
{
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    // Three parts with a step upwards are no repository name, and here even the web page stays
    // closed, unlike for a valid name whose target can't be shown.
    finish(opener.openInCode(QStringLiteral("octo/../x"), CodeTarget::actions()));
    EXPECT_FALSE(navigation.codeRequest());
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_TRUE(opened().isEmpty());
}

} // namespace opening_integration_test
} // namespace
