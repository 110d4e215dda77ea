/*
 * Follows bulk merging of dependency updates from the button on the inbox's bots header to the
 * finished run in the panel. The header's `merge` callback puts the updates into
 * `model.bulkMerge()`, and the main view shows its sheet while that list is set. Tests of the
 * header and main view go through this shared model, whereas the scrolling and snapshot tests
 * build a BulkMergePanel directly with their own items. The snapshot test routes the API replies
 * before it creates the panel, then waits for the checks and for the merge run.
 */
#include "ui/bulk/bulk_merge_panel.h"

#include "ui/kit/centred_sheet.h"
#include "app/main_view.h"
#include "bulk/bulk_merge.h"
#include "model/confirm_request.h"
#include "support/fresh_stored_state.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/test_section_switches.h"
#include "support/api_stand_in.h"
#include "support/merge_gate_replies.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/inbox/conversation_list.h"
#include "ui/inbox/conversations_screen.h"
#include "support/screen_for_repo.h"
#include "support/shell_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWheelEvent>

namespace {

using Records::site;

// Remote switches with some keys off.
Conversation byBot(qint64 number, const QString& title)
{
    Conversation made = Records::pull(site, number);
    made.author = QStringLiteral("dependabot[bot]");
    made.title = title;
    return made;
}

Conversation byPerson(qint64 number)
{
    Conversation made = Records::pull(site, number);
    made.author = QStringLiteral("ann");
    return made;
}

// FreshStoredState is the first base, so it is set up before the shell fixture and its model, and
// torn down after them.
class BulkMergeTest : private FreshStoredState, public ShellFixture {
protected:
    void SetUp() override
    {
        showOnlyRepository(model, site);
        model.navigation().setListTab(ListTab::waiting);
    }

    // Fills the model before it builds the screen, giving the same threads to the waiting list and
    // to the repository's conversations.
    ConversationsScreen* showScreen(const QList<Conversation>& threads)
    {
        QList<InboxItem> waiting;
        for (const Conversation& c : threads)
            waiting << InboxItem{c, InboxReason::reviewRequested};
        model.inbox().setAllWaiting(waiting);
        model.repositories().setConversations(threads);
        auto* screen = place(screenFor(model, clock, site));
        // The bots are shown, so their header is in the list.
        if (!screen->listView()->entries().isEmpty())
            screen->toggleBots();
        return screen;
    }

    // Returns a copy of the entry, so its `merge` callback can be called without holding on to the
    // list. There is no value when the list has no bots group.
    static std::optional<ConversationList::Entry> botsHeader(const ConversationsScreen* screen)
    {
        for (const ConversationList::Entry& entry : screen->listView()->entries())
            if (entry.kind == ConversationList::Entry::Kind::groupHeader && entry.title == QLatin1String("bots"))
                return entry;
        return std::nullopt;
    }

    // Four threads of which only two are updates: #1 is by a person, and #4 is by the bot but its
    // title names no version change. Tests rely on the order, taking indexes 1 and 2 for #2 and
    // #3.
    const QList<Conversation> twoUpdates{byPerson(1), byBot(2, QStringLiteral("Bump lodash from 4.17.20 to 4.17.21")),
        byBot(3, QStringLiteral("Bump left-pad from 1.0.0 to 1.3.0")), byBot(4, QStringLiteral("Update the README"))};
};

TEST_F(BulkMergeTest, OneDependencyUpdateGetsNoButtonTwoGetOneThatOffersThem)
{
    ConversationsScreen* screen = showScreen({byPerson(1), byBot(2, QStringLiteral("Bump lodash from 1 to 2")),
        byBot(4, QStringLiteral("Update the README"))});
    std::optional<ConversationList::Entry> header = botsHeader(screen);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->updates, 1);
    EXPECT_FALSE(header->merge);

    // Both screens would work on the same model, so the first is removed before the second is
    // shown.
    delete screen;
    screen = showScreen(twoUpdates);
    header = botsHeader(screen);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->updates, 2);
    ASSERT_TRUE(header->merge);
    // Pressing the button only sets the list in the model; nothing is merged at this point.
    header->merge();
    ASSERT_TRUE(model.bulkMerge().items());
    QList<qint64> numbers;
    for (const Conversation& c : *model.bulkMerge().items())
        numbers << c.number;
    EXPECT_EQ(numbers, (QList<qint64>{2, 3}));
}

