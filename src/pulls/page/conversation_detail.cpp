#include "pulls/page/conversation_detail.h"

#include "agents/mission.h"
#include "core/property.h"
#include "core/spawn.h"
#include "inbox/inbox.h"
#include "missions/mission_list.h"
#include "model/app_section.h"
#include "model/navigation.h"
#include "model/session.h"
#include "pulls/diff/diff_anchor.h"
#include "pulls/page/commit_checks.h"
#include "pulls/replies/own_texts.h"
#include "pulls/replies/reply_box.h"

#include <QPointer>

#include <algorithm>

namespace {

bool pushAllowed(const GHRepo& repo)
{
    return repo.permissions && repo.permissions->push.value_or(false);
}

int countChecks(const QList<PRCheck>& checks, PRCheck::State state)
{
    return int(std::count_if(checks.begin(), checks.end(), [state](const PRCheck& c) { return c.state == state; }));
}

// The full load after a post or an edit, unless the page went meanwhile.
QCoro::Task<> reloadPage(QPointer<ConversationDetail> page)
{
    if (page)
        co_await page->load();
}

} // namespace

ConversationDetail::ConversationDetail(Services services, GHRepo repo, Conversation item, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_repo(std::move(repo))
    , m_item(std::move(item))
    , m_task(this, QStringLiteral("the conversation page"))
{
    auto reload = [self = QPointer<ConversationDetail>(this)] { return reloadPage(self); };
    m_replyBox = new ReplyBox(services.actions, services.agentHelp, services.navigation, services.features,
        services.overlays, reload, this);
    m_ownTexts = new OwnTexts(services.actions, services.overlays, m_item, reload, this);
    connect(m_replyBox, &ReplyBox::replyChanged, this, &ConversationDetail::saveDraft);
    connect(m_replyBox, &ReplyBox::pendingChanged, this, &ConversationDetail::saveDraft);
    for (auto changed : {&ConversationDetail::itemChanged, &ConversationDetail::pullChanged})
        connect(this, changed, this, &ConversationDetail::feedReplyBox);
    connect(&services.session, &Session::meChanged, this, &ConversationDetail::feedReplyBox);
    for (auto changed : {&MissionList::agentsChanged, &MissionList::agentIDChanged, &MissionList::missionsChanged})
        connect(&services.missions, changed, this, &ConversationDetail::feedReplyBox);
    feedReplyBox();
}

void ConversationDetail::feedReplyBox()
{
    ReplyBox& box = *m_replyBox;
    const std::optional<GHUser>& me = m_services.session.me();
    box.setItem(m_item);
    box.setRepo(m_repo);
    box.setPull(m_pull);
    box.setMe(me ? me->login : QString());
    box.setCanStartMission(canStartMission());
    box.setAgentName(agentName());
    box.setMissionTarget(missionTarget());
}

ConversationDetail::~ConversationDetail()
{
    m_life.cancel();
}

bool ConversationDetail::setItem(const Conversation& value)
{
    if (value.key() != m_item.key())
        return false;
    const bool reload = value.updated != m_item.updated;
    if (!assignProperty(this, m_item, value, &ConversationDetail::itemChanged) || !reload)
        return true;
    spawn(load(), this, QStringLiteral("reloading a changed conversation"));
    return true;
}

bool ConversationDetail::isOpen() const
{
    return m_item.state == QLatin1String("open");
}

// ---- State ----

void ConversationDetail::setTab(const QString& value) { assignProperty(this, m_tab, value, &ConversationDetail::tabChanged); }

void ConversationDetail::setComments(const QList<GHComment>& value)
{
    assignProperty(this, m_comments, value, &ConversationDetail::commentsChanged);
}

void ConversationDetail::setPreview(const std::optional<QString>& value)
{
    assignProperty(this, m_preview, value, &ConversationDetail::previewChanged);
}

void ConversationDetail::setReviews(const QList<GHReview>& value)
{
    assignProperty(this, m_reviews, value, &ConversationDetail::reviewsChanged);
}

void ConversationDetail::setChecks(const QList<PRCheck>& value, const std::optional<QString>& sha)
{
    const QList<PRCheck> sorted = sortChecks(value);
    if (sorted == m_checks && sha == m_checksSHA)
        return;
    m_checks = sorted;
    m_checksSHA = sha;
    Q_EMIT checksChanged();
}

void ConversationDetail::setBehindBy(int value) { assignProperty(this, m_behindBy, value, &ConversationDetail::behindByChanged); }

void ConversationDetail::setUnfolded(const QSet<QString>& value)
{
    assignProperty(this, m_unfolded, value, &ConversationDetail::unfoldedChanged);
}

void ConversationDetail::setClosed(const QSet<QString>& value)
{
    assignProperty(this, m_closed, value, &ConversationDetail::closedChanged);
}

void ConversationDetail::setUnfoldAll(bool value) { assignProperty(this, m_unfoldAll, value, &ConversationDetail::unfoldAllChanged); }

void ConversationDetail::setOpenBotRuns(const QSet<QString>& value)
{
    assignProperty(this, m_openBotRuns, value, &ConversationDetail::openBotRunsChanged);
}

void ConversationDetail::setThreads(const std::optional<QList<ReviewThread>>& value)
{
    assignProperty(this, m_threads, value, &ConversationDetail::threadsChanged);
}

void ConversationDetail::setViewedFiles(const QMap<QString, QString>& value)
{
    assignProperty(this, m_viewedFiles, value, &ConversationDetail::viewedFilesChanged);
}

void ConversationDetail::setDiffNav(const std::optional<DiffNav>& value)
{
    assignProperty(this, m_diffNav, value, &ConversationDetail::diffNavChanged);
}

void ConversationDetail::setJumpTo(const std::optional<QString>& value)
{
    assignProperty(this, m_jumpTo, value, &ConversationDetail::jumpToChanged);
}

void ConversationDetail::setChecksLoaded(bool value)
{
    assignProperty(this, m_checksLoaded, value, &ConversationDetail::checksLoadedChanged);
}

void ConversationDetail::setFocusComment(const std::optional<GHReviewComment>& value)
{
    assignProperty(this, m_focusComment, value, &ConversationDetail::focusCommentChanged);
}

void ConversationDetail::setReviewComments(const QList<GHReviewComment>& value)
{
    assignProperty(this, m_reviewComments, value, &ConversationDetail::reviewCommentsChanged);
}

void ConversationDetail::setOpenAgentDiffs(const QSet<QString>& value)
{
    assignProperty(this, m_openAgentDiffs, value, &ConversationDetail::openAgentDiffsChanged);
}

void ConversationDetail::setPull(const std::optional<GHPull>& value)
{
    assignProperty(this, m_pull, value, &ConversationDetail::pullChanged);
}

void ConversationDetail::setDiff(const QList<DiffLine>& value)
{
    if (!assignProperty(this, m_diff, value, &ConversationDetail::diffChanged))
        return;
    assignProperty(this, m_diffKeys, diffAnchors(m_diff), &ConversationDetail::diffKeysChanged);
}

void ConversationDetail::setLoadError(const std::optional<QString>& value)
{
    assignProperty(this, m_loadError, value, &ConversationDetail::loadErrorChanged);
}

void ConversationDetail::setMergeSHA(const std::optional<QString>& value)
{
    assignProperty(this, m_mergeSHA, value, &ConversationDetail::mergeSHAChanged);
}

void ConversationDetail::setDeps(const DependencyReview::State& value)
{
    assignProperty(this, m_deps, value, &ConversationDetail::depsChanged);
}

void ConversationDetail::setDepsKey(const std::optional<QString>& value)
{
    assignProperty(this, m_depsKey, value, &ConversationDetail::depsKeyChanged);
}

void ConversationDetail::setDepsOpen(bool value) { assignProperty(this, m_depsOpen, value, &ConversationDetail::depsOpenChanged); }

void ConversationDetail::setStack(const QList<StackPull>& value)
{
    assignProperty(this, m_stack, value, &ConversationDetail::stackChanged);
}

// ---- Derived values ----

Mission* ConversationDetail::itemMission() const
{
    return isPull() ? m_services.missions.missionForPullRequest(m_repo.fullName, m_item.number)
                    : m_services.missions.missionForPull(m_repo.fullName, m_item.number);
}

Mission* ConversationDetail::runningMission() const
{
    Mission* mission = itemMission();
    if (!mission || !MissionList::isActive(*mission) || mission->idle())
        return nullptr;
    return mission;
}

bool ConversationDetail::canStartMission() const
{
    if (!isOpen() || (isPull() && !m_pull))
        return false;
    if (m_services.navigation.isComingSoon(AppSection::missions))
        return false;
    return !m_services.missions.agents().isEmpty();
}

QString ConversationDetail::agentName() const
{
    if (const Mission* mission = itemMission())
        return mission->agent().id;
    const QList<Agent>& agents = m_services.missions.agents();
    for (const Agent& agent : agents) {
        if (agent.id == m_services.missions.agentID())
            return agent.id;
    }
    return agents.isEmpty() ? QStringLiteral("agent") : agents.first().id;
}

QString ConversationDetail::deletedForkName()
{
    return QStringLiteral("a deleted fork");
}

std::optional<MissionTarget> ConversationDetail::missionTarget() const
{
    if (!isPull() || !m_pull)
        return std::nullopt;
    MissionTarget target {m_pull->head.ref, m_item.number, m_item.url, std::nullopt};
    if (!m_pull->head.repo)
        target.headRepo = deletedForkName();
    else if (!m_pull->base.repo || m_pull->head.repo->fullName != m_pull->base.repo->fullName)
        target.headRepo = m_pull->head.repo->fullName;
    return target;
}

bool ConversationDetail::canPushBranch() const
{
    if (!isPull() || !isOpen() || !m_pull || m_pull->merged || !m_pull->head.repo)
        return false;
    const QString head = m_pull->head.repo->fullName;
    if (m_pull->base.repo && m_pull->base.repo->fullName == head)
        return pushAllowed(m_repo);
    const QStringList parts = head.split(u'/', Qt::SkipEmptyParts);
    const std::optional<GHUser>& me = m_services.session.me();
    const QString login = me ? me->login : QString();
    if (!parts.isEmpty() && parts.first().toLower() == login.toLower())
        return true;
    return pushAllowed(m_repo) && m_pull->maintainerCanModify.value_or(false);
}

bool ConversationDetail::canPushMission(const Mission& mission) const
{
    return mission.target() ? canPushBranch() : pushAllowed(m_repo);
}

std::optional<int> ConversationDetail::unresolvedCount() const
{
    if (!m_threads)
        return std::nullopt;
    return int(std::count_if(m_threads->begin(), m_threads->end(),
                             [](const ReviewThread& t) { return !t.isResolved && !t.isOutdated; }));
}

QList<MergeGate::Blocker> ConversationDetail::blockers() const
{
    if (!isPull() || !isOpen())
        return {};
    if (m_pull && m_pull->draft.value_or(false))
        return {};
    QList<MergeGate::Blocker> list;
    if (m_gate)
        list = m_gate->blockers(baseBranch(), unresolvedCount());

    const auto self = std::find_if(m_stack.begin(), m_stack.end(),
                                   [this](const StackPull& p) { return p.number == m_item.number; });
    if (self != m_stack.end() && self != m_stack.begin() && m_pull) {
        const StackPull& below = *(self - 1);
        if (m_pull->base.ref == below.headRefName) {
            const QString number = QString::number(below.number);
            if (below.state == QLatin1String("MERGED")) {
                list.prepend({QStringLiteral("stack"),
                              u'#' + number + QStringLiteral(", underneath, has merged. Move this onto ")
                                  + m_repo.defaultBranch + QStringLiteral(" first."),
                              false, MergeGate::Blocker::Fix::of(MergeGate::Blocker::Fix::Kind::retarget)});
            } else {
                list.prepend({QStringLiteral("stack"),
                              QStringLiteral("Stacked on #") + number
                                  + QStringLiteral(": merge that first, or this merges into its branch."),
                              true, MergeGate::Blocker::Fix::openPull(below.number)});
            }
        }
    }

    if (const auto* changes = std::get_if<DependencyReview::Changes>(&m_deps)) {
        if (const std::optional<QString> sentence = DependencyReview::summary(changes->rows))
            list.append({QStringLiteral("dependencies"), *sentence, true,
                         MergeGate::Blocker::Fix::of(MergeGate::Blocker::Fix::Kind::dependencies)});
    }
    return list;
}

bool ConversationDetail::hardBlocked() const
{
    if (m_gate && m_gate->canBypass)
        return false;
    const QList<MergeGate::Blocker> list = blockers();
    return std::any_of(list.begin(), list.end(), [](const MergeGate::Blocker& b) { return !b.soft; });
}

bool ConversationDetail::canMerge() const
{
    return isPull() && isOpen() && m_pull && m_pull->mergeable.value_or(false) && !m_pull->merged
        && pushAllowed(m_repo) && !m_pull->draft.value_or(false) && !hardBlocked() && !(m_gate && m_gate->queued);
}

bool ConversationDetail::canUpdateBranch() const
{
    return isPull() && isOpen() && m_behindBy > 0 && pushAllowed(m_repo) && m_pull
        && m_pull->mergeable.value_or(true) && !m_pull->merged;
}

bool ConversationDetail::canSetDraft() const
{
    if (!isPull() || !isOpen() || !m_pull || !m_pull->nodeId)
        return false;
    const std::optional<GHUser>& me = m_services.session.me();
    return pushAllowed(m_repo) || m_item.author == (me ? me->login : QString());
}

int ConversationDetail::failingChecks() const
{
    return countChecks(m_checks, PRCheck::State::fail);
}

int ConversationDetail::runningChecks() const
{
    return countChecks(m_checks, PRCheck::State::running);
}

QString ConversationDetail::baseBranch() const
{
    return m_pull ? m_pull->base.ref : m_repo.defaultBranch;
}

std::optional<ReviewThread> ConversationDetail::threadForComment(const GHReviewComment& comment) const
{
    if (!m_threads)
        return std::nullopt;
    for (const ReviewThread& thread : *m_threads) {
        if (thread.commentIDs.contains(comment.id))
            return thread;
    }
    return std::nullopt;
}
