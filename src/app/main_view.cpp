/*
 * Builds the signed-in window's content and keeps it in step with the application model. The
 * constructor lays out the bars, banners and main card, then connects the model's change signals
 * to three functions: showScreen, showSheets and placeMissionPanel. Each of them reads the current
 * state afresh and changes only what differs, so they can be called again at no cost. User actions
 * therefore change the model and come back here as signals, instead of touching the widgets
 * directly. showScreen replaces the card's content through makeScreen, and applyCardLook then
 * decides whether the card is painted and has a status bar. Sheets go through present, which also
 * copes with one that is still leaving.
 */
#include "app/main_view.h"

#include "ui/page/pull_page.h"

#include "ui/kit/centred_sheet.h"
#include "app/coming_soon_screen.h"
#include "app/no_repo_view.h"
#include "app/panel_resize_handle.h"
#include "code/repo_detail.h"
#include "core/spawn.h"
#include "desktop/command_install.h"
#include "missions/mission_list.h"
#include "root/app_model.h"
#include "platform/defaults.h"
#include "pulls/page/conversation_data.h"
#include "ui/admin/new_release_card.h"
#include "ui/bulk/bulk_merge_panel.h"
#include "ui/conflicts/conflict_panel.h"
#include "workingcopy/conflict_session.h"
#include "ui/compose/new_thread_cover.h"
#include "ui/inbox/conversations_screen.h"
#include "ui/inbox/new_repo_panel.h"
#include "ui/inbox/search_sheet.h"
#include "ui/kit/after_first_paint.h"
#include "ui/kit/bind.h"
#include "ui/kit/card_environment.h"
#include "ui/kit/container_bounds.h"
#include "ui/kit/empty_pane.h"
#include "ui/kit/later_content.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/changes/changes_screen.h"
#include "ui/code/repos_screen.h"
#include "ui/missions/mission_panel.h"
#include "ui/missions/mission_sheet.h"
#include "ui/missions/mission_view.h"
#include "ui/missions/missions_screen.h"
#include "ui/maker/github_status_banner.h"
#include "ui/maker/switches_banner.h"
#include "maker/feedback_form.h"
#include "maker/updates.h"
#include "ui/maker/feedback_panel.h"
#include "ui/maker/whats_new_card.h"
#include "ui/shell/status_bar.h"
#include "ui/shell/top_bar.h"
#include "ui/desktop/notifications_panel.h"
#include "agents/agent_installer.h"
#include "agents/mission.h"
#include "platform/login_item.h"
#include "platform/managed_defaults.h"
#include "settings/shortcut_groups.h"
#include "ui/kit/text_size.h"
#include "ui/settings/settings_screen.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The large card: a faint white wash, rounded 14, with a hairline border;
// nothing while the screen in it draws its own cards.
class MainCard final : public QWidget {
public:
    explicit MainCard(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("mainCard"));
    }

    // Called from applyCardLook after a screen is made or when it reports a change. With the look
    // off, paintEvent returns before drawing, so the card's children show on whatever lies behind
    // it.
    void setLook(bool on)
    {
        m_look = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_look)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts the one-pixel outline on pixel centres. On the
        // widget's edge, half of the stroke would be clipped: a 400 by 300 card is drawn from 0.5
        // to 399.5 across and from 0.5 to 299.5 down.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        Surfaces::fill(painter, card, 14, Palette::white(0.025));
        Surfaces::outline(painter, card, 14, Palette::white(0.07));
    }

private:
    bool m_look = true;
};

// The order of the tests matters. Settings comes before the repository check, so it can be reached
// while there is no repository: (settings, false) gives settings, but (changes, false) gives
// noRepository. The screens made with *currentRepo() depend on the second test.
MainView::Screen MainView::screenFor(AppSection section, bool hasRepository)
{
    if (section == AppSection::settings)
        return Screen::settings;
    if (!hasRepository)
        return Screen::noRepository;
    switch (section) {
    case AppSection::inbox:
        return Screen::inbox;
    case AppSection::missions:
        return Screen::missions;
    case AppSection::code:
        return Screen::code;
    // Changes leaves the switch for the return below. Settings cannot get this far, having
    // returned at the top.
    case AppSection::changes:
    case AppSection::settings:
        break;
    }
    return Screen::changes;
}

