/*
 * Takes one batch item from the starting phase to a running mission, or to a phase that says why
 * not. The pull request is read afresh from GitHub, so one that was merged or closed meanwhile is
 * only marked as such. A refusal ends in mergeFailed with a note, while a passing failure goes
 * back to the queue with a wait in m_retries, which step() honours. Otherwise the item joins the
 * mission the pull request already has, or gets a new one. The batch or its owner may be gone
 * after each co_await, so both are checked before members are touched again.
 */
#include "batches/batches.h"

#include "agents/agent_args.h"
#include "agents/mission.h"
#include "batches/batch_brief.h"
#include "batches/batch_replies.h"
#include "core/spawn.h"
#include "github/failure_log.h"
#include "github/github.h"
#include "github/github_error.h"
#include "missions/mission_list.h"
#include "missions/mission_slug.h"
#include "model/model_clock.h"
#include "model/retry_delay.h"
#include "model/repositories.h"
#include "model/session.h"

namespace {

// GitHub lists at most 3,000 files of a pull request, 100 to a page.
constexpr int changedFilePages = 30;

// 403 and 404: what GitHub says of the pull request stays so.
bool isRefusal(const std::exception_ptr& failure)
{
    // Rethrowing is the way to look inside an exception_ptr. It must not be null, so startItem
    // calls this only once a failure has been caught.
    try {
        std::rethrow_exception(failure);
    } catch (const GitHubError& error) {
        const GitHubError::Http* http = error.as<GitHubError::Http>();
        return http && (http->status == 403 || http->status == 404);
    } catch (...) {
    }
    return false;
}

// Where the head branch lives, as the mission's target names it.
std::optional<QString> headRepo(const BatchPull& pull)
{
    if (!pull.head.repo)
        return QStringLiteral("a deleted fork");
    // No name means the head branch is in the base repository itself. When GitHub gives no base
    // repository, the head's name is returned even if the two are the same.
    if (pull.base.repo && pull.base.repo->fullName == pull.head.repo->fullName)
        return std::nullopt;
    return pull.head.repo->fullName;
}

// A cost of 5.037 against a cap of 5 reads "$5.04 of its $5 cap".
QString capNote(double cost, double cap)
{
    return QString::asprintf(
        "its mission has spent $%.2f of its $%.0f cap; raise it in Settings › Missions", cost, cap);
}

bool touchesWorkflows(const QList<BatchFile>& files)
{
    return std::any_of(files.cbegin(), files.cend(),
        [](const BatchFile& file) { return file.filename.startsWith(QLatin1String(".github/workflows/")); });
}

}

