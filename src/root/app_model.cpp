#include "root/app_model.h"

#include "core/spawn.h"
#include "github/request_hold.h"
#include "model/model_clock.h"
#include "model/showcase.h"
#include "platform/defaults.h"
#include "platform/login_item.h"
#include "platform/managed_defaults.h"
#include "maker/app_version.h"
#include "maker/service_addresses.h"

#include <QtConcurrent>

namespace {

constexpr qint64 pollIntervalMs = 60'000;

bool failedOffline(const Session::Phase& phase)
{
    return phase.kind == Session::Phase::Kind::failed && phase.failure
        && phase.failure->kind == StartFailure::Kind::offline;
}

}

AppModel::AppModel(Setup setup, QObject* parent)
    : QObject(parent)
    , m_clock(setup.clock ? setup.clock : &ModelClock::system())
    , m_loginItem(setup.loginItem ? setup.loginItem : &LoginItem::system())
    , m_switches(Defaults::shared(), *m_clock, Switches::Source{Switches::defaultAddress()})
    , m_gitHubStatus(Defaults::shared(), ManagedDefaults::system(), m_switches, *m_clock,
          GitHubStatus::Source{
              .root = statusRoot(), .appActive = setup.appActive ? setup.appActive : Notifier::applicationActive})
    , m_notifier(Defaults::shared(), setup.appActive ? setup.appActive : Notifier::applicationActive)
    , m_session(*m_clock, setup.showcase ? *setup.showcase : showcaseRepos(), setup.ghOptions.value_or(GhOptions{}),
          setup.network)
    , m_overlays(*m_clock)
    , m_repositories(m_session, *m_clock)
    , m_navigation(m_overlays)
    , m_inbox(m_session, m_repositories, m_overlays, *m_clock, m_writer)
    , m_notifications(m_session)
    , m_missions(m_session, m_repositories, m_overlays, *m_clock, m_writer)
    , m_opener(m_session, m_repositories, m_navigation, m_overlays, m_inbox, m_notifications, m_missions, *m_clock)
    , m_searchPalette(m_session, m_repositories, m_navigation, m_overlays, m_inbox, m_opener, *m_clock)
    , m_composer(m_session, m_repositories, m_navigation, m_missions, m_opener, m_overlays, m_featureGate)
    , m_compose(m_session, m_repositories, m_overlays, m_opener, *m_clock, Defaults::shared())
    , m_pullActions(m_session, m_repositories, m_overlays, m_inbox, m_missions)
    , m_pullCheckouts(m_overlays)
    , m_attention(m_session, m_repositories, m_overlays, *m_clock)
    , m_featureGate(m_overlays)
    , m_stackBases(m_session, m_repositories, m_inbox, *m_clock)
    , m_agentHelp(m_missions, m_navigation, m_featureGate, m_overlays)
    , m_reviewDrafts(m_session, m_inbox, m_missions, m_overlays, *m_clock)
    , m_draftsForYou(m_reviewDrafts, m_inbox, m_session, m_featureGate, *m_clock, Defaults::shared())
    , m_agentPublish(m_overlays, m_pullActions)
    , m_savedReplies(Defaults::shared())
    , m_batches(m_session, m_repositories, m_navigation, m_overlays, m_missions, m_opener, m_pullActions, m_featureGate,
          *m_clock, m_writer)
    , m_codeAsks(m_missions, m_agentHelp, m_navigation, m_featureGate, m_overlays)
    , m_commandRequests({m_session, m_repositories, m_navigation, m_overlays, m_opener, m_compose, m_composer,
          m_changesRequests, Defaults::shared(), *m_clock})
    , m_whatsNew({m_navigation, m_settings, m_repositories, m_opener, Defaults::shared(), m_session.isShowcase()},
          setup.version.value_or(appVersion()))
    , m_desktopSearch(Defaults::shared(), m_session, m_repositories, m_navigation, m_inbox, m_opener, *m_clock)
    , m_searchHotKey(Defaults::shared(), m_session, m_navigation, m_overlays,
          setup.appActive ? setup.appActive : Notifier::applicationActive)
    , m_updates(*m_clock, Defaults::shared(), ManagedDefaults::system(),
          Updates::Setup{.feed = feedAddress(), .running = appVersion()})
    , m_tour({.navigation = m_navigation,
          .defaults = Defaults::shared(),
          .clock = *m_clock,
          .hasWaiting = [this] { return !m_inbox.visibleWaiting().isEmpty(); },
          .firstAgent =
              [this] { return m_missions.agents().isEmpty() ? QString() : m_missions.agents().first().name; }})
    , m_actionsTabs({m_session, m_overlays, m_attention, *m_clock, &m_gitHubStatus})
    , m_poll(this, QStringLiteral("the poll"))
{
    // The reactions between the objects, all of them.
    // Requests that came during start-up run once it is through.
    connect(&m_session, &Session::phaseChanged, &m_commandRequests, &CommandRequests::drainQueue);
    connect(&m_session, &Session::ghChanged, &m_commandRequests, &CommandRequests::drainQueue);
    connect(&m_repositories, &Repositories::reposChanged, &m_commandRequests, &CommandRequests::drainQueue);
    m_featureGate.setSwitches(&m_switches);
    m_navigation.setSectionSwitches(&m_switches);
    // The gate's answers changed: what shows the sections redraws as after a change of section.
    connect(&m_switches, &Switches::changed, &m_navigation,
        [this] { m_navigation.changes().note(Navigation::Change::section); });
    // The tour's steps follow the installed agents and the missions' gate.
    connect(&m_missions, &MissionList::agentsChanged, &m_tour, &Tour::stepsChanged);
    connect(&m_switches, &Switches::changed, &m_tour, &Tour::stepsChanged);
    connect(&m_session, &Session::startWanted, this, [this] { spawn(start(), this, QStringLiteral("start-up")); });
    connect(&m_session.network(), &NetworkMonitor::pathChanged, this, [this](bool satisfied) {
        if (satisfied)
            networkCameBack();
    });
    // Another repository ends a visit over the list.
    connect(
        &m_repositories, &Repositories::selectedRepoChanged, this, [this] { m_navigation.setVisiting(std::nullopt); });
    // Missions held back show their placeholder, not a mission opened earlier.
    connect(&m_navigation, &Navigation::sectionChanged, this, [this] {
        if (m_navigation.section() == AppSection::missions && m_navigation.isComingSoon(AppSection::missions))
            m_missions.setSelectedMission(std::nullopt);
    });
    connect(&m_repositories, &Repositories::synced, &m_inbox, &Inbox::saveInboxCache);
    // Every sync that stored fresh conversations looks for recent pushes.
    connect(&m_repositories, &Repositories::synced, &m_compose,
        [this] { spawn(m_compose.loadRecentPushes(), &m_compose, QStringLiteral("loading recent pushes")); });
    // Every write of the lists asks again which pull requests are stacked.
    connect(&m_repositories, &Repositories::conversationsStored, &m_stackBases, &StackBases::schedule);
    connect(&m_inbox, &Inbox::waitingStored, &m_stackBases, &StackBases::schedule);
    connect(&m_composer, &MissionComposer::focusedChanged, this,
        [this] { m_overlays.setComposerFocused(m_composer.focused()); });
    // The new-thread form, the bulk merge, the new-release panel and the what's-new card cover the window
    // like the sheets.
    const auto followForms = [this] {
        m_overlays.setFormShowing(m_compose.newThread().has_value() || m_bulkMerge.items().has_value()
            || m_resolving.session() || m_newRelease.repo().has_value() || m_whatsNew.release().has_value());
    };
    connect(&m_whatsNew, &WhatsNew::releaseChanged, this, followForms);
    connect(&m_compose, &Compose::newThreadChanged, this, followForms);
    connect(&m_bulkMerge, &BulkMerge::itemsChanged, this, followForms);
    connect(&m_resolving, &ConflictResolving::sessionChanged, this, followForms);
    connect(&m_resolving, &ConflictResolving::told, &m_overlays,
        [this](const QString& text) { m_overlays.showToast(text); });
    // A request GitHub's rate limit holds back says on the toast line when it goes.
    connect(&RequestHold::shared(), &RequestHold::held, &m_overlays,
        [this](const QString& text) { m_overlays.showToast(text); });
    connect(&m_newRelease, &NewRelease::repoChanged, this, followForms);
    connect(&m_notifications, &Notifications::unreadLoaded, &m_notifier, &Notifier::notifyNew);
    // A batch's mission ends without a notification of its own.
    connect(&m_missions, &MissionList::missionEnded, &m_notifier, [this](Mission* mission) {
        if (!m_batches.batchFor(*mission))
            m_notifier.notifyMissionEnded(mission);
    });
    // Each stored refresh of the waiting items may ask about attention again.
    connect(&m_inbox, &Inbox::waitingStored, &m_attention,
        [this] { spawn(m_attention.load(false), &m_attention, QStringLiteral("loading what needs attention")); });
    // Each stored refresh of the waiting items may queue review drafts.
    connect(&m_inbox, &Inbox::waitingStored, &m_draftsForYou, &DraftsForYou::draftReviews);
    // A push from a conversation ends with the lists synced; one onto the
    // pull request the mission works on runs the waiting searches too.
    connect(&m_agentPublish, &AgentPublish::pushed, this, [this](bool toTarget) {
        spawn(toTarget ? syncAndRefreshWaiting() : m_repositories.sync(), this, QStringLiteral("syncing after a push"));
    });
    // A bulk merge ends with the shown repository and the inbox refreshed.
    connect(&m_bulkMerge, &BulkMerge::finished, this,
        [this] { spawn(syncAndRefreshWaiting(), this, QStringLiteral("refreshing after merges")); });
    connect(&m_batches, &Batches::finished, this,
        [this] { spawn(syncAndRefreshWaiting(), this, QStringLiteral("refreshing after a batch")); });
    // The desktop's search finds the waiting items and the recently opened ones.
    connect(&m_inbox, &Inbox::waitingStored, &m_desktopSearch, &DesktopSearch::update);
    connect(&m_inbox.changes(), &ChangeCoalescer::changed, &m_desktopSearch, [this](ChangeCoalescer::Flags flags) {
        if (Inbox::Changes::fromInt(flags) & Inbox::Change::recentItems)
            m_desktopSearch.update();
    });
    connect(&m_desktopSearch, &DesktopSearch::searchWanted, &m_searchHotKey, &SearchHotKey::press);
    // Each opening of the palette starts from an empty text.
    connect(&m_overlays, &Overlays::showSearchChanged, &m_searchPalette, [this] {
        if (m_overlays.showSearch())
            m_searchPalette.reset();
    });
}