MainView::MainView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("mainView"));
    // The lambda holds its own reference to the flag rather than to this view, so setting it is
    // valid even if the view has gone by the time the window paints. pageMaker hands out the same
    // flag.
    new AfterFirstPaint(window(), 0, [painted = m_windowPainted] { *painted = true; });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_topBar = new TopBar(TopBar::Sources{model.session(), model.repositories(), model.navigation(), model.overlays(),
                              model.inbox(), model.notifications(), model.missions(), model.composer(), model.opener(),
                              [&model] {
                                  // A new panel is made on each call, with the model's objects
                                  // read through the captured reference, so the model has to
                                  // outlive the top bar.
                                  return new NotificationsPanel(
                                      model.notifications(), model.opener(), model.overlays(), model.clock());
                              }},
        this);
    column->addWidget(m_topBar);
    // Troubles outside the application, each inset 8 points, while there are any.
    column->addWidget(new SwitchesBanner(model.switches(), this));
    column->addWidget(new GitHubStatusBanner(model.gitHubStatus(), model.switches(), this));

    auto* area = new QWidget(this);
    m_area = area;
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(8, 0, 8, 8);
    areaLayout->setSpacing(8);
    // The stretch of 1 gives the area all the height the top bar and the banners leave. A banner
    // that appears therefore shortens the card instead of covering it.
    column->addWidget(area, 1);
    // Without the missions panel beside it the main card is the rightmost.
    CardEnvironment::set(area, false, true);

    m_card = new MainCard(area);
    ContainerBounds::keepTipsInside(m_card);
    areaLayout->addWidget(m_card, 1);
    m_cardColumn = new QVBoxLayout(m_card);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(0);

    Navigation& navigation = model.navigation();
    Repositories& repositories = model.repositories();
    // The Code section shows commits and releases; the rest opens on GitHub.
    model.opener().setCodeShowsTargets(&RepoDetail::showsTarget);
    // The selected mission is watched along with the section and repository because it decides, in
    // showsMissionsComingSoon, whether a held-back missions section shows its real screen. When
    // none of this changes the outcome, showScreen returns early.
    bind(this,
        {
            {navigation.changes(), Navigation::Change::section},
            {repositories.changes(), Repositories::Change::repos | Repositories::Change::selectedRepo},
            {model.missions().changes(), MissionList::Change::selectedMission},
        },
        [this] { showScreen(); });
    // Leaving a section closes its menu at once, before the next screen shows.
    connect(&navigation, &Navigation::sectionChanged, this, [&model] { model.overlays().setDropdown(nullptr); });
    // Not added to the column, since it lies over the other widgets. Being created after the bars
    // and the area, it is stacked above them; sheets, made later still, go above it.
    m_newThread = new NewThreadCover(model.compose(), model.session(), model.overlays(), this);
    // All the sheet signals lead to the one function, which checks every sheet against the model.
    // A new sheet needs both a signal connected here and a present call there.
    connect(&model.overlays(), &Overlays::showSearchChanged, this, &MainView::showSheets);
    connect(&model.overlays(), &Overlays::showNewRepoChanged, this, &MainView::showSheets);
    bind(this, &model.bulkMerge(), &BulkMerge::itemsChanged, [this] { showSheets(); });
    connect(&model.resolving(), &ConflictResolving::sessionChanged, this, &MainView::showSheets);
    connect(&model.composer(), &MissionComposer::showSheetChanged, this, &MainView::showSheets);
    connect(&model.newRelease(), &NewRelease::repoChanged, this, &MainView::showSheets);
    bind(this, &model.whatsNew(), &WhatsNew::releaseChanged, [this] { showSheets(); });
    connect(&model.overlays(), &Overlays::showFeedbackChanged, this, &MainView::showSheets);
    // Defaults reports changes to any setting by key, so the others are filtered out. The panel's
    // width is fitted again from the stored value and not from the signal.
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QStringLiteral("missionPanelWidth"))
            placeMissionPanel();
    });
    // The section gate is asked again whenever the section changes.
    bind(this, navigation.changes(),
        Navigation::Change::showMissionPanel | Navigation::Change::onePlaceSetting | Navigation::Change::section,
        [this] { placeMissionPanel(); });
}

