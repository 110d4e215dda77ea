/*
 * Chooses the pull requests to draft a review for, and converts the record of earlier drafts to
 * and from its stored form. Callers pass in the time, the skipped keys and the senders, so the
 * functions keep no state of their own.
 */
#include "agenthelp/draft_candidates.h"

#include "github/iso_date.h"

#include <QJsonObject>

namespace {

constexpr qint64 keptSeconds = 30 * 24 * 60 * 60;

} // namespace

QHash<QString, QDateTime> recentDraftsDone(const QJsonValue& stored, const QDateTime& now)
{
    QHash<QString, QDateTime> done;
    if (!stored.isObject())
        return done;
    const QJsonObject object = stored.toObject();
    // An entry exactly 30 days old is already out, because the comparison below is strict.
    const QDateTime oldest = now.addSecs(-keptSeconds);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<QDateTime> at =
            it.value().isString() ? IsoDate::parse(it.value().toString()) : std::nullopt;
        // One entry that is not a readable date voids the whole record, including entries read
        // before it.
        if (!at)
            return {};
        if (*at > oldest)
            done.insert(it.key(), *at);
    }
    return done;
}

QJsonValue draftsDoneValue(const QHash<QString, QDateTime>& done)
{
    QJsonObject object;
    for (auto it = done.begin(); it != done.end(); ++it)
        object.insert(it.key(), IsoDate::format(it.value()));
    return object;
}

int draftsDoneToday(const QHash<QString, QDateTime>& done, const QDateTime& now)
{
    // Both sides are converted to local time first: at UTC+2, a draft made at 23:30 UTC on 1 May
    // counts for 2 May.
    const QDate today = now.toLocalTime().date();
    return int(std::count_if(
        done.begin(), done.end(), [today](const QDateTime& at) { return at.toLocalTime().date() == today; }));
}

QList<InboxItem> draftCandidates(
    const QList<InboxItem>& waiting, const QString& since, const QSet<QString>& skip, const Senders& senders)
{
    QList<InboxItem> candidates;
    for (const InboxItem& waits : waiting) {
        const Conversation& item = waits.item;
        // The text comparison with `since` is right only while both use the same ISO form and time
        // zone. An update at exactly `since` is included.
        if (waits.reason == InboxReason::reviewRequested && item.isPR && item.state == QStringLiteral("open")
            && !item.draft && !isBotLogin(item.author, senders) && item.updated >= since && !skip.contains(item.key()))
            candidates << waits;
    }
    return candidates;
}
