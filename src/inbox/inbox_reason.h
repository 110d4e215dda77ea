#pragma once

#include "github/json_codec.h"

#include <QList>

#include <optional>

// Why an item waits on the user. The raw value is also the priority: a lower
// value is more urgent, and reasons compare by it (the built-in <, <= of the
// enumeration). When one conversation waits for several reasons the lowest
// wins. Stored as its raw value; a number outside 0 to 7 names no reason.
enum class InboxReason : int {
    changesRequested = 0, // the user's open pull request got a change request
    checksFailed = 1, // the user's open, non-draft pull request has failing checks
    reviewRequested = 2, // an open pull request asks for the user's review
    readyToMerge = 3, // the user's open, non-draft pull request is approved and green
    agentPR = 4, // an open pull request one of the user's missions opened
    assigned = 5, // an open pull request or issue assigned to the user
    mentioned = 6, // a recently updated open item by someone else mentions the user
    inYourRepo = 7, // an open item by someone else in a repository the user owns
};

inline int rawValue(InboxReason reason) { return int(reason); }
std::optional<InboxReason> inboxReasonFromRaw(qint64 raw);
// Every reason, most urgent first.
QList<InboxReason> allInboxReasons();

inline size_t qHash(InboxReason reason, size_t seed = 0) { return ::qHash(int(reason), seed); }

// Stored and read as the raw value; reading a number that names no reason fails.
namespace json_detail {
template <>
struct Decode<InboxReason> {
    static InboxReason read(QJsonValueConstRef v, const Path& p, JsonKeys)
    {
        if (const auto reason = inboxReasonFromRaw(readInteger(v, p)))
            return *reason;
        fail(p, QStringLiteral("is not a reason"));
    }
};
template <>
struct Encode<InboxReason> {
    static QJsonValue write(InboxReason reason) { return rawValue(reason); }
};
}
