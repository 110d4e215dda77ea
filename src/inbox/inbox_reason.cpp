/*
 * Converts raw numbers to reasons and lists the reasons; both rely on the values running without
 * gaps from changesRequested to inYourRepo.
 */
#include "inbox/inbox_reason.h"

std::optional<InboxReason> inboxReasonFromRaw(qint64 raw)
{
    if (raw < rawValue(InboxReason::changesRequested) || raw > rawValue(InboxReason::inYourRepo))
        return std::nullopt;
    return InboxReason(raw);
}

QList<InboxReason> allInboxReasons()
{
    QList<InboxReason> reasons;
    for (int raw = rawValue(InboxReason::changesRequested); raw <= rawValue(InboxReason::inYourRepo); ++raw)
        reasons.append(InboxReason(raw));
    return reasons;
}
