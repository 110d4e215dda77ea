/*
 * Fetches a pull request's merge state from GraphQL and its base branch's rules from REST, then
 * folds both into one MergeGate. The small structs mirror the nesting of the query, and their
 * jsonFields tables tie JSON keys to members. loadMergeGate starts the rules request first, awaits
 * the query, and calls build only when both have ended. build merges the two sources so that the
 * stricter setting wins. A failing query throws, while a failing rules request just yields an
 * empty list.
 */
#include "pulls/merge_gate_loading.h"

#include "core/cancellation.h"
#include "github/gh_branch_rule.h"
#include "github/graphql_partial.h"
#include "github/json_codec.h"
#include "github/repo_name.h"

#include <QJsonObject>

#include <algorithm>

namespace {

// The reply, one record per object level, as the query asks.
struct Login {
    QString login;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"login">(&Login::login)}; }
};

struct ProtectionCheck {
    QString context;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"context">(&ProtectionCheck::context)}; }
};

struct ProtectionRule {
    std::optional<int> requiredApprovingReviewCount;
    bool requiresCodeOwnerReviews = false;
    bool requiresConversationResolution = false;
    std::optional<QList<ProtectionCheck>> requiredStatusChecks;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"requiredApprovingReviewCount">(&ProtectionRule::requiredApprovingReviewCount),
            jsonField<"requiresCodeOwnerReviews">(&ProtectionRule::requiresCodeOwnerReviews),
            jsonField<"requiresConversationResolution">(&ProtectionRule::requiresConversationResolution),
            jsonField<"requiredStatusChecks">(&ProtectionRule::requiredStatusChecks),
        };
    }
};

struct BaseRef {
    std::optional<ProtectionRule> branchProtectionRule;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"branchProtectionRule">(&BaseRef::branchProtectionRule)};
    }
};

struct Review {
    QString state;
    // May be null, in which case build has no login to list for a requested change.
    std::optional<Login> author;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"state">(&Review::state), jsonField<"author">(&Review::author)};
    }
};

struct Reviews {
    SparseList<Review> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Reviews::nodes)}; }
};

struct QueueEntry {
    int position = 0;
    QString state;
    std::optional<int> estimatedTimeToMerge;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"position">(&QueueEntry::position),
            jsonField<"state">(&QueueEntry::state),
            jsonField<"estimatedTimeToMerge">(&QueueEntry::estimatedTimeToMerge),
        };
    }
};

// Event nodes are read by hand: their "__typename" key is no field name.
struct Timeline {
    SparseList<QJsonObject> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Timeline::nodes)}; }
};

// One shape for both kinds of rollup entry: the query asks a check run for name, status and
// conclusion, and a status context for context and state. Each field is therefore optional, and
// checkState and checkName go by which ones are present.
struct CheckNode {
    std::optional<QString> name;
    std::optional<QString> status;
    std::optional<QString> conclusion;
    std::optional<QString> context;
    std::optional<QString> state;
    std::optional<bool> isRequired;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"name">(&CheckNode::name),
            jsonField<"status">(&CheckNode::status),
            jsonField<"conclusion">(&CheckNode::conclusion),
            jsonField<"context">(&CheckNode::context),
            jsonField<"state">(&CheckNode::state),
            jsonField<"isRequired">(&CheckNode::isRequired),
        };
    }
};

struct Contexts {
    SparseList<CheckNode> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Contexts::nodes)}; }
};

struct Rollup {
    Contexts contexts;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"contexts">(&Rollup::contexts)}; }
};

struct Commit {
    // May be null, which build treats as a commit without checks.
    std::optional<Rollup> statusCheckRollup;
    static constexpr auto jsonFields()
    {
        return std::tuple{jsonField<"statusCheckRollup">(&Commit::statusCheckRollup)};
    }
};

struct CommitNode {
    Commit commit;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"commit">(&CommitNode::commit)}; }
};

struct Commits {
    SparseList<CommitNode> nodes;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Commits::nodes)}; }
};

struct Pull {
    QString mergeStateStatus;
    std::optional<QString> reviewDecision;
    bool viewerCanMergeAsAdmin = false;
    // Without a base ref there is no protection rule to read, and build goes by the REST rules
    // alone.
    std::optional<BaseRef> baseRef;
    std::optional<Reviews> latestOpinionatedReviews;
    std::optional<bool> isMergeQueueEnabled;
    std::optional<QueueEntry> mergeQueueEntry;
    std::optional<Timeline> timelineItems;
    Commits commits;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"mergeStateStatus">(&Pull::mergeStateStatus),
            jsonField<"reviewDecision">(&Pull::reviewDecision),
            jsonField<"viewerCanMergeAsAdmin">(&Pull::viewerCanMergeAsAdmin),
            jsonField<"baseRef">(&Pull::baseRef),
            jsonField<"latestOpinionatedReviews">(&Pull::latestOpinionatedReviews),
            jsonField<"isMergeQueueEnabled">(&Pull::isMergeQueueEnabled),
            jsonField<"mergeQueueEntry">(&Pull::mergeQueueEntry),
            jsonField<"timelineItems">(&Pull::timelineItems),
            jsonField<"commits">(&Pull::commits),
        };
    }
};

