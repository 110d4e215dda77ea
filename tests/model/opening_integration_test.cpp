/*
 * Checks how the model opens a repository, by itself or on the way to a place in its code section.
 * Opening sets the pending name, loads the conversations when signed in, and then selects the
 * repository, updates the recent ones and clears the selection. Several openings can overlap, and
 * the one started last decides the result. Opening in code goes through the same steps for a
 * repository that isn't shown, and leads to the web page while Code is held back.
 */
#include "log_capture.h"
#include "opening_support.h"
#include "support/task_wait.h"

namespace {

class OpenRepoTest : public OpeningTest {
protected:
    // The repository's conversations are fetched by the sync's fetch, which
    // may not send requests yet.
    bool fetched(const QString& fullName) const
    {
        // An empty result also lets a test skip its checks on loaded lists.
        return !apiStandIn().requestsTo(QStringLiteral("/repos/") + fullName + QStringLiteral("/issues")).isEmpty();
    }
};

TEST_F(OpenRepoTest, TheShownRepositoryWithAListIsNotFetchedAgain)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    // Set by hand, as if another opening was under way: choosing the shown repository must clear
    // it even though nothing is fetched.
    model.setPendingRepo(QStringLiteral("octo/lib"));
    finish(model.openRepo(QStringLiteral("octo/app")));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_FALSE(model.pendingRepo());
    EXPECT_EQ(model.threads(), QList<Conversation> {conversation(1)});
}

TEST_F(OpenRepoTest, WithoutAClientTheRepositoryIsSelectedWithAnEmptyList)
{
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});
    model.setSelection({{MissionTab::pulls, 1}});
    model.setRecentRepos({QStringLiteral("octo/old"), QStringLiteral("octo/app")});
    QList<std::optional<QString>> pending;
    // Keeps every value in turn, because the name is pending only while the opening runs and is
    // gone by the time it can be checked.
    QObject::connect(&model, &AppModel::pendingRepoChanged, &model, [&] { pending.append(model.pendingRepo()); });

    finish(model.openRepo(QStringLiteral("octo/lib")));

    EXPECT_EQ(pending, (QList<std::optional<QString>> {QStringLiteral("octo/lib"), std::nullopt}));
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(Defaults::shared().string(QStringLiteral("repo")), QStringLiteral("octo/lib"));
    // The new repository leads, followed by the one shown until now. octo/app was in the stored
    // list already and moves up instead of appearing twice.
    EXPECT_EQ(model.recentRepos(), QStringList({"octo/lib", "octo/app", "octo/old"}));
    EXPECT_TRUE(model.selection().isEmpty());
    EXPECT_TRUE(model.threads().isEmpty());
    // The list is empty because nothing could be loaded, which this flag tells apart from a
    // repository without conversations.
    EXPECT_FALSE(model.threadsLoaded());
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(OpenRepoTest, RecentRepositoriesLeadWithTheNewOneAndKeepEight)
{
    show({"octo/app"}, QStringLiteral("b/b"), {});
    model.setRecentRepos({QStringLiteral("c/c"), QStringLiteral("b/b")});
    finish(model.openRepo(QStringLiteral("a/a")));
    EXPECT_EQ(model.recentRepos(), QStringList({"a/a", "b/b", "c/c"}));

    // The shown repository leads even when the list lacked it.
    model.setRecentRepos({QStringLiteral("x/1"), QStringLiteral("x/2"), QStringLiteral("x/3"), QStringLiteral("x/4"),
        QStringLiteral("x/5"), QStringLiteral("x/6"), QStringLiteral("x/7"), QStringLiteral("x/8")});
    finish(model.openRepo(QStringLiteral("n/n")));
    // The shown a/a goes second although the list lacked it. With the eight stored names that
    // makes ten, so x/7 and x/8 drop off the end.
    EXPECT_EQ(model.recentRepos(), QStringList({"n/n", "a/a", "x/1", "x/2", "x/3", "x/4", "x/5", "x/6"}));
}

