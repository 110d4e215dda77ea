/*
 * Checks a list of dependency updates and then approves and merges the picked ones. checkAll loads
 * what the verdicts need for each repository, then starts a few workers that share m_nextCheck;
 * each fetches a row's pull request and merge gate, and apply turns them into a verdict and a
 * tick. run takes the picked rows one after another, using the head commit the check saw. Progress
 * and failures live in the rows, announced by rowsChanged. The coroutines hold the object through
 * a QPointer and test it after waiting, before they touch a member.
 */
#include "bulk/bulk_merge_run.h"

#include "bulk/bulk_merge.h"
#include "core/spawn.h"
#include "github/github.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/merge_choice.h"
#include "pulls/merge_gate_loading.h"
#include "maker/github_status.h"

#include <QPointer>

#include <algorithm>

namespace {

// The reply of a listing read for its count alone.
struct Count {
    qint64 totalCount = 0;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"totalCount">(&Count::totalCount)}; }
};

// The count of a listing, none when it can't be read.
QCoro::Task<std::optional<qint64>> countOf(GitHub gh, QString path)
{
    GitHub::Query query;
    // One entry per page keeps the reply small; the total still covers the whole listing.
    query.insert(QStringLiteral("per_page"), QStringLiteral("1"));
    try {
        const Count count = co_await gh.get<Count>(path, query);
        co_return count.totalCount;
    } catch (...) {
        co_return std::nullopt;
    }
}

QString pullPath(const Conversation& item)
{
    return QStringLiteral("repos/") + item.repo + QStringLiteral("/pulls/") + QString::number(item.number);
}

// One write to the pull request: `body`, with the head commit under
// `shaKey` when it is known. The reply is not read.
QCoro::Task<> writePull(
    GitHub gh, QByteArray method, QString path, QJsonObject body, QString shaKey, std::optional<QString> sha)
{
    // With no known commit the key is left out, and GitHub then acts on the branch's current head.
    if (sha)
        body.insert(shaKey, *sha);
    const std::optional<QJsonObject> sent = body;
    co_await gh.request(method, path, sent);
}

// Approves the pull request at the head commit the check saw.
QCoro::Task<> approve(GitHub gh, const Conversation& item, const std::optional<QString>& sha)
{
    // Not a coroutine itself: the arguments are copied into writePull's frame here, so the
    // referenced item and sha need not outlive this call.
    return writePull(gh, "POST", pullPath(item) + QStringLiteral("/reviews"),
        QJsonObject{{QStringLiteral("event"), QStringLiteral("APPROVE")}}, QStringLiteral("commit_id"), sha);
}

// Merges at the head commit the check saw, so that GitHub refuses (409) when
// the branch moved since; the refusal reaches the row as it came.
QCoro::Task<> mergePull(
    GitHub gh, const Conversation& item, const QString& mergeMethod, const std::optional<QString>& sha)
{
    return writePull(gh, "PUT", pullPath(item) + QStringLiteral("/merge"),
        QJsonObject{{QStringLiteral("merge_method"), mergeMethod}}, QStringLiteral("sha"), sha);
}

}

BulkMergeRun::BulkMergeRun(Session& session, Repositories& repositories, Overlays& overlays, BulkMerge& bulkMerge,
    PullActions& pullActions, ModelClock& clock, const GitHubStatus& status, QList<Conversation> items, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_overlays(overlays)
    , m_bulkMerge(bulkMerge)
    , m_pullActions(pullActions)
    , m_clock(clock)
    , m_status(status)
{
    for (Conversation& item : items)
        m_rows << Row{.item = std::move(item)};
}

QStringList BulkMergeRun::repos() const
{
    // Keeps the order of first appearance: rows of a/x, b/y, a/x give a/x, b/y, so checkRows loads
    // each repository once.
    QStringList names;
    for (const Row& row : m_rows) {
        if (!names.contains(row.item.repo))
            names << row.item.repo;
    }
    return names;
}

bool BulkMergeRun::isChecking() const
{
    return std::any_of(
        m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.status == Row::Status::checking; });
}

int BulkMergeRun::readyCount() const
{
    // A row leaves this count once the run moves it on from checked.
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
        [](const Row& row) { return row.status == Row::Status::checked && row.verdict.isReady(); }));
}

int BulkMergeRun::pickedCount() const
{
    // The run doesn't clear the ticks, so merged and failed rows still count here.
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.picked; }));
}

bool BulkMergeRun::isTickable(qsizetype index) const
{
    const Row& row = m_rows.at(index);
    // Ticks are frozen from the start of the run and stay so after its end.
    return row.status == Row::Status::checked && row.verdict.isReady() && !m_running && !m_done;
}

