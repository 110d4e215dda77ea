/*
 * Pushes or merges the ticked items of a batch once the person confirms. finish() only collects
 * the items and puts up a confirmation card; its action runs runFinish(), which takes the items
 * one at a time through finishItem(). An item with agent changes is pushed and, for a merge, left
 * in the checks phase; one without goes straight to mergeItem(). Outcomes are stored as phases on
 * the batch. The batches object, the batch and the mission can disappear during any wait, so they
 * are held by QPointer and tested again afterwards.
 */
#include "batches/batches.h"

#include "agents/mission.h"
#include "batches/batch_replies.h"
#include "bulk/bulk_verdict.h"
#include "core/spawn.h"
#include "github/gh_repo.h"
#include "github/github.h"
#include "model/confirm_request.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "github/github_error.h"
#include "pulls/writes/pull_actions.h"
#include "pulls/merge_choice.h"
#include "pulls/merge_gate_loading.h"

namespace {

using Kind = BatchState::Kind;

QString plural(qsizetype count, const QString& word) { return word + (count == 1 ? QString() : QStringLiteral("s")); }

// The gate, none when it could not be loaded.
QCoro::Task<std::optional<MergeGate>> gateOf(GitHub gh, QString repo, qint64 number, QString base)
{
    // The inner wait must stay inside the try, since the load's exceptions surface there. A failed
    // load is not an error here: mergeItem() passes the missing gate on to the verdict.
    try {
        QCoro::Task<std::optional<MergeGate>> loading = loadMergeGate(gh, repo, number, base);
        co_return co_await std::move(loading);
    } catch (...) {
        co_return std::nullopt;
    }
}

// The repository's remembered method when it still allows it, else the
// first it allows; "merge" when its settings never loaded.
QString mergeMethod(const Repositories& repositories, const QString& repo)
{
    const auto settings = repositories.repoSettings().constFind(repo);
    const QStringList allowed = settings == repositories.repoSettings().cend() ? QStringList{QStringLiteral("merge")}
                                                                               : settings->mergeMethods();
    // A saved "squash" in a repository that now allows merge and rebase, in that order, is passed
    // over for merge. An empty list of allowed methods also ends at merge.
    if (const std::optional<QString> saved = MergeChoice::savedMethod(repo); saved && allowed.contains(*saved))
        return *saved;
    return allowed.isEmpty() ? QStringLiteral("merge") : allowed.first();
}

// A refused approval or merge: 409 means the head moved since the checks.
QString mergeFailureNote(const std::exception_ptr& failure)
{
    // Rethrown to get at its type. Other errors, and HTTP errors with another status, fall through
    // to the general note.
    try {
        std::rethrow_exception(failure);
    } catch (const GitHubError& error) {
        if (const GitHubError::Http* http = error.as<GitHubError::Http>(); http && http->status == 409)
            return QStringLiteral("new commits since it was checked");
    } catch (...) {
    }
    return Batches::failureNote(failure);
}

QString warningOf(const QList<qint64>& numbers)
{
    // 12 and 15 give "#12, #15 change a workflow", 12 alone "#12 changes a workflow". The caller
    // leaves out the warning for an empty list.
    QStringList named;
    for (const qint64 number : numbers)
        named.append(QLatin1Char('#') + QString::number(number));
    return named.join(QStringLiteral(", "))
        + (numbers.size() == 1 ? QStringLiteral(" changes") : QStringLiteral(" change"))
        + QStringLiteral(" a workflow");
}

}

QList<Batch::Item> Batches::tickedItems(const Batch& batch) const
{
    QList<Batch::Item> ticked;
    for (const Batch::Item& item : batch.items()) {
        const Kind kind = state(item, batch).kind;
        const bool tickable =
            kind == Kind::needsYou || kind == Kind::mergeFailed || kind == Kind::ready || kind == Kind::pushed;
        // A tick the person set or removed wins; without one, only ready items count as ticked. A
        // tick on an item of another kind than the four above is ignored.
        if (tickable && item.picked.value_or(kind == Kind::ready))
            ticked.append(item);
    }
    return ticked;
}

bool Batches::hasChangesToPush(const Batch::Item& item) const
{
    const Mission* mission = missionOf(item);
    // A published mission has already sent its changes, so it has nothing left to push even though
    // it still lists changed files.
    return mission && !mission->changedFiles().isEmpty() && mission->status().kind != Mission::Status::Kind::published;
}

