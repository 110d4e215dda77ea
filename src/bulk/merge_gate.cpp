/*
 * Fetches the merge gate of one pull request with a single GraphQL query and copies the reply into
 * a plain value. The nested reply types mirror the shape of the query, so a field read from the
 * reply has to be asked for in the query too.
 */
#include "bulk/merge_gate.h"

namespace {

struct GateReply {
    struct Repository {
        struct Pull {
            QString mergeStateStatus;
            // Optional because GitHub sends null when the pull request has no review decision.
            std::optional<QString> reviewDecision;
            static constexpr auto jsonFields()
            {
                return std::tuple {
                    jsonField<"mergeStateStatus">(&Pull::mergeStateStatus),
                    jsonField<"reviewDecision">(&Pull::reviewDecision),
                };
            }
        };
        Pull pullRequest;
        static constexpr auto jsonFields() { return std::tuple {jsonField<"pullRequest">(&Repository::pullRequest)}; }
    };
    Repository repository;
    static constexpr auto jsonFields() { return std::tuple {jsonField<"repository">(&GateReply::repository)}; }
};

const QString gateQuery = QStringLiteral(
    "query($o: String!, $n: String!, $number: Int!) { repository(owner: $o, name: $n) { "
    "pullRequest(number: $number) { mergeStateStatus reviewDecision } } }");

}

QCoro::Task<MergeGate> loadMergeGate(GitHub gh, QString repo, qint64 number)
{
    const QString owner = repo.section(u'/', 0, 0);
    // Everything after the first slash: "octo/app" gives owner "octo" and name "app".
    const QString name = repo.section(u'/', 1);
    QJsonObject variables {{QStringLiteral("o"), owner}, {QStringLiteral("n"), name},
        {QStringLiteral("number"), number}};
    const GateReply reply = co_await gh.query<GateReply>(gateQuery, variables);
    MergeGate gate;
    gate.state = reply.repository.pullRequest.mergeStateStatus;
    gate.reviewDecision = reply.repository.pullRequest.reviewDecision;
    co_return gate;
}
