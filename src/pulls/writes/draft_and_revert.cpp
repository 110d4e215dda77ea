/*
 * Switches a pull request between draft and ready, opens a pull request that reverts another, and
 * forwards a line reply to replyToComment. The first two wrap a PullMutations call in an action
 * for perform and ignore the repository name it passes, since the node id alone names the pull
 * request.
 */
#include "pulls/writes/pull_actions.h"

#include "core/spawn.h"
#include "model/overlays.h"
#include "pulls/writes/number_text.h"
#include "pulls/writes/pull_mutations.h"

#include <QPointer>

QCoro::Task<bool> PullActions::setPullDraft(Conversation conversation, QString nodeId, bool draft)
{
    const QString label = numberText(conversation.number)
        + (draft ? QStringLiteral(" is now a draft") : QStringLiteral(" is ready for review"));
    // The undo calls this same method with the flag flipped. It may be run long after this call
    // has ended, so the weak pointer is tested at that moment.
    std::function<void()> undo = [self = QPointer<PullActions>(this), conversation, nodeId, draft] {
        if (self)
            spawn(self->setPullDraft(conversation, nodeId, !draft), self, QStringLiteral("undoing a draft change"));
    };
    QCoro::Task<bool> run = perform(label, conversation, std::move(undo),
        [nodeId, draft](GitHub gh, QString) -> QCoro::Task<> { co_await PullMutations::setDraft(gh, nodeId, draft); });
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<qint64>> PullActions::revert(Conversation conversation, QString nodeId)
{
    // perform doesn't read an action's result, so the new number comes out through storage that
    // the lambda and this coroutine share.
    auto opened = std::make_shared<std::optional<qint64>>();
    QCoro::Task<bool> run =
        perform(std::nullopt, conversation, {}, [nodeId, opened](GitHub gh, QString) -> QCoro::Task<> {
            *opened = co_await PullMutations::revert(gh, nodeId);
        });
    const bool done = co_await std::move(run);
    if (!done || !*opened)
        co_return std::nullopt;
    m_overlays.showToast(QStringLiteral("Opened ") + numberText(**opened) + QStringLiteral(" to revert ")
        + numberText(conversation.number));
    co_return *opened;
}

QCoro::Task<bool> PullActions::replyOnLine(GHReviewComment comment, QString text, Conversation conversation)
{
    co_return co_await replyToComment(std::move(conversation), std::move(comment), std::move(text));
}
