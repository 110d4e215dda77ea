/*
 * Fills the model with missions of different kinds, shows the missions screen and checks its list,
 * its header and the pane beside it. Rows are read from what the screen reports as drawn, and
 * clicks go through the window at a row's real position. The pane holds a plain label in place of
 * a real mission page, and the ids of the pages made are recorded, so a case can tell a kept page
 * from a new one. Managed policy, section switches and the one-place setting decide what is shown,
 * and most need a fresh screen or a settled event loop before the result is read.
 */
#include "support/managed_policy.h"
#include "ui/missions/missions_screen.h"

#include "app/main_view.h"
#include "batches/batch.h"
#include "batches/batches.h"
#include "missioncomposer/mission_composer.h"
#include "support/missions_support.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "support/fresh_stored_state.h"
#include "support/test_section_switches.h"
#include "support/accessibility_recorder.h"
#include "support/mission_access.h"
#include "support/records.h"
#include "support/ui_snapshot.h"
#include "support/wait.h"
#include "support/screen_for_repo.h"
#include "ui/batches/batch_list.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_header.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/plain_button.h"
#include "support/shell_fixture.h"

#include <QWheelEvent>

namespace {
// Its own names, apart from the files compiled with it.
namespace missions_screen_ui_test {

using Kind = Mission::Status::Kind;
using Pane = MissionListing::Pane;

using Records::site;
const QString offKey = QStringLiteral("DisableMissions");

class MissionsScreenTest : private FreshStoredState, public ShellFixture {
protected:
    void SetUp() override
    {
        // The policy is set through a free function and so isn't tied to this fixture's life. It
        // is emptied before and after a case, or one that turned missions off would change the
        // pane of the next.
        setManagedPolicy({});
        showOnlyRepository(model, site);
        model.session().setMe(Records::user(QStringLiteral("me")));
    }
    void TearDown() override { setManagedPolicy({}); }

    // A mission with `status` that started `secondsAgo` before the model's now.
    Mission* mission(Kind status, const QString& prompt, qint64 secondsAgo)
    {
        Mission* made = missions_support::addMissionTo(model, prompt);
        const MissionAccess access(made);
        access.setStatus(Mission::Status::of(status));
        access.setStartedAt(clock.now().addSecs(-secondsAgo));
        // A mission at work has no end. The others end 600 seconds after their start, so one that
        // started two hours ago ended 6600 seconds ago and reads \"1h ago\".
        if (status != Kind::running && status != Kind::preparing)
            access.setEndedAt(clock.now().addSecs(-secondsAgo + 600));
        return made;
    }

    // Running, planned, failed, done: one of each section, and a second finished one.
    void addFourKinds()
    {
        running = mission(Kind::running, QStringLiteral("Make the settings page load its sections lazily"), 3725);
        planned = mission(Kind::done, QStringLiteral("Move the docs to the new theme"), 5400);
        MissionAccess(planned).setPlanning(true);
        MissionAccess(planned).setPlan(QStringLiteral("1. Move the pages\n2. Fix the links"));
        failed = mission(Kind::failed, QStringLiteral("Upgrade the test runner"), 3 * 3600);
        // Replaces the plain failed status with one that carries a reason.
        MissionAccess(failed).setStatus(Mission::Status::failed(QStringLiteral("the agent exited with code 1")));
        review = mission(Kind::done, QStringLiteral("Fix the double submit on the login page"), 2 * 3600);
        // Changed files without a pull request put a done mission under \"to review\". The mission
        // below has a pull request and nothing uncommitted, and so counts as done and \"up to
        // date\".
        MissionAccess(review).setChangedFiles({QStringLiteral("src/login.ts")});
        MissionAccess(review).setDiff(missions_support::diffLines(14, 3));
        done = mission(Kind::done, QStringLiteral("Tidy the README's install section"), 26 * 3600);
        MissionAccess(done).setChangedFiles({QStringLiteral("README.md")});
        MissionAccess(done).setPrURL(QStringLiteral("https://github.com/octo/site/pull/41"));
        MissionAccess(done).setDiff(missions_support::diffLines(6, 9));
        stopped = mission(Kind::stopped, QStringLiteral("Try a smaller bundle"), 3 * 86400);
        MissionAccess(stopped).setDiff(missions_support::diffLines(12, 0));
    }

