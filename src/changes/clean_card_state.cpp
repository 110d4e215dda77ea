/*
 * Turns the working copy's status into the card's texts, its one next step and its commit list. A
 * status change leads to a reload only when the head or the ahead count differs; the load then
 * fills in the commits, then the unmerged count, and signals after each. Steps and opened commits
 * run as spawned tasks, and a step reports its failure as a toast.
 */
#include "changes/clean_card_state.h"

#include "core/cancellation.h"
#include "core/spawn.h"
#include "core/task_slot.h"
#include "github/github.h"
#include "model/code_target.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/session.h"
#include "workingcopy/git.h"

#include <QDir>

CleanCardState::CleanCardState(WorkingCopy& copy, Overlays& overlays, Session& session, Opener& opener, QObject* parent)
    : QObject(parent)
    , m_copy(copy)
    , m_overlays(overlays)
    , m_session(session)
    , m_opener(opener)
    , m_load(std::make_unique<TaskSlot>(this, QStringLiteral("loading the clean clone's commits")))
{
    // Connecting alone would leave the card empty until the next status change, so the first load
    // is started by hand.
    connect(&m_copy, &WorkingCopy::statusChanged, this, &CleanCardState::reloadWhenKeyChanges);
    reloadWhenKeyChanges();
}

CleanCardState::~CleanCardState() = default;

bool CleanCardState::unpushed(int row) const
{
    // Relies on the commits being listed newest first: with 2 ahead, rows 0 and 1 are unpushed.
    // Without an upstream every loaded commit counts as unpushed.
    const GitStatus& status = m_copy.status();
    const int count = status.upstream ? status.ahead : int(m_commits.size());
    return row < count;
}

std::optional<QString> CleanCardState::reviewLabel() const
{
    // An empty result also keeps startReview() from running, so the label and the action share one
    // condition.
    if (!m_review || m_unmerged < 1)
        return std::nullopt;
    return QStringLiteral("review ") + countPhrase(m_unmerged);
}

QString CleanCardState::reviewTip() const
{
    return QStringLiteral("Have %1 review what isn't on %2 yet")
        .arg(m_review ? m_review->agent : QString(), m_copy.repo().defaultBranch);
}

void CleanCardState::setReviewOffer(std::optional<ReviewOffer> offer)
{
    m_review = std::move(offer);
    Q_EMIT factsChanged();
}

void CleanCardState::startReview()
{
    if (reviewLabel())
        m_review->start();
}

void CleanCardState::runStep()
{
    if (const std::optional<Step> next = step())
        spawn(attempt(*next), this, QStringLiteral("the clean clone's next step"));
}

void CleanCardState::openCommit(int row)
{
    // The row may be stale after a reload, hence the bounds check. Unpushed commits are refused
    // because GitHub does not have them yet.
    if (row < 0 || row >= m_commits.size() || unpushed(row))
        return;
    spawn(m_opener.openInCode(m_copy.repo().fullName, CodeTarget::commit(m_commits[row].sha)), this,
        QStringLiteral("opening a commit in Code"));
}

QString CleanCardState::statusLine(const GitStatus& status)
{
    if (!status.branch)
        return QStringLiteral("HEAD is detached at ") + (status.head ? shortSha(*status.head) : QStringLiteral("?"));
    const QString on = QStringLiteral("on ") + *status.branch;
    if (!status.upstream)
        return on + (status.head ? QStringLiteral(", not on GitHub yet") : QStringLiteral(", no commits yet"));
    // The diverged case must come before the one-sided ones, which would name only one direction:
    // 2 ahead and 1 behind gives "2 commits to push and 1 commit to pull".
    if (status.ahead >= 1 && status.behind >= 1)
        return on
            + QStringLiteral(", %1 to push and %2 to pull").arg(countPhrase(status.ahead), countPhrase(status.behind));
    if (status.ahead >= 1)
        return on + QStringLiteral(", %1 ahead of %2").arg(countPhrase(status.ahead), *status.upstream);
    if (status.behind >= 1)
        return on + QStringLiteral(", %1 behind %2").arg(countPhrase(status.behind), *status.upstream);
    return on + QStringLiteral(", up to date with ") + *status.upstream;
}

