/*
 * Chooses which repositories to ask GitHub about, writes one GraphQL query for them and turns the
 * reply into attention entries. A candidate's index ties the steps together: candidate 3 uses the
 * variables o3 and n3 and the alias r3, and attentionEntries reads the index back from the alias
 * when a repository came back null. The same candidate list must therefore go into the request and
 * the decoding. The reply structs mirror the query's selection, and entryOf and failingChecks
 * reduce them to what needs attention.
 */
#include "attention/attention_query.h"

#include "attention/attention_log.h"

#include "github/iso_date.h"
#include "github/json_codec.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

constexpr qint64 recentSeconds = 5'184'000; // 60 days
// Bounds the size of the query, whose aliases run from r0 to r14 at most.
constexpr qsizetype maxCandidates = 15;

// The reply of one repository alias, keyed by GraphQL's own field names.
struct AttentionReply {
    struct Alert {
        struct Vuln {
            struct Pkg {
                QString name;
                static constexpr auto jsonFields() { return std::tuple{jsonField<"name">(&Pkg::name)}; }
            };
            QString severity;
            Pkg package;
            static constexpr auto jsonFields()
            {
                return std::tuple{jsonField<"severity">(&Vuln::severity), jsonField<"package">(&Vuln::package)};
            }
        };
        struct Advisory {
            QString summary;
            static constexpr auto jsonFields() { return std::tuple{jsonField<"summary">(&Advisory::summary)}; }
        };
        qint64 number = 0;
        // Optional because entryOf skips an alert without it: severity and package both come from
        // here.
        std::optional<Vuln> securityVulnerability;
        std::optional<Advisory> securityAdvisory;
        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"number">(&Alert::number),
                jsonField<"securityVulnerability">(&Alert::securityVulnerability),
                jsonField<"securityAdvisory">(&Alert::securityAdvisory),
            };
        }
    };
    // totalCount covers the open alerts as GitHub counts them, while nodes holds at most the 100
    // the query asks for.
    struct Alerts {
        qint64 totalCount = 0;
        SparseList<Alert> nodes;
        static constexpr auto jsonFields()
        {
            return std::tuple{jsonField<"totalCount">(&Alerts::totalCount), jsonField<"nodes">(&Alerts::nodes)};
        }
    };
    // One struct for both kinds of context the query selects. A check run fills name, conclusion,
    // detailsUrl and checkSuite; a commit status fills context, state and targetUrl. The fields
    // are optional because a node carries just one of the two sets.
    struct Node {
        struct Suite {
            struct Run {
                std::optional<qint64> databaseId;
                static constexpr auto jsonFields() { return std::tuple{jsonField<"databaseId">(&Run::databaseId)}; }
            };
            std::optional<Run> workflowRun;
            static constexpr auto jsonFields() { return std::tuple{jsonField<"workflowRun">(&Suite::workflowRun)}; }
        };
        std::optional<QString> name;
        std::optional<QString> conclusion;
        std::optional<QString> detailsUrl;
        std::optional<Suite> checkSuite;
        std::optional<QString> context;
        std::optional<QString> state;
        std::optional<QString> targetUrl;
        static constexpr auto jsonFields()
        {
            return std::tuple{
                jsonField<"name">(&Node::name),
                jsonField<"conclusion">(&Node::conclusion),
                jsonField<"detailsUrl">(&Node::detailsUrl),
                jsonField<"checkSuite">(&Node::checkSuite),
                jsonField<"context">(&Node::context),
                jsonField<"state">(&Node::state),
                jsonField<"targetUrl">(&Node::targetUrl),
            };
        }
    };
    struct Contexts {
        SparseList<Node> nodes;
        static constexpr auto jsonFields() { return std::tuple{jsonField<"nodes">(&Contexts::nodes)}; }
    };
    struct Rollup {
        QString state;
        Contexts contexts;
        static constexpr auto jsonFields()
        {
            return std::tuple{jsonField<"state">(&Rollup::state), jsonField<"contexts">(&Rollup::contexts)};
        }
    };
    struct Target {
        // Stays empty when the commit has no checks, and also when the target isn't a commit,
        // since the query selects the field on Commit alone.
        std::optional<Rollup> statusCheckRollup;
        static constexpr auto jsonFields()
        {
            return std::tuple{jsonField<"statusCheckRollup">(&Target::statusCheckRollup)};
        }
    };
    struct Ref {
        QString name;
        std::optional<Target> target;
        static constexpr auto jsonFields()
        {
            return std::tuple{jsonField<"name">(&Ref::name), jsonField<"target">(&Ref::target)};
        }
    };

    QString nameWithOwner;
    std::optional<Alerts> vulnerabilityAlerts;
    std::optional<Ref> defaultBranchRef;
    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"nameWithOwner">(&AttentionReply::nameWithOwner),
            jsonField<"vulnerabilityAlerts">(&AttentionReply::vulnerabilityAlerts),
            jsonField<"defaultBranchRef">(&AttentionReply::defaultBranchRef),
        };
    }
};