// The saved width is raised to at least 300 and then cut to panelLimit. With a content width of
// 1400 the limit is 450, so a saved 500 gives 450, a saved 360 stays 360 and a saved 200 gives
// 300. The saved value itself is not changed, so a wider window brings the chosen width back.
MainView::PanelFit MainView::panelFit(double contentWidth, double savedWidth)
{
    constexpr double least = 300;
    // The test uses the default panel width of 360, not the saved one, so the area turns tight at
    // the same window size for everybody: 1310 is not tight and 1309 is. In a tight area the saved
    // width is ignored.
    if (contentWidth - 360 < 950)
        return {int(least), true};
    return {int(std::lround(std::min(std::max(least, savedWidth), panelLimit(contentWidth)))), false};
}

// Keeps 950 points for the rest of the area, within 300 to 640: 1200 gives 300, 1400 gives 450 and
// 1600 gives 640. The lower bound is for the resize handle, which calls this directly; panelFit
// has already returned its tight result for widths that small.
double MainView::panelLimit(double contentWidth) { return std::clamp(contentWidth - 950, 300.0, 640.0); }

MissionPanel* MainView::missionPanel() const { return m_missionPanel; }

// Worked out from the view's own width and the area's margins, 8 on each side, so a view 1326 wide
// gives 1310, the narrowest that is not tight. The spacing between card and panel is not taken
// off.
double MainView::contentWidth() const
{
    const QMargins margins = m_area->layout()->contentsMargins();
    return width() - margins.left() - margins.right();
}

void MainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMissionPanel();
}

// Safe to call repeatedly, as it is on every resize: the panel and its handle are made only when
// missing, while the width and the card environment are set each time.
void MainView::placeMissionPanel()
{
    const Navigation& navigation = m_model.navigation();
    const bool shown = navigation.showMissionPanel() && !navigation.onePlaceSetting()
        && !navigation.isComingSoon(AppSection::missions);
    if (!shown) {
        // The handle goes first because it was given the panel. Both members are QPointers, so
        // they turn null on deletion; a second call while hidden deletes nothing, and the next
        // showing builds a new pair.
        delete m_panelHandle;
        delete m_missionPanel;
        CardEnvironment::set(m_area, false, true);
        return;
    }
    if (!m_missionPanel) {
        const ComposerServices services{m_model.session(), m_model.repositories(), m_model.navigation(),
            m_model.missions(), m_model.composer(), m_model.overlays(), m_model.featureGate()};
        m_missionPanel = new MissionPanel({services, m_model.opener()}, m_area);
        ContainerBounds::keepTipsInside(m_missionPanel);
        ContainerBounds::keepDropdownsInside(m_missionPanel);
        m_area->layout()->addWidget(m_missionPanel);
        // A layout shows a late child only on the next pass of the event loop.
        m_missionPanel->show();
        // The limit is passed as a function, not a number, so the handle gets the one for the
        // window's present width even after a resize.
        m_panelHandle = new PanelResizeHandle(
            m_missionPanel, [this] { return panelLimit(contentWidth()); }, m_area);
        m_panelHandle->show();
    }
    const double contentWidth = this->contentWidth();
    const PanelFit fit =
        panelFit(contentWidth, Defaults::shared().doubleValue(QStringLiteral("missionPanelWidth"), 360));
    m_missionPanel->setFixedWidth(fit.width);
    // Here the card is no longer the rightmost, hence false, and the area learns whether it is
    // tight. The branch that hides the panel sets the opposite pair.
    CardEnvironment::set(m_area, fit.tight, false);
}

// A sheet that is leaving counts as absent. If the state turns on again while the old sheet is
// still going, a new one is made and the pointer moves to it; the old one is no longer reachable
// from here. A sheet that is wanted and present is left alone, so repeated calls keep what was
// typed in it.
void MainView::present(QPointer<CentredSheet>& sheet, bool wanted, const std::function<CentredSheet*()>& make)
{
    if (sheet && !sheet->isLeaving()) {
        if (!wanted)
            sheet->dismiss();
        return;
    }
    if (wanted)
        sheet = make();
}

// Finds the new mission by comparison with the ids noted when the sheet was made: with A and B
// noted and A, B and C now listed, C is selected. If the sheet was closed without starting one,
// nothing matches and the selection stays. Only the first unknown mission in list order is taken.
void MainView::showMissionStartedBySheet()
{
    MissionList& missions = m_model.missions();
    for (const Mission* mission : missions.missions()) {
        if (m_missionsBeforeSheet.contains(mission->id()))
            continue;
        missions.setSelectedMission(mission->id());
        missions.setMissionsPane(MissionsPane::missions);
        // Elsewhere the keys go back to where the sheet was opened. Here its
        // row has them until its page's box, where the page has one, takes them.
        auto* screen = qobject_cast<MissionsScreen*>(m_screenWidget);
        // The cast gives null while another screen is shown, including the coming-soon one, and
        // the keyboard focus is then left alone.
        if (screen && m_model.navigation().section() == AppSection::missions) {
            missions.setMissionBoxFocus(mission->id());
            screen->list()->setFocus(Qt::OtherFocusReason);
        }
        break;
    }
    m_missionsBeforeSheet.clear();
}

