/*
 * Decides which logins count as bots, orders conversations by that answer, and loads and stores
 * the user's own choices. A stored choice outranks the login's ending.
 */
#include "records/senders.h"

#include "platform/defaults.h"

#include <algorithm>

bool isBotLogin(const QString& login, const Senders& senders)
{
    // Keys are lower-case, so the lookup must lower the login as well.
    const auto choice = senders.constFind(login.toLower());
    if (choice != senders.constEnd())
        return *choice;
    return login.endsWith(QStringLiteral("[bot]"));
}

QList<Conversation> peopleBeforeBots(const QList<Conversation>& list, const Senders& senders)
{
    QList<Conversation> ordered = list;
    // A stable partition keeps the order within both groups; a plain one could shuffle a list
    // sorted by date.
    std::stable_partition(
        ordered.begin(), ordered.end(), [&senders](const Conversation& c) { return !isBotLogin(c.author, senders); });
    return ordered;
}

Senders loadSenders() { return loadSenders(Defaults::shared()); }

Senders loadSenders(const Defaults& defaults)
{
    const std::optional<QJsonObject> stored = defaults.object(QStringLiteral("inbox.senders"));
    if (!stored)
        return {};
    Senders senders;
    for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
        // One wrong value drops the entries already read too, so a half-read map is never used.
        if (!it.value().isBool())
            return {};
        senders.insert(it.key(), it.value().toBool());
    }
    return senders;
}

void storeSenders(const Senders& senders, Defaults& defaults)
{
    QJsonObject stored;
    for (auto it = senders.cbegin(); it != senders.cend(); ++it)
        stored.insert(it.key(), it.value());
    defaults.set(QStringLiteral("inbox.senders"), stored);
}