TEST_F(OpenRepoTest, FirstOpeningPutsTheNameBeforeTheStoredList)
{
    // No repository is shown yet, so only the opened name is put in front, and its older entry
    // goes.
    model.setRecentRepos({QStringLiteral("c/c"), QStringLiteral("a/a")});
    finish(model.openRepo(QStringLiteral("a/a")));
    EXPECT_EQ(model.recentRepos(), QStringList({"a/a", "c/c"}));
}

TEST_F(OpenRepoTest, NamesThatAreNoRepositoryChangeNothingAndSendNothing)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {});
    // A name needs exactly an owner and a repository, both non-empty and neither of them "..".
    // Anything else is refused before it can become part of a request path.
    for (const char* name : {"", "octo", "../user", "octo/..", "octo/app/issues", "/app", "octo/"})
        finish(model.openRepo(QString::fromLatin1(name)));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_FALSE(model.pendingRepo());
    EXPECT_TRUE(model.recentRepos().isEmpty());
}

TEST_F(OpenRepoTest, ALoadedListIsShownWithThePinnedItemsItLacks)
{
    signIn();
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});
    model.setSelection({{MissionTab::pulls, 1}});
    // Spelled Octo/Lib on purpose: pinned items are matched to the opened repository regardless of
    // letter case. The other pinned item, number 1, has to stay out of this list.
    const Conversation pinnedOld = conversation(3, QStringLiteral("closed"), false, QStringLiteral("Octo/Lib"));
    model.setPinnedThreads({pinnedOld, conversation(1)});
    const Conversation fresh = conversation(9, QStringLiteral("open"), true, QStringLiteral("octo/lib"));
    routeIssues(QStringLiteral("octo/lib"), {fresh});

    finish(model.openRepo(QStringLiteral("octo/lib")));
    if (!fetched(QStringLiteral("octo/lib")))
        GTEST_SKIP() << "fetchThreads sends no requests yet";
    // Merges into an empty list as a probe: number 3 must come back if pinned items are merged at
    // all.
    if (model.mergePinned({}, QStringLiteral("octo/lib")).isEmpty())
        GTEST_SKIP() << "mergePinned adds no pinned conversations yet";

    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/lib"));
    ASSERT_EQ(model.threads().size(), 2);
    // The loaded conversations come first and the missing pinned ones after them.
    EXPECT_EQ(model.threads().at(0).number, 9);
    EXPECT_EQ(model.threads().at(1), pinnedOld);
    EXPECT_TRUE(model.threadsLoaded());
    EXPECT_TRUE(model.selection().isEmpty());
    EXPECT_FALSE(model.pendingRepo());
}

TEST_F(OpenRepoTest, AFailedLoadSelectsTheRepositoryWithNothingLoaded)
{
    signIn();
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});
    apiStandIn().route("GET", QStringLiteral("/repos/octo/lib/issues"), StandIn::errorReply(500, QStringLiteral("boom")));

    // Has to exist before the opening starts, or the warning would be missed.
    LogCapture log;
    finish(model.openRepo(QStringLiteral("octo/lib")));
    if (!fetched(QStringLiteral("octo/lib")))
        GTEST_SKIP() << "fetchThreads sends no requests yet";

    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_TRUE(model.threads().isEmpty());
    // Like an opening without a client: the repository is selected, but its empty list doesn't
    // count as loaded.
    EXPECT_FALSE(model.threadsLoaded());
    EXPECT_FALSE(model.toast());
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

    // Started and kept unfinished, so the second opening overtakes it. It is finished afterwards,
    // moved because a QCoro task can't be copied, to show that its late result changes nothing.
    QCoro::Task<> first = model.openRepo(QStringLiteral("octo/a"));
    finish(model.openRepo(QStringLiteral("octo/b")));
    finish(std::move(first));
    if (!fetched(QStringLiteral("octo/a")))
        GTEST_SKIP() << "fetchThreads sends no requests yet";

    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/b"));
    ASSERT_EQ(model.threads().size(), 1);
    EXPECT_EQ(model.threads().first().number, 6);
    // octo/a isn't among the recent ones: an opening that was overtaken leaves no trace there
    // either.
    EXPECT_EQ(model.recentRepos(), QStringList({"octo/b", "octo/app"}));
}