void MainView::showSheets()
{
    Overlays& overlays = m_model.overlays();
    present(m_searchSheet, overlays.showSearch(), [this, &overlays] {
        auto* sheet = new CentredSheet(
            new SearchSheet(m_model.searchPalette(), m_model.inbox(), overlays, m_model.clock()), this, searchTop);
        // The backdrop only turns the state off. The resulting signal brings control back to
        // showSheets, which dismisses the sheet, so state and sheet cannot disagree. The other
        // backdrop actions work the same way.
        sheet->setBackdropAction([&overlays] { overlays.setShowSearch(false); });
        return sheet;
    });
    present(m_newRepoSheet, overlays.showNewRepo(), [this, &overlays] {
        auto* sheet = new CentredSheet(new NewRepoPanel(m_model.opener(), overlays), this);
        sheet->setBackdropAction([&overlays] { overlays.setShowNewRepo(false); });
        return sheet;
    });
    const std::optional<QList<Conversation>>& updates = m_model.bulkMerge().items();
    // The captured reference and *updates are used only inside this call: present runs the maker
    // at once or not at all, and only when the value is there.
    present(m_bulkMergeSheet, updates.has_value(), [this, &updates] {
        return new CentredSheet(
            new BulkMergePanel(m_model.session(), m_model.repositories(), m_model.overlays(), m_model.bulkMerge(),
                m_model.pullActions(), m_model.clock(), m_model.gitHubStatus(), *updates),
            this);
    });
    // A new session replaces the card of the one before.
    if (m_conflictSheet && m_conflictSession != m_model.resolving().session())
        present(m_conflictSheet, false, [] { return nullptr; });
    // Stored after the comparison above, which needs the previous session, and before the present
    // below, whose maker dereferences it.
    m_conflictSession = m_model.resolving().session();
    present(m_conflictSheet, m_conflictSession != nullptr, [this] {
        return new CentredSheet(new ConflictPanel(*m_conflictSession, m_model.resolving(), m_model.overlays()), this);
    });
    // Another repository's panel replaces the one before; each showing starts afresh.
    const std::optional<GHRepo>& release = m_model.newRelease().repo();
    // Going from repository A to B takes two steps: this dismisses A's card, and the present below
    // finds it leaving and makes B's. That relies on a dismissed sheet reporting isLeaving at
    // once. With no repository the second step makes nothing.
    if (m_newReleaseSheet && m_newReleaseRepo != release)
        present(m_newReleaseSheet, false, [] { return nullptr; });
    m_newReleaseRepo = release;
    present(m_newReleaseSheet, release.has_value(), [this, &release] {
        NewRelease& holder = m_model.newRelease();
        auto* sheet = new CentredSheet(new NewReleaseCard(NewReleasePanel::Services{m_model.session(), holder,
                                                              m_model.navigation(), m_model.overlays()},
                                           *release),
            this);
        sheet->setBackdropAction([&holder] { holder.setRepo(std::nullopt); });
        return sheet;
    });
    // Has to be read before the present below, which may dismiss the sheet; afterwards isLeaving
    // would hide that it was this call that closed it. It is true for one call per closing, so the
    // started mission is looked for once.
    const bool missionSheetLeaves = m_missionSheet && !m_missionSheet->isLeaving() && !m_model.composer().showSheet();
    present(m_missionSheet, m_model.composer().showSheet(), [this] {
        // Noted inside the maker, so the ids are those from the moment the sheet is made. Taken on
        // every showSheets call, they would already include the mission just started.
        m_missionsBeforeSheet.clear();
        for (const Mission* mission : m_model.missions().missions())
            m_missionsBeforeSheet.insert(mission->id());
        const Repositories& repositories = m_model.repositories();
        // Over an inbox page the sheet is for the page's repository, so that
        // its picker and the page's own start choice name the same one.
        const Navigation& navigation = m_model.navigation();
        const std::optional<Navigation::OnScreen>& shown = navigation.onScreen();
        const std::optional<QString> wanted = navigation.section() == AppSection::inbox && shown
            ? std::optional<QString>(shown->repo.fullName)
            : repositories.selectedRepo();
        // The first repository is the fallback when nothing is selected or the wanted name is not
        // in the list. With an empty list, value(0) gives a default-made GHRepo instead of reading
        // out of range.
        GHRepo repo = repositories.repos().value(0);
        for (const GHRepo& candidate : repositories.repos()) {
            if (wanted == candidate.fullName)
                repo = candidate;
        }
        const ComposerServices services{m_model.session(), m_model.repositories(), m_model.navigation(),
            m_model.missions(), m_model.composer(), m_model.overlays(), m_model.featureGate()};
        return new CentredSheet(new MissionSheet(services, repo), this);
    });
    // Comes after the present above, so the sheet has been told to leave before the selection and
    // the focus move.
    if (missionSheetLeaves)
        showMissionStartedBySheet();
    WhatsNew& whatsNew = m_model.whatsNew();
    present(m_whatsNewSheet, whatsNew.release().has_value(), [this, &whatsNew] {
        auto* sheet = new CentredSheet(new WhatsNewCard(whatsNew, *whatsNew.release()), this);
        sheet->setBackdropAction([&whatsNew] { whatsNew.dismiss(); });
        return sheet;
    });
    present(m_feedbackSheet, overlays.showFeedback(), [this, &overlays] {
        auto* sheet = new CentredSheet(new FeedbackPanel(new FeedbackForm(FeedbackForm::servicesFor(overlays))), this);
        sheet->setBackdropAction([&overlays] { overlays.setShowFeedback(false); });
        return sheet;
    });
}

