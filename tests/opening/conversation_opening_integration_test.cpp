/*
 * Covers the two steps behind opening a conversation: fetching one by repository and number, and
 * showing one that is at hand. Where it is shown depends on its repository. In the shown
 * repository it is selected, in another of the user's repositories that one opens first, outside
 * the list it is visited, and if the repository doesn't load its web page opens. A canned API
 * server records the requests, so the tests also check what was not sent. Calls made before signIn
 * have no client and send nothing.
 */
#include "support/log_capture.h"
#include "support/opening_support.h"
#include "support/task_wait.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace conversation_opening_integration_test {

class FetchConversationTest : public OpeningTest { };

TEST_F(FetchConversationTest, FetchesTheIssueAndTurnsItIntoAConversation)
{
    signIn();
    // GitHub serves pull requests from its issues address too, so one request is enough for either
    // kind and the JSON decides isPR.
    const Conversation pull = conversation(12, QStringLiteral("open"), true, QStringLiteral("octo/app"));
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/12"), StandIn::json(200, issueJson(pull)));

    const std::optional<Conversation> got = finish(opener.fetchConversation(QStringLiteral("octo/app"), 12));

    ASSERT_TRUE(got);
    EXPECT_EQ(*got, pull);
    EXPECT_TRUE(got->isPR);
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/octo/app/issues/12"}));
}

TEST_F(FetchConversationTest, FailuresGiveNothing)
{
    signIn();
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/issues/404"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    // This reply succeeds as HTTP but has text where the number belongs, so it fails while being
    // decoded and not by its status.
    apiStandIn().route("GET", QStringLiteral("/repos/octo/app/issues/5"), StandIn::json(200, "{\"number\":\"five\"}"));
    LogCapture log;
    EXPECT_FALSE(finish(opener.fetchConversation(QStringLiteral("octo/app"), 404)));
    EXPECT_FALSE(finish(opener.fetchConversation(QStringLiteral("octo/app"), 5)));
    EXPECT_EQ(apiStandIn().requests().size(), 2);
    // The fetch itself stays silent on screen, because its callers still have another way to show
    // the page.
    EXPECT_FALSE(model.overlays().toast());

    // The callers fall back to the web page; the log says why.
    const QStringList warnings = log.warnings("quillmore.inbox");
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0], QStringLiteral("Conversation octo/app#404 didn't load: GitHub: Not Found (404)"));
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("Conversation octo/app#5 didn't load: Couldn't read the JSON:")))
        << warnings[1].toStdString();
}

TEST_F(FetchConversationTest, SendsNothingWithoutAClientOrForNamesAndNumbersThatAreNone)
{
    // There is no client before signIn, so this ends with nothing although the name and number are
    // valid.
    EXPECT_FALSE(finish(opener.fetchConversation(QStringLiteral("octo/app"), 1)));
    signIn();
    // The name becomes part of the request path, where ../app would lead to a different address.
    // It has to be two non-empty parts with one slash between them, and neither part may be a dot
    // or two dots.
    for (const char* name : {"", "octo", "../app", "octo/..", "./app", "octo/app/pulls", "octo\\app", "/app"})
        EXPECT_FALSE(finish(opener.fetchConversation(QString::fromLatin1(name), 1))) << name;
    // Numbers start at 1, so zero and negative ones are refused before a request is built.
    EXPECT_FALSE(finish(opener.fetchConversation(QStringLiteral("octo/app"), 0)));
    EXPECT_FALSE(finish(opener.fetchConversation(QStringLiteral("octo/app"), -3)));
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(FetchConversationTest, OddCharactersStayInsideTheirSegment)
{
    signIn();
    // The space, ?, # and % become %20, %3F, %23 and %25. Left as they are, ? would start a query
    // and # would cut off the rest of the path. The result doesn't matter here, just the request.
    finish(opener.fetchConversation(QStringLiteral("oc to/a?b#c%d"), 7));
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/oc%20to/a%3Fb%23c%25d/issues/7"}));
    EXPECT_TRUE(apiStandIn().lastRequest().rawQuery.isEmpty());
}

class OpenConversationTest : public OpeningTest { };

TEST_F(OpenConversationTest, AnItemOfTheShownRepositoryIsSelectedWithoutReloading)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1), conversation(2, QStringLiteral("open"), false)});
    navigation.setSection(AppSection::code);
    navigation.setShowWelcome(true);

    finish(opener.openConversation(conversation(2, QStringLiteral("open"), false)));
    // The second call meets an item that is already selected and pinned, and must not add it
    // again.
    finish(opener.openConversation(conversation(2, QStringLiteral("open"), false)));

    // A client is present, so the lack of requests means that the item was taken from the shown
    // list.
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_FALSE(navigation.showWelcome());
    EXPECT_EQ(navigation.listTab(), ListTab::issues);
    EXPECT_EQ(navigation.selection().value(ListTab::issues), 2);
    EXPECT_EQ(repos.conversations().size(), 2);
    // Opened twice, pinned once.
    EXPECT_EQ(repos.pinned(), QList<Conversation>{conversation(2, QStringLiteral("open"), false)});
}

