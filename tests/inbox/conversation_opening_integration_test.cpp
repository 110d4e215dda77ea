#include "model/log_capture.h"
#include "model/opening_support.h"
#include "support/task_wait.h"

namespace {

class FetchConversationTest : public OpeningTest { };

TEST_F(FetchConversationTest, FetchesTheIssueAndTurnsItIntoAConversation)
{
    signIn();
    const Conversation pull = conversation(12, QStringLiteral("open"), true, QStringLiteral("octo/app"));
    // Pull requests are fetched from the issues path too; that it is one comes from the reply's
    // JSON.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/12"), StandIn::json(200, issueJson(pull)));

    const std::optional<Conversation> got = finish(model.fetchConversation(QStringLiteral("octo/app"), 12));

    ASSERT_TRUE(got);
    EXPECT_EQ(*got, pull);
    EXPECT_TRUE(got->isPR);
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/octo/app/issues/12"}));
}

TEST_F(FetchConversationTest, FailuresGiveNothing)
{
    signIn();
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/404"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    // This reply arrives with status 200 but has a text where the number belongs, so the failure
    // comes from decoding and not from the request.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/5"), StandIn::json(200, "{\"number\":\"five\"}"));
    // Has to exist before the fetches, whose warnings it collects.
    LogCapture log;
    EXPECT_FALSE(finish(model.fetchConversation(QStringLiteral("octo/app"), 404)));
    EXPECT_FALSE(finish(model.fetchConversation(QStringLiteral("octo/app"), 5)));
    // One request for each fetch: a failure isn't tried again.
    EXPECT_EQ(apiStandIn().requests().size(), 2);
    EXPECT_FALSE(model.toast());

    // The callers fall back to the web page; the log says why.
    const QStringList warnings = log.warnings("quillmore.inbox");
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0], QStringLiteral("Conversation octo/app#404 didn't load: GitHub: Not Found (404)"));
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("Conversation octo/app#5 didn't load: Couldn't read the JSON:")))
        << warnings[1].toStdString();
}

TEST_F(FetchConversationTest, SendsNothingWithoutAClientOrForNamesAndNumbersThatAreNone)
{
    // Comes before signIn on purpose, as there is no client yet. After it the same repository
    // would be asked for.
    EXPECT_FALSE(finish(model.fetchConversation(QStringLiteral("octo/app"), 1)));
    signIn();
    for (const char* name : {"", "octo", "../app", "octo/..", "./app", "octo/app/pulls", "octo\\app", "/app"})
        EXPECT_FALSE(finish(model.fetchConversation(QString::fromLatin1(name), 1))) << name;
    EXPECT_FALSE(finish(model.fetchConversation(QStringLiteral("octo/app"), 0)));
    EXPECT_FALSE(finish(model.fetchConversation(QStringLiteral("octo/app"), -3)));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(FetchConversationTest, OddCharactersStayInsideTheirSegment)
{
    signIn();
    finish(model.fetchConversation(QStringLiteral("oc to/a?b#c%d"), 7));
    // The slash between owner and name stays, while the rest is percent-encoded: ? becomes %3F, #
    // becomes %23 and % becomes %25. Unencoded, the question mark would start a query and the hash
    // sign would cut the path short.
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/oc%20to/a%3Fb%23c%25d/issues/7"}));
    EXPECT_TRUE(apiStandIn().lastRequest().rawQuery.isEmpty());
}

class OpenConversationTest : public OpeningTest { };

TEST_F(OpenConversationTest, AnItemOfTheShownRepositoryIsSelectedWithoutReloading)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1), conversation(2, QStringLiteral("open"), false)});
    // The welcome page and the code section are set first so that the test can see opening leave
    // both.
    model.setShowWelcome(true);
    model.setSection(AppSection::code);

    finish(model.openConversation(conversation(2, QStringLiteral("open"), false)));
    finish(model.openConversation(conversation(2, QStringLiteral("open"), false)));

    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_EQ(model.section(), AppSection::inbox);
    EXPECT_FALSE(model.showWelcome());
    // An open item that isn't a pull request belongs to the issues tab, and the selection is kept
    // under that tab.
    EXPECT_EQ(model.missionTab(), MissionTab::issues);
    EXPECT_EQ(model.selection().value(MissionTab::issues), 2);
    EXPECT_EQ(model.threads().size(), 2);
    // Opened twice, pinned once.
    EXPECT_EQ(model.pinnedThreads(), QList<Conversation> {conversation(2, QStringLiteral("open"), false)});
}