// Rebuilds only when the screen, its coming-soon state or, for the two screens made per
// repository, the repository has changed. Going from repository A to B remakes Changes but keeps
// the Code screen, which follows the change by itself through the Repositories object it was
// given.
void MainView::showScreen()
{
    const Screen screen = screenFor(m_model.navigation().section(), m_model.repositories().currentRepo().has_value());
    // The conversations screen is made for one repository and switches its tabs itself.
    const std::optional<GHRepo> repo = m_model.repositories().currentRepo();
    const QString shownRepo = repo ? repo->fullName : QString();
    // Part of the comparison below because the same Screen value can mean two different widgets.
    // Selecting a mission in a held-back missions section turns this from true to false and so
    // swaps the placeholder for the real screen.
    const bool comingSoon = screen == Screen::missions
        ? showsMissionsComingSoon()
        : (screen == Screen::changes && m_model.navigation().isComingSoon(AppSection::changes))
            || (screen == Screen::code && m_model.navigation().isComingSoon(AppSection::code));
    // The conversations and Changes screens are each made for one repository.
    const bool perRepository = screen == Screen::inbox || screen == Screen::changes;
    if (m_screenWidget && screen == m_screen && (!perRepository || shownRepo == m_shownRepo)
        && comingSoon == m_comingSoon)
        return;
    m_screen = screen;
    m_shownRepo = shownRepo;
    // Must be set before makeScreen, which reads the member to choose between the placeholder and
    // the real screen.
    m_comingSoon = comingSoon;
    delete m_screenWidget;
    // The bar goes with the old screen so that the new screen is added to the column first and the
    // bar, if one is wanted, below it. The pointer is a plain one, and applyCardLook tests it, so
    // it has to be cleared.
    delete m_statusBar;
    m_statusBar = nullptr;
    m_screenWidget = makeScreen(screen);
    m_cardColumn->addWidget(m_screenWidget, 1);
    // These are bars the screen made for itself. The card's own bar is a child of the card, not of
    // the screen, and gets its wiring in applyCardLook, so no bar is wired twice here.
    for (StatusBar* bar : m_screenWidget->findChildren<StatusBar*>())
        offerUpdates(bar);
    applyCardLook();
}

// Sets the present state first, since the update may have been found before this bar was made, and
// then follows changes. The bar is the context of the first connection, so the connection ends
// when the bar is deleted with its screen.
void MainView::offerUpdates(StatusBar* bar)
{
    Updates& updates = m_model.updates();
    bar->setUpdateAvailable(updates.available());
    connect(&updates, &Updates::changed, bar, [bar, &updates] { bar->setUpdateAvailable(updates.available()); });
    connect(bar, &StatusBar::updateRequested, &updates, [&updates] { updates.openDownload(); });
}