TEST_F(OpenConversationTest, AnItemMissingFromTheListIsAddedAndSelected)
{
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    // The item spells its repository Octo/App while octo/app is shown. The two count as the same,
    // so the item joins the shown list and nothing is switched.
    const Conversation old = conversation(40, QStringLiteral("closed"), true, QStringLiteral("Octo/App"));
    finish(opener.openConversation(old));
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_EQ(repos.conversations(), (QList<Conversation>{conversation(1), old}));
    // The closed state decides the tab before the kind does: this is a pull request, yet it goes
    // under closed and not under pulls.
    EXPECT_EQ(navigation.listTab(), ListTab::closed);
    EXPECT_EQ(navigation.selection().value(ListTab::closed), 40);
}

TEST_F(OpenConversationTest, AnotherOfTheUsersRepositoriesOpensUnderItsOwnSpelling)
{
    // Without a client the opened repository starts with an empty list, so the item added
    // afterwards is its one row.
    show({"octo/app", "Octo/Lib"}, QStringLiteral("octo/app"), {conversation(1)});
    const Conversation item = conversation(8, QStringLiteral("open"), false, QStringLiteral("octo/lib"));
    finish(opener.openConversation(item));
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("Octo/Lib"));
    EXPECT_EQ(repos.currentRepo()->fullName, QStringLiteral("Octo/Lib"));
    EXPECT_EQ(repos.conversations(), QList<Conversation>{item});
    EXPECT_EQ(navigation.selection().value(ListTab::issues), 8);
    EXPECT_EQ(repos.pinned(), QList<Conversation>{item});
}

TEST_F(OpenConversationTest, AnOpenedItemStaysInItsRepositorysListAfterTheNextSync)
{
    signIn();
    show({"octo/app", "Octo/Lib"}, QStringLiteral("octo/app"), {conversation(1)});
    const Conversation fresh = conversation(2, QStringLiteral("open"), true, QStringLiteral("Octo/Lib"));
    // The server's list holds fresh alone, so old can be in the result just because opening it
    // pinned it.
    routeIssues(QStringLiteral("Octo/Lib"), {fresh});
    const Conversation old = conversation(8, QStringLiteral("closed"), false, QStringLiteral("octo/lib"));

    finish(opener.openConversation(old));
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("Octo/Lib"));
    EXPECT_EQ(repos.conversations(), (QList<Conversation>{fresh, old}));
    EXPECT_EQ(navigation.selection().value(ListTab::closed), 8);

    // The sync gets the same answer from the server, without old. The pinned item is put back
    // behind the loaded ones, so the open conversation doesn't vanish from its list.
    finish(repos.sync());
    EXPECT_EQ(repos.conversations(), (QList<Conversation>{fresh, old}));
}

TEST_F(OpenConversationTest, ARepositoryOutsideTheUsersListIsVisited)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    // The repository itself is fetched before the visit, and its answer decides between visiting
    // and the web page.
    apiStandIn().route("GET", QStringLiteral("/repos/other/lib"), StandIn::repo(QStringLiteral("other/lib")));
    const Conversation item = conversation(3, QStringLiteral("open"), true, QStringLiteral("other/lib"));
    navigation.setShowWelcome(true);

    finish(opener.openConversation(item));

    EXPECT_EQ(navigation.visiting(), item);
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_FALSE(navigation.showWelcome());
    // A visit is kept apart in navigation: the selected repository stays, and the item isn't
    // pinned.
    EXPECT_EQ(repos.selectedRepo(), QStringLiteral("octo/app"));
    EXPECT_TRUE(repos.pinned().isEmpty());
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(OpenConversationTest, ARepositoryThatDoesNotLoadOpensTheWebPage)
{
    signIn();
    show({"octo/app"}, QStringLiteral("octo/app"), {conversation(1)});
    apiStandIn().route("GET", QStringLiteral("/repos/gone/lib"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    const Conversation item = conversation(3, QStringLiteral("open"), true, QStringLiteral("gone/lib"));
    navigation.setShowWelcome(true);
    finish(opener.openConversation(item));
    EXPECT_EQ(opened(), QStringList({"https://github.com/gone/lib/pull/3"}));
    EXPECT_FALSE(navigation.visiting());
    EXPECT_TRUE(navigation.showWelcome()) << "the browser took it; the window stays as it was";

    // A repository name that is none is not fetched at all.
    const Conversation odd = conversation(4, QStringLiteral("open"), true, QStringLiteral("../lib"));
    finish(opener.openConversation(odd));
    // The request for gone/lib is still the one request, so ../lib was turned away before a path
    // was made of it.
    EXPECT_EQ(requestLines(), QStringList({"GET /repos/gone/lib"}));
}

} // namespace conversation_opening_integration_test
} // namespace
