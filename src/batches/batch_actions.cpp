/*
 * Carries out what a person asks of an existing batch (stop it, retry or open one of its items,
 * remove it) and runs the GitHub search that finds pull requests for a new one. Stopping and
 * retrying act on the item's mission and record the outcome as a phase on the batch. Removing
 * waits for the missions to be deleted one after another, so it checks after each wait that its
 * objects still exist. The search answers none when there is no GitHub client or the request
 * fails, which differs from an answer with an empty list.
 */
#include "batches/batches.h"

#include "agents/agent_args.h"
#include "agents/mission.h"
#include "batches/batch_brief.h"
#include "batches/batch_query.h"
#include "batches/batch_replies.h"
#include "core/spawn.h"
#include "github/failure_log.h"
#include "github/gh_issue.h"
#include "github/github.h"
#include "github/paged_list.h"
#include "records/conversation.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/repositories.h"
#include "model/session.h"

#include <QUrl>

namespace {

// Upper bound on the user: terms of one search. With seven owners, the first five met in the
// repository list get a term and the other two get none.
constexpr int ownerTerms = 5;

}

void Batches::stop(Batch* batch)
{
    batch->setStopped(true);
    // A copy, because setPhase() below replaces the batch's list during the loop. An item with an
    // active mission has the mission stopped and its phase left alone; without one, a queued or
    // waiting item becomes left, and items of other kinds keep their phase.
    const QList<Batch::Item> items = batch->items();
    for (const Batch::Item& item : items) {
        Mission* mission = missionOf(item);
        if (mission && MissionList::isActive(*mission)) {
            mission->stop();
            continue;
        }
        const BatchState::Kind kind = state(item, *batch).kind;
        if (kind == BatchState::Kind::queued || kind == BatchState::Kind::waiting)
            batch->setPhase(item.id(), Batch::Phase::left, std::nullopt, m_clock.now());
    }
}

void Batches::retry(const Batch::Item& item, Batch* batch)
{
    Mission* mission = missionOf(item);
    if (!mission || MissionList::isActive(*mission))
        return;
    const std::optional<Agent> agent = agentFor(*batch);
    if (!agent || !missionsAllowed())
        return;
    // The same rule as the item's first start: someone else's pull request
    // never goes to an agent that runs commands without asking.
    const QString me = m_session.me() ? m_session.me()->login : QString();
    const std::optional<QString> who = untrustedAuthor(item, me);
    if (who && runsCommandsWithoutAsking(*agent)) {
        batch->setPhase(item.id(), Batch::Phase::mergeFailed,
            agent->name + QStringLiteral(" runs commands without asking; not on pull requests by ") + *who,
            m_clock.now());
        return;
    }
    // Refused, the item would show the old run's end again as the retry's.
    if (m_missions.capRefuses(*mission, *agent))
        return;
    // For a failed mission with the message "timeout" and the ask "Update it", the text is "Try
    // again. It ended with: timeout. Update it". Without a message the middle sentence drops out.
    QString text = QStringLiteral("Try again.");
    if (mission->status().kind == Mission::Status::Kind::failed && !mission->status().message.isEmpty())
        text += QStringLiteral(" It ended with: ") + mission->status().message + QLatin1Char('.');
    text += QLatin1Char(' ') + batch->ask();
    // A retry lifts the stop for the whole batch, not just this item. The checks above return
    // first, so a retry they turn down leaves the batch stopped.
    batch->setStopped(false);
    if (!m_missions.followUp(mission, text, *agent, {batch->model(), false}, who, false)) {
        batch->setPhase(item.id(), Batch::Phase::mergeFailed,
            heldBackNote(agent->name, mission->untrusted().value_or(QString())), m_clock.now());
        return;
    }
    batch->setPhase(item.id(), Batch::Phase::none, std::nullopt, m_clock.now());
}

void Batches::open(const Batch::Item& item)
{
    // The owner lands in the host part: octo/app with number 12 gives host octo and path
    // /app/pulls/12.
    const QUrl url(
        QStringLiteral("quillmore://") + item.repo + QStringLiteral("/pulls/") + QString::number(item.number));
    if (!url.isValid())
        return;
    m_navigation.setSection(AppSection::inbox);
    m_opener.handleAppURL(url);
}

QCoro::Task<> Batches::remove(QPointer<Batch> batch)
{
    const QPointer<Batches> self(this);
    if (!batch)
        co_return;
    // Kept apart from the batch, which may be destroyed during the waits below; the list and the
    // selection are then matched by id.
    const QUuid id = batch->id();
    // Nothing new starts while the missions go; the items are read again
    // after each deletion, so a mission attached meanwhile goes too.
    batch->setStopped(true);
    for (qsizetype i = 0; batch && i < batch->items().size(); ++i) {
        Mission* mission = missionOf(batch->items().at(i));
        if (!mission)
            continue;
        mission->stop();
        QCoro::Task<> deleting = m_missions.deleteMission(mission);
        co_await std::move(deleting);
        if (!self)
            co_return;
    }
    QList<Batch*> kept;
    for (Batch* each : m_batches) {
        if (each->id() != id)
            kept.append(each);
    }
    setBatches(kept);
    if (m_selectedBatch == id)
        setSelectedBatch(std::nullopt);
    save();
}

QCoro::Task<std::optional<BatchSearch>> Batches::searchPulls(QString query, std::optional<QString> scope)
{
    const std::optional<GitHub> gh = m_session.gh();
    if (!gh)
        co_return std::nullopt;
    QSet<QString> pushable;
    QStringList owners;
    for (const GHRepo& repo : m_repositories.repos()) {
        if (!repo.permissions || !repo.permissions->push.value_or(false))
            continue;
        // Stored in lower case, as GitHub treats repository names without regard to case; the
        // filter on the answer lowers its side too.
        pushable.insert(repo.fullName.toLower());
        if (!owners.contains(repo.owner.login))
            owners.append(repo.owner.login);
    }
    QStringList terms;
    if (scope) {
        terms.append(QStringLiteral("repo:") + *scope);
    } else {
        for (const QString& owner : owners.mid(0, ownerTerms))
            terms.append(QStringLiteral("user:") + owner);
    }
    const GitHub::Query parameters{
        {QStringLiteral("q"), normalizeBatchQuery(query, terms)},
        {QStringLiteral("sort"), QStringLiteral("created")},
        {QStringLiteral("order"), QStringLiteral("asc")},
        {QStringLiteral("per_page"), QStringLiteral("100")},
    };
    BatchSearchPage found;
    try {
        const QString path = QStringLiteral("search/issues");
        QCoro::Task<BatchSearchPage> searching = gh->get<BatchSearchPage>(path, parameters);
        // After this wait only locals are used, so no check that the object still exists is
        // needed.
        found = co_await std::move(searching);
    } catch (...) {
        logFailure(QStringLiteral("Searching the pull requests of a batch"), std::current_exception());
        co_return std::nullopt;
    }
    QList<Conversation> pulls;
    for (const GHIssue& issue : found.items) {
        Conversation conversation = Conversation::fromIssue(issue);
        if (conversation.isPR && conversation.state == QLatin1String("open")
            && pushable.contains(conversation.repo.toLower()))
            pulls.append(conversation);
    }
    // Counts what GitHub returned before the filter above, against its total, because one page of
    // at most 100 is asked for. The hint to narrow the search is added only when there is such a
    // text.
    const QString part = partOfList(found.items.size(), wholeCount(found.totalCount), QStringLiteral("matches"));
    co_return BatchSearch(
        pulls, part.isEmpty() ? part : part + QStringLiteral(": narrow the search to find the others"));
}
