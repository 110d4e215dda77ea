/*
 * Opens new issues and pull requests on the current repository and keeps the list of recently
 * pushed branches. A create sends its request through postCreation, then openCreatedThread syncs
 * and selects the new item, and the success toast comes last. loadRecentPushes fills the branch
 * list, a new pull request or a dismissal takes a branch out, and a change of repository empties
 * it. Coroutines that use members after an await test a QPointer first, because the object may be
 * destroyed while they wait.
 */
#include "compose/compose.h"

#include "compose/compose_log.h"
#include "compose/dismissed_pushes.h"
#include "compose/gh_created.h"
#include "compose/recent_push_reply.h"
#include "core/property.h"
#include "github/gh_issue.h"
#include "github/github_error.h"
#include "records/conversation.h"
#include "model/model_clock.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"
#include "model/write_run.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// Posts `request` to `path` and keeps the reply in `created`, which outlives the task.
QCoro::Task<> postInto(std::optional<GHCreated>& created, GitHub gh, QString path, QJsonObject request)
{
    QCoro::Task<GHCreated> posting = gh.request<GHCreated>("POST", path, request);
    created = co_await std::move(posting);
}

QList<RecentPush> withoutBranch(const QList<RecentPush>& pushes, const QString& branch)
{
    QList<RecentPush> kept;
    for (const RecentPush& push : pushes) {
        if (push.branch != branch)
            kept.append(push);
    }
    return kept;
}

}