void Batches::finish(Batch* batch, bool merge)
{
    const QList<Batch::Item> items = tickedItems(*batch);
    if (items.isEmpty())
        return;
    // Only merging asks the feature gate; pushing goes on without it.
    if (merge && !m_featureGate.allows(Feature::merge, QStringLiteral("https://github.com/pulls")))
        return;
    const qsizetype n = items.size();
    const auto k =
        std::count_if(items.cbegin(), items.cend(), [this](const Batch::Item& item) { return hasChangesToPush(item); });
    QList<qint64> workflows;
    for (const Batch::Item& item : items) {
        // The warning names the ticked items in the needsYou state; ready ones are not named.
        if (state(item, *batch).kind == Kind::needsYou)
            workflows.append(item.number);
    }
    const QString others = QStringLiteral(
        "The others are approved where a review is needed and merged with each repository's merge method.");
    const QString pushes =
        QStringLiteral("Pushes the agent's changes to ") + QString::number(k) + QStringLiteral(" of them first");

    auto card = std::make_shared<ConfirmRequest>();
    card->title = (merge ? QStringLiteral("Merge ") : QStringLiteral("Push ")) + QString::number(n)
        + plural(n, QStringLiteral(" pull request")) + QLatin1Char('?');
    if (k > 0)
        card->message = merge
            ? pushes + QStringLiteral("; those merge once the checks on the new commit pass. ") + others
            : pushes + QStringLiteral(". Nothing is merged.");
    else
        card->message = merge ? others : QStringLiteral("None of them has changes to push.");
    if (!workflows.isEmpty())
        card->warning = warningOf(workflows);
    card->confirm = (merge ? QStringLiteral("merge ") : QStringLiteral("push ")) + QString::number(n);
    card->anchor = QStringLiteral("batch-finish-") + batch->id().toString(QUuid::WithoutBraces).toUpper();
    const QPointer<Batches> self(this);
    const QPointer<Batch> target(batch);
    // The items are copied when the card is made, so ticks changed while it is open don't alter
    // which ones are finished. The card can outlive the batches object and the batch, hence the
    // two QPointers.
    card->action = [self, target, items, merge] {
        if (self)
            spawn(self->runFinish(items, target, merge), self, QStringLiteral("finishing a batch"));
    };
    m_overlays.setConfirm(card);
}

QCoro::Task<> Batches::runFinish(QList<Batch::Item> items, QPointer<Batch> batch, bool merge)
{
    const QPointer<Batches> self(this);
    for (const Batch::Item& item : items) {
        // Each item is awaited before the next begins, so the pushes and merges of one run never
        // overlap. Only the id is passed, because an earlier wait may have changed the item.
        QCoro::Task<> finishing = finishItem(item.id(), batch, merge);
        co_await std::move(finishing);
        if (!self || !batch)
            co_return;
    }
    // Also emitted when items ended in mergeFailed, but not when the batch or this object went
    // away midway.
    Q_EMIT finished();
}

QCoro::Task<> Batches::finishItem(QString id, QPointer<Batch> batch, bool merge)
{
    const QPointer<Batches> self(this);
    const std::optional<Batch::Item> item = batch ? batch->item(id) : std::nullopt;
    if (!item)
        co_return;
    // The tick is used up here, whatever the outcome, so the item falls back to the default for
    // its state.
    batch->setPicked(id, std::nullopt);
    if (hasChangesToPush(*item)) {
        const QPointer<Mission> mission(missionOf(*item));
        batch->setPhase(id, Batch::Phase::pushing, std::nullopt, m_clock.now());
        // The result is read from the mission's status afterwards, and the mission may be gone by
        // then; anything but published counts as a failed push.
        co_await mission->pushToPullRequest();
        if (!self || !batch)
            co_return;
        if (mission && mission->status().kind == Mission::Status::Kind::published)
            batch->setPhase(id, merge ? Batch::Phase::checks : Batch::Phase::pushed, std::nullopt, m_clock.now());
        else
            batch->setPhase(id, Batch::Phase::mergeFailed, QStringLiteral("the push failed"), m_clock.now());
        // A merge stops here too: the pushed commit needs its checks first, so the item waits in
        // the checks phase instead of going on to mergeItem().
        co_return;
    }
    if (!merge) {
        // Without changes to push, the item is marked pushed although nothing is sent.
        batch->setPhase(id, Batch::Phase::pushed, std::nullopt, m_clock.now());
        co_return;
    }
    QCoro::Task<> merging = mergeItem(id, batch);
    co_await std::move(merging);
}