void BulkMergeRun::toggle(qsizetype index)
{
    // The range test has to come first, as isTickable reads the row without one.
    if (index < 0 || index >= m_rows.size() || !isTickable(index))
        return;
    m_rows[index].picked = !m_rows[index].picked;
    Q_EMIT rowsChanged();
}

void BulkMergeRun::checkAll() { spawn(checkRows(), this, QStringLiteral("checking the dependency updates")); }

QCoro::Task<> BulkMergeRun::checkRows()
{
    if (!m_session.gh())
        co_return;
    QPointer<BulkMergeRun> self(this);
    const GitHub gh = *m_session.gh();
    // This must finish before any worker starts: apply reads the push permission from the loaded
    // repository and would find no write access without it, and mergeMethod reads the settings
    // later.
    for (const QString& repo : repos()) {
        co_await m_pullActions.loadRepoSettings(repo);
        if (!self)
            co_return;
        co_await m_repositories.loadExtraRepo(repo);
        if (!self)
            co_return;
    }
    // Read once, so that every row is checked alike.
    const bool actionsAffected = m_status.actionsAffected();
    // Never more workers than rows: two rows get at most two workers, an empty list none.
    const int workers = int(std::min<qsizetype>(checksAtOnce, m_rows.size()));
    for (int i = 0; i < workers; ++i)
        spawn(checkWorker(actionsAffected), this, QStringLiteral("checking a dependency update"));
}

QCoro::Task<> BulkMergeRun::checkWorker(bool actionsAffected)
{
    QPointer<BulkMergeRun> self(this);
    while (self && m_nextCheck < m_rows.size()) {
        // The index is claimed before the first wait, so no two workers take the same row. With
        // two workers, rows 0 and 1 go first, and whichever worker is done sooner takes row 2.
        const qsizetype index = m_nextCheck++;
        const Conversation item = m_rows[index].item;
        const Checked checked = co_await checkRow(item, actionsAffected);
        if (!self)
            co_return;
        apply(index, checked);
    }
}

QCoro::Task<BulkMergeRun::Checked> BulkMergeRun::checkRow(Conversation item, bool actionsAffected)
{
    Checked checked;
    const std::optional<GitHub> client = m_session.gh();
    if (!client)
        co_return checked;
    const GitHub gh = *client;
    QPointer<BulkMergeRun> self(this);
    const QString path = pullPath(item);
    // A failed load isn't reported here: the pull request stays empty, and apply judges the row
    // without a gate.
    try {
        checked.pull = co_await gh.get<GHPull>(path);
    } catch (...) {
    }
    // Without the pull request there is no base to read the rules of, and
    // the verdict needs both.
    if (!checked.pull || !self)
        co_return checked;
    const QString base = checked.pull->base.ref;
    try {
        checked.gate = co_await loadMergeGate(gh, item.repo, item.number, base);
    } catch (...) {
    }
    // GitHub may still be working the state out; ask again a few times.
    for (int round = 0; round < gateRounds && self; ++round) {
        if (!checked.gate || checked.gate->state != QLatin1String("UNKNOWN"))
            break;
        co_await m_clock.sleep(gateWaitMs, this);
        try {
            checked.gate = co_await loadMergeGate(gh, item.repo, item.number, base);
        } catch (...) {
            // Drops the outdated UNKNOWN gate, so a failed reload counts as no gate and the next
            // round stops.
            checked.gate.reset();
        }
    }
    // With Actions in trouble, a green gate may only mean the checks never
    // started.
    if (actionsAffected && checked.pull->head.sha && self) {
        const QString repoPath = QStringLiteral("repos/") + item.repo;
        const std::optional<qint64> workflows = co_await countOf(gh, repoPath + QStringLiteral("/actions/workflows"));
        const std::optional<qint64> runs = co_await countOf(
            gh, repoPath + QStringLiteral("/commits/") + *checked.pull->head.sha + QStringLiteral("/check-runs"));
        // Only a known zero counts: 3 workflows and 0 runs set the flag, while an unreadable run
        // count compares unequal to 0 and an unreadable workflow count is taken as 0, so neither
        // holds the row back.
        checked.noChecks = workflows.value_or(0) > 0 && runs == 0;
    }
    co_return checked;
}

