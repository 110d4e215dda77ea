/*
 * Switches a pull request between draft and ready, and asks for a revert pull request, each by a
 * GraphQL mutation sent from inside a PullActions::perform callback. The callback yields no value,
 * so perform's own bool tells whether the request went through, and the revert passes its new
 * number out through shared storage. Objects needed after a wait, or by a later undo, are held by
 * QPointer and tested before use.
 */
#include "pulls/page/draft_and_revert.h"

#include "core/spawn.h"
#include "github/json_codec.h"
#include "model/overlays.h"
#include "pulls/actions/pull_actions.h"

#include <QJsonObject>
#include <QPointer>

#include <memory>

namespace DraftAndRevert {

namespace {

// Mirrors the nesting of the reply: the mutation's field and the pull request inside it share the
// name revertPullRequest, hence the two levels. The inner one is optional, so a reply can arrive
// without a pull request.
struct RevertReply {
    struct Payload {
        struct Pull {
            qint64 number = 0;
            static constexpr auto jsonFields() { return std::tuple {jsonField<"number">(&Pull::number)}; }
        };
        std::optional<Pull> revertPullRequest;
        static constexpr auto jsonFields()
        {
            return std::tuple {jsonField<"revertPullRequest">(&Payload::revertPullRequest)};
        }
    };
    Payload revertPullRequest;
    static constexpr auto jsonFields() { return std::tuple {jsonField<"revertPullRequest">(&RevertReply::revertPullRequest)}; }
};

QJsonObject idVariables(const QString& nodeId) { return QJsonObject {{QStringLiteral("id"), nodeId}}; }

} // namespace

QString draftDocument(bool draft)
{
    // Only the mutation's name differs; both take the same input, so idVariables serves either
    // way.
    const QString name = draft ? QStringLiteral("convertPullRequestToDraft") : QStringLiteral("markPullRequestReadyForReview");
    return QStringLiteral("mutation($id: ID!) { ") + name + QStringLiteral("(input: {pullRequestId: $id}) { clientMutationId } }");
}

QString revertDocument()
{
    return QStringLiteral(
        "mutation($id: ID!) { revertPullRequest(input: {pullRequestId: $id}) { revertPullRequest { number } } }");
}

QCoro::Task<bool> setPullDraft(PullActions& actions, Conversation conversation, QString nodeId, bool draft)
{
    const QString number = QString::number(conversation.number);
    const QString label = draft ? u'#' + number + QStringLiteral(" is now a draft")
                                : u'#' + number + QStringLiteral(" is ready for review");
    // The undo may be run after the runner is gone, so it holds a weak pointer, not the reference.
    QPointer<PullActions> weak(&actions);
    auto undo = [weak, conversation, nodeId, draft] {
        // Undoing a switch to draft calls this function again with draft false, which registers an
        // undo of its own.
        if (weak)
            spawn(setPullDraft(*weak, conversation, nodeId, !draft), weak, QStringLiteral("undoing a draft switch"));
    };
    auto pending1 = actions.perform(label, conversation, undo, [nodeId, draft](GitHub gh, QString) -> QCoro::Task<> {
        QCoro::Task<> sent = gh.mutate(draftDocument(draft), idVariables(nodeId));
        co_await std::move(sent);
    });
    co_return co_await std::move(pending1);
}

QCoro::Task<std::optional<qint64>> revert(PullActions& actions, Overlays& overlays, Conversation conversation,
                                          QString nodeId)
{
    // Shared between this frame and the callback, which writes the number before perform's task
    // finishes here.
    auto number = std::make_shared<std::optional<qint64>>();
    QPointer<Overlays> weakOverlays(&overlays);
    auto pending2 = actions.perform(std::nullopt, conversation, {},
        [nodeId, number](GitHub gh, QString) -> QCoro::Task<> {
            QCoro::Task<RevertReply> asking = gh.query<RevertReply>(revertDocument(), idVariables(nodeId));
            const RevertReply reply = co_await std::move(asking);
            if (reply.revertPullRequest.revertPullRequest)
                *number = reply.revertPullRequest.revertPullRequest->number;
        });
    const bool sent = co_await std::move(pending2);
    // A request can succeed and still bring no number; both cases return none and show no toast.
    if (!sent || !*number)
        co_return std::nullopt;
    if (weakOverlays)
        weakOverlays->showToast(QStringLiteral("Opened #") + QString::number(**number) + QStringLiteral(" to revert #")
                                + QString::number(conversation.number));
    co_return *number;
}

} // namespace DraftAndRevert