std::optional<CleanCardState::Step> CleanCardState::step(const GitStatus& status)
{
    // A detached head or a branch without commits offers no step.
    if (!status.branch || !status.head)
        return std::nullopt;
    // Pulling wins over pushing: 2 ahead and 1 behind gives "pull ↓1", and the push is offered
    // once nothing is behind.
    if (status.behind >= 1)
        return Step{Step::Kind::pull, QStringLiteral("pull ↓") + QString::number(status.behind)};
    if (!status.upstream)
        return Step{Step::Kind::publish, QStringLiteral("publish branch")};
    if (status.ahead >= 1)
        return Step{Step::Kind::push, QStringLiteral("push ↑") + QString::number(status.ahead)};
    return std::nullopt;
}

QString CleanCardState::countPhrase(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" commit") : QStringLiteral(" commits"));
}

QString CleanCardState::loadKey(const GitStatus& status)
{
    // Without a head and with nothing ahead this is "#0", so the key is never an empty string. A
    // push keeps the head but lowers the ahead count, which still changes the key.
    return status.head.value_or(QString()) + u'#' + QString::number(status.ahead);
}

QString CleanCardState::shownPath(QString path) { return path.replace(QDir::homePath(), QStringLiteral("~")); }

void CleanCardState::reloadWhenKeyChanges()
{
    const QString key = loadKey(m_copy.status());
    if (m_key == key)
        return;
    m_key = key;
    // The old commits and count stay in place until the load replaces them; only this flag tells
    // that they are out of date.
    m_loadedFacts = false;
    m_load->start([this](Cancellation cancelled) { return load(std::move(cancelled)); });
}

QCoro::Task<> CleanCardState::load(Cancellation cancelled)
{
    QPointer<CleanCardState> self(this);
    auto reading = m_copy.recentCommits(commitsShown);
    const QList<WorkingCopy::Commit> commits = co_await std::move(reading);
    // The card may be destroyed or the load cancelled during the wait, so this check comes before
    // any member is touched, and again after the second wait.
    if (!self || cancelled.isCancelled())
        co_return;
    m_commits = commits;
    // Signalled early so that the commits can show before the unmerged count is known.
    Q_EMIT factsChanged();
    auto counting = m_copy.unmergedCount();
    const int unmerged = co_await std::move(counting);
    if (!self || cancelled.isCancelled())
        co_return;
    m_unmerged = unmerged;
    m_loadedFacts = true;
    Q_EMIT factsChanged();
}

QCoro::Task<> CleanCardState::attempt(Step step)
{
    // The task outlives the card when the pane changes meanwhile: it reports
    // through the application's overlays and asks the copy while it exists.
    QPointer<WorkingCopy> copy(&m_copy);
    // Taken before the first wait, since members can't be reached through a destroyed card
    // afterwards.
    Overlays& overlays = m_overlays;
    const Session& session = m_session;
    try {
        if (step.kind == Step::Kind::pull) {
            auto pulling = copy->pullUpstream();
            co_await std::move(pulling);
            co_return;
        }
        // push() publishes a branch without an upstream and forgets the
        // branch whose pull request was looked up, so the lookup asks anew.
        auto pushing = copy->push();
        co_await std::move(pushing);
    } catch (const std::exception& failure) {
        // Git's failures carry their own message text; other exceptions fall back to what().
        const auto* git = dynamic_cast<const Git::Failure*>(&failure);
        overlays.showToast(git ? git->message() : QString::fromUtf8(failure.what()));
        co_return;
    }
    // The push may have outlasted the working copy, which the pointer then shows as null.
    if (!copy)
        co_return;
    const std::optional<GitHub>& client = session.gh();
    auto finding = copy->findPull(client ? &*client : nullptr);
    co_await std::move(finding);
}