AppModel::AppModel(QObject* parent)
    : AppModel(Setup{}, parent)
{
}

AppModel::~AppModel() = default;

void AppModel::startPolling()
{
    m_poll.start([self = QPointer<AppModel>(this)](Cancellation cancel) { return poll(self, cancel); });
}

void AppModel::stopPolling() { m_poll.cancel(); }

QCoro::Task<> AppModel::poll(QPointer<AppModel> model, Cancellation cancel)
{
    while (model && !cancel.isCancelled()) {
        co_await model->clock().sleep(pollIntervalMs, model.data());
        // A poll cancelled while it waited ends here, without one more pass.
        if (!model || cancel.isCancelled())
            co_return;
        co_await model->m_repositories.sync();
        if (!model)
            co_return;
        const QSet<QString> missionPulls = model->m_missions.pullRequestURLs();
        co_await model->m_inbox.refreshWaiting(missionPulls);
        if (!model)
            co_return;
        co_await model->m_notifications.load();
    }
}

QCoro::Task<> AppModel::syncAndRefreshWaiting()
{
    QPointer<AppModel> self(this);
    co_await m_repositories.sync();
    if (!self)
        co_return;
    const QSet<QString> missionPulls = m_missions.pullRequestURLs();
    co_await m_inbox.refreshWaiting(missionPulls);
}

void AppModel::networkCameBack()
{
    if (failedOffline(m_session.phase()) && !m_session.retrying()) {
        m_session.retryStartNow();
        return;
    }
    const std::optional<StartFailure>& syncFailure = m_repositories.syncFailure();
    if (m_session.phase().kind == Session::Phase::Kind::ready && syncFailure
        && syncFailure->kind == StartFailure::Kind::offline && !m_repositories.syncing())
        spawn(m_repositories.retrySyncNow(), this, QStringLiteral("the sync after the network came back"));
}

void AppModel::readInboxCacheAhead()
{
    if (!m_session.isShowcase())
        m_cacheAhead = QtConcurrent::run(readInboxCache);
}

void AppModel::waitForFirstFrame() { m_waitingForFrame = !m_frameShown; }

void AppModel::firstFrameShown()
{
    m_frameShown = true;
    if (!m_waitingForFrame)
        return;
    m_waitingForFrame = false;
    Q_EMIT firstFrameCame();
}

void AppModel::shutDown()
{
    stopPolling();
    m_missions.shutDown();
    m_inbox.savePendingDrafts();
    m_writer.flush();
}