// Can run several times for one screen: an existing bar is kept, not made again. A screen with its
// own cards loses both the look and the bar, and gets them back if it stops drawing cards.
void MainView::applyCardLook()
{
    const bool ownsCards = CardEnvironment::ownsCards(m_screenWidget);
    m_card->setLook(!ownsCards);
    if (ownsCards) {
        delete m_statusBar;
        m_statusBar = nullptr;
    } else if (!m_statusBar) {
        m_statusBar = new StatusBar(m_model.repositories(), m_model.navigation(), m_model.missions(), true, m_card);
        offerUpdates(m_statusBar);
        m_cardColumn->addWidget(m_statusBar);
    }
}

// Lets a screen change whether it draws its own cards while it is shown; the card and the status
// bar follow without the screen being rebuilt.
bool MainView::event(QEvent* event)
{
    if (event->type() == CardEnvironment::ownsCardsChangedEvent()) {
        if (m_screenWidget)
            applyCardLook();
        return true;
    }
    return QWidget::event(event);
}

// The returned function captures the model and the shared paint flag but not this view, so it
// depends on the model's lifetime only.
ConversationHost::PageMaker MainView::pageMaker()
{
    AppModel* model = &m_model;
    const auto make = [model](const GHRepo& repo, const Conversation& item) -> QWidget* {
        const ConversationDetail::Services services{model->session(), model->repositories(), model->navigation(),
            model->overlays(), model->inbox(), model->missions(), model->composer(), model->pullActions(),
            model->featureGate(), model->opener(), model->clock(), model->agentHelp(), model->savedReplies(),
            &model->reviewDrafts(), &model->agentPublish(), &model->settings(), &model->gitHubStatus()};
        auto* page = new PullPage(services, repo, item);
        QObject::connect(
            &page->detail().data(), &ConversationData::checksFinished, &model->notifier(), &Notifier::checksFailed);
        PullCheckouts* checkouts = &model->pullCheckouts();
        ConflictResolving* resolving = &model->resolving();
        QObject::connect(page, &PullPage::resolveWanted, resolving,
            [resolving, page = QPointer<PullPage>(page)](
                const GHRepo& repo, qint64 number, const QString& branch, const QString& base) {
                // The page is held weakly, because the user can move to another conversation while
                // the conflicts are being resolved. If it has been deleted by then, the reload is
                // skipped.
                resolving->start(repo, number, branch, base, [page] {
                    if (page)
                        spawn(page->detail().data().load(), page, QStringLiteral("reloading a resolved pull request"));
                });
            });
        QObject::connect(page, &PullPage::checkoutWanted, checkouts,
            [checkouts](const Conversation& item, const GHRepo& repo, const std::optional<LocalApp>& app,
                const QStringList& files) {
                // The work is spawned with the checkouts object, not the page, and the lambda
                // captures nothing of the page.
                spawn(checkouts->openCheckout(item, repo, app, files), checkouts,
                    QStringLiteral("checking out a pull request"));
            });
        QObject::connect(page, &PullPage::checkoutRemovalWanted, checkouts,
            [checkouts](const Conversation& item, const GHRepo& repo) {
                spawn(checkouts->removeCheckout(item, repo), checkouts,
                    QStringLiteral("removing a pull request's checkout"));
            });
        return page;
    };
    // Until the window's first frame, a page waits for it: the cached inbox
    // paints first, the conversation a moment after.
    return [make, painted = m_windowPainted](const GHRepo& repo, const Conversation& item) -> QWidget* {
        if (*painted)
            return make(repo, item);
        // The repository and the conversation are captured by value: the references passed in may
        // no longer be valid when the delayed maker runs. Once the flag is set, pages are made
        // directly.
        return new LaterContent([make, repo, item] { return make(repo, item); });
    };
}

bool MainView::showsMissionsComingSoon() const
{
    return m_model.navigation().isComingSoon(AppSection::missions) && !m_model.missions().selectedMission();
}