// The fields asked for under each alias. Their names must match the jsonField names in
// AttentionReply, so a change to one needs the same change in the other. The limits are 100 alerts
// and 40 contexts per repository.
const QString selection = QStringLiteral(
    "nameWithOwner\n"
    "vulnerabilityAlerts(states: OPEN, first: 100) { totalCount nodes { number securityVulnerability { severity "
    "package { name } } securityAdvisory { summary } } }\n"
    "defaultBranchRef { name target { ... on Commit { statusCheckRollup { state contexts(first: 40) { nodes {\n"
    "  ... on CheckRun { name conclusion detailsUrl checkSuite { workflowRun { databaseId } } }\n"
    "  ... on StatusContext { context state targetUrl }\n"
    "} } } } } }");

bool isFailedState(const QString& state)
{
    return state == QLatin1String("FAILURE") || state == QLatin1String("ERROR");
}

// Walks from the default branch to the rollup of its head commit and collects the failed contexts.
// A missing link on the way, such as an empty repository without a default branch, gives an empty
// list.
QList<FailingCheck> failingChecks(const AttentionReply& reply)
{
    QList<FailingCheck> failing;
    if (!reply.defaultBranchRef || !reply.defaultBranchRef->target
        || !reply.defaultBranchRef->target->statusCheckRollup)
        return failing;
    const AttentionReply::Rollup& rollup = *reply.defaultBranchRef->target->statusCheckRollup;
    // The rollup's own state decides first: while it is PENDING, a check that has already failed
    // isn't listed.
    if (!isFailedState(rollup.state))
        return failing;
    for (const AttentionReply::Node& node : rollup.contexts.nodes) {
        // A check run still in progress has a null conclusion, which becomes an empty string and
        // matches none of the failures below.
        const QString conclusion = node.conclusion.value_or(QString());
        if (node.name
            && (conclusion == QLatin1String("FAILURE") || conclusion == QLatin1String("TIMED_OUT")
                || conclusion == QLatin1String("STARTUP_FAILURE"))) {
            // Stays empty for a check that no Actions workflow made; there is then no run to
            // re-run.
            std::optional<qint64> run;
            if (node.checkSuite && node.checkSuite->workflowRun)
                run = node.checkSuite->workflowRun->databaseId;
            failing << FailingCheck{*node.name, node.detailsUrl, run};
        } else if (node.context && isFailedState(node.state.value_or(QString()))) {
            // Commit statuses use `state` instead of a conclusion and have no Actions run, hence
            // the nullopt.
            failing << FailingCheck{*node.context, node.targetUrl, std::nullopt};
        }
    }
    return failing;
}

// Builds the entry of one repository, or nothing when it has neither usable alerts nor failing
// checks, which keeps healthy repositories off the list.
std::optional<RepoAttention> entryOf(const AttentionReply& reply)
{
    QList<SecurityAlert> alerts;
    if (reply.vulnerabilityAlerts) {
        for (const AttentionReply::Alert& node : reply.vulnerabilityAlerts->nodes) {
            if (!node.securityVulnerability)
                continue;
            alerts << SecurityAlert{node.number, node.securityVulnerability->severity,
                node.securityVulnerability->package.name,
                node.securityAdvisory ? node.securityAdvisory->summary : QString()};
        }
    }
    QList<FailingCheck> failing = failingChecks(reply);
    if (alerts.isEmpty() && failing.isEmpty())
        return std::nullopt;
    RepoAttention entry;
    entry.repo = reply.nameWithOwner;
    entry.branch = reply.defaultBranchRef ? reply.defaultBranchRef->name : QStringLiteral("main");
    // GitHub's count is kept apart from the loaded alerts: with 130 open alerts the total is 130
    // while `alerts` holds at most 100. Without the alerts field nothing was collected above, so
    // the fallback is 0.
    entry.alertTotal = reply.vulnerabilityAlerts ? reply.vulnerabilityAlerts->totalCount : alerts.size();
    entry.alerts = std::move(alerts);
    entry.failing = std::move(failing);
    return entry;
}

}

