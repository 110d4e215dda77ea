#include "ui/inbox/conversation_host.h"

#include "support/fresh_stored_state.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/wait.h"
#include "ui/kit/styled_button.h"
#include "support/shell_fixture.h"

#include <QLabel>

namespace {
// Its own names, apart from the files compiled with it.
namespace conversation_host_ui_test {

// Stored hides, senders and searches are cleared before the model reads them.
class ConversationHostTest : private FreshStoredState, public ShellFixture {
protected:
    // C++ builds base classes in the order they are listed, so the private base must stay before
    // ShellFixture for the stored state to be clear when the model is made.
    ConversationHostTest()
    {
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        model.repositories().setRepos({Records::repo(QStringLiteral("octo/site"))});
    }

    // The builder returns a plain label in place of a real page, which keeps these tests to the
    // host's own states. It writes to this fixture, so the host must not outlive it.
    ConversationHost* host(const Conversation& item, bool visiting)
    {
        return place(new ConversationHost(model.repositories(), model.navigation(), item, visiting,
            [this](const GHRepo& repo, const Conversation& c) {
                pages << repo.fullName + u'#' + QString::number(c.number);
                return new QLabel(QStringLiteral("page"));
            }));
    }

    // One entry for each page built, such as `octo/site#4`. Comparing the whole list also catches
    // a page built twice.
    QStringList pages;
};

TEST_F(ConversationHostTest, AnItemOfTheUsersRepositoryShowsItsPageAtOnce)
{
    ConversationHost* shown = host(Records::pull(QStringLiteral("octo/site"), 4), false);
    // Read without waiting: a known repository must not pass through the opening state.
    EXPECT_EQ(shown->shownState(), "page");
    EXPECT_EQ(pages, QStringList{"octo/site#4"});
    EXPECT_TRUE(apiStandIn().requests().isEmpty());
}

TEST_F(ConversationHostTest, AMissingRepositoryIsFetchedWhileTheOpeningLineShows)
{
    apiStandIn().route("GET", QStringLiteral("/repos/other/lib"), StandIn::repo(QStringLiteral("other/lib"), 9));
    ConversationHost* shown = host(Records::issue(QStringLiteral("other/lib"), 7), false);
    // Nothing has run the event loop since the host was made, so the reply can't have arrived yet.
    // The wait below lets it in.
    EXPECT_EQ(shown->shownState(), "opening");
    EXPECT_EQ(shown->statusText(), "Opening other/lib…");
    ASSERT_TRUE(waitUntil([&] { return shown->shownState() == "page"; }));
    EXPECT_EQ(pages, QStringList{"other/lib#7"});
}

TEST_F(ConversationHostTest, AFailedFetchShowsTheErrorsSentenceAndRetries)
{
    apiStandIn().route("GET", QStringLiteral("/repos/gone/lib"), StandIn::errorReply(404, QStringLiteral("Not Found")));
    ConversationHost* shown = host(Records::issue(QStringLiteral("gone/lib"), 7), true);
    ASSERT_TRUE(waitUntil([&] { return shown->shownState() == "failed"; }));
    EXPECT_TRUE(shown->statusText().contains(QStringLiteral("Not Found"))) << shown->statusText().toStdString();
    EXPECT_TRUE(shown->retryButton()->isVisible());

    // Replaces the answer for the same path before the click, so the second try succeeds.
    apiStandIn().route("GET", QStringLiteral("/repos/gone/lib"), StandIn::repo(QStringLiteral("gone/lib"), 3));
    click(shown->retryButton());
    EXPECT_EQ(shown->statusText(), "Opening gone/lib…");
    ASSERT_TRUE(waitUntil([&] { return shown->shownState() == "page"; }));
    // One request failed and one came from the click; a retry the host made by itself would raise
    // the count.
    EXPECT_EQ(apiStandIn().requests().size(), 2);
}

TEST_F(ConversationHostTest, CloseEndsTheVisit)
{
    const Conversation visited = Records::pull(QStringLiteral("octo/site"), 4);
    // The visit is set in the model as well as passed to the host. Otherwise the last check would
    // hold before the click.
    model.navigation().setVisiting(visited);
    ConversationHost* shown = host(visited, true);
    click(shown->closeButton());
    EXPECT_EQ(model.navigation().visiting(), std::nullopt);
}

} // namespace conversation_host_ui_test
} // namespace
