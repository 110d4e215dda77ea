#include "agents/mission.h"
#include "app/main_view.h"
#include "app/quillmore_app.h"
#include "app/root_view.h"
#include "batches/batches.h"
#include "missions/mission_list.h"
#include "support/missions_support.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "support/test_network_monitor.h"
#include "platform/app_folders.h"
#include "platform/defaults.h"
#include "maker/app_version.h"
#include "settings/whats_new.h"
#include "support/api_stand_in.h"
#include "support/fake_login_shell.h"
#include "support/fake_programs.h"
#include "support/manual_clock.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "ui/batches/batch_item_row.h"
#include "ui/batches/batch_list.h"
#include "ui/batches/batch_view.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/styled_button.h"
#include "ui/missions/missions_screen.h"
#include "ui/timeline/agent_work_block.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString app = QStringLiteral("mona/app");

// The whole application against the API stand-in, with one batch of four
// dependency updates of mona/app in its model: one being worked on, one
// ready, one queued without a mission and one that didn't merge.
class BatchAppTest : public ::testing::Test {
protected:
    BatchAppTest()
    {
        apiStandIn().clearRequests();
        for (const char* key : {"repo", "recentRepos", "missionsInOnePlace", "missionPanel", "missionAgent"})
            Defaults::shared().remove(QString::fromLatin1(key));
        // Missions, batches and inbox entries saved by an earlier test would otherwise be restored
        // into the model and change the counts that the tests expect.
        QDir support(AppFolders::applicationSupportPath());
        for (const QString& name : support.entryList(
                 {QStringLiteral("missions*.json"), QStringLiteral("batches*.json"), QStringLiteral("inbox*.json")},
                 QDir::Files))
            support.remove(name);
        // The path of the fake gh is kept for start(), which offers it as the one candidate. The
        // fake claude is there to be found as the single agent that start() waits for.
        ghPath = fakes.add({.name = QStringLiteral("gh"), .standardOutput = "gho_batches\n"});
        fakes.add({.name = QStringLiteral("claude")});
        apiStandIn().route(
            "GET", QStringLiteral("/user"), StandIn::json(200, Records::userJson(QStringLiteral("mona"))));
        // This is the one repository in the list, so mission() can take it as the first.
        apiStandIn().route("GET", QStringLiteral("/user/repos"),
            StandIn::json(200, QJsonArray{Records::repoJson(app, 1, QStringLiteral("2026-01-10T00:00:00Z"))}));
        // Pull request #12 of the batch is among mona/app's open conversations.
        apiStandIn().route("GET", QStringLiteral("/repos/mona/app/issues"),
            StandIn::json(200,
                QJsonArray{
                    Records::issueJson(12, QStringLiteral("open"), QStringLiteral("2026-01-09T00:00:00Z"), app)}));
        apiStandIn().route(
            "GET", QStringLiteral("/repos/mona/app/issues/12/comments"), StandIn::json(200, QJsonArray{}));
        apiStandIn().route("GET", QStringLiteral("/notifications"), StandIn::json(200, QJsonArray{}));
        // Empty answers let the rest of the start finish without adding conversations of their
        // own.
        apiStandIn().route(
            "GET", QStringLiteral("/search/issues"), StandIn::json(200, QJsonObject{{"items", QJsonArray{}}}));
        apiStandIn().route("GET", QStringLiteral("/emojis"), StandIn::json(200, QJsonObject{}));
    }