QCoro::Task<> Batches::mergeItem(QString id, QPointer<Batch> batch)
{
    const QPointer<Batches> self(this);
    const std::optional<GitHub> gh = m_session.gh();
    const std::optional<Batch::Item> found = batch ? batch->item(id) : std::nullopt;
    if (!gh || !found)
        co_return;
    const Batch::Item item = *found;
    // Tests both pointers before it touches a member, so it can be called right after a wait
    // without a check of its own.
    const auto setPhase = [&](Batch::Phase phase, const std::optional<QString>& note) {
        if (self && batch)
            batch->setPhase(id, phase, note, m_clock.now());
    };
    // Shown while the requests run. Every return below replaces it with another phase, except
    // those taken because this object or the batch is gone.
    setPhase(Batch::Phase::merging, std::nullopt);

    const QString path = item.pullPath();
    std::optional<BatchPull> pull;
    try {
        QCoro::Task<BatchPull> loading = gh->get<BatchPull>(path);
        pull = co_await std::move(loading);
    } catch (...) {
    }
    if (!self || !batch)
        co_return;
    if (!pull) {
        setPhase(Batch::Phase::mergeFailed, QStringLiteral("couldn't load it"));
        co_return;
    }
    if (pull->merged || pull->state == QLatin1String("closed")) {
        // Finished elsewhere, which is no failure. merged is looked at first because GitHub
        // reports a merged pull request as closed as well.
        setPhase(pull->merged ? Batch::Phase::merged : Batch::Phase::closed, std::nullopt);
        co_return;
    }
    // The head commit as loaded here. It goes along with the update, the approval and the merge,
    // so that they apply to this commit and not to one pushed in the meantime.
    const std::optional<QString> sha = pull->head.sha;

    QCoro::Task<std::optional<MergeGate>> loadingGate = gateOf(*gh, item.repo, item.number, pull->base.ref);
    std::optional<MergeGate> gate = co_await std::move(loadingGate);
    // GitHub works out mergeability in the background and reports UNKNOWN until it is done, so the
    // gate is loaded again up to gateRounds times with a pause before each. self is tested before
    // m_clock is used, and a reload that fails ends the loop with no gate. A state still UNKNOWN
    // afterwards is left to the verdict.
    for (int round = 0; round < gateRounds && self && gate && gate->state == QLatin1String("UNKNOWN"); ++round) {
        co_await m_clock.sleep(gateWaitMs, this);
        QCoro::Task<std::optional<MergeGate>> again = gateOf(*gh, item.repo, item.number, pull->base.ref);
        gate = co_await std::move(again);
    }
    if (!self || !batch)
        co_return;

    if (gate && gate->state == QLatin1String("BEHIND")) {
        QJsonObject body;
        if (sha)
            body.insert(QStringLiteral("expected_head_sha"), *sha);
        const std::optional<QJsonObject> sent = body;
        const QString updatePath = path + QStringLiteral("/update-branch");
        bool updated = false;
        try {
            QCoro::Task<> updating = gh->request(QByteArrayLiteral("PUT"), updatePath, sent);
            co_await std::move(updating);
            updated = true;
        } catch (...) {
        }
        // Bringing the branch up to date makes a new head commit, so nothing is merged in this
        // call; the item goes to checks as it does after a push.
        if (updated)
            setPhase(Batch::Phase::checks, std::nullopt);
        else
            setPhase(Batch::Phase::mergeFailed, QStringLiteral("behind its base, and couldn't be brought up to date"));
        co_return;
    }
    // One required check still running is enough to wait. This comes before the verdict, so an
    // unfinished check puts the item in checks instead of being judged.
    if (gate && std::any_of(gate->required.cbegin(), gate->required.cend(), [](const MergeGate::RequiredCheck& check) {
            return check.state == QLatin1String("running");
        })) {
        setPhase(Batch::Phase::checks, std::nullopt);
        co_return;
    }
    const std::optional<GHRepo> repo = m_repositories.repoNamed(item.repo);
    // A repository not in the loaded list, or one without permissions, counts as no push access.
    const bool canPush = repo && repo->permissions && repo->permissions->push.value_or(false);
    const BulkVerdict verdict = BulkVerdict::of(pull->draft.value_or(false), canPush, gate);
    if (!verdict.isReady()) {
        setPhase(Batch::Phase::mergeFailed, verdict.reason);
        co_return;
    }

    const QString me = m_session.me() ? m_session.me()->login : QString();
    try {
        // GitHub doesn't let authors approve their own pull request, so the user's own goes on to
        // the merge request without an approval. The approval, the settings and the merge share
        // one try, so a throw from any of them ends as mergeFailed with a note.
        if (gate && gate->reviewDecision == QLatin1String("REVIEW_REQUIRED") && item.author.toLower() != me.toLower()) {
            QJsonObject body{{QStringLiteral("event"), QStringLiteral("APPROVE")}};
            if (sha)
                body.insert(QStringLiteral("commit_id"), *sha);
            const std::optional<QJsonObject> sent = body;
            const QString reviewsPath = path + QStringLiteral("/reviews");
            QCoro::Task<> approving = gh->request(QByteArrayLiteral("POST"), reviewsPath, sent);
            co_await std::move(approving);
            if (!self || !batch)
                co_return;
        }
        QCoro::Task<std::optional<GHRepoSettings>> loadingSettings = m_pullActions.loadRepoSettings(item.repo);
        // The returned settings are not used here: mergeMethod() reads them from m_repositories,
        // and falls back to merge when the repository has no entry there.
        co_await std::move(loadingSettings);
        if (!self || !batch)
            co_return;
        const QString method = mergeMethod(m_repositories, item.repo);
        QJsonObject body{{QStringLiteral("merge_method"), method}};
        // If a commit lands after the load above, GitHub answers 409 and the note says there are
        // new commits since it was checked.
        if (sha)
            body.insert(QStringLiteral("sha"), *sha);
        const std::optional<QJsonObject> sent = body;
        const QString mergePath = path + QStringLiteral("/merge");
        QCoro::Task<> merging = gh->request(QByteArrayLiteral("PUT"), mergePath, sent);
        co_await std::move(merging);
    } catch (...) {
        setPhase(Batch::Phase::mergeFailed, mergeFailureNote(std::current_exception()));
        co_return;
    }
    setPhase(Batch::Phase::merged, std::nullopt);
}