    // Can be called again within a case, after the old screen has been deleted. `pagesMade` isn't
    // cleared by it, so it goes on collecting over all screens of the case.
    MissionsScreen* showScreen()
    {
        const MissionsScreen::Services services{model.missions(), model.navigation(), model.repositories(),
            model.overlays(), model.composer(), model.batches()};
        // The screen calls this function when it needs a new page for a mission, so each call
        // leaves one id in `pagesMade`, in order.
        screen = place(new MissionsScreen(services, [this](MissionFace& shown) {
            pagesMade.append(shown.id());
            auto* page = new KitLabel(shown.title(), {.size = 15, .colour = Palette::text});
            page->setObjectName(QStringLiteral("page"));
            page->setAlignment(Qt::AlignCenter);
            return page;
        }));
        return screen;
    }

    QStringList rowTitles() const
    {
        QStringList titles;
        for (const MissionsScreen::ShownRow& row : screen->rows())
            titles.append(row.mission->title());
        return titles;
    }
    // Returns a list, not a single title, so that no selected row and two selected rows both show
    // up as a difference.
    QStringList rowsOn() const
    {
        QStringList titles;
        for (const MissionsScreen::ShownRow& row : screen->rows()) {
            if (row.on)
                titles.append(row.mission->title());
        }
        return titles;
    }
    // Looks the row up by the mission's address, not its title. A missing row is recorded as a
    // failure and an empty row returned, so the case goes on and can report the rest. The row is a
    // copy: ask again after a change.
    MissionsScreen::ShownRow rowOf(const MissionFace* shown) const
    {
        for (const MissionsScreen::ShownRow& row : screen->rows()) {
            if (row.mission == shown)
                return row;
        }
        ADD_FAILURE() << "no row for " << shown->title().toStdString();
        return {};
    }
    // "+12 −0", empty while no counts show.
    QString countsOf(const MissionFace* shown) const
    {
        const MissionRowView::Parts parts = rowOf(shown).parts;
        return parts.added.isEmpty() ? QString() : parts.added + u' ' + parts.removed;
    }
    // The point of the window at the middle of a mission's row.
    QPoint middleOf(const MissionFace* shown) const
    {
        return screen->list()->viewport()->mapTo(&window, rowOf(shown).frame.center());
    }
    void clickRow(const MissionFace* shown, Qt::MouseButton button = Qt::LeftButton)
    {
        // The click goes to the native window, not to the list, so Qt itself finds the widget
        // under the point. A row that is covered or scrolled out of view would not get it.
        QTest::mouseClick(window.windowHandle(), button, {}, middleOf(shown));
        QApplication::processEvents();
    }
    // Gives an empty string when the pane holds something other than the label made in showScreen,
    // such as the text for missions turned off.
    QString pageTitle() const
    {
        const auto* page = qobject_cast<const KitLabel*>(screen->paneWidget());
        return page ? page->givenText() : QString();
    }

