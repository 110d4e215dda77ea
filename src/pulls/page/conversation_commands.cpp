// Drafts, keyboard commands and jumps of the page.

#include "pulls/page/conversation_detail.h"

#include "agents/mission.h"
#include "core/property.h"
#include "core/spawn.h"
#include "inbox/inbox.h"
#include "model/overlays.h"
#include "model/showcase.h"
#include "pulls/actions/pull_actions.h"
#include "pulls/replies/reply_box.h"

#include <QTimer>
#include <QUuid>

namespace {

const QString pageTop = QStringLiteral("page-top");
const QString pageDiff = QStringLiteral("page-diff");

} // namespace

void ConversationDetail::restoreDraft()
{
    ReplyBox& box = *m_replyBox;
    if (!box.reply().isEmpty() || !box.pending().isEmpty())
        return;
    const std::optional<ReplyDraft> draft = m_services.inbox.draft(m_item);
    if (!draft)
        return;
    // Taking the stored draft back is no change to store again.
    m_restoringDraft = true;
    box.setReply(draft->reply);
    box.setPending(draft->pending);
    m_restoringDraft = false;
}

void ConversationDetail::saveDraft()
{
    if (!m_restoringDraft)
        m_services.inbox.setDraft(m_replyBox->reply(), m_replyBox->pending(), key());
}

void ConversationDetail::handleCommand(InboxKey key)
{
    switch (key) {
    case InboxKey::reply:
        m_replyBox->focus();
        break;
    case InboxKey::merge:
        if (canMerge())
            mergeFromHead();
        break;
    case InboxKey::update:
        if (canUpdateBranch())
            updateAction();
        break;
    case InboxKey::close:
        if (isOpen() && m_repo.permissions && m_repo.permissions->push.value_or(false))
            closeItem();
        break;
    case InboxKey::conversation:
        jump(pageTop);
        break;
    case InboxKey::diff:
        if (isPull())
            jump(pageDiff);
        break;
    case InboxKey::checks:
        if (isPull())
            setTab(QStringLiteral("checks"));
        break;
    case InboxKey::github:
        openExternal(m_item.url);
        break;
    case InboxKey::nextThread:
    case InboxKey::previousThread:
    case InboxKey::nextFile:
    case InboxKey::previousFile: {
        if (!isPull() || m_diff.isEmpty())
            break;
        const DiffNav::Kind kind = key == InboxKey::nextThread ? DiffNav::Kind::nextThread
            : key == InboxKey::previousThread                  ? DiffNav::Kind::previousThread
            : key == InboxKey::nextFile                        ? DiffNav::Kind::nextFile
                                                               : DiffNav::Kind::previousFile;
        setTab(QStringLiteral("conversation"));
        setDiffNav(DiffNav {kind, QUuid::createUuid()});
        break;
    }
    case InboxKey::undo: {
        const std::function<void()> undo = m_services.overlays.toastUndo();
        if (!undo)
            break;
        m_services.overlays.dismissToast();
        undo();
        break;
    }
    case InboxKey::next:
    case InboxKey::previous:
    case InboxKey::snooze:
    case InboxKey::done:
        break;
    }
}

void ConversationDetail::jump(const QString& anchor)
{
    if (m_tab != QLatin1String("checks")) {
        setJumpTo(anchor);
        return;
    }
    setTab(QStringLiteral("conversation"));
    if (anchor == pageTop)
        return;
    // After the conversation tab has been built.
    QTimer::singleShot(0, this, [this, anchor] { setJumpTo(anchor); });
}

std::optional<QString> ConversationDetail::takeJump()
{
    const std::optional<QString> target = m_jumpTo;
    if (!target)
        return std::nullopt;
    if (*target != pageTop && *target != pageDiff && m_closed.contains(*target)) {
        QSet<QString> closed = m_closed;
        closed.remove(*target);
        setClosed(closed);
    }
    setJumpTo(std::nullopt);
    return target;
}

QCoro::Task<> ConversationDetail::followMissionDiff(Cancellation cancel)
{
    if (Mission* mission = itemMission()) {
        auto pending1 = mission->followDiff(cancel);
        co_await std::move(pending1);
    }
}

void ConversationDetail::closeItem()
{
    spawn(m_services.actions.close(m_item), this, QStringLiteral("closing from the page"));
}