TEST_F(BulkMergeTest, WithMergingSwitchedOffThePanelDoesNotOpenAndACardSaysWhy)
{
    TestSectionSwitches off;
    off.read = true;
    off.off = {QStringLiteral("merge")};
    // The gate is given the address of a local object, which is why it is set back to null before
    // the test ends.
    model.featureGate().setSwitches(&off);
    ConversationsScreen* screen = showScreen(twoUpdates);
    const std::optional<ConversationList::Entry> header = botsHeader(screen);
    // The header still offers its button with merging switched off. The switch takes effect on the
    // press, which leaves the list unset and raises a confirm card instead.
    ASSERT_TRUE(header && header->merge);
    header->merge();
    EXPECT_FALSE(model.bulkMerge().items());
    ASSERT_TRUE(model.overlays().confirm());
    EXPECT_EQ(model.overlays().confirm()->title, "Merging is turned off for now");
    EXPECT_EQ(model.overlays().confirm()->confirm, "open on GitHub");
    model.featureGate().setSwitches(nullptr);
}

TEST_F(BulkMergeTest, TheMainViewShowsThePanelCentredWhileTheListIsSetAndEscClosesIt)
{
    model.session().setMe(Records::user(QStringLiteral("me")));
    auto* view = place(new MainView(model));
    EXPECT_EQ(view->bulkMergeSheet(), nullptr);
    model.bulkMerge().setItems(QList<Conversation>{twoUpdates[1], twoUpdates[2]});
    ASSERT_NE(view->bulkMergeSheet(), nullptr);
    // The sheet has to be settled and pending events handled before the geometry is compared. The
    // panel's geometry is in its parent's coordinates, so the comparison uses the sheet's own
    // rectangle.
    view->bulkMergeSheet()->settle();
    QApplication::processEvents();
    auto* panel = qobject_cast<BulkMergePanel*>(view->bulkMergeSheet()->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry().center(), view->bulkMergeSheet()->rect().center());
    // Without a client the rows stay being checked.
    EXPECT_EQ(panel->summary(), "checking 2…");
    EXPECT_FALSE(panel->approveEnabled());
    EXPECT_EQ(panel->approveLabel(), "Approve and merge");
    saveSnapshot(window, QStringLiteral("bulk"), QStringLiteral("window-checking"));

    QTest::keyClick(panel, Qt::Key_Escape);
    // Esc clears the list in the model at once, but the sheet still exists for a while and reports
    // that it is leaving.
    EXPECT_FALSE(model.bulkMerge().items());
    ASSERT_NE(view->bulkMergeSheet(), nullptr);
    EXPECT_TRUE(view->bulkMergeSheet()->isLeaving());
}

TEST_F(BulkMergeTest, AListTallerThanThePanelScrollsToItsLastRow)
{
    QList<Conversation> many;
    for (qint64 number = 1; number <= 20; ++number)
        many << byBot(number, QStringLiteral("Bump left-pad from 1.0.%1 to 1.0.%2").arg(number).arg(number + 1));
    BulkMergePanel panel(model.session(), model.repositories(), model.overlays(), model.bulkMerge(),
        model.pullActions(), clock, model.gitHubStatus(), many);
    panel.show();
    // Taken once, before scrolling, and compared again afterwards: the footer stays put while the
    // row frames move with the list.
    const QRectF footer = panel.closeFrame();
    EXPECT_GT(panel.rowFrame(19).bottom(), footer.top());

    const QPointF at = panel.rowFrame(0).center();
    // An ordinary wheel notch is 120 units, so this is twenty notches in one event; a negative
    // value scrolls towards the end of the list. The pointer is placed over the first row.
    QWheelEvent wheel(at, panel.mapToGlobal(at), QPoint(), QPoint(0, -120 * 20), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&panel, &wheel);
    EXPECT_LT(panel.rowFrame(19).bottom(), footer.top());
    // Checks that the rows really moved up: the first one now ends more than 440 pixels above the
    // footer.
    EXPECT_LT(panel.rowFrame(0).bottom(), footer.top() - 440);
}