    void start()
    {
        // A person who ran this version before: past the welcome screen
        // (which has tests of its own) and its what's-new card.
        Defaults::shared().set(QStringLiteral("welcomed"), true);
        Defaults::shared().set(QString::fromLatin1(WhatsNew::seenKey), appVersion());
        // The clock and the network monitor are passed by pointer and have to outlive the
        // application.
        quillmore = std::make_unique<QuillmoreApp>(AppModel::Setup{.clock = &clock,
            .showcase = QStringList{},
            .ghOptions = GhOptions{.candidates = {ghPath}},
            .network = &network});
        quillmore->start();
        window().show();
        QApplication::setActiveWindow(&window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        // Waits for more than the window: the conversations have to be loaded for the inbox link
        // to find #12, and the missions restored before a test adds its own, so that the two don't
        // mix.
        ASSERT_TRUE(waitUntil([&] {
            return window().mainView() && model().repositories().conversationsLoaded()
                && model().missions().agents().size() == 1 && model().missions().restored();
        }));
    }

    // This and window() reach through quillmore, which is null until start() has made it.
    AppModel& model() { return quillmore->model(); }
    RootView& window() { return quillmore->window(); }

    // Makes a mission in a given state without running an agent. A mission that isn't running gets
    // an end 200 seconds after its start, so one started 600 seconds ago shows a length of 03:20.
    // The mission list is its Qt parent.
    Mission* mission(const QString& prompt, Mission::Status status, qint64 secondsAgo)
    {
        auto* made = new Mission(
            Mission::Options{
                .prompt = prompt,
                .agent = Records::agent(QStringLiteral("claude")),
                .repo = model().repositories().repos().value(0),
                .slug = QStringLiteral("bump"),
                .branch = QStringLiteral("dependabot/npm/bump"),
                .clock = &clock,
            },
            &model().missions());
        const MissionAccess access(made);
        access.setStatus(status);
        access.setStartedAt(clock.now().addSecs(-secondsAgo));
        if (!status.is(Mission::Status::Kind::running))
            access.setEndedAt(clock.now().addSecs(-secondsAgo + 200));
        // setMissions replaces the list, so the earlier missions are handed over again behind the
        // new one.
        model().missions().setMissions(QList<Mission*>{made} + model().missions().missions());
        return made;
    }

    // Without a mission the item counts as queued. The url is put together from the number, so it
    // fits the repository above.
    static Batch::Item item(qint64 number, const QString& title, std::optional<QUuid> mission = std::nullopt)
    {
        Batch::Item made;
        made.repo = app;
        made.number = number;
        made.title = title;
        made.url = QStringLiteral("https://github.com/mona/app/pull/%1").arg(number);
        made.author = QStringLiteral("dependabot[bot]");
        made.mission = mission;
        return made;
    }

    MissionLine line(const QString& text, MissionLine::Kind kind) const
    {
        return MissionLine{QUuid::createUuid(), clock.now(), text, kind, std::nullopt};
    }

    // The batch of four, its missions made with it.
    Batch* addBatch()
    {
        using Kind = Mission::Status::Kind;
        // Started 65 seconds ago and still running, which the row shows as 01:05. Its one log line
        // becomes the row's detail text.
        working = mission(QStringLiteral("Update lodash"), Mission::Status::of(Kind::running), 65);
        MissionAccess(working).setLog({line(QStringLiteral("Reading package.json"), MissionLine::Kind::step)});
        MissionAccess(working).setCost(0.42);
        ready = mission(QStringLiteral("Update eslint"), Mission::Status::of(Kind::done), 600);
        // The text starts with a line break on purpose: the row has to pass over the empty line
        // and show the first one with words.
        MissionAccess(ready).setLog(
            {line(QStringLiteral("\nUpdated eslint and its config.\nAll tests pass."), MissionLine::Kind::agent)});
        MissionAccess(ready).setDiff(missions_support::diffLines(3, 1));
        // Together with the 0.42 above this makes the $1.22 that the page shows for the batch; the
        // third mission has no cost.
        MissionAccess(ready).setCost(0.8);
        unmerged = mission(QStringLiteral("Update vite"), Mission::Status::of(Kind::done), 900);
        // The mission itself ended well and just the merge failed. The phase of the item therefore
        // has to win over the mission's status, and once the phase is cleared the item is ready
        // again.
        Batch::Item failed = item(14, QStringLiteral("Bump vite from 5.0.0 to 5.1.0"), unmerged->id());
        failed.phase = Batch::Phase::mergeFailed;
        failed.note = QStringLiteral("a required check failed");
        auto* batch = new Batch({
            .id = QUuid::createUuid(),
            .ask = QStringLiteral("Update the dependency and fix what breaks\nKeep the lockfile tidy."),
            .query = QStringLiteral("Dependency updates · all your repositories"),
            .agentID = QStringLiteral("claude"),
            .atOnce = 3,
            .createdAt = clock.now().addSecs(-3 * 3600),
            .items = {item(11, QStringLiteral("Bump lodash from 4.17.20 to 4.17.21"), working->id()),
                item(12, QStringLiteral("chore(deps): bump eslint from 8.1.0 to 8.2.0"), ready->id()),
                item(13, QStringLiteral("Bump react from 18.2.0 to 18.3.0")), failed},
        });
        // The missions were made before the batch because its items refer to them by id.
        model().batches().setBatches({batch});
        return batch;
    }

    // Goes through the tab's button, found by its object name, so the section changes the way it
    // does for a user.
    void openMissions()
    {
        auto* tab = window().findChild<QAbstractButton*>(QStringLiteral("tab.") + rawValue(AppSection::missions));
        ASSERT_NE(tab, nullptr);
        click(tab);
        ASSERT_EQ(model().navigation().section(), AppSection::missions);
    }

    // Sends the click to the window's native handle at the mapped point, so Qt decides which
    // widget gets it; calling the widget directly would pass by whatever lies over it. Without a
    // point the middle is used. QPoint(0, 0) counts as null too, so the top left corner can't be
    // asked for.
    void click(const QWidget* widget, QPoint at = {})
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        const QPoint point = widget->mapTo(&window(), at.isNull() ? widget->rect().center() : at);
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, point);
        QApplication::processEvents();
    }

    // Waits for a visible widget of the type, since screens appear some time after the click that
    // asks for them. When several are visible the last one found is taken, and after the waiting
    // time the result is nullptr, which callers have to check.
    template <class View>
    View* shown()
    {
        View* found = nullptr;
        waitUntil([&] {
            for (View* each : window().findChildren<View*>()) {
                if (each->isVisible())
                    found = each;
            }
            return found != nullptr;
        });
        return found;
    }

    // Needs an open row, because the buttons are looked up inside its open area by their exact
    // text. An unknown text gives nullptr, which click() then reports.
    StyledButton* action(BatchItemRow* row, const QString& text)
    {
        for (StyledButton* button : row->openArea()->findChildren<StyledButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    // The order of the members matters. The login shell is built from the fake programs above it,
    // and since members are destroyed from last to first, the application goes before the clock,
    // the network and the programs that it uses.
    FakePrograms fakes;
    FakeLoginShell loginShell{fakes};
    QString ghPath;
    ManualClock clock;
    TestNetworkMonitor network;
    std::unique_ptr<QuillmoreApp> quillmore;
    // Set by addBatch(), and not owned here: the missions belong to the model's list.
    Mission* working = nullptr;
    Mission* ready = nullptr;
    Mission* unmerged = nullptr;
};

TEST_F(BatchAppTest, TheMissionsScreenListsTheBatchAndItsPageTicksItsRowsAndActsOnItsItems)
{
    start();
    // The screen is up while the missions join the batch and leave its list.
    openMissions();
    Batch* batch = addBatch();
    auto* screen = shown<MissionsScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->rows().isEmpty()) << "the items' missions live on the batch's page";
    BatchList* list = screen->batchList();
    ASSERT_EQ(list->list()->count(), 1);
    EXPECT_TRUE(list->newBatchButton()->isVisible());
    saveSnapshot(*screen, QStringLiteral("batches"), QStringLiteral("batch-list"));

    // A click on the row shows the batch's page.
    click(list->list()->viewport(), list->list()->rowRect(0).center().toPoint());
    EXPECT_EQ(model().missions().missionsPane(), MissionsPane::batches);
    EXPECT_EQ(model().batches().selectedBatch(), batch->id());
    ASSERT_EQ(screen->paneKind(), MissionListing::Pane::batch);
    EXPECT_EQ(list->markedBatch(), batch);
    auto* page = shown<BatchView>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->rows().size(), 4);
    QApplication::processEvents();

    // The rows keep the order of the batch's items, so the indexes of the page and of
    // batch->items() match throughout the test.
    BatchItemRow* lodash = page->rows()[0];
    BatchItemRow* eslint = page->rows()[1];
    BatchItemRow* react = page->rows()[2];
    BatchItemRow* vite = page->rows()[3];
    EXPECT_EQ(lodash->state().kind, BatchState::Kind::working);
    EXPECT_EQ(lodash->detailText(), QStringLiteral("Reading package.json"));
    EXPECT_EQ(lodash->timeText(), QStringLiteral("01:05"));
    EXPECT_EQ(eslint->detailText(), QStringLiteral("Updated eslint and its config."));
    // The numbers come from the diff of three added lines and one removed that addBatch() gave the
    // mission.
    EXPECT_EQ(eslint->changesText(), QStringLiteral("  +3 −1"));
    EXPECT_EQ(eslint->timeText(), QStringLiteral("03:20")) << "an ended run keeps its length";
    EXPECT_EQ(react->timeText(), QStringLiteral("—"));
    EXPECT_EQ(react->state().kind, BatchState::Kind::queued);
    // Each of the four items falls under a different count: eslint is done, lodash working, vite
    // failed and react waiting.
    EXPECT_EQ(page->countsText(), QStringLiteral("1 done  1 working  1 failed  1 waiting  $1.22 so far"));
    // Nobody has ticked anything yet. The ready item counts as selected by itself, the other three
    // don't.
    EXPECT_EQ(page->selectedText()->text(), QStringLiteral("1 selected"));
    EXPECT_TRUE(page->stopButton()->isVisible());

    // A reader hears the items as a list's rows, named by their lines but the moving time.
    QAccessibleInterface* eslintRow = QAccessible::queryAccessibleInterface(eslint);
    EXPECT_EQ(eslintRow->role(), QAccessible::ListItem);
    EXPECT_EQ(eslintRow->parent()->role(), QAccessible::List);
    EXPECT_EQ(eslintRow->parent()->childCount(), 4);
    const QString said = eslintRow->text(QAccessible::Name);
    EXPECT_TRUE(said.startsWith(QStringLiteral("app #"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Updated eslint and its config."))) << said.toStdString();
    // A time in the name would make the reader speak again whenever it moved on. Even the fixed
    // length of an ended run is left out.
    EXPECT_FALSE(said.contains(QStringLiteral("03:20")));
    EXPECT_TRUE(eslintRow->state().expandable);
    EXPECT_FALSE(eslintRow->state().expanded);

    // The time column counts on with the model's clock.
    clock.advance(2000);
    QApplication::processEvents();
    EXPECT_EQ(lodash->timeText(), QStringLiteral("01:07"));
    EXPECT_EQ(eslint->timeText(), QStringLiteral("03:20"));

    // The ready item's box leaves it out and takes it back; a working one's box does nothing.
    const QPoint box = eslint->tickRect().center();
    click(eslint->line(), box);
    ASSERT_TRUE(waitUntil([&] { return page->selectedText()->text() == QStringLiteral("tick the ones to merge"); }));
    // The choice has three states: no value as long as the user hasn't chosen, then false or true.
    // That is why the working item below still has no value after a click on its box.
    EXPECT_EQ(batch->items()[1].picked, std::optional<bool>(false));
    // With nothing ticked there is nothing to merge.
    EXPECT_FALSE(page->mergeButton()->isEnabled());
    click(eslint->line(), box);
    ASSERT_TRUE(waitUntil([&] { return page->selectedText()->text() == QStringLiteral("1 selected"); }));
    click(lodash->line(), lodash->tickRect().center());
    EXPECT_EQ(batch->items()[0].picked, std::nullopt);

    // The item that didn't merge opens to its reason and goes back to ready, ticked.
    click(vite->line());
    ASSERT_NE(vite->openArea(), nullptr);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(vite)->state().expanded);
    EXPECT_EQ(vite->actions(), (QStringList{QStringLiteral("merge again"), QStringLiteral("open in the inbox ↗")}));
    EXPECT_EQ(vite->openArea()->findChild<QLabel*>()->text(), QStringLiteral("Didn't merge: a required check failed."));
    click(lodash->line());
    ASSERT_NE(lodash->openArea(), nullptr);
    EXPECT_EQ(lodash->actions(), (QStringList{QStringLiteral("open in the inbox ↗"), QStringLiteral("leave it")}));
    saveSnapshot(window(), QStringLiteral("batches"), QStringLiteral("batch-page-running"));

    // The button clears the failed phase and ticks the item in one go, so together with eslint two
    // are selected.
    click(action(vite, QStringLiteral("merge again")));
    ASSERT_TRUE(waitUntil([&] { return page->selectedText()->text() == QStringLiteral("2 selected"); }));
    EXPECT_EQ(batch->items()[3].phase, Batch::Phase::none);
    EXPECT_EQ(batch->items()[3].picked, std::optional<bool>(true));

    // Leaving the working item stops its mission; the page stays on the batch.
    click(action(lodash, QStringLiteral("leave it")));
    // The phase is looked at until it changes, because the click doesn't have to take effect at
    // once.
    ASSERT_TRUE(waitUntil([&] { return batch->items()[0].phase == Batch::Phase::left; }));

    // Finished: merged, left and closed at rest; the list's mark becomes the tick.
    const QDateTime now = clock.now();
    // The phases are set on the batch directly, so nothing is merged through the API here. Items
    // are named by id, as setPhase expects.
    batch->setPhase(batch->items()[1].id(), Batch::Phase::merged, std::nullopt, now);
    batch->setPhase(batch->items()[2].id(), Batch::Phase::closed, QStringLiteral("closed without merging"), now);
    batch->setPhase(batch->items()[3].id(), Batch::Phase::merged, std::nullopt, now);
    // The merged items no longer count as selected, although eslint and vite were both ticked a
    // moment ago.
    ASSERT_TRUE(waitUntil([&] { return page->selectedText()->text() == QStringLiteral("tick the ones to merge"); }));
    EXPECT_FALSE(page->stopButton()->isVisible());
    EXPECT_FALSE(page->pushButton()->isEnabled());
    // The left and the closed item are counted as waiting. The comparison covers 22 characters and
    // stops after "$1.", which leaves the cents open.
    EXPECT_EQ(page->countsText().left(22), QStringLiteral("2 done  2 waiting  $1."));
    saveSnapshot(window(), QStringLiteral("batches"), QStringLiteral("batch-page-finished"));

    // An item opens in the inbox through the application's own link.
    click(eslint->line());
    ASSERT_NE(eslint->openArea(), nullptr);
    click(action(eslint, QStringLiteral("open in the inbox ↗")));
    ASSERT_TRUE(waitUntil([&] { return model().navigation().section() == AppSection::inbox; }));
    EXPECT_TRUE(model().navigation().selection().values().contains(12)) << "the pull request selected";
    openMissions();
    // The screen and its list are looked up again because the application was in the inbox
    // meanwhile and the earlier pointers may no longer be the ones shown.
    screen = shown<MissionsScreen>();
    ASSERT_NE(screen, nullptr);
    list = screen->batchList();

    // "new batch" takes the pane and the mark from the rows.
    click(list->newBatchButton());
    EXPECT_TRUE(model().batches().newBatch());
    EXPECT_EQ(screen->paneKind(), MissionListing::Pane::newBatch);
    EXPECT_EQ(list->markedBatch(), nullptr);

    // A right-click on the row offers deleting it; the card asks next to the row and deleting takes the missions along.
    const QString id = batch->id().toString(QUuid::WithoutBraces).toUpper();
    // click() presses the left button, so the right one is sent to the window by hand with the
    // same mapping.
    QTest::mouseClick(window().windowHandle(), Qt::RightButton, {},
        list->list()->viewport()->mapTo(&window(), list->list()->rowRect(0).center().toPoint()));
    QApplication::processEvents();
    ASSERT_TRUE(model().overlays().dropdown());
    EXPECT_EQ(model().overlays().dropdown()->id, QStringLiteral("batch:") + id);
    // The entry is copied before the dropdown is cleared. A reference into the dropdown would be
    // left dangling, and its action is run only afterwards.
    const DropItem remove = model().overlays().dropdown()->items.value(0);
    EXPECT_EQ(remove.title, QStringLiteral("Delete…"));
    EXPECT_FALSE(remove.disabled);
    model().overlays().setDropdown(nullptr);
    remove.action();
    QApplication::processEvents();
    ASSERT_TRUE(model().overlays().confirm());
    // Copied for the same reason as the menu entry: the request is cleared before its action runs.
    const ConfirmRequest card = *model().overlays().confirm();
    EXPECT_EQ(card.title, QStringLiteral("Delete this batch?"));
    // The title has to be compared here, before the deletion, since batch must not be used once
    // the card's action has run.
    EXPECT_EQ(card.subject, batch->title());
    EXPECT_EQ(card.anchor, QStringLiteral("batch-row-") + id);
    EXPECT_EQ(card.confirm, QStringLiteral("delete"));
    EXPECT_TRUE(card.destructive);
    model().overlays().setConfirm(nullptr);
    // Confirming sets off the deletion, which empties both lists in the model; each is waited for
    // separately.
    card.action();
    ASSERT_TRUE(waitUntil([&] { return model().batches().batches().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return model().missions().missions().isEmpty(); })) << "the items' missions go too";
    EXPECT_EQ(list->list()->count(), 0);
    EXPECT_TRUE(list->newBatchButton()->isVisible());
}

TEST_F(BatchAppTest, ARetriedItemsWorkBlockShowsItsLatestRunTimedFromItsOwnStart)
{
    start();
    openMissions();
    // Its first run failed the day before; "try again" ran it once more half a minute ago.
    Mission* retried =
        mission(QStringLiteral("Update vite"), {Mission::Status::Kind::failed, QStringLiteral("tests failed")}, 30);
    const QDateTime now = clock.now();
    // Like line(), but with a time for each entry, which this test needs to lay out two runs in
    // one log.
    const auto at = [](const QDateTime& when, const QString& text, MissionLine::Kind kind) {
        return MissionLine{QUuid::createUuid(), when, text, kind, std::nullopt};
    };
    // The log holds both runs, and the prompt 30 seconds ago marks where the second begins. That
    // is also the start given to the mission above, so everything from the day before has to stay
    // out of the block.
    MissionAccess(retried).setLog(
        {at(now.addSecs(-26 * 3600), QStringLiteral("Reading package.json"), MissionLine::Kind::step),
            at(now.addSecs(-26 * 3600 + 90), QStringLiteral("tests failed"), MissionLine::Kind::error),
            at(now.addSecs(-30), QStringLiteral("Try again. Update the dependency."), MissionLine::Kind::prompt),
            at(now.addSecs(-29), QStringLiteral("Running npm test"), MissionLine::Kind::step),
            at(now.addSecs(-24), QStringLiteral("tests failed"), MissionLine::Kind::error)});
    auto* batch = new Batch({
        .id = QUuid::createUuid(),
        .ask = QStringLiteral("Update the dependency."),
        .query = QStringLiteral("Dependency updates · all your repositories"),
        .agentID = QStringLiteral("claude"),
        .atOnce = 3,
        .createdAt = now.addSecs(-27 * 3600),
        .items = {item(14, QStringLiteral("Bump vite from 5.0.0 to 5.1.0"), retried->id())},
    });
    // The missions screen is already open, so its list has to pick up the batch while it is shown.
    model().batches().setBatches({batch});
    auto* screen = shown<MissionsScreen>();
    ASSERT_NE(screen, nullptr);
    BatchList* list = screen->batchList();
    ASSERT_EQ(list->list()->count(), 1);
    click(list->list()->viewport(), list->list()->rowRect(0).center().toPoint());
    auto* page = shown<BatchView>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->rows().size(), 1);
    QApplication::processEvents();
    BatchItemRow* vite = page->rows()[0];
    // The work block lies in the row's open area, which doesn't exist until the row is opened.
    click(vite->line());
    ASSERT_NE(vite->openArea(), nullptr);
    auto* block = vite->openArea()->findChild<AgentWorkBlock*>();
    ASSERT_NE(block, nullptr);
    // The step 29 seconds ago and the error 24 seconds ago are 5 seconds apart. The error isn't
    // counted as a step. Timed from the first run the block would show more than a day, and by the
    // end that mission() sets it would show 03:20.
    EXPECT_EQ(block->countText(), QStringLiteral("1 step · 00:05"));
    // The rows are joined into one text so that the step of the first run is noticed in whichever
    // row it turned up.
    const QStringList rows = block->shownRows();
    EXPECT_FALSE(rows.join(u'\n').contains(QStringLiteral("Reading package.json"))) << rows.join(u'\n').toStdString();
}

}