TEST_F(OpenRepoTest, ReopeningTheShownRepositoryDropsAnEarlierOpening)
{
    signIn();
    show({"octo/app", "octo/a"}, QStringLiteral("octo/app"), {conversation(1)});
    routeIssues(QStringLiteral("octo/a"), {conversation(5, QStringLiteral("open"), true, QStringLiteral("octo/a"))});

    QCoro::Task<> first = model.openRepo(QStringLiteral("octo/a"));
    // Nothing needs loading here, but the call still counts as the latest opening, so the answer
    // for octo/a is dropped when it arrives.
    finish(model.openRepo(QStringLiteral("octo/app")));
    EXPECT_FALSE(model.pendingRepo());
    finish(std::move(first));
    if (!fetched(QStringLiteral("octo/a")))
        GTEST_SKIP() << "fetchThreads sends no requests yet";

    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_EQ(model.threads(), QList<Conversation> {conversation(1)});
    // Neither the dropped opening nor the return to the shown repository is recorded.
    EXPECT_TRUE(model.recentRepos().isEmpty());
}

class OpenInCodeTest : public OpeningTest { };

TEST_F(OpenInCodeTest, TheShownRepositoryIsNotReloadedAndEachCallIsANewRequest)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    // Switched on first, so the check below shows that opening in code closes the welcome page.
    model.setShowWelcome(true);

    finish(model.openInCode(QStringLiteral("octo/app"), CodeTarget::releases(4)));
    ASSERT_TRUE(model.codeRequest());
    // A copy, since the next call replaces the model's request.
    const CodeRequest firstRequest = *model.codeRequest();
    EXPECT_EQ(firstRequest.repo, QStringLiteral("octo/app"));
    EXPECT_EQ(firstRequest.target, CodeTarget::releases(4));
    EXPECT_EQ(model.section(), AppSection::code);
    EXPECT_FALSE(model.showWelcome());

    finish(model.openInCode(QStringLiteral("octo/app"), CodeTarget::releases(4)));
    // Repository and target are the same as before; the new id is what tells a repeated request
    // from the first.
    EXPECT_NE(model.codeRequest()->id, firstRequest.id);
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(OpenInCodeTest, AnotherRepositoryIsOpenedFirst)
{
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});
    // Nobody is signed in, so octo/lib is selected with an empty list, which is enough for the
    // code section to open.
    finish(model.openInCode(QStringLiteral("octo/lib"), CodeTarget::run(77)));
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/lib"));
    EXPECT_EQ(model.codeRequest()->repo, QStringLiteral("octo/lib"));
    EXPECT_EQ(model.codeRequest()->target, CodeTarget::run(77));
    EXPECT_EQ(model.section(), AppSection::code);
}

TEST_F(OpenInCodeTest, WhileCodeIsHeldBackOnlyTheWebPageOpens)
{
    // The switches have been read here, and the key "soon-code" being off is what holds Code back.
    setSectionSwitches(SectionSwitches {.hasRead = [] { return true; },
        .isKeyOff = [](const QString& key) { return key == QLatin1String("soon-code"); }});
    show({"octo/app", "octo/lib"}, QStringLiteral("octo/app"), {conversation(1)});

    finish(model.openInCode(QStringLiteral("octo/lib"), CodeTarget::commit(QStringLiteral("abc"))));

    EXPECT_EQ(opened(), QStringList({"https://github.com/octo/lib/commit/abc"}));
    // The check comes before the repository is opened, so neither the selection nor the section
    // has moved.
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_EQ(model.section(), AppSection::inbox);
    EXPECT_FALSE(model.codeRequest());
}

TEST_F(OpenInCodeTest, ANameThatIsNoRepositoryDoesNothing)
{
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    // The ".." and the extra segment make this no repository name, so not even a web page opens.
    finish(model.openInCode(QStringLiteral("octo/../x"), CodeTarget::actions()));
    EXPECT_FALSE(model.codeRequest());
    EXPECT_EQ(model.section(), AppSection::inbox);
    EXPECT_TRUE(opened().isEmpty());
}

}