TEST_F(BulkMergeTest, Snapshots)
{
    apiStandIn().clearRequests();
    model.session().setGh(GitHub(QStringLiteral("bulk-ui-token")));
    GHRepo pushable = Records::repo(site);
    // Only the site repository is given this permission. The acme/tools record is used as it
    // comes.
    pushable.permissions = GHRepo::Permissions{std::nullopt, true};
    model.repositories().setRepos({pushable, Records::repo(QStringLiteral("acme/tools"))});
    for (const QString& repo : {site, QStringLiteral("acme/tools")}) {
        apiStandIn().route("GET", "/repos/" + repo, StandIn::repo(repo));
        routeNoRules(apiStandIn(), repo, QStringLiteral("main"));
    }
    // One pull request body serves both repositories with only the number changed. Review replies
    // are routed for the site repository alone, since no row from acme/tools gets as far as being
    // approved.
    for (qint64 number : {2, 3, 5, 6}) {
        const QJsonObject pull{{"number", number}, {"merged", false}, {"additions", 0}, {"deletions", 0},
            {"changed_files", 0}, {"draft", false}, {"head", QJsonObject{{"ref", "deps"}, {"sha", "abc"}}},
            {"base", QJsonObject{{"ref", "main"}}}};
        for (const QString& repo : {site, QStringLiteral("acme/tools")})
            apiStandIn().route(
                "GET", QStringLiteral("/repos/%1/pulls/%2").arg(repo).arg(number), StandIn::json(200, pull));
        apiStandIn().route("POST", QStringLiteral("/repos/%1/pulls/%2/reviews").arg(site).arg(number),
            StandIn::json(200, QJsonObject{}));
    }
    // Of the two rows that get this far, #2 merges and #3 is refused with a 405, so a single run
    // covers both outcomes and ends as "merged 1 · 1 didn't".
    apiStandIn().route("PUT", "/repos/octo/site/pulls/2/merge", StandIn::json(200, QJsonObject{}));
    apiStandIn().route(
        "PUT", "/repos/octo/site/pulls/3/merge", StandIn::errorReply(405, "Base branch was modified behind"));
    // GitHub reports DIRTY when a pull request conflicts with its base, so #5 is not ready. With
    // #6 in the other repository also held back, 2 of the 4 rows remain.
    apiStandIn().route("POST", "/graphql", mergeGateReplies({{5, "DIRTY"}}));
    Conversation tools = byBot(6, QStringLiteral("Bump the npm_and_yarn group across 1 directory with 3 updates"));
    tools.repo = QStringLiteral("acme/tools");
    const QList<Conversation> items{
        twoUpdates[1], twoUpdates[2], byBot(5, QStringLiteral("Bump serde from 1.0.1 to 1.0.2")), tools};

    BulkMergePanel panel(model.session(), model.repositories(), model.overlays(), model.bulkMerge(),
        model.pullActions(), clock, model.gitHubStatus(), items);
    panel.show();
    // The checks run asynchronously against the routed replies, and the summary and button label
    // have their final wording only once they finish.
    ASSERT_TRUE(waitUntil([&] { return !panel.run().isChecking(); }));
    EXPECT_EQ(panel.summary(), "2 of 4 ready to merge");
    EXPECT_EQ(panel.approveLabel(), "Approve and merge 2 →");
    saveSnapshot(panel, QStringLiteral("bulk"), QStringLiteral("panel-ready"));

    // A screen reader reads the painted card and presses its approve button.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(reader, nullptr);
    // Two texts at the top, four rows, then the cancel and approve buttons. Row n is therefore
    // child 2 + n, and the buttons are children 6 and 7.
    ASSERT_EQ(reader->childCount(), 2 + 4 + 2);
    EXPECT_EQ(reader->child(0)->text(QAccessible::Name), QStringLiteral("~ $ gh pr merge --approve"));
    EXPECT_EQ(reader->child(1)->text(QAccessible::Name), QStringLiteral("dependency updates, 2 of 4 ready to merge"));
    for (int row = 0; row < 4; ++row) {
        QAccessibleInterface* told = reader->child(2 + row);
        EXPECT_EQ(told->role(), QAccessible::ListItem);
        EXPECT_TRUE(told->text(QAccessible::Name).startsWith(u'#' + QString::number(items[row].number) + u' '));
        EXPECT_EQ(told->state().selected, panel.run().rows()[row].picked);
        // A row that can't be ticked must offer no action, so that a screen reader doesn't present
        // it as something to press.
        EXPECT_EQ(told->actionInterface()->actionNames().isEmpty(), !panel.run().isTickable(row));
    }
    EXPECT_EQ(reader->child(6)->text(QAccessible::Name), QStringLiteral("cancel"));
    QAccessibleInterface* approve = reader->child(7);
    EXPECT_EQ(approve->role(), QAccessible::Button);
    EXPECT_EQ(approve->text(QAccessible::Name), QStringLiteral("Approve and merge 2 →"));
    // Starts the run through the accessibility interface, without a mouse event.
    approve->actionInterface()->doAction(QStringLiteral("press"));
    // A run counts as done when every picked row has its outcome, including a refusal. After that
    // the cancel button reads "close".
    ASSERT_TRUE(waitUntil([&] { return panel.run().done(); }));
    EXPECT_EQ(panel.summary(), "merged 1 · 1 didn't");
    EXPECT_EQ(panel.closeLabel(), "close");
    saveSnapshot(panel, QStringLiteral("bulk"), QStringLiteral("panel-done"));
}

}