Compose::Compose(Session& session, Repositories& repositories, Overlays& overlays, Opener& opener, ModelClock& clock,
    Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_overlays(overlays)
    , m_opener(opener)
    , m_clock(clock)
    , m_defaults(defaults)
{
    // Another repository's branches would open a panel it can't submit and
    // hide them under the wrong name; its own come with its sync.
    connect(&repositories, &Repositories::selectedRepoChanged, this, [this] { setRecentPushes({}); });
}

void Compose::setNewThread(const std::optional<NewThread>& value)
{
    assignProperty(this, m_newThread, value, &Compose::newThreadChanged);
}

void Compose::setRecentPushes(const QList<RecentPush>& value)
{
    assignProperty(this, m_recentPushes, value, &Compose::recentPushesChanged);
}

std::optional<GHRepo> Compose::targetRepo() const { return m_repositories.currentRepo(); }

void Compose::openNewThread(const NewThread& kind)
{
    // The panel needs a repository to post to, so without one the dropdown stays as it is too.
    if (!targetRepo())
        return;
    m_overlays.setDropdown(nullptr);
    setNewThread(kind);
}

QCoro::Task<bool> Compose::createIssue(QString title, QString body, QStringList labels, QStringList assignees)
{
    // A copy held across the awaits: the user may select another repository meanwhile, but the new
    // issue belongs to the one it was sent to.
    const std::optional<GHRepo> repo = targetRepo();
    if (!m_session.gh() || !repo)
        co_return false;
    const GitHub gh = *m_session.gh();
    QPointer<Compose> self(this);
    QJsonObject request{{QStringLiteral("title"), title}};
    if (!body.isEmpty())
        request.insert(QStringLiteral("body"), body);
    if (!labels.isEmpty())
        request.insert(QStringLiteral("labels"), QJsonArray::fromStringList(labels));
    if (!assignees.isEmpty())
        request.insert(QStringLiteral("assignees"), QJsonArray::fromStringList(assignees));
    const std::optional<GHCreated> created =
        co_await postCreation(gh, QStringLiteral("repos/") + repo->fullName + QStringLiteral("/issues"), request);
    if (!self || !created)
        co_return false;
    co_await openCreatedThread(created->number, repo->fullName);
    // The issue exists by now, so the answer stays true even if this object went away during the
    // sync; only the toast is skipped.
    if (!self)
        co_return true;
    m_overlays.showToast(QStringLiteral("Opened issue #") + QString::number(created->number));
    co_return true;
}

QCoro::Task<bool> Compose::createPullRequest(QString head, QString base, QString title, QString body, bool draft)
{
    const std::optional<GHRepo> repo = targetRepo();
    if (!m_session.gh() || !repo)
        co_return false;
    const GitHub gh = *m_session.gh();
    QPointer<Compose> self(this);
    const QJsonObject request{
        {QStringLiteral("title"), title},
        {QStringLiteral("head"), head},
        {QStringLiteral("base"), base},
        {QStringLiteral("body"), body},
        {QStringLiteral("draft"), draft},
    };
    const std::optional<GHCreated> created =
        co_await postCreation(gh, QStringLiteral("repos/") + repo->fullName + QStringLiteral("/pulls"), request);
    if (!self || !created)
        co_return false;
    // Done before the sync, so the branch stops being offered as soon as its pull request exists.
    setRecentPushes(withoutBranch(m_recentPushes, head));
    co_await openCreatedThread(created->number, repo->fullName);
    // As with an issue, the pull request is already made, so losing this object here doesn't turn
    // the answer into false.
    if (!self)
        co_return true;
    m_overlays.showToast(
        (draft ? QStringLiteral("Opened draft pull request #") : QStringLiteral("Opened pull request #"))
        + QString::number(created->number));
    co_return true;
}

QCoro::Task<std::optional<GHCreated>> Compose::postCreation(GitHub gh, QString path, QJsonObject request)
{
    std::optional<GHCreated> created;
    // The lambda refers to `created`, which lives in this coroutine's frame and stays valid
    // because the write is awaited to its end below. The client, path and request are copied, so
    // the lambda depends on no other local.
    std::function<QCoro::Task<>()> send = [&created, gh, path, request] {
        return postInto(created, gh, path, request);
    };
    QCoro::Task<WriteEnd> writing = runWrite(m_overlays, this, std::move(send));
    const WriteEnd end = co_await std::move(writing);
    // The reply counts only when the write ended as done. Any other end gives none, which both
    // creates answer with false.
    co_return end == WriteEnd::done ? created : std::nullopt;
}

QCoro::Task<> Compose::openCreatedThread(qint64 number, QString fullName)
{
    QPointer<Compose> self(this);
    co_await m_repositories.sync();
    if (!self)
        co_return;
    const QList<Conversation>& listed = m_repositories.conversations();
    // The number alone identifies the item, because issues and pull requests of a GitHub
    // repository share one numbering.
    if (std::any_of(listed.cbegin(), listed.cend(), [number](const Conversation& c) { return c.number == number; })) {
        m_opener.selectThread(number);
        co_return;
    }
    if (const std::optional<GitHub> gh = m_session.gh()) {
        try {
            // GitHub's issues endpoint also answers for pull requests, so this one path serves
            // both kinds of create.
            const GHIssue issue = co_await gh->get<GHIssue>(
                QStringLiteral("repos/") + fullName + QStringLiteral("/issues/") + QString::number(number));
            if (!self)
                co_return;
            // The selection may have moved on during the fetch. Without this check, an item of
            // "me/app" could land in the conversations of "me/web".
            const std::optional<GHRepo> current = targetRepo();
            if (current && current->fullName == fullName) {
                // Copied only after the await, so conversations that arrived during the fetch are
                // kept when the list is set again.
                QList<Conversation> list = m_repositories.conversations();
                list.prepend(Conversation::fromIssue(issue));
                m_repositories.setConversations(list);
            }
        } catch (...) {
            // The new item stays unselected; the create itself succeeded.
        }
    }
    if (self)
        m_opener.selectThread(number);
}

void Compose::dismissPush(const QString& branch, const QString& sha)
{
    const std::optional<GHRepo> repo = targetRepo();
    if (!repo)
        return;
    // The key holds the commit as well as the branch, so a later push to the same branch has a
    // different key and can be offered again. The list shown now is cleared by branch alone.
    storeDismissal(m_defaults, dismissalKey(repo->fullName, branch, sha));
    setRecentPushes(withoutBranch(m_recentPushes, branch));
}

QCoro::Task<> Compose::loadRecentPushes()
{
    const std::optional<GHRepo> repo = targetRepo();
    const QString login = m_session.me() ? m_session.me()->login : QString();
    // Missing permissions, or permissions without a push value, count as not allowed.
    const bool mayPush = repo && repo->permissions && repo->permissions->push.value_or(false);
    if (!m_session.gh() || !mayPush || login.isEmpty()) {
        setRecentPushes({});
        co_return;
    }
    // The query takes the owner and the name as two variables, so "me/app" becomes "me" and "app".
    // A name that doesn't split into exactly two parts sends nothing and leaves the list alone.
    const QStringList parts = repo->fullName.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() != 2)
        co_return;
    const GitHub gh = *m_session.gh();
    QPointer<Compose> self(this);
    QJsonObject variables;
    variables.insert(QStringLiteral("o"), parts[0]);
    variables.insert(QStringLiteral("n"), parts[1]);
    RecentPushReply reply;
    try {
        reply = co_await gh.query<RecentPushReply>(recentPushQuery, variables);
    } catch (...) {
        qCWarning(lcCompose).noquote() << QStringLiteral("The recent pushes of %1 didn't load: %2")
                                              .arg(repo->fullName, errorSentence(std::current_exception()));
        co_return;
    }
    if (!self || !reply.repository || !reply.repository->refs)
        co_return;
    // The repository is looked up again after the await: a late reply for the one left behind
    // would otherwise refill the list that the change of selection had just emptied.
    const std::optional<GHRepo> now = targetRepo();
    if (!now || now->fullName != repo->fullName)
        co_return;
    // Read after the query rather than before it, so a push dismissed while the query ran is left
    // out as well.
    const QStringList dismissed = dismissedPushes(m_defaults);
    setRecentPushes(recentPushesFrom(reply.repository->refs->nodes, *now, login, m_clock.now(),
        QSet<QString>(dismissed.cbegin(), dismissed.cend())));
}
