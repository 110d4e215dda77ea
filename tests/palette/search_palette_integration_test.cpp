#include "support/opening_support.h"
#include "standin/stand_in_gate.h"
#include "support/wait.h"

namespace {
// Its own names, apart from the files compiled with it.
namespace search_palette_integration_test {

// The palette of a signed-in model whose user has octo/app (shown) and
// hubot/cli; the issue search answers with one pull request of octo/app.
class SearchPaletteTest : public OpeningTest {
protected:
    SearchPaletteTest()
    {
        signIn();
        show({"octo/app", "hubot/cli"}, QStringLiteral("octo/app"), {conversation(1)});
        found = conversation(9);
        found.author = QStringLiteral("mona");
        apiStandIn().route("GET", QStringLiteral("/search/issues"),
            StandIn::json(200, QJsonObject{{"items", QJsonArray{issueJson(found)}}}));
    }

    // Types `text` and lets the pause pass; true when the run came to rest.
    bool type(const QString& text)
    {
        palette.setQuery(text);
        // The clock moves only when told to. Without this step a text worth searching would stay
        // at searching until the wait gave up.
        clock.advance(350);
        // Done, idle and busy all count as rest, so a test still has to check which of them it
        // got.
        return waitUntil([this] { return palette.remoteState() != SearchPalette::RemoteState::searching; });
    }

    // Needs at least one recorded search, as last() may not be called on an empty list.
    RecordedRequest lastSearch() const { return apiStandIn().requestsTo(QStringLiteral("/search/issues")).last(); }