QList<GHRepo> attentionRepos(const QList<GHRepo>& repos, const QDateTime& now)
{
    const QDateTime cutOff = now.addSecs(-recentSeconds);
    QList<GHRepo> kept;
    QSet<QString> names;
    for (const GHRepo& repo : repos) {
        if (!repo.permissions || !repo.permissions->push.value_or(false) || repo.archived)
            continue;
        // A missing pushedAt and one that doesn't parse both end as nullopt and drop the
        // repository. So does a push exactly at the cut-off.
        const std::optional<QDateTime> pushed = repo.pushedAt ? IsoDate::parse(*repo.pushedAt) : std::nullopt;
        if (!pushed || *pushed <= cutOff)
            continue;
        // A listing that shifted between its pages can hold a repository twice.
        if (names.contains(repo.fullName))
            continue;
        // Recorded after the other checks, so a copy that was filtered out doesn't block a later
        // copy that passes.
        names.insert(repo.fullName);
        kept << repo;
    }
    // Compares the texts, not the parsed dates; ISO timestamps of one format and time zone sort by
    // time that way. The stable sort leaves equal times in list order.
    std::stable_sort(kept.begin(), kept.end(), [](const GHRepo& a, const GHRepo& b) {
        return a.pushedAt.value_or(QString()) > b.pushedAt.value_or(QString());
    });
    // Cut after sorting, so the repositories dropped are those pushed longest ago.
    if (kept.size() > maxCandidates)
        kept.resize(maxCandidates);
    return kept;
}

// For one candidate octo/app the text is "query($o0: String!, $n0: String!) { r0:
// repository(owner: $o0, name: $n0) { ... } }", with o0 = "octo" and n0 = "app". Names travel as
// variables, so they need no escaping in the text. The list must not be empty, because GraphQL
// doesn't accept empty parentheses after `query`; Attention::load returns before that case.
AttentionRequest attentionRequest(const QList<GHRepo>& candidates)
{
    AttentionRequest request;
    QStringList declarations;
    QStringList blocks;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString n = QString::number(i);
        request.variables.insert(u'o' + n, candidates[i].owner.login);
        request.variables.insert(u'n' + n, candidates[i].name);
        declarations << QStringLiteral("$o") + n + QStringLiteral(": String!, $n") + n + QStringLiteral(": String!");
        blocks << u'r' + n + QStringLiteral(": repository(owner: $o") + n + QStringLiteral(", name: $n") + n
                + QStringLiteral(") { ") + selection + QStringLiteral(" }");
    }
    request.text = QStringLiteral("query(") + declarations.join(QStringLiteral(", ")) + QStringLiteral(") { ")
        + blocks.join(u'\n') + QStringLiteral(" }");
    return request;
}

QList<RepoAttention> attentionEntries(
    const QJsonObject& data, const QList<GHRepo>& candidates, const QHash<QString, QString>& unreadable)
{
    // Maps full names to candidate positions for the final sort.
    QHash<QString, qsizetype> positions;
    for (qsizetype i = 0; i < candidates.size(); ++i)
        positions.insert(candidates[i].fullName, i);
    QList<RepoAttention> entries;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        std::optional<AttentionReply> reply;
        // One repository's odd answer costs that repository, not the strip.
        try {
            // Decoding to an optional turns a JSON null into an empty reply instead of an error;
            // the null case is handled below.
            reply = decodeJsonValue<std::optional<AttentionReply>>(it.value(), JsonKeys::fieldNames);
        } catch (const JsonDecodingError& error) {
            qCWarning(lcAttention).noquote()
                << QStringLiteral("One repository's attention was left out: %1").arg(error.description());
            continue;
        }
        if (!reply) {
            bool alias = false;
            // "r3" without its first letter gives 3. The index is used only if it parsed and lies
            // inside the candidates.
            const qsizetype index = it.key().mid(1).toLongLong(&alias);
            // A null repository without a message is left out, as there is nothing to tell about
            // it.
            if (unreadable.contains(it.key()) && alias && index >= 0 && index < candidates.size())
                entries << RepoAttention{.repo = candidates[index].fullName, .unreadable = unreadable.value(it.key())};
            continue;
        }
        if (std::optional<RepoAttention> entry = entryOf(*reply))
            entries << std::move(*entry);
    }
    // QJsonObject iterates in key order, which puts "r10" before "r2", so the candidates' order
    // has to be restored. A name that matches no candidate, such as that of a repository renamed
    // since it was listed, gets 99 and goes behind the at most 15 known ones.
    std::stable_sort(entries.begin(), entries.end(), [&](const RepoAttention& a, const RepoAttention& b) {
        return positions.value(a.repo, 99) < positions.value(b.repo, 99);
    });
    return entries;
}
