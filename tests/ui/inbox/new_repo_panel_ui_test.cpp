#include "ui/inbox/new_repo_panel.h"

#include "support/fresh_stored_state.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "support/api_stand_in.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "support/shell_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

namespace {
// Its own names, apart from the files compiled with it.
namespace new_repo_panel_ui_test {

// A signed-in model with the panel open; GitHub makes "me/tidewater".
// Stored hides, senders and searches are cleared before the model reads them.
class NewRepoPanelTest : private FreshStoredState, public ShellFixture {
protected:
    // Both bases are ready by now, with FreshStoredState first because it is listed first. That
    // order lets it clear the stored state before the model is built, so the bases must not be
    // swapped.
    NewRepoPanelTest()
    {
        apiStandIn().clearRequests();
        GitHub gh;
        gh.token = QStringLiteral("token-1");
        model.session().setGh(gh);
        model.session().setMe(Records::user(QStringLiteral("me")));
        apiStandIn().route("POST", QStringLiteral("/user/repos"), StandIn::repo(QStringLiteral("me/tidewater"), 31));
        // Listing and creating share one path and differ by method. The list already contains the
        // new repository, so a reload after creating it finds it.
        apiStandIn().route("GET", QStringLiteral("/user/repos"),
            StandIn::json(200, QJsonArray{Records::repoJson(QStringLiteral("me/tidewater"), 31)}));
        model.overlays().setShowNewRepo(true);
        panel = place(new NewRepoPanel(model.opener(), model.overlays()));
    }

    // The destructor body runs before the bases are destroyed, so the panel goes while the model
    // it refers to is still alive.
    ~NewRepoPanelTest() override { delete panel; }

    // Gives the body of the first POST and skips any GET to the same path. Without a POST it
    // returns an empty object, which fails a comparison instead of crashing.
    QJsonObject sentBody() const
    {
        const QList<RecordedRequest> posts = apiStandIn().requestsTo(QStringLiteral("/user/repos"));
        for (const RecordedRequest& request : posts)
            if (request.method == "POST")
                return QJsonDocument::fromJson(request.body).object();
        return {};
    }

    NewRepoPanel* panel = nullptr;
};

TEST_F(NewRepoPanelTest, ReturnWalksTheFieldsAndCreatesWithTheExactBody)
{
    QApplication::processEvents();
    EXPECT_TRUE(panel->nameField()->hasFocus());
    // The spaces and the tab around the name must be gone from the body sent, whereas the
    // description below keeps its outer spaces.
    QTest::keyClicks(panel->nameField(), QStringLiteral("  tidewater\t"));
    QTest::keyClick(panel->nameField(), Qt::Key_Return);
    EXPECT_TRUE(panel->descriptionField()->hasFocus());
    QTest::keyClicks(panel->descriptionField(), QStringLiteral(" tides, charted "));
    // Switches to public, back and to public again, so both choices are shown to work. The final
    // state is what makes "private" false in the body.
    click(panel->publicChoice());
    click(panel->privateChoice());
    click(panel->publicChoice());
    EXPECT_FALSE(panel->isPrivate());
    panel->resize(panel->sizeHint());
    saveSnapshot(*panel, QStringLiteral("inbox"), QStringLiteral("new-repo-panel"));
    QTest::keyClick(panel->descriptionField(), Qt::Key_Return);

    // The request is answered later, and the panel closes only on success. Waiting for that makes
    // sure the body and the toast are there to read.
    ASSERT_TRUE(waitUntil([this] { return !model.overlays().showNewRepo(); }));
    EXPECT_EQ(sentBody(),
        (QJsonObject{
            {"name", "tidewater"}, {"description", " tides, charted "}, {"private", false}, {"auto_init", true}}));
    EXPECT_EQ(model.overlays().toast(), "Created me/tidewater on GitHub");
    // The new repository opens.
    EXPECT_TRUE(waitUntil([this] { return model.repositories().selectedRepo() == "me/tidewater"; }));
}

TEST_F(NewRepoPanelTest, ABlankNameSendsNothingAndKeepsTheFocusOnTheName)
{
    QTest::keyClicks(panel->nameField(), QStringLiteral(" \t "));
    EXPECT_FALSE(panel->canCreate());
    panel->descriptionField()->setFocus();
    // Ctrl+Return asks to create from either field. With only white space as a name it moves the
    // focus back to the name instead of sending anything.
    QTest::keyClick(panel->descriptionField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(panel->nameField()->hasFocus());
    EXPECT_TRUE(apiStandIn().requestsTo(QStringLiteral("/user/repos")).isEmpty());
    EXPECT_TRUE(model.overlays().showNewRepo());
}

TEST_F(NewRepoPanelTest, AFailureKeepsThePanelAndItsInputs)
{
    // Takes the place of the fixture's successful reply for the same method and path, so it must
    // come before the keys that send the request.
    apiStandIn().route("POST", QStringLiteral("/user/repos"),
        StandIn::errorReply(422, QStringLiteral("name already exists on this account")));
    QTest::keyClicks(panel->nameField(), QStringLiteral("tidewater"));
    QTest::keyClick(panel->nameField(), Qt::Key_Return, Qt::ControlModifier);
    // Read before the event loop has delivered the reply, while the request is still under way.
    EXPECT_EQ(panel->createLabel(), "Creating…");
    ASSERT_TRUE(waitUntil([this] { return !model.overlays().busy(); }));
    EXPECT_TRUE(model.overlays().showNewRepo());
    EXPECT_EQ(panel->nameField()->text(), "tidewater");
    // No choice was clicked in this test, so this also shows that a new repository is private by
    // default.
    EXPECT_TRUE(sentBody().value("private").toBool());
    EXPECT_TRUE(model.overlays().toast()->contains(QStringLiteral("already exists")))
        << model.overlays().toast()->toStdString();
    EXPECT_EQ(panel->createLabel(), "Create →");
}

TEST_F(NewRepoPanelTest, EscCancels)
{
    QTest::keyClick(panel->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(model.overlays().showNewRepo());
}

} // namespace new_repo_panel_ui_test
} // namespace