    Mission* running = nullptr;
    Mission* planned = nullptr;
    Mission* failed = nullptr;
    Mission* review = nullptr;
    Mission* done = nullptr;
    Mission* stopped = nullptr;
    MissionsScreen* screen = nullptr;
    // The missions pages were made for, oldest first, with repeats kept: the same id twice means
    // its page was built twice.
    QList<QUuid> pagesMade;
};

TEST_F(MissionsScreenTest, ListsRunningPlannedDoneAndFailedMissionsBySection)
{
    addFourKinds();
    showScreen();

    const ListHeader::Content& header = screen->header()->content();
    EXPECT_EQ(header.title, QStringLiteral("Missions"));
    // While a mission runs the header counts the running ones, 1 of 6 here. Once none runs it
    // turns to the total, as the end of this case shows.
    EXPECT_EQ(header.count, 1);
    EXPECT_EQ(header.word, QStringLiteral("running"));
    EXPECT_TRUE(header.highlight);
    EXPECT_EQ(screen->sectionHeaders(), (QStringList{"waiting on you", "running", "to review", "done"}));
    // Planned comes before running although it started earlier: the order of the sections outranks
    // the start, which sorts only within a section.
    EXPECT_EQ(rowTitles(),
        (QStringList{
            planned->title(), running->title(), review->title(), failed->title(), done->title(), stopped->title()}));
    EXPECT_TRUE(screen->newMissionButton()->isVisible());

    // Nothing selected: the first listed mission's page, its row drawn selected.
    EXPECT_EQ(screen->paneKind(), Pane::mission);
    EXPECT_EQ(pageTitle(), planned->title());
    EXPECT_EQ(rowsOn(), QStringList{planned->title()});

    EXPECT_EQ(rowOf(running).parts.glyph, QString());
    // 3725 seconds are 62 minutes and 5 seconds; as on the mission's page, minutes don't turn into
    // hours.
    EXPECT_EQ(rowOf(running).parts.time, QStringLiteral("62:05"));
    EXPECT_EQ(countsOf(running), QString());
    EXPECT_EQ(rowOf(failed).parts.glyph, QStringLiteral("✕"));
    EXPECT_EQ(rowOf(review).parts.meta, QStringLiteral("site · claude")) << "the header says ready to review";
    EXPECT_EQ(countsOf(review), QStringLiteral("+14 −3"));
    EXPECT_EQ(rowOf(done).parts.meta, QStringLiteral("site · claude · up to date"));
    EXPECT_EQ(rowOf(stopped).parts.glyph, QStringLiteral("■"));
    // A side without lines is still written out as \"−0\". The counts vanish only as a pair, as
    // for the running mission above, which has no diff.
    EXPECT_EQ(countsOf(stopped), QStringLiteral("+12 −0"));
    EXPECT_EQ(rowOf(review).parts.time, QStringLiteral("1h ago")) << "its end, not its start";
    saveSnapshot(*screen, QStringLiteral("missions"), QStringLiteral("missions-screen"));
    // Every row fits its column: the time and counts at its right end show, a long title ends in "…".
    const QWidget* viewport = screen->list()->viewport();
    for (const MissionsScreen::ShownRow& row : screen->rows()) {
        EXPECT_LE(row.frame.right(), viewport->width()) << row.mission->title().toStdString();
        // The time's rectangle is relative to its row, so it is held against the row's width. The
        // 10 pixels are the margin that must stay free at the right.
        EXPECT_LE(row.parts.timeRect.right(), row.frame.width() - 10) << row.mission->title().toStdString();
    }
    // The long title is cut in the drawn text alone; the short one must come through whole, so
    // cutting isn't done without need.
    EXPECT_TRUE(rowOf(running).parts.title.endsWith(QStringLiteral("…"))) << rowOf(running).parts.title.toStdString();
    EXPECT_EQ(rowOf(stopped).parts.title, stopped->title());

    // The clock of a running row moves on; a run that ends moves its row to its section.
    clock.advance(1000);
    QApplication::processEvents();
    EXPECT_EQ(rowOf(running).parts.time, QStringLiteral("62:06"));
    // The changes are what take the row to \"to review\" once the status is done. All four values
    // are set before events run, so the list is read after the last of them.
    MissionAccess(running).setChangedFiles({QStringLiteral("src/settings.ts")});
    MissionAccess(running).setDiff(missions_support::diffLines(40, 2));
    MissionAccess(running).setStatus(Mission::Status::of(Kind::done));
    MissionAccess(running).setEndedAt(clock.now());
    settleChanges();
    EXPECT_EQ(screen->sectionHeaders(), (QStringList{"waiting on you", "to review", "done"}));
    // Position 0 is the planned mission. This one started about 62 minutes ago and the other in
    // review two hours ago, so it leads its section.
    EXPECT_EQ(rowTitles().indexOf(running->title()), 1) << "the newest start of its section";
    EXPECT_EQ(rowOf(running).parts.time, QStringLiteral("just now"));
    EXPECT_EQ(countsOf(running), QStringLiteral("+40 −2"));
    EXPECT_EQ(screen->header()->content().count, 6);
    EXPECT_EQ(screen->header()->content().word, QStringLiteral("total"));
}

TEST_F(MissionsScreenTest, BesideEachRepositoryTheListIsFlatWithoutTheNewMissionControl)
{
    addFourKinds();
    // Set before the screen is built, so the list is flat from its first layout.
    model.navigation().setOnePlaceSetting(false);
    showScreen();
    EXPECT_TRUE(screen->sectionHeaders().isEmpty());
    EXPECT_EQ(rowTitles().first(), running->title()) << "at work leads, however old";
    // Without sections the rest goes by start, newest first: 5400, 7200, 10800, 93600 and 259200
    // seconds ago.
    EXPECT_EQ(rowTitles().mid(1),
        (QStringList{planned->title(), review->title(), failed->title(), done->title(), stopped->title()}));
    EXPECT_FALSE(screen->newMissionButton()->isVisible());
    // With no section header to say it, the row itself has to add \"ready to review\". In the
    // grouped list the same row leaves it out.
    EXPECT_EQ(rowOf(review).parts.meta, QStringLiteral("site · claude · ready to review"));
    saveSnapshot(*screen, QStringLiteral("missions"), QStringLiteral("missions-screen-flat"));

    // Missions still held back: grouped again.
    TestSectionSwitches switches;
    model.navigation().setSectionSwitches(&switches);
    // The setting goes to true and back, so it ends as it began. The four headers are then owed to
    // the switches, not to a different setting.
    model.navigation().setOnePlaceSetting(true);
    model.navigation().setOnePlaceSetting(false);
    settleChanges();
    EXPECT_EQ(screen->sectionHeaders().size(), 4);
    EXPECT_FALSE(screen->newMissionButton()->isVisible());
    // The switches object is local to this case, so the navigation must let go of it before it is
    // destroyed.
    model.navigation().setSectionSwitches(nullptr);
}

TEST_F(MissionsScreenTest, TheNewMissionControlScrollsAwayWithTheRows)
{
    // Thirty rows are meant to be more than the window holds; with a list that fits, the wheel
    // would move nothing and the check for movement below would fail.
    for (int i = 0; i < 30; ++i)
        mission(Kind::done, QStringLiteral("Mission %1").arg(i), 60 * (i + 1));
    showScreen();
    QWidget* viewport = screen->list()->viewport();
    // Both positions are taken before the scroll, since the check compares how far each has moved.
    const int control = screen->newMissionButton()->y();
    const int first = rowOf(screen->rows().first().mission).frame.top();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    // An angle of -120 is one notch of an ordinary wheel, turned towards the user, which scrolls
    // down.
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    // Row frames follow the scroll position, so the first row's top gets smaller by the distance
    // scrolled. The control must move by exactly that much, neither staying fixed nor drifting
    // from the rows.
    const int moved = first - rowOf(screen->rows().first().mission).frame.top();
    EXPECT_GT(moved, 0);
    EXPECT_EQ(screen->newMissionButton()->y(), control - moved);
}

TEST_F(MissionsScreenTest, PressingARowShowsThatMissionsPageAfresh)
{
    addFourKinds();
    model.missions().setSelectedMission(done->id());
    // There is no batch, so the pane falls back to the selected mission. The preference itself
    // stays with batches, and therefore no row is drawn as selected.
    model.missions().setMissionsPane(MissionsPane::batches);
    showScreen();
    EXPECT_EQ(pageTitle(), done->title()) << "no batch to show: the selected mission";
    EXPECT_TRUE(rowsOn().isEmpty()) << "the batch pane is preferred";

    // A press on a row changes two things: the selected mission and the preferred pane. Without
    // the second the row would not be drawn as selected.
    clickRow(failed);
    EXPECT_EQ(model.missions().selectedMission(), failed->id());
    EXPECT_EQ(model.missions().missionsPane(), MissionsPane::missions);
    EXPECT_EQ(pageTitle(), failed->title());
    EXPECT_EQ(rowsOn(), QStringList{failed->title()});
    EXPECT_EQ(pagesMade, (QList<QUuid>{done->id(), failed->id()}));

    // A change of the mission keeps its page; another mission makes a new one.
    MissionAccess(failed).setEndedAt(clock.now());
    settleChanges();
    EXPECT_EQ(pagesMade.size(), 2);
    clickRow(done);
    clickRow(failed);
    // Going back to a mission makes its page again instead of reusing the earlier one, so both ids
    // appear twice.
    EXPECT_EQ(pagesMade, (QList<QUuid>{done->id(), failed->id(), done->id(), failed->id()}));

    // A selection that names no listed mission falls back to the first.
    model.missions().setSelectedMission(QUuid::createUuid());
    settleChanges();
    EXPECT_EQ(pageTitle(), planned->title());
    EXPECT_EQ(rowsOn(), QStringList{planned->title()});
}

TEST_F(MissionsScreenTest, DeletingAsksAtTheRowAndOnlyForAMissionNotAtWork)
{
    addFourKinds();
    showScreen();

    // A mission at work keeps the menu entry but disabled, with the reason beside it, so the user
    // sees what to do first.
    const QList<DropItem> busy = screen->rowMenu(*running);
    ASSERT_EQ(busy.size(), 1);
    EXPECT_EQ(busy[0].title, QStringLiteral("Delete…"));
    EXPECT_TRUE(busy[0].disabled);
    EXPECT_EQ(busy[0].detail, QStringLiteral("stop it first"));

    // A right-click on the row opens its menu there.
    clickRow(review, Qt::RightButton);
    ASSERT_TRUE(model.overlays().dropdown());
    EXPECT_EQ(model.overlays().dropdown()->id, QStringLiteral("mission:") + missions_support::idOf(review));
    // value(0) hands back a copy, which the next lines need: the menu is closed before the action
    // of its item is run.
    const DropItem item = model.overlays().dropdown()->items.value(0);
    EXPECT_FALSE(item.disabled);
    EXPECT_FALSE(item.detail);
    model.overlays().setDropdown(nullptr);
    item.action();

    // This holds the request by shared ownership, so its action can still be called after the
    // overlay has dropped it.
    const std::shared_ptr<const ConfirmRequest> card = model.overlays().confirm();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, QStringLiteral("Delete this mission?"));
    EXPECT_EQ(card->subject, review->title());
    EXPECT_EQ(card->message, QStringLiteral("Removes it from the list."));
    EXPECT_EQ(card->confirm, QStringLiteral("delete"));
    EXPECT_TRUE(card->destructive);
    EXPECT_EQ(card->anchor, QStringLiteral("mission-row-") + missions_support::idOf(review));
    saveSnapshot(window, QStringLiteral("missions"), QStringLiteral("missions-delete-card"));
    // The card stands at the row it was asked from, however far the list was scrolled.
    const QRect row = rowOf(review).frame;
    // The anchor is kept in window coordinates and the row in those of the viewport. Only the top
    // left corner is mapped, as the size is the same in both.
    EXPECT_EQ(layer->anchors().frame(*card->anchor),
        QRectF(QRect(screen->list()->viewport()->mapTo(&window, row.topLeft()), row.size())));

