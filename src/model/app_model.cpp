#include "model/app_model.h"

#include "inbox/reply_draft.h"
#include "inbox/saved_search.h"
#include "inbox/senders.h"
#include "model/model_clock.h"
#include "model/showcase.h"
#include "platform/defaults.h"
#include "platform/network_monitor.h"

#include <QJsonArray>

AppModel::AppModel(Setup setup, QObject* parent)
    : QObject(parent)
    , m_clock(setup.clock ? setup.clock : &ModelClock::system())
    , m_showcase(setup.showcase ? *setup.showcase : showcaseRepos())
{
    takeStartUpSetup(setup);
    for (auto signal : {&AppModel::showSearchChanged, &AppModel::showNewRepoChanged, &AppModel::showFeedbackChanged,
             &AppModel::newThreadChanged, &AppModel::resolvingChanged, &AppModel::newReleaseChanged,
             &AppModel::bulkMergeChanged, &AppModel::whatsNewChanged, &AppModel::composerFocusedChanged,
             &AppModel::dropdownChanged})
        connect(this, signal, this, &AppModel::updateOverlayShowing);
    connect(this, &AppModel::notificationsChanged, this, [this] {
        const int count = int(std::count_if(m_notifications.cbegin(), m_notifications.cend(),
            [](const GHNotification& n) { return n.unread; }));
        if (count != m_unreadNotificationCount) {
            m_unreadNotificationCount = count;
            Q_EMIT unreadNotificationCountChanged();
        }
    });

    // What the previous run left behind, read in the order the properties are
    // declared. Unreadable values fall back to the first values, silently, and
    // stay stored as they are; only "repo" is written back, by its setter.
    const Defaults& stored = Defaults::shared();
    m_hidden = loadHiddenItems(stored);
    m_drafts = loadReplyDrafts(draftsFilePath());
    m_recentItems = loadRecentItems(isShowcase(), stored);
    m_senders = loadSenders(stored);
    m_savedSearches = loadSavedSearches(isShowcase(), stored);
    // A text or any other value that doesn't read as a Boolean counts as absent.
    m_showListPanel = stored.boolValue(QStringLiteral("listPanel"), true);
    m_showMissionPanel = stored.boolValue(QStringLiteral("missionPanel"), true);
    m_onePlaceSetting = stored.boolValue(QStringLiteral("missionsInOnePlace"), true);
    m_agentID = stored.string(QStringLiteral("missionAgent")).value_or(QStringLiteral("claude"));
    m_recentRepos = stored.stringList(QStringLiteral("recentRepos")).value_or(QStringList {});
    // Last, through the setter, so that it runs its usual side effects.
    setSelectedRepo(stored.string(QStringLiteral("repo")));
}

AppModel::AppModel(QObject* parent)
    : AppModel(Setup {}, parent)
{
}

AppModel::~AppModel() = default;

bool AppModel::overlayShowing() const { return m_overlayShowing; }

int AppModel::unreadNotificationCount() const { return m_unreadNotificationCount; }

void AppModel::updateOverlayShowing()
{
    const bool showing = m_showSearch || m_showNewRepo || m_showFeedback || m_newThread || m_resolving
        || m_newRelease || m_bulkMerge || m_whatsNew || m_composerFocused || m_dropdown;
    if (showing != m_overlayShowing) {
        m_overlayShowing = showing;
        Q_EMIT overlayShowingChanged();
    }
}

void AppModel::clearVisiting() { setVisiting(std::nullopt); }

void AppModel::setSelectedRepo(const std::optional<QString>& value)
{
    const bool changed = assign(m_selectedRepo, value, &AppModel::selectedRepoChanged);
    if (!isShowcase()) {
        if (value)
            Defaults::shared().set(QStringLiteral("repo"), *value);
        else
            Defaults::shared().remove(QStringLiteral("repo"));
    }
    if (changed)
        clearVisiting();
}

void AppModel::setRecentRepos(const QStringList& value)
{
    assign(m_recentRepos, value, &AppModel::recentReposChanged);
    if (!isShowcase())
        Defaults::shared().set(QStringLiteral("recentRepos"), QJsonArray::fromStringList(value));
}

void AppModel::setThreads(const QList<Conversation>& value)
{
    assign(m_threads, value, &AppModel::threadsChanged);
    Q_EMIT stackBasesWanted();
}

void AppModel::setAllWaiting(const QList<InboxItem>& value)
{
    assign(m_allWaiting, value, &AppModel::allWaitingChanged);
    Q_EMIT stackBasesWanted();
}

void AppModel::setSection(AppSection value)
{
    assign(m_section, value, &AppModel::sectionChanged);
    // Leaving for another section ends a visit; so does choosing the section
    // that already shows, except the inbox where the visit lives.
    if (value != AppSection::inbox)
        clearVisiting();
}

void AppModel::setMissionTab(MissionTab value)
{
    if (assign(m_missionTab, value, &AppModel::missionTabChanged))
        clearVisiting();
}

void AppModel::setSelection(const QMap<MissionTab, int>& value)
{
    if (assign(m_selection, value, &AppModel::selectionChanged))
        clearVisiting();
}

void AppModel::setAgentID(const QString& value)
{
    assign(m_agentID, value, &AppModel::agentIDChanged);
    Defaults::shared().set(QStringLiteral("missionAgent"), value);
}

void AppModel::setShowMissionSheet(bool value)
{
    const bool wasShowing = m_showMissionSheet;
    assign(m_showMissionSheet, value, &AppModel::showMissionSheetChanged);
    if (wasShowing && !value) {
        // Closing the sheet forgets what the mission would work on; the text
        // and the mission to continue stay for the next opening.
        setComposerRepo(std::nullopt);
        setComposerAttached(std::nullopt);
        setComposerIssue(std::nullopt);
        setComposerTarget(std::nullopt);
        setComposerQuotes(std::nullopt);
    }
}

void AppModel::setShowListPanel(bool value)
{
    assign(m_showListPanel, value, &AppModel::showListPanelChanged);
    Defaults::shared().set(QStringLiteral("listPanel"), value);
}

void AppModel::setShowMissionPanel(bool value)
{
    assign(m_showMissionPanel, value, &AppModel::showMissionPanelChanged);
    Defaults::shared().set(QStringLiteral("missionPanel"), value);
}

void AppModel::setOnePlaceSetting(bool value)
{
    assign(m_onePlaceSetting, value, &AppModel::onePlaceSettingChanged);
    Defaults::shared().set(QStringLiteral("missionsInOnePlace"), value);
}
