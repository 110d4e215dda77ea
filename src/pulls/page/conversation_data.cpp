/*
 * Stores what was fetched about one pull request or issue, and works out from it what stands in
 * the way of a merge and which actions the page may offer. The setters pass a value on together
 * with its signal and change flag, so an equal value causes no notice; setChecks and setDiff add
 * steps of their own. The answers build on each other: canMerge asks hardBlocked, which reads
 * blockers, which joins the results for gate, threads, stack and dependencies. Nothing derived is
 * cached, so an answer reflects the fields as they are at the call.
 */
#include "pulls/page/conversation_data.h"

#include "core/property.h"
#include "core/spawn.h"
#include "model/session.h"
#include "pulls/diff/diff_anchor.h"
#include "pulls/page/commit_checks.h"

#include <algorithm>

namespace {

int countChecks(const QList<PRCheck>& checks, PRCheck::State state)
{
    return int(std::count_if(checks.begin(), checks.end(), [state](const PRCheck& c) { return c.state == state; }));
}

} // namespace

// Only stores its arguments; no fetch begins here.
ConversationData::ConversationData(Session& session, Navigation& navigation, PullActions& actions, ModelClock& clock,
    Overlays& overlays, GHRepo repo, Conversation item, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_navigation(navigation)
    , m_actions(actions)
    , m_clock(clock)
    , m_overlays(overlays)
    , m_repo(std::move(repo))
    , m_item(std::move(item))
    , m_task(this, QStringLiteral("the conversation page"))
{
}

// A load can run beside m_task, so ending the task alone would not reach it; cancelling m_life
// does.
ConversationData::~ConversationData() { m_life.cancel(); }

// False means only that the value belongs to another conversation; an unchanged value still
// returns true.
bool ConversationData::setItem(const Conversation& value)
{
    if (value.key() != m_item.key())
        return false;
    // Compared before the assignment below, which overwrites the old time. An item that differs
    // elsewhere but has the same `updated` is stored and signalled without a load.
    const bool reload = value.updated != m_item.updated;
    if (!assignProperty(this, m_item, value, &ConversationData::itemChanged, m_changes, Change::item) || !reload)
        return true;
    spawn(load(), this, QStringLiteral("reloading a changed conversation"));
    return true;
}

bool ConversationData::isOpen() const { return m_item.state == QLatin1String("open"); }

// ---- Fetched ----

void ConversationData::setComments(const QList<GHComment>& value)
{
    assignProperty(this, m_comments, value, &ConversationData::commentsChanged, m_changes, Change::comments);
}

void ConversationData::setPreview(const std::optional<QString>& value)
{
    assignProperty(this, m_preview, value, &ConversationData::previewChanged, m_changes, Change::preview);
}

void ConversationData::setReviews(const QList<GHReview>& value)
{
    assignProperty(this, m_reviews, value, &ConversationData::reviewsChanged, m_changes, Change::reviews);
}

void ConversationData::setChecks(const QList<PRCheck>& value, const std::optional<QString>& sha)
{
    // Sorting comes before the comparison, so the same checks in another reply order count as
    // unchanged, apart from ties in state and name.
    const QList<PRCheck> sorted = sortChecks(value);
    // The commit is compared too: a new head with equal checks must still be reported, because
    // checksChanged covers both fields.
    if (sorted == m_checks && sha == m_checksSHA)
        return;
    m_checks = sorted;
    m_checksSHA = sha;
    Q_EMIT checksChanged();
    m_changes.note(Change::checks);
}

void ConversationData::setBehindBy(int value)
{
    assignProperty(this, m_behindBy, value, &ConversationData::behindByChanged, m_changes, Change::behindBy);
}

void ConversationData::setThreads(const std::optional<QList<ReviewThread>>& value)
{
    assignProperty(this, m_threads, value, &ConversationData::threadsChanged, m_changes, Change::threads);
}

void ConversationData::setThreadsError(const std::optional<QString>& value)
{
    // No signal is passed here, so only the coalesced change reports a new error.
    assignProperty(m_threadsError, value, m_changes, Change::threads);
}

void ConversationData::setViewedFiles(const QMap<QString, QString>& value)
{
    assignProperty(this, m_viewedFiles, value, &ConversationData::viewedFilesChanged, m_changes, Change::viewedFiles);
}

void ConversationData::setChecksLoaded(bool value)
{
    assignProperty(
        this, m_checksLoaded, value, &ConversationData::checksLoadedChanged, m_changes, Change::checksLoaded);
}

void ConversationData::setReviewComments(const QList<GHReviewComment>& value)
{
    assignProperty(
        this, m_reviewComments, value, &ConversationData::reviewCommentsChanged, m_changes, Change::reviewComments);
}

void ConversationData::setPull(const std::optional<GHPull>& value)
{
    assignProperty(this, m_pull, value, &ConversationData::pullChanged, m_changes, Change::pull);
}

void ConversationData::setDiff(const QList<DiffLine>& value)
{
    // The exchange marks the diff as loaded and yields the old mark, so firstLoad is true for one
    // call only.
    const bool firstLoad = !std::exchange(m_diffLoaded, true);
    if (!assignProperty(this, m_diff, value, &ConversationData::diffChanged, m_changes, Change::diff)) {
        // m_diff starts empty, so a first reply with an empty diff changes nothing in it. The
        // change is reported by hand, or views would go on showing the diff as loading.
        if (firstLoad) {
            Q_EMIT diffChanged();
            m_changes.note(Change::diff);
        }
        return;
    }
    // The anchors are computed from the stored diff and signalled after it. Code that needs both
    // in step should follow diffKeysChanged or the coalesced change, not diffChanged.
    assignProperty(
        this, m_diffKeys, diffAnchors(m_diff), &ConversationData::diffKeysChanged, m_changes, Change::diffKeys);
}

void ConversationData::setLoadError(const std::optional<QString>& value)
{
    assignProperty(this, m_loadError, value, &ConversationData::loadErrorChanged, m_changes, Change::loadError);
}

void ConversationData::setDeps(const DependencyReview::State& value)
{
    assignProperty(this, m_deps, value, &ConversationData::depsChanged, m_changes, Change::deps);
}

void ConversationData::setDepsKey(const std::optional<QString>& value)
{
    assignProperty(this, m_depsKey, value, &ConversationData::depsKeyChanged, m_changes, Change::depsKey);
}

void ConversationData::setStack(const QList<StackPull>& value)
{
    assignProperty(this, m_stack, value, &ConversationData::stackChanged, m_changes, Change::stack);
}

// ---- Derived values ----

QString ConversationData::deletedForkName() { return QStringLiteral("a deleted fork"); }

std::optional<MissionTarget> ConversationData::missionTarget() const
{
    if (!isPull() || !m_pull)
        return std::nullopt;
    MissionTarget target{m_pull->head.ref, m_item.number, m_item.url, std::nullopt};
    // headRepo stays empty when head and base share a repository. A head in "fork/app" with its
    // base in "org/app" gives "fork/app", and a base without a repository counts as a different
    // one.
    if (!m_pull->head.repo)
        target.headRepo = deletedForkName();
    else if (!m_pull->base.repo || m_pull->head.repo->fullName != m_pull->base.repo->fullName)
        target.headRepo = m_pull->head.repo->fullName;
    return target;
}

bool ConversationData::canPushBranch() const
{
    // A head whose repository is gone leaves nothing to push to.
    if (!isPull() || !isOpen() || !m_pull || m_pull->merged || !m_pull->head.repo)
        return false;
    const QString head = m_pull->head.repo->fullName;
    if (m_pull->base.repo && m_pull->base.repo->fullName == head)
        return canPush();
    // The owner is the part before the slash, compared without case: "Octo/app" matches the login
    // "octo". Empty parts are skipped, so the empty login before sign-in matches no owner.
    const QStringList parts = head.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().toLower() == me().toLower())
        return true;
    // Someone else's fork needs both push permission and the pull request's leave for maintainers;
    // a missing value counts as no.
    return canPush() && m_pull->maintainerCanModify.value_or(false);
}