    // Closes the card and then runs its action, so the deletion comes from the confirmation and
    // not from opening the card.
    model.overlays().setConfirm(nullptr);
    card->action();
    ASSERT_TRUE(waitUntil([&] { return !model.missions().missions().contains(review); }));
    QApplication::processEvents();
    EXPECT_FALSE(rowTitles().contains(review->title()));
    EXPECT_EQ(rowTitles().size(), 5);
}

TEST_F(MissionsScreenTest, MissionsThatEndInOneTurnReadTheBatchesOnceAndABatchFollowsOnlyItsOwnMission)
{
    Mission* held = mission(Kind::running, QStringLiteral("Update lodash"), 65);
    QList<Mission*> all{held};
    // With the held one this makes 21 missions, and the batch refers to just one of them. That gap
    // lets the case tell a single reading of the list from one for each mission.
    for (int i = 0; i < 20; ++i)
        all.append(mission(Kind::running, QStringLiteral("Make page %1 load lazily").arg(i), 100 + i));
    Batch::Item item;
    item.repo = site;
    item.number = 11;
    item.title = QStringLiteral("Bump lodash from 4.17.20 to 4.17.21");
    item.url = QStringLiteral("https://github.com/octo/site/pull/11");
    // The batch item is tied to its mission by id, and this is what makes the batch follow `held`
    // and none of the others.
    item.mission = held->id();
    model.batches().setBatches({new Batch({.id = QUuid::createUuid(),
        .ask = QStringLiteral("Update the dependency"),
        .agentID = QStringLiteral("claude"),
        .createdAt = clock.now(),
        .items = {item}})});
    showScreen();
    settleChanges();
    PaintedList* batchRows = screen->batchList()->list();
    ASSERT_EQ(batchRows->count(), 1);
    // Reads the row's spoken text anew at each call, so the same check works before and after the
    // missions end.
    const auto spoken = [&] { return batchRows->rows()->access(0, clock.now()).text; };
    EXPECT_FALSE(spoken().contains(QStringLiteral("ready"))) << spoken().toStdString();

    // Created after the screen has settled, so the notices from building the list don't count.
    AccessibilityRecorder recorder;
    // No events run inside the loop, so all the endings fall into one turn and can be answered
    // together by settleChanges.
    for (Mission* each : all) {
        MissionAccess(each).setStatus(Mission::Status::of(Kind::done));
        MissionAccess(each).setEndedAt(clock.now());
    }
    settleChanges();
    // A reader hears the batches' list change once for the turn, not once a mission.
    const auto reorders =
        std::count_if(recorder.told().cbegin(), recorder.told().cend(), [&](const AccessibilityRecorder::Told& told) {
            return told.type == QAccessible::ObjectReorder && told.object == batchRows;
        });
    EXPECT_LE(reorders, 1);
    // Shows that the one update did arrive. The count is 1 although 21 missions ended, since the
    // batch holds one item.
    EXPECT_TRUE(spoken().contains(QStringLiteral("1 ready"))) << spoken().toStdString();
}

TEST_F(MissionsScreenTest, TheOrganisationsSwitchReplacesOnlyThePane)
{
    addFourKinds();
    showScreen();
    // The number 1 turns missions off just as true does, while an absent key means the same as
    // false.
    const QList<std::pair<std::optional<QJsonValue>, Pane>> cases{
        {QJsonValue(true), Pane::off},
        {QJsonValue(false), Pane::mission},
        {QJsonValue(1), Pane::off},
        {std::nullopt, Pane::mission},
    };
    for (const auto& [value, pane] : cases) {
        setManagedPolicy(value ? QJsonObject{{offKey, *value}} : QJsonObject{});
        // The policy is set before the new screen is made, so each value is met by a screen that
        // starts with it.
        delete screen;
        showScreen();
        EXPECT_EQ(screen->paneKind(), pane) << (value ? value->toVariant().toString().toStdString() : "absent");
        // The switch must not touch the list: all six missions stay in it, also while the pane
        // says missions are off.
        EXPECT_EQ(screen->rows().size(), 6);
    }
    setManagedPolicy({{offKey, true}});
    delete screen;
    showScreen();
    QApplication::processEvents();
    const QStringList texts = textsOf<KitLabel>(screen, QStringLiteral("missionsOffText"));
    EXPECT_EQ(texts, (QStringList{"Missions are off.", "Your organization turned them off in Quillmore."}));
    saveSnapshot(*screen, QStringLiteral("missions"), QStringLiteral("missions-off"));
}

TEST_F(MissionsScreenTest, WithoutMissionsTheNewMissionControlOpensTheComposer)
{
    showScreen();
    const ListHeader::Content& header = screen->header()->content();
    // The count is absent here, not zero, and the header says \"none yet\" in its place.
    EXPECT_FALSE(header.count);
    EXPECT_EQ(header.word, QStringLiteral("none yet"));
    EXPECT_FALSE(header.highlight);
    EXPECT_EQ(screen->paneKind(), Pane::newBatch);
    saveSnapshot(*screen, QStringLiteral("missions"), QStringLiteral("missions-empty"));

    // The click doesn't change the pane; it asks the composer to show its sheet.
    click(screen->newMissionButton());
    EXPECT_TRUE(model.composer().showSheet());
}

TEST_F(MissionsScreenTest, TheMainViewShowsTheScreenForTheMissionsSection)
{
    addFourKinds();
    auto* main = place(new MainView(model));
    model.navigation().setSection(AppSection::missions);
    settleChanges();
    EXPECT_NE(qobject_cast<MissionsScreen*>(main->screenWidget()), nullptr);

    // Held back as coming soon: the screen only for a selected mission.
    TestSectionSwitches switches;
    model.navigation().setSectionSwitches(&switches);
    // Leaves the section and comes back, so that the main view chooses its screen with the
    // switches already in place.
    model.navigation().setSection(AppSection::inbox);
    model.navigation().setSection(AppSection::missions);
    settleChanges();
    EXPECT_EQ(qobject_cast<MissionsScreen*>(main->screenWidget()), nullptr);
    // A selected mission is enough to open the screen although the section is held back, and
    // clearing the selection below takes it away again.
    model.missions().setSelectedMission(failed->id());
    settleChanges();
    ASSERT_NE(qobject_cast<MissionsScreen*>(main->screenWidget()), nullptr);
    model.missions().setSelectedMission(std::nullopt);
    settleChanges();
    EXPECT_EQ(qobject_cast<MissionsScreen*>(main->screenWidget()), nullptr);
    // As in the flat list's case, the switches are a local object and must be released before the
    // case returns.
    model.navigation().setSectionSwitches(nullptr);
}

} // namespace missions_screen_ui_test
} // namespace
