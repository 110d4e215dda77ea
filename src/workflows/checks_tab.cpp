/*
 * Holds the state behind a checks tab and keeps it in step with the page. setPage stores the
 * newest values, brings the step details up to date and, when the list of failed run ids has
 * changed, restarts a walk that reads the failures one by one into m_failures. Re-runs and
 * unfolded checks are tracked by name in sets of their own, and a signal follows each kind of
 * change. The coroutines may resume after the tab is gone, so they test a QPointer before they
 * touch a member again.
 */
#include "workflows/checks_tab.h"

#include "core/spawn.h"
#include "model/app_section.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/session.h"
#include "pulls/writes/pull_actions.h"
#include "maker/github_status.h"
#include "workflows/check_detail.h"
#include "workflows/fix_it_mission.h"

#include <QPointer>

namespace {

constexpr qint64 reloadAfterRerunMs = 3000;

}

ChecksTab::ChecksTab(Services services, Reload reload, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_reload(std::move(reload))
{
    // The empty tab's line names Actions' trouble while it lasts.
    if (m_services.status)
        connect(m_services.status, &GitHubStatus::changed, this, &ChecksTab::actionsNoteChanged);
}

void ChecksTab::setPage(const GHRepo& repo, const Conversation& item, const std::optional<GHPull>& pull,
    const QList<PRCheck>& checks, bool loaded)
{
    // An unchanged page stops here, so a refresh that brings nothing new emits no signal and
    // leaves a running walk alone.
    if (repo == m_repo && item == m_item && pull == m_pull && checks == m_checks && loaded == m_loaded)
        return;
    m_repo = repo;
    m_item = item;
    m_pull = pull;
    m_checks = checks;
    m_loaded = loaded;
    // The details have to match the new checks before pageChanged, since a listener may call
    // detail() at once.
    syncDetails();
    Q_EMIT pageChanged();
    const QList<qint64> key = failedRunIds();
    // The same failed runs let the walk go on. If the ids go from 7, 9 to 7, 9, 12, a new walk
    // starts and skips the names already in m_failures.
    if (m_readKey == key)
        return;
    // Without a client nothing is read; a later page with one reads.
    if (key.isEmpty() || !m_services.session.gh()) {
        // Forgetting the key lets the same ids start a walk again later.
        m_readKey.reset();
        m_reading.cancel();
        return;
    }
    m_readKey = key;
    m_reading.start([this](Cancellation cancel) { return readFailures(cancel); });
}

// The order of the ids counts too, because the key is compared as a list. Failed checks without a
// run id are left out, as there is nothing to request for them.
QList<qint64> ChecksTab::failedRunIds() const
{
    QList<qint64> ids;
    for (const PRCheck& check : m_checks)
        if (check.state == PRCheck::State::fail && check.runID)
            ids.append(*check.runID);
    return ids;
}

QCoro::Task<> ChecksTab::readFailures(Cancellation cancel)
{
    QPointer<ChecksTab> self(this);
    // Walks a copy, because setPage can replace m_checks during a wait and would pull the list
    // from under the loop.
    const QList<PRCheck> checks = m_checks;
    for (const PRCheck& check : checks) {
        if (check.state != PRCheck::State::fail || !check.runID || m_failures.contains(check.name))
            continue;
        // Fetched anew for each check, since the session's client may have gone during the last
        // wait.
        const std::optional<GitHub>& gh = m_services.session.gh();
        if (!gh)
            co_return;
        // A walk cancelled meanwhile stops its requests and keeps nothing of
        // this check: what they gave is not GitHub's answer.
        CheckFailure failure =
            co_await loadCheckFailure(gh->cancelledBy(cancel), m_repo.fullName, *check.runID, check.isActions);
        // `self` has to be tested before m_failures is used: after the wait the tab may be
        // deleted.
        if (!self || cancel.isCancelled())
            co_return;
        // Looked up a second time because the map may have gained this name during the wait.
        if (!m_failures.contains(check.name)) {
            m_failures.insert(check.name, std::move(failure));
            Q_EMIT failuresChanged();
        }
    }
}

// Moves the details still wanted from m_details to `kept`, so what remains in m_details is exactly
// what has to be deleted. With a and b unfolded and a now failing, b is moved and given its new
// value while a's detail is deleted. The name a stays in m_open, so its detail is made again once
// the check is no longer a failure.
void ChecksTab::syncDetails()
{
    QHash<QString, CheckDetail*> kept;
    for (const PRCheck& check : m_checks) {
        // The test on `kept` covers two checks of one name: the second would find nothing to take,
        // create another detail and push the first out of the hash.
        if (check.state == PRCheck::State::fail || !check.runID || !m_open.contains(check.name)
            || kept.contains(check.name))
            continue;
        CheckDetail* detail = m_details.take(check.name);
        if (detail) {
            detail->setCheck(check);
        } else {
            detail = new CheckDetail(m_services.session, m_services.clock, m_repo.fullName, check, this);
            detail->start();
        }
        kept.insert(check.name, detail);
    }
    // These pointers dangle until the next line replaces the hash, so nothing may come between the
    // two.
    qDeleteAll(m_details);
    m_details = kept;
}

bool ChecksTab::canRerun(const PRCheck& check) const
{
    // Permissions or a push right that GitHub didn't send count as not allowed.
    return check.runID && m_repo.permissions && m_repo.permissions->push.value_or(false)
        && m_item.state == QLatin1String("open");
}

QList<PRCheck> ChecksTab::rerunnableFailures() const
{
    QList<PRCheck> found;
    for (const PRCheck& check : m_checks)
        if (check.state == PRCheck::State::fail && canRerun(check))
            found.append(check);
    return found;
}

bool ChecksTab::offersFixIt() const
{
    return m_item.state == QLatin1String("open") && m_repo.permissions && m_repo.permissions->push.value_or(false)
        && !m_services.navigation.isComingSoon(AppSection::missions);
}

bool ChecksTab::sameRepo() const { return fixItSameRepo(m_pull, m_repo); }

void ChecksTab::rerun(const QList<PRCheck>& checks)
{
    // Given the actions object instead of the tab, since the task has to outlive the tab.
    spawn(rerunFailed(checks), &m_services.actions, QStringLiteral("re-running checks"));
}

void ChecksTab::rerunAll() { rerun(rerunnableFailures()); }

QCoro::Task<> ChecksTab::rerunFailed(QList<PRCheck> checks)
{
    if (checks.isEmpty())
        co_return;
    QPointer<ChecksTab> self(this);
    // All names are marked before the first wait, so checks still waiting for their turn show as
    // re-running too.
    for (const PRCheck& check : checks)
        m_rerunning.insert(check.name);
    Q_EMIT rerunningChanged();
    // The task outlives the tab: what it needs after the first wait is copied.
    PullActions* actions = &m_services.actions;
    ModelClock* clock = &m_services.clock;
    // Kept in this frame until the reload ends: if the function holds a coroutine lambda, its
    // captures are read from that object while it runs.
    const Reload reload = m_reload;
    const QString repo = m_repo.fullName;
    bool accepted = false;
    for (const PRCheck& check : checks) {
        // Awaited on its own line: inside the `||` below, the first accepted check would keep the
        // remaining ones from being re-run.
        const bool done = co_await actions->rerunCheck(check, repo);
        accepted = accepted || done;
    }
    if (accepted) {
        co_await clock->sleep(reloadAfterRerunMs, actions);
        QCoro::Task<> reloading = reload();
        co_await std::move(reloading);
    }
    // The names are unmarked after the reload, so by then the page has had its chance to bring the
    // new states.
    if (!self)
        co_return;
    for (const PRCheck& check : checks)
        m_rerunning.remove(check.name);
    Q_EMIT rerunningChanged();
}

void ChecksTab::toggleOpen(const PRCheck& check)
{
    if (!check.runID)
        return;
    // remove() tells whether the name was there, so one call both tests and folds.
    if (!m_open.remove(check.name))
        m_open.insert(check.name);
    // Comes before openChanged, so that a listener finds the new detail in place.
    syncDetails();
    Q_EMIT openChanged();
}

void ChecksTab::fixIt(const PRCheck& check)
{
    const auto failure = m_failures.constFind(check.name);
    // A failure that hasn't been read yet has nothing to hand over, so the request does nothing.
    if (failure == m_failures.cend())
        return;
    const std::optional<GHUser>& me = m_services.session.me();
    const FixItContext context{m_repo, m_item, m_pull, me ? me->login : QString()};
    fixCheckBrief(m_services.composer, context, check.name, *failure, sameRepo());
}

std::optional<QString> ChecksTab::actionsNote() const
{
    return m_services.status ? m_services.status->actionsNote() : std::nullopt;
}

QString checksEmptyLine(const std::optional<QString>& actionsNote)
{
    // The note lands in the middle of a sentence: "Actions is slow" gives "No checks have run yet.
    // Actions is slow, so they may start late."
    if (actionsNote)
        return QStringLiteral("No checks have run yet. ") + *actionsNote + QStringLiteral(", so they may start late.");
    return QStringLiteral("No checks ran on this pull request.");
}

QString rerunAllLabel(qsizetype count) { return QStringLiteral("↻ re-run %1 failed").arg(count); }