std::optional<int> ConversationData::unresolvedCount() const
{
    // Absent is kept apart from 0 so that the gate can tell unread threads from none open. Of
    // three threads, one resolved and one outdated, the count is 1.
    if (!m_threads)
        return std::nullopt;
    return int(std::count_if(
        m_threads->begin(), m_threads->end(), [](const ReviewThread& t) { return !t.isResolved && !t.isOutdated; }));
}

// The flag in each entry is `soft`: a soft blocker is shown but does not stop canMerge. Unread
// threads are hard only when a loaded gate demands that threads be resolved.
QList<MergeGate::Blocker> ConversationData::blockers() const
{
    if (!isPull() || !isOpen())
        return {};
    if (m_pull && m_pull->draft.value_or(false))
        return {};
    QList<MergeGate::Blocker> list;
    if (m_gate)
        list = m_gate->blockers(baseBranch(), unresolvedCount());
    // Unread threads may hold conversations the rules want resolved.
    if (m_threadsError)
        list.append({QStringLiteral("threads-unread"),
            MergeGate::unreadText(QStringLiteral("The conversations on the diff"), *m_threadsError),
            !(m_gate && m_gate->threadsMustResolve), MergeGate::Blocker::Fix::of(MergeGate::Blocker::Fix::Kind::none)});

    const auto self =
        std::find_if(m_stack.begin(), m_stack.end(), [this](const StackPull& p) { return p.number == m_item.number; });
    // The entry before this one is the pull request underneath. The test against begin() keeps
    // `self - 1` inside the list, and end() means this one is not in the stack.
    if (self != m_stack.end() && self != m_stack.begin() && m_pull) {
        const StackPull& below = *(self - 1);
        // The neighbour counts only while this one still targets its branch; after a move to
        // another base the list order alone proves nothing.
        if (m_pull->base.ref == below.headRefName) {
            const QString number = QString::number(below.number);
            // Once the one below has merged, this is a hard blocker until the base is moved. While
            // it has not, the blocker is soft and links to it.
            if (below.state == QLatin1String("MERGED")) {
                list.prepend({QStringLiteral("stack"),
                    u'#' + number + QStringLiteral(", underneath, has merged. Move this onto ") + m_repo.defaultBranch
                        + QStringLiteral(" first."),
                    false, MergeGate::Blocker::Fix::of(MergeGate::Blocker::Fix::Kind::retarget)});
            } else {
                list.prepend({QStringLiteral("stack"),
                    QStringLiteral("Stacked on #") + number
                        + QStringLiteral(": merge that first, or this merges into its branch."),
                    true, MergeGate::Blocker::Fix::openPull(below.number)});
            }
        }
    }

    // Other states of the review give a null pointer here and so add no blocker, as do changes
    // without a summary.
    if (const auto* changes = std::get_if<DependencyReview::Changes>(&m_deps)) {
        if (const std::optional<QString> sentence = DependencyReview::summary(changes->rows))
            list.append({QStringLiteral("dependencies"), *sentence, true,
                MergeGate::Blocker::Fix::of(MergeGate::Blocker::Fix::Kind::dependencies)});
    }
    return list;
}