QCoro::Task<> Batches::startItem(QString id, QPointer<Batch> batch)
{
    // Guards against this object being destroyed while the coroutine is suspended. The id and the
    // batch pointer are taken by value for the same reason: the caller's own may be gone by then.
    const QPointer<Batches> self(this);
    if (!batch)
        co_return;
    std::optional<Batch::Item> found = batch->item(id);
    if (!found)
        co_return;
    // A copy, because the batch's list can change during the awaits below.
    const Batch::Item item = *found;
    const auto fail = [&](const QString& note) {
        if (batch)
            batch->setPhase(id, Batch::Phase::mergeFailed, note, m_clock.now());
    };

    const std::optional<Agent> agent = agentFor(*batch);
    const std::optional<GitHub> gh = m_session.gh();
    if (!gh || !agent) {
        fail(QStringLiteral("no agent to run it"));
        co_return;
    }
    QCoro::Task<std::optional<QString>> loadingRepo = m_repositories.loadExtraRepo(item.repo);
    co_await std::move(loadingRepo);
    // The null check on self comes first, since m_batches belongs to it. Looking the batch up in
    // the list also drops one that was removed but not yet deleted.
    if (!self || !m_batches.contains(batch.data()))
        co_return;
    const std::optional<GHRepo> repo = m_repositories.repoNamed(item.repo);
    if (!repo) {
        fail(QStringLiteral("couldn't open ") + item.repo);
        co_return;
    }

    const QString path = item.pullPath();
    BatchPull pull;
    std::exception_ptr failure;
    try {
        QCoro::Task<BatchPull> loading = gh->get<BatchPull>(path);
        pull = co_await std::move(loading);
    } catch (...) {
        // Kept for later, because a co_await is not allowed in a handler and the members used to
        // deal with the failure may only be touched after the check below.
        failure = std::current_exception();
    }
    if (!self || !m_batches.contains(batch.data()))
        co_return;
    const QString key = retryKey(*batch, id);
    if (failure) {
        // A pull request GitHub refuses or doesn't know won't come back by
        // asking again; anything else waits its back-off in the queue.
        if (isRefusal(failure)) {
            m_retries.remove(key);
            fail(failureNote(failure));
        } else {
            // The first failure creates the entry, so attempts counts from 1. The delay is in
            // seconds and is turned into milliseconds: 2.5 becomes 2500. Phase none makes the item
            // queued again, and backingOff() keeps step() from starting it before retry.at.
            Retry& retry = m_retries[key];
            ++retry.attempts;
            retry.at = m_clock.now().addMSecs(qint64(1000
                * retryDelaySeconds(
                    StartFailure::classify(failure), RetryColumn::sync, retry.attempts, m_clock.now())));
            batch->setPhase(id, Batch::Phase::none, std::nullopt, m_clock.now());
        }
        co_return;
    }
    // A successful read forgets earlier failures, so a later one starts again at the first
    // back-off.
    m_retries.remove(key);
    // Tested before the state, because GitHub reports a merged pull request as closed too.
    if (pull.merged) {
        batch->setPhase(id, Batch::Phase::merged, std::nullopt, m_clock.now());
        co_return;
    }
    if (pull.state == QLatin1String("closed")) {
        batch->setPhase(id, Batch::Phase::closed, std::nullopt, m_clock.now());
        co_return;
    }

    QList<BatchFile> files;
    try {
        // Every page: a workflow file past the first hundred still decides the note.
        QCoro::Task<QList<BatchFile>> listing =
            gh->getAllPages<BatchFile>(path + QStringLiteral("/files"), {}, changedFilePages);
        files = co_await std::move(listing);
    } catch (...) {
        // Judged as touching no workflow.
        logFailure(QStringLiteral("Reading the changed files of ") + item.id(), std::current_exception());
    }
    if (!self || !m_batches.contains(batch.data()))
        co_return;
    const bool workflows = touchesWorkflows(files);

    const QString me = m_session.me() ? m_session.me()->login : QString();
    const QString brief = itemBrief(batch->ask(), item, me);
    // The model set on the batch wins over the one chosen for the repository.
    const std::optional<QString> model = batch->model() ? batch->model() : MissionList::chosenModel(item.repo, *agent);
    const std::optional<QString> who = untrustedAuthor(item, me);
    // Decided before any mission is looked up, so the rule covers a follow-up as well as a new
    // run.
    if (who && runsCommandsWithoutAsking(*agent)) {
        fail(agent->name + QStringLiteral(" runs commands without asking; not on pull requests by ") + *who);
        co_return;
    }

    if (Mission* mission = m_missions.missionForPullRequest(item.repo, item.number)) {
        // Attached before the checks below, so the item is linked to the mission whichever way
        // they end. The phase mergeFailed that fail() sets comes ahead of the mission's status in
        // batchState(), which is how the note gets shown.
        batch->attachMission(id, mission->id(), workflows, m_clock.now());
        // One already on its way takes no second run.
        if (MissionList::isActive(*mission))
            co_return;
        // Refused, the item would show the old run's end as its own.
        if (const std::optional<double> cap = MissionList::capReached(*mission, *agent)) {
            fail(capNote(mission->cost(), *cap));
            co_return;
        }
        // Refused, the item would show the old run's end as its own too.
        if (!m_missions.followUp(mission, brief, *agent, {model, false}, who, false))
            fail(heldBackNote(agent->name, mission->untrusted().value_or(QString())));
        co_return;
    }

    Mission::Options options;
    options.prompt = brief;
    options.agent = *agent;
    options.model = model;
    options.repo = *repo;
    options.target = MissionTarget{pull.head.ref, item.number, item.url, headRepo(pull)};
    options.untrusted = who;
    const MissionName name = missionName(brief);
    options.slug = name.slug;
    options.branch = name.branch;
    Mission* mission = m_missions.addMission(options);
    // The item is tied to its mission before the start is launched. startItem doesn't wait for the
    // run: from here the item's state follows from the mission's status.
    batch->attachMission(id, mission->id(), workflows, m_clock.now());
    spawn(mission->start(false), mission, QStringLiteral("starting a batch item's mission"));
}