TEST_F(OpenConversationTest, AnItemMissingFromTheListIsAddedAndSelected)
{
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    // The item spells its repository Octo/App while the list has octo/app. Names match whatever
    // their case, and the list's spelling stays selected.
    const Conversation old = conversation(40, QStringLiteral("closed"), true, QStringLiteral("Octo/App"));
    finish(model.openConversation(old));
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_EQ(model.threads(), (QList<Conversation> {conversation(1), old}));
    // The closed state decides the tab here, even though the item is a pull request.
    EXPECT_EQ(model.missionTab(), MissionTab::closed);
    EXPECT_EQ(model.selection().value(MissionTab::closed), 40);
}

TEST_F(OpenConversationTest, AnotherOfTheUsersRepositoriesOpensUnderItsOwnSpelling)
{
    show({"octo/app", "Octo/Lib"}, QStringLiteral("octo/app"), {conversation(1)});
    const Conversation item = conversation(8, QStringLiteral("open"), false, QStringLiteral("octo/lib"));
    finish(model.openConversation(item));
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("Octo/Lib"));
    EXPECT_EQ(model.currentRepo()->fullName, QStringLiteral("Octo/Lib"));
    // The list of the repository shown before is gone; what remains is the opened item alone.
    EXPECT_EQ(model.threads(), QList<Conversation> {item});
    EXPECT_EQ(model.selection().value(MissionTab::issues), 8);
    EXPECT_EQ(model.pinnedThreads(), QList<Conversation> {item});
}

TEST_F(OpenConversationTest, AnOpenedItemStaysInItsRepositorysListAfterTheNextSync)
{
    signIn();
    show({"octo/app", "Octo/Lib"}, QStringLiteral("octo/app"), {conversation(1)});
    const Conversation fresh = conversation(2, QStringLiteral("open"), true, QStringLiteral("Octo/Lib"));
    // The reply leaves out item 8, so the model itself has to keep the opened item next to what it
    // loads.
    routeIssues(QStringLiteral("Octo/Lib"), {fresh});
    const Conversation old = conversation(8, QStringLiteral("closed"), false, QStringLiteral("octo/lib"));

    finish(model.openConversation(old));
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("Octo/Lib"));
    EXPECT_EQ(model.threads(), (QList<Conversation> {fresh, old}));
    EXPECT_EQ(model.selection().value(MissionTab::closed), 8);

    // The second sync gets the same reply without item 8 and must neither drop the item nor add it
    // twice.
    finish(model.sync());
    EXPECT_EQ(model.threads(), (QList<Conversation> {fresh, old}));
}

TEST_F(OpenConversationTest, ARepositoryOutsideTheUsersListIsVisited)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    model.setShowWelcome(true);
    apiStandIn().route("GET", QStringLiteral("/repos/other/lib"), StandIn::repo(QStringLiteral("other/lib")));
    const Conversation item = conversation(3, QStringLiteral("open"), true, QStringLiteral("other/lib"));

    finish(model.openConversation(item));

    EXPECT_EQ(model.visiting(), item);
    EXPECT_EQ(model.section(), AppSection::inbox);
    EXPECT_FALSE(model.showWelcome());
    // Visiting leaves the user's own selection and pins as they were.
    EXPECT_EQ(model.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_TRUE(model.pinnedThreads().isEmpty());
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(OpenConversationTest, ARepositoryThatDoesNotLoadOpensTheWebPage)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    apiStandIn().route("GET", QStringLiteral("/repos/gone/lib"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    const Conversation item = conversation(3, QStringLiteral("open"), true, QStringLiteral("gone/lib"));
    finish(model.openConversation(item));
    // The item is a pull request, so the address has pull in it and not issues.
    EXPECT_EQ(opened(), QStringList({"https://github.com/gone/lib/pull/3"}));
    EXPECT_FALSE(model.visiting());

    // A repository name that is none is not fetched at all.
    const Conversation odd = conversation(4, QStringLiteral("open"), true, QStringLiteral("../lib"));
    finish(model.openConversation(odd));
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/gone/lib"}));
}

}