bool ConversationData::hardBlocked() const
{
    // A bypass lifts every hard blocker, the stack's included, not just those from the gate.
    if (m_gate && m_gate->canBypass)
        return false;
    const QList<MergeGate::Blocker> list = blockers();
    return std::any_of(list.begin(), list.end(), [](const MergeGate::Blocker& b) { return !b.soft; });
}

bool ConversationData::canMerge() const
{
    // An unknown `mergeable` counts as no, so merging waits until GitHub has worked it out. Drafts
    // need their own test because blockers() is empty for them.
    return isPull() && isOpen() && m_pull && m_pull->mergeable.value_or(false) && !m_pull->merged && canPush()
        && !m_pull->draft.value_or(false) && !hardBlocked() && !(m_gate && m_gate->queued);
}

bool ConversationData::canUpdateBranch() const
{
    // Unlike in canMerge, an unknown `mergeable` counts as yes here; only a definite no prevents
    // the update.
    return isPull() && isOpen() && m_behindBy > 0 && canPush() && m_pull && m_pull->mergeable.value_or(true)
        && !m_pull->merged;
}

bool ConversationData::canSetDraft() const
{
    if (!isPull() || !isOpen() || !m_pull || !m_pull->nodeId)
        return false;
    // An author without push permission may still change the draft state.
    return canPush() || m_item.author == me();
}

int ConversationData::failingChecks() const { return countChecks(m_checks, PRCheck::State::fail); }

int ConversationData::runningChecks() const { return countChecks(m_checks, PRCheck::State::running); }

QString ConversationData::baseBranch() const { return m_pull ? m_pull->base.ref : m_repo.defaultBranch; }

std::optional<ReviewThread> ConversationData::threadForComment(const GHReviewComment& comment) const
{
    if (!m_threads)
        return std::nullopt;
    for (const ReviewThread& thread : *m_threads) {
        // Returns a copy, which stays valid when setThreads replaces the list.
        if (thread.commentIDs.contains(comment.id))
            return thread;
    }
    return std::nullopt;
}

// Missing permissions count as no permission.
bool ConversationData::canPush() const { return m_repo.permissions && m_repo.permissions->push.value_or(false); }

QString ConversationData::me() const
{
    const std::optional<GHUser>& user = m_session.me();
    return user ? user->login : QString();
}

bool ConversationData::canWriteLineComments() const { return isPull() && isOpen(); }

bool ConversationData::canMarkFilesViewed() const
{
    // An empty map is taken as not loaded yet.
    return isOpen() && m_pull && m_pull->nodeId && !m_viewedFiles.isEmpty();
}