struct Repository {
    std::optional<Pull> pullRequest;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"pullRequest">(&Repository::pullRequest)}; }
};

struct Data {
    std::optional<Repository> repository;
    static constexpr auto jsonFields() { return std::tuple{jsonField<"repository">(&Data::repository)}; }
};

// The last queue event, read as the query shapes it.
struct QueueEvent {
    QString typeName;
    // The query asks for reason and actor on a removal event only, so an added event leaves both
    // empty.
    std::optional<QString> reason;
    std::optional<QString> actor;
};

// Reads a text that must be there. Otherwise it throws with the full path of the key, saying "is
// missing" for an absent or null value and "is not text" for any other type.
QString requiredText(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw JsonDecodingError(where + u'.' + key,
            value.isUndefined() || value.isNull() ? QStringLiteral("is missing") : QStringLiteral("is not text"));
    return value.toString();
}

QueueEvent readEvent(const QJsonObject& node)
{
    const QString where = QStringLiteral("repository.pullRequest.timelineItems.nodes");
    QueueEvent event{requiredText(node, QStringLiteral("__typename"), where), {}, {}};
    // Absent or null leaves the reason empty; any other value goes through requiredText, so a
    // number throws instead of being dropped.
    const QJsonValue reason = node.value(QStringLiteral("reason"));
    if (!reason.isNull() && !reason.isUndefined())
        event.reason = requiredText(node, QStringLiteral("reason"), where);
    const QJsonValue actor = node.value(QStringLiteral("actor"));
    // An actor object must carry a login, null or absent means nobody is named, and any other type
    // is an error.
    if (actor.isObject())
        event.actor = requiredText(actor.toObject(), QStringLiteral("login"), where + QStringLiteral(".actor"));
    else if (!actor.isNull() && !actor.isUndefined())
        throw JsonDecodingError(where + QStringLiteral(".actor"), QStringLiteral("is not an object"));
    return event;
}

// "pass", "running" or "fail": a status context by its state, a check run by
// its status and conclusion.
QString checkState(const CheckNode& node)
{
    // Only a status context is asked for a state, so its presence picks this branch. A state other
    // than the three named here, such as ERROR or FAILURE, counts as failed.
    if (node.state) {
        if (*node.state == u"SUCCESS")
            return QStringLiteral("pass");
        if (*node.state == u"PENDING" || *node.state == u"EXPECTED")
            return QStringLiteral("running");
        return QStringLiteral("fail");
    }
    // NEUTRAL and SKIPPED pass as well, since GitHub lets them satisfy a required check. A
    // completed run without a conclusion counts as failed.
    if (node.status == u"COMPLETED") {
        const QString conclusion = node.conclusion.value_or(QString());
        return conclusion == u"SUCCESS" || conclusion == u"NEUTRAL" || conclusion == u"SKIPPED"
            ? QStringLiteral("pass")
            : QStringLiteral("fail");
    }
    // Queued, in progress or without a status: the result is still to come.
    return QStringLiteral("running");
}

// A check run brings a name and a status context brings a context; the fixed word is used if
// neither came.
QString checkName(const CheckNode& node) { return node.name.value_or(node.context.value_or(QStringLiteral("check"))); }

// Sets the state of the first entry of that name, or adds one at the end.
void put(QList<MergeGate::RequiredCheck>& list, const QString& name, const QString& state)
{
    // Keeps one entry per name: two reports of "build" leave one entry, in the place of the first
    // and with the state of the last.
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.name == name; });
    if (it != list.end())
        it->state = state;
    else
        list.append({name, state});
}

