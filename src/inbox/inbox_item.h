#pragma once

#include "records/conversation.h"
#include "inbox/inbox_reason.h"

// One entry of the waiting inbox: a conversation and why it waits. Equal when
// both parts are; the hash covers both.
//
// Stored form: {"item": <conversation>, "reason": <raw value>} through
// encodeJsonValue, read with decodeJsonValue<InboxItem>(value,
// JsonKeys::fieldNames), which fails on a reason outside 0 to 7.
struct InboxItem {
    Conversation item;
    InboxReason reason = InboxReason::changesRequested;

    // The key of its conversation ("owner/name#142").
    QString id() const { return item.key(); }

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"item">(&InboxItem::item),
            jsonField<"reason">(&InboxItem::reason),
        };
    }
    friend bool operator==(const InboxItem&, const InboxItem&) = default;
    friend size_t qHash(const InboxItem& v, size_t seed = 0) { return qHashFields(v, seed); }
};