QWidget* MainView::makeScreen(Screen screen)
{
    Repositories& repositories = m_model.repositories();
    Navigation& navigation = m_model.navigation();
    // Comes before the switch, so one placeholder serves each held-back section. The section is
    // passed along because the screen value is not.
    if (m_comingSoon)
        return new ComingSoonScreen(navigation, repositories, m_model.missions(), navigation.section(), this);
    switch (screen) {
    case Screen::noRepository:
        return new NoRepoView(m_model.overlays(), this);
    case Screen::inbox: {
        // Dereferencing currentRepo relies on screenFor, which gives inbox only when there is a
        // repository. The Changes case below relies on the same rule.
        auto* screen = new ConversationsScreen(m_model.inbox(), repositories, navigation, m_model.session(),
            m_model.overlays(), m_model.opener(), m_model.missions(), m_model.clock(), m_model.attention(),
            m_model.bulkMerge(), m_model.featureGate(), *repositories.currentRepo(), pageMaker(), this);
        screen->addComposeViews(m_model.compose());
        return screen;
    }
    case Screen::missions:
        return new MissionsScreen(
            {m_model.missions(), navigation, repositories, m_model.overlays(), m_model.composer(), m_model.batches()},
            [this](MissionFace& mission) -> QWidget* {
                // Run by the missions screen when it needs a page for a mission, so the services
                // are gathered from the model anew for each page.
                return new MissionView(
                    {m_model.session(), m_model.repositories(), m_model.navigation(), m_model.missions(),
                        m_model.composer(), m_model.overlays(), m_model.featureGate()},
                    m_model.opener(), m_model.agentPublish(), m_model.clock(), &mission);
            },
            this);
    case Screen::changes:
        return new ChangesScreen(
            {m_model.overlays(), m_model.changesRequests(), m_model.session(), repositories, navigation,
                m_model.missions(), m_model.compose(), m_model.opener(), m_model.clock(), m_model.reviewDrafts()},
            *repositories.currentRepo(), this);
    case Screen::code:
        return new ReposScreen(
            {m_model.session(), repositories, navigation, m_model.overlays(), m_model.opener(), m_model.attention(),
                m_model.codeAsks(), m_model.missions(), m_model.agentHelp(), m_model.agentPublish(),
                m_model.featureGate(), m_model.clock(), m_model.batches(), m_model.newRelease(), m_model.inbox(),
                m_model.actionsTabs(), &m_model.gitHubStatus()},
            this);
    case Screen::settings:
        return makeSettingsScreen();
    }
    // Each Screen value returns inside the switch, so this is reached only by a value outside the
    // enum, and the caller still gets a widget to put in the card.
    return new EmptyPane(
        {.title = title(navigation.section()), .message = {}, .lastSync = std::nullopt, .action = {}}, this);
}

// The required services are filled in by name; the rest are then set as small functions, so the
// settings screen asks for or changes desktop state through them at the moment of use.
QWidget* MainView::makeSettingsScreen()
{
    Navigation& navigation = m_model.navigation();
    SettingsServices services{.defaults = Defaults::shared(),
        .managed = ManagedDefaults::system(),
        .session = m_model.session(),
        .repositories = m_model.repositories(),
        .navigation = navigation,
        .overlays = m_model.overlays(),
        .missions = m_model.missions(),
        .composer = m_model.composer(),
        .draftsForYou = m_model.draftsForYou(),
        .replies = m_model.savedReplies(),
        .installer = AgentInstaller::shared(),
        .loginItem = m_model.loginItem()};
    services.commandInstall = &CommandInstall::system();
    SearchHotKey& hotKey = m_model.searchHotKey();
    // Where no search hot key is available, the hook stays unset rather than being a function that
    // does nothing.
    if (hotKey.available())
        services.hotKeyChanged = [&hotKey] { hotKey.update(); };
    services.desktopSearchChanged = [&search = m_model.desktopSearch()] { search.followSetting(); };
    services.textSize = [] { return TextSize::shared().index(); };
    services.setTextSize = [](int level) { TextSize::shared().setIndex(level); };
    services.notificationsAvailable = [&notifier = m_model.notifier()] { return notifier.available(); };
    // The set of held-back sections is gathered on each call, so the rows reflect the sections'
    // state at that time and not when the settings were opened.
    services.shortcutRows = [&navigation](bool onePlace) {
        QSet<AppSection> soon;
        for (const AppSection section : allAppSections()) {
            if (navigation.isComingSoon(section))
                soon.insert(section);
        }
        return shortcutRows(shortcutGroups(onePlace, soon));
    };
    services.updates = &m_model.updates();
    return new SettingsScreen(std::move(services), m_model.settings(), this);
}