void BulkMergeRun::apply(qsizetype index, const Checked& checked)
{
    Row& row = m_rows[index];
    const std::optional<GHRepo> repo = m_repositories.repoNamed(row.item.repo);
    // An unknown repository or a missing permission counts as no write access.
    const bool writeAccess = repo && repo->permissions && repo->permissions->push.value_or(false);
    // The freshly read draft flag wins; the listed one serves when the pull request couldn't be
    // read or didn't say.
    const bool draft = checked.pull && checked.pull->draft ? *checked.pull->draft : row.item.draft;
    row.pull = checked.pull;
    row.verdict = BulkVerdict::of(draft, writeAccess, checked.gate);
    // Replaces a ready verdict only, so a row held back for another reason keeps that reason.
    if (checked.noChecks && row.verdict.isReady())
        row.verdict = BulkVerdict::notReady(QStringLiteral("checks haven't run"));
    row.status = Row::Status::checked;
    // Ready rows start ticked; the person unticks what should be left out.
    row.picked = row.verdict.isReady();
    Q_EMIT rowsChanged();
}

void BulkMergeRun::run()
{
    // runRows dereferences the client without a test, so it has to be present here.
    if (!m_session.gh() || m_running)
        return;
    spawn(runRows(), this, QStringLiteral("merging the dependency updates"));
}

QString BulkMergeRun::mergeMethod(const QString& repo) const
{
    // A repository without loaded settings passes none, leaving the choice to methodFor.
    const auto settings = m_repositories.repoSettings().constFind(repo);
    return MergeChoice::methodFor(repo,
        settings == m_repositories.repoSettings().cend() ? std::nullopt : std::optional<GHRepoSettings>(*settings));
}

QCoro::Task<> BulkMergeRun::runRows()
{
    QPointer<BulkMergeRun> self(this);
    const GitHub gh = *m_session.gh();
    m_running = true;
    Q_EMIT rowsChanged();
    const qsizetype count = m_rows.size();
    // Rows are reached by index after each wait, not through a kept reference. A failure is noted
    // in its row and the loop goes on to the next.
    for (qsizetype i = 0; i < count; ++i) {
        if (!m_rows[i].picked)
            continue;
        const Conversation item = m_rows[i].item;
        // Taken from the check, not read anew: a push since then makes the merge fail with 409
        // instead of merging commits nobody checked.
        const std::optional<QString> sha = m_rows[i].pull ? m_rows[i].pull->head.sha : std::nullopt;
        const QString method = mergeMethod(item.repo);
        m_rows[i].status = Row::Status::approving;
        Q_EMIT rowsChanged();
        try {
            QCoro::Task<> approving = approve(gh, item, sha);
            // The merge is sent only after the approval went through; a refused approval throws,
            // so the row fails without a merge attempt. An approval already given stays when the
            // merge then fails.
            co_await std::move(approving);
            if (!self)
                co_return;
            m_rows[i].status = Row::Status::merging;
            Q_EMIT rowsChanged();
            QCoro::Task<> merging = mergePull(gh, item, method, sha);
            co_await std::move(merging);
            if (!self)
                co_return;
            m_rows[i].status = Row::Status::merged;
        } catch (...) {
            // A request can also fail after the object is gone, so the test is needed on this path
            // too.
            if (!self)
                co_return;
            m_rows[i].status = Row::Status::failed;
            m_rows[i].failure = failureText(std::current_exception());
        }
        Q_EMIT rowsChanged();
    }
    m_running = false;
    // Both flags are set before the signal, so listeners see the finished run.
    m_done = true;
    Q_EMIT rowsChanged();
    const auto merged =
        std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& row) { return row.status == Row::Status::merged; });
    if (merged > 0)
        m_overlays.showToast(QStringLiteral("Merged ") + QString::number(merged) + QStringLiteral(" dependency update")
            + (merged == 1 ? QString() : QStringLiteral("s")));
    // Called even when nothing merged; only the toast depends on the count.
    m_bulkMerge.runFinished();
}

QString BulkMergeRun::failureText(const std::exception_ptr& error)
{
    try {
        // Rethrowing is how the stored exception's type is found. Statuses other than 405 and 409,
        // and other kinds of error, fall through to the general sentence below.
        std::rethrow_exception(error);
    } catch (const GitHubError& e) {
        if (const GitHubError::Http* http = e.as<GitHubError::Http>()) {
            if (http->status == 405) {
                const QString message = http->message.toLower();
                return message.contains(QLatin1String("up to date")) || message.contains(QLatin1String("behind"))
                    ? QStringLiteral("now behind its base")
                    : QStringLiteral("GitHub wouldn't merge it");
            }
            if (http->status == 409)
                return QStringLiteral("new commits since it was checked");
        }
    } catch (...) {
    }
    // Made to read as a note within a row: "Not found." becomes "not found". Repeated stops all
    // go, and a text of stops alone ends up empty.
    QString text = errorSentence(error).toLower();
    while (text.startsWith(u'.'))
        text.remove(0, 1);
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}