    Conversation found;
    // The model belongs to the base class, so it exists before this reference is bound to it.
    SearchPalette& palette = model.searchPalette();
};

TEST_F(SearchPaletteTest, FiltersOnlyAskForThirtyOfTheUsersOwnItems)
{
    ASSERT_TRUE(type(QStringLiteral("is:merged @me")));
    const RecordedRequest search = lastSearch();
    // The typed @me becomes author:@me. No repository is named, so the search is bounded by the
    // owners of the user's repositories, hubot before octo although the list starts with octo/app.
    EXPECT_EQ(search.queryItem("q"), "author:@me is:merged user:hubot user:octo");
    EXPECT_EQ(search.queryItem("sort"), "updated");
    EXPECT_EQ(search.queryItem("per_page"), "30");
    // The answer is held to the local filter too: mona's pull request is not merged.
    EXPECT_EQ(palette.remoteState(), SearchPalette::RemoteState::done);
    EXPECT_TRUE(palette.remote().isEmpty());
}

TEST_F(SearchPaletteTest, WordsAskForTwelveWithinTheNamedRepository)
{
    ASSERT_TRUE(type(QStringLiteral("fix repo:APP")));
    // APP is matched without its owner and without regard to case, and the full name takes the
    // place of the user: terms.
    EXPECT_EQ(lastSearch().queryItem("q"), "fix repo:octo/app");
    EXPECT_EQ(lastSearch().queryItem("per_page"), "12");
    EXPECT_EQ(palette.remote(), QList<Conversation>{found});
    EXPECT_EQ(palette.hits().last().section, "on GitHub");
}

TEST_F(SearchPaletteTest, ATypedReferenceFetchesThatOneConversation)
{
    const Conversation cli = conversation(142, QStringLiteral("open"), true, QStringLiteral("hubot/cli"));
    apiStandIn().route("GET", QStringLiteral("/repos/hubot/cli/issues/142"), StandIn::json(200, issueJson(cli)));
    // The same number is missing in the shown repository, so the two lookups below can be told
    // apart by their outcome.
    apiStandIn().route(
        "GET", QStringLiteral("/repos/octo/app/issues/142"), StandIn::errorReply(404, QStringLiteral("Not Found")));

    ASSERT_TRUE(type(QStringLiteral("CLI#142")));
    // A reference leaves remoteState at idle, so type can return before the lookup is answered;
    // the jump needs a wait of its own.
    ASSERT_TRUE(waitUntil([this] { return palette.jump().has_value(); }));
    EXPECT_EQ(palette.jump(), cli);
    EXPECT_EQ(palette.remoteState(), SearchPalette::RemoteState::idle);
    EXPECT_EQ(palette.hits().first().section, "go to");

    // A bare number is looked up in the shown repository; not found, no hit.
    ASSERT_TRUE(type(QStringLiteral("142")));
    // Here too type does not wait for the lookup. The 404 has to be in before an empty jump means
    // anything.
    settle();
    EXPECT_EQ(palette.jump(), std::nullopt);
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/search/issues")).isEmpty());
    EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/repos/octo/app/issues/142")).size(), 1);
}

TEST_F(SearchPaletteTest, NothingIsAskedForOneLetterOrNoTextOrWithoutAClient)
{
    // Two blanks are longer than one letter, yet they must count as no text.
    for (const char* text : {"x", "", "  "}) {
        ASSERT_TRUE(type(QString::fromLatin1(text)));
        EXPECT_EQ(palette.remoteState(), SearchPalette::RemoteState::idle) << text;
    }
    session.setGh(std::nullopt);
    // With a client this text would be searched, so the missing request is down to the client
    // alone.
    ASSERT_TRUE(type(QStringLiteral("fix login")));
    settle();
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/search/issues")).isEmpty());
}

TEST_F(SearchPaletteTest, AReplyForAnOlderTextIsDropped)
{
    // Keeps the first reply back until a newer text is set, which fixes the order of events
    // instead of leaving it to a race.
    StandInGate gate;
    apiStandIn()
        .route("GET", QStringLiteral("/search/issues"),
            StandIn::json(200, QJsonObject{{"items", QJsonArray{issueJson(found)}}}))
        .holdUntil(gate);
    palette.setQuery(QStringLiteral("fix"));
    clock.advance(350);
    // The request must have gone out before the text changes, or there would be no older reply to
    // drop.
    ASSERT_TRUE(waitUntil([] { return apiStandIn().requestsTo(QStringLiteral("/search/issues")).size() == 1; }));
    EXPECT_EQ(palette.remoteState(), SearchPalette::RemoteState::searching);

    // A newer text is typed; its own pause has not passed when the old reply comes.
    palette.setQuery(QStringLiteral("fix login"));
    gate.open();
    settle();
    QCoreApplication::processEvents();
    // Had the old reply been taken, one conversation would be listed here and the state would be
    // done.
    EXPECT_TRUE(palette.remote().isEmpty());
    EXPECT_EQ(palette.remoteState(), SearchPalette::RemoteState::searching);

    apiStandIn().route("GET", QStringLiteral("/search/issues"), StandIn::errorReply(500, QStringLiteral("Oops")));
    clock.advance(350);
    // A failed search ends as busy, not as done, so it differs from one that found nothing.
    ASSERT_TRUE(waitUntil([this] { return palette.remoteState() == SearchPalette::RemoteState::busy; }));
    EXPECT_TRUE(palette.remote().isEmpty());
}

TEST_F(SearchPaletteTest, ChoosingASavedSearchFillsTheQueryAndAnythingElseCloses)
{
    model.overlays().setShowSearch(true);
    // Starts away from 0 so that the reset by choose can be seen.
    palette.setSel(3);
    SearchHit saved;
    saved.fills = QStringLiteral("is:open");
    palette.choose(saved);
    EXPECT_EQ(palette.query(), "is:open");
    EXPECT_EQ(palette.sel(), 0);
    EXPECT_TRUE(model.overlays().showSearch());

    // The item lies in hubot/cli while octo/app is shown, so it has to open in the list across
    // repositories, where the selection carries the repository's name as well as the number.
    model.inbox().setAllWaiting(
        {InboxItem{conversation(5, QStringLiteral("open"), true, QStringLiteral("hubot/cli")), InboxReason::assigned}});
    navigation.setShowWelcome(true);
    palette.choose(conversationHit(model.inbox().allWaiting().first().item, SearchHit::Action::openWaiting));
    EXPECT_FALSE(model.overlays().showSearch());
    EXPECT_FALSE(navigation.showWelcome());
    EXPECT_EQ(navigation.section(), AppSection::inbox);
    EXPECT_EQ(navigation.listTab(), ListTab::all);
    EXPECT_EQ(model.inbox().everywhereSelection(), QStringLiteral("hubot/cli#5"));

    // Opening the palette again starts afresh.
    model.overlays().setShowSearch(true);
    EXPECT_EQ(palette.query(), QString());
}

} // namespace search_palette_integration_test
} // namespace
