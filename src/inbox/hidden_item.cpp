/*
 * Decides which conversations stay out of the inbox and keeps those marks in the settings. An
 * entry counts only while the item's `updated` text equals the stored one, so news brings the item
 * back at once, and pruneHiddenItems drops the stale entry later. Loading and storing pass through
 * StoredHiddenItem, which carries an end date as seconds from storedEpoch. The snooze functions
 * work out end dates and their texts by the local calendar.
 */
#include "inbox/hidden_item.h"

#include "core/date_labels.h"

#include "github/json_codec.h"
#include "platform/defaults.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>

namespace {

const QString hiddenKey = QStringLiteral("inbox.hidden");
const QTime snoozeTime(9, 0);

// Stored dates count seconds from this moment.
const QDateTime storedEpoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

// The stored shape of one entry.
struct StoredHiddenItem {
    std::optional<double> until;
    QString updated;

    static constexpr auto jsonFields()
    {
        // The quoted names are the keys of the stored form, so a renamed one no longer matches
        // marks stored earlier.
        return std::tuple{
            jsonField<"until">(&StoredHiddenItem::until),
            jsonField<"updated">(&StoredHiddenItem::updated),
        };
    }
};

// 09:00 of `day`, local time; Qt moves a time that a clock change skips
// forward to the first moment that exists.
QDateTime nineOClock(const QDate& day) { return QDateTime(day, snoozeTime); }

bool isTomorrow(const QDateTime& when, const QDateTime& now)
{
    // Compares calendar days, not hours: at 23:50, a moment 20 minutes ahead is already tomorrow.
    return when.toLocalTime().date() == now.toLocalTime().date().addDays(1);
}

}

bool HiddenItem::hides(const Conversation& item, const QDateTime& now) const
{
    // A snooze that ends exactly at `now` is over, the same edge as the `<=` in pruneHiddenItems.
    return updated == item.updated && (!until || *until > now);
}

bool isHiddenNow(const HiddenItems& hidden, const Conversation& item, const QDateTime& now)
{
    const auto entry = hidden.constFind(item.key());
    return entry != hidden.constEnd() && entry->hides(item, now);
}

HiddenItems pruneHiddenItems(const HiddenItems& hidden, const QList<InboxItem>& allWaiting,
    const QList<Conversation>& threads, const QDateTime& now)
{
    QHash<QString, QString> stamps;
    const auto note = [&stamps](const Conversation& item) {
        // Keeps the first stamp seen, so the order of the two loops below decides which list wins
        // for a key in both.
        if (!stamps.contains(item.key()))
            stamps.insert(item.key(), item.updated);
    };
    for (const InboxItem& waiting : allWaiting)
        note(waiting.item);
    for (const Conversation& thread : threads)
        note(thread);

    HiddenItems kept;
    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it) {
        if (it->until && *it->until <= now)
            continue;
        const auto stamp = stamps.constFind(it.key());
        // A missing stamp is no sign of news: the item may belong to a repository that isn't
        // shown.
        if (stamp != stamps.constEnd() && *stamp != it->updated)
            continue;
        kept.insert(it.key(), *it);
    }
    return kept;
}

HiddenItems loadHiddenItems() { return loadHiddenItems(Defaults::shared()); }

HiddenItems loadHiddenItems(const Defaults& defaults)
{
    const std::optional<QJsonObject> stored = defaults.object(hiddenKey);
    if (!stored)
        return {};
    HiddenItems hidden;
    // One entry that doesn't decode empties the whole result, not just its own place; the stored
    // object isn't changed here.
    try {
        for (auto it = stored->constBegin(); it != stored->constEnd(); ++it) {
            const auto entry = decodeJsonValue<StoredHiddenItem>(it.value(), JsonKeys::fieldNames);
            std::optional<QDateTime> until;
            // Milliseconds keep the fraction: 86400.5 becomes 86400500 ms, half a second into
            // 2001-01-02 UTC.
            if (entry.until)
                until = storedEpoch.addMSecs(qint64(*entry.until * 1000.0));
            hidden.insert(it.key(), HiddenItem{until, entry.updated});
        }
    } catch (const JsonDecodingError&) {
        return {};
    }
    return hidden;
}

void storeHiddenItems(const HiddenItems& hidden) { storeHiddenItems(hidden, Defaults::shared()); }

void storeHiddenItems(const HiddenItems& hidden, Defaults& defaults)
{
    QJsonObject stored;
    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it) {
        // A date that has no number form fails the whole write; the marks
        // stored before stay rather than all being lost.
        if (it->until && !it->until->isValid())
            return;
        StoredHiddenItem entry{std::nullopt, it->updated};
        // The reverse of the step in loadHiddenItems; dividing by 1000.0 keeps the milliseconds as
        // a fraction.
        if (it->until)
            entry.until = double(storedEpoch.msecsTo(*it->until)) / 1000.0;
        stored.insert(it.key(), encodeJsonValue(entry));
    }
    defaults.set(hiddenKey, stored);
}

// Adds a calendar day, not 24 hours, so the end stays at 09:00 across a clock change.
QDateTime snoozeDate(const QDateTime& from) { return nineOClock(from.toLocalTime().date().addDays(1)); }

QDateTime snoozeWeekDate(const QDateTime& from)
{
    // "Next week" is never today: on a Monday before 09:00 it is the
    // following Monday.
    const QDate today = from.toLocalTime().date();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: Monday gives 7 days, Wednesday 5 and
    // Sunday 1.
    const int ahead = 8 - today.dayOfWeek();
    return nineOClock(today.addDays(ahead));
}

QString snoozeUntilText(const QDateTime& until, const QDateTime& now)
{
    const QLocale locale;
    const QDateTime local = until.toLocalTime();
    const QString time = hourAndMinute(until);
    // Tested before the weekday, so a snooze until next week set on a Sunday reads "tomorrow" and
    // not "Mon".
    if (isTomorrow(until, now))
        return QStringLiteral("tomorrow ") + time;
    return locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat) + u' ' + time;
}

QString snoozeDayText(const QDateTime& until, const QDateTime& now)
{
    // The same choice as in snoozeUntilText, so a row and its toast name the day alike.
    if (isTomorrow(until, now))
        return QStringLiteral("tomorrow");
    return QLocale().dayName(until.toLocalTime().date().dayOfWeek(), QLocale::ShortFormat);
}

QString hideToastText(const Conversation& item, const std::optional<QDateTime>& until, const QDateTime& now)
{
    const QString number = QString::number(item.number);
    if (!until)
        return QStringLiteral("Done with #") + number + QStringLiteral(": back when there's news");
    return QStringLiteral("Snoozed #") + number + QStringLiteral(" until ") + snoozeUntilText(*until, now);
}