// Fills gate.required in two passes: first the checks the commit reported as required, then those
// the rules name. The order matters, because the second pass adds only names the first left out.
// Throws JsonDecodingError when the queue event it reads is malformed.
MergeGate build(const Pull& pull, const QList<GHBranchRule>& rules)
{
    MergeGate gate;
    // The query asks for the last commit only, so the first node is that commit. A commit list or
    // rollup that is empty or null gives no checks.
    const QList<CheckNode> rollup = !pull.commits.nodes.isEmpty() && pull.commits.nodes.first().commit.statusCheckRollup
        ? pull.commits.nodes.first().commit.statusCheckRollup->contexts.nodes
        : SparseList<CheckNode>{};
    for (const CheckNode& node : rollup) {
        // An absent isRequired counts as not required; the check can still get in below if a rule
        // names it.
        if (node.isRequired.value_or(false))
            put(gate.required, checkName(node), checkState(node));
    }

    const std::optional<ProtectionRule> protection = pull.baseRef ? pull.baseRef->branchProtectionRule : std::nullopt;
    // Holds the names from both sources, possibly repeated. The loop over it drops repeats because
    // it looks each name up in gate.required, the same list it appends to.
    QStringList named;
    for (const GHBranchRule& rule : rules) {
        if (rule.parameters && rule.parameters->requiredStatusChecks) {
            for (const auto& check : *rule.parameters->requiredStatusChecks)
                named.append(check.context);
        }
    }
    if (protection && protection->requiredStatusChecks) {
        for (const ProtectionCheck& check : *protection->requiredStatusChecks)
            named.append(check.context);
    }
    for (const QString& name : named) {
        if (std::any_of(gate.required.cbegin(), gate.required.cend(), [&](const auto& c) { return c.name == name; }))
            continue;
        // A check the rules name that reported on this commit without being
        // marked required still ran: it counts by its own state.
        std::optional<QString> ran;
        // Runs to the end without stopping at a match, so that of several reports with this name
        // the last one counts, as in put.
        for (const CheckNode& node : rollup) {
            if (checkName(node) == name)
                ran = checkState(node);
        }
        // If a rule names "lint" and nothing of that name reported, the entry becomes "missing",
        // which blockers words as not having run.
        gate.required.append({name, ran.value_or(QStringLiteral("missing"))});
    }

    const auto pullRule =
        std::find_if(rules.cbegin(), rules.cend(), [](const GHBranchRule& r) { return r.type == u"pull_request"; });
    // Empty both without such a rule and with one that has no parameters, so the reads below need
    // to test only this one optional.
    const std::optional<GHBranchRule::Params> pullParams =
        pullRule != rules.cend() ? pullRule->parameters : std::nullopt;

    // The higher of the two counts applies: 1 from the rule and 2 from the protection give 2. A
    // single known count stands by itself, since value_or compares it with itself. A highest count
    // of 0 leaves requiredApprovals absent, as no approval is then demanded.
    std::optional<int> most;
    for (const std::optional<int>& count : {pullParams ? pullParams->requiredApprovingReviewCount : std::nullopt,
             protection ? protection->requiredApprovingReviewCount : std::nullopt}) {
        if (count)
            most = std::max(most.value_or(*count), *count);
    }
    if (most && *most >= 1)
        gate.requiredApprovals = most;

    const QList<Review> reviews =
        pull.latestOpinionatedReviews ? pull.latestOpinionatedReviews->nodes : SparseList<Review>{};
    // Other review states count for nothing. A requested change without an author adds no login,
    // and if that leaves the list empty, blockers says "a reviewer".
    for (const Review& review : reviews) {
        if (review.state == u"APPROVED")
            ++gate.approvals;
        else if (review.state == u"CHANGES_REQUESTED" && review.author)
            gate.changesRequestedBy.append(review.author->login);
    }

    // One source asking is enough, for code owners as for threads; neither can switch off what the
    // other demands.
    gate.codeOwners = (pullParams && pullParams->requireCodeOwnerReview.value_or(false))
        || (protection && protection->requiresCodeOwnerReviews);
    gate.threadsMustResolve = (pullParams && pullParams->requiredReviewThreadResolution.value_or(false))
        || (protection && protection->requiresConversationResolution);

    gate.state = pull.mergeStateStatus;
    gate.reviewDecision = pull.reviewDecision;
    gate.canBypass = pull.viewerCanMergeAsAdmin;
    gate.queueEnabled = pull.isMergeQueueEnabled.value_or(false);
    // A pull request that is in the queue now shows its entry, and its events are not read, so
    // removedBecause stays empty.
    if (pull.mergeQueueEntry) {
        gate.queued = MergeGate::QueueEntry{
            pull.mergeQueueEntry->position, pull.mergeQueueEntry->state, pull.mergeQueueEntry->estimatedTimeToMerge};
    } else if (pull.timelineItems && !pull.timelineItems->nodes.isEmpty()) {
        // The query returns at most one event, the latest addition or removal. After an addition
        // no reason is set, and removalReason gives none when the removal was the merge itself.
        const QueueEvent last = readEvent(pull.timelineItems->nodes.last());
        if (last.typeName == u"RemovedFromMergeQueueEvent")
            gate.removedBecause = MergeGate::removalReason(last.reason, last.actor);
    }
    return gate;
}

// A branch name's pieces become path segments: one that could walk the
// API's paths ("..") asks for nothing.
bool isBranchPath(const QString& branch)
{
    // "feature/login" is tested as "feature" and "login"; one piece that fails isNameSegment
    // rejects the whole name.
    const QStringList pieces = branch.split(u'/');
    return std::all_of(pieces.cbegin(), pieces.cend(), isNameSegment);
}

// Any exception from the request ends as an empty list, so loadMergeGate can await this task
// without losing the query's own error. The parameters are taken by value because the coroutine
// outlives the temporaries it is called with.
QCoro::Task<QList<GHBranchRule>> branchRules(GitHub gh, QString owner, QString name, QString base)
{
    if (!isBranchPath(base))
        co_return QList<GHBranchRule>{};
    const QString path = QStringLiteral("repos/") + owner + u'/' + name + QStringLiteral("/rules/branches/") + base;
    try {
        QList<GHBranchRule> rules = co_await gh.get<QList<GHBranchRule>>(path);
        co_return rules;
    } catch (...) {
        co_return QList<GHBranchRule>{};
    }
}

}

// The field names here must match the jsonFields tables above: a new field has to be asked for in
// the query and listed in the struct of the same level. "num" serves twice, to find the pull
// request and to ask whether a check is required for it.
QString mergeGateQuery()
{
    return QStringLiteral(
        "query($o: String!, $n: String!, $num: Int!) { repository(owner: $o, name: $n) { pullRequest(number: $num) {\n"
        "  mergeStateStatus reviewDecision viewerCanMergeAsAdmin\n"
        "  baseRef { branchProtectionRule { requiredApprovingReviewCount requiresCodeOwnerReviews\n"
        "    requiresConversationResolution requiredStatusChecks { context } } }\n"
        "  latestOpinionatedReviews(first: 50) { nodes { state author { login } } }\n"
        "  isMergeQueueEnabled\n"
        "  mergeQueueEntry { position state estimatedTimeToMerge }\n"
        "  timelineItems(last: 1, itemTypes: [ADDED_TO_MERGE_QUEUE_EVENT, REMOVED_FROM_MERGE_QUEUE_EVENT]) {\n"
        "    nodes { __typename ... on RemovedFromMergeQueueEvent { reason actor { login } } } }\n"
        "  commits(last: 1) { nodes { commit { statusCheckRollup { contexts(first: 100) { nodes {\n"
        "    __typename\n"
        "    ... on CheckRun { name status conclusion isRequired(pullRequestNumber: $num) }\n"
        "    ... on StatusContext { context state isRequired(pullRequestNumber: $num) } } } } } } } } } }");
}

QCoro::Task<std::optional<MergeGate>> loadMergeGate(GitHub gh, QString repo, qint64 number, QString base)
{
    const QStringList parts = repo.split(u'/', Qt::SkipEmptyParts);
    // Both pieces become segments of the REST path, so they are tested before a request is made.
    // "owner/name/" still passes, because the empty last piece was dropped.
    if (parts.size() != 2 || !isNameSegment(parts[0]) || !isNameSegment(parts[1]))
        co_return std::nullopt;

    // Bound only to the client copy the rules request uses, so cancelling it leaves the query's
    // client alone.
    const Cancellation stopRules;
    // A QCoro task starts running when it is called, so this request is under way while the query
    // below is awaited.
    QCoro::Task<QList<GHBranchRule>> rulesTask = branchRules(gh.cancelledBy(stopRules), parts[0], parts[1], base);

    const QJsonObject variables{
        {QStringLiteral("o"), parts[0]}, {QStringLiteral("n"), parts[1]}, {QStringLiteral("num"), number}};
    const QString document = mergeGateQuery();
    std::optional<GraphQLPartial<Data>> reply;
    // Holds the error until after the handler: co_await isn't allowed inside a catch block, and
    // the rules task has to be awaited before the error goes on.
    std::exception_ptr failure;
    try {
        reply = co_await queryPartial<Data>(gh, document, variables);
    } catch (...) {
        failure = std::current_exception();
    }
    const Data* data = reply ? &reply->data : nullptr;
    // failure must be tested first, since data is null whenever the query threw.
    if (failure || !data->repository || !data->repository->pullRequest) {
        // Cancelling comes before awaiting, so the wait doesn't last as long as a full request.
        // branchRules swallows the resulting exception, which leaves the stored failure as the one
        // the caller sees.
        stopRules.cancel();
        co_await std::move(rulesTask);
        if (failure)
            std::rethrow_exception(failure);
        co_return std::nullopt;
    }
    const QList<GHBranchRule> rules = co_await std::move(rulesTask);
    MergeGate gate = build(*data->repository->pullRequest, rules);
    // A rule GitHub answered with an error would otherwise look like a branch without protection.
    // The error at this exact path tells the two apart, and blockers then keeps the merge waiting.
    // The path has to follow the query's nesting.
    gate.rulesUnread = reply->errorAt({QStringLiteral("repository"), QStringLiteral("pullRequest"),
        QStringLiteral("baseRef"), QStringLiteral("branchProtectionRule")});
    co_return gate;
}
