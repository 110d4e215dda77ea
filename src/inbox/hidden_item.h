#pragma once

#include "records/conversation.h"
#include "inbox/inbox_item.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class Defaults;

// The settings functions run on the GUI thread, as the settings store does;
// everything else here is pure and may run anywhere.

// An item the user took out of the inbox: done (no `until`) hides it until it
// shows news, snoozed hides it until `until` or until it shows news, whichever
// comes first. News is a different `updated` stamp from the one it had when
// hidden.
struct HiddenItem {
    std::optional<QDateTime> until;
    QString updated; // the item's `updated` when it was hidden

    bool isDone() const { return !until; }

    // Whether this entry hides `item` at `now`: the stamps are equal as text
    // and the snooze, if any, ends after `now`.
    bool hides(const Conversation& item, const QDateTime& now) const;

    friend bool operator==(const HiddenItem&, const HiddenItem&) = default;
};

// Item key ("owner/name#142") → entry.
using HiddenItems = QMap<QString, HiddenItem>;

// Whether `hidden` holds an entry under the item's key that hides it at `now`.
bool isHiddenNow(const HiddenItems& hidden, const Conversation& item, const QDateTime& now);

// The entries worth keeping at `now`: an entry goes when its snooze is over
// (at or before `now`), or when the waiting items or the selected repository's
// conversations list its item with another stamp than the entry's (the first
// occurrence of a key counts, waiting items first). An entry whose item is not
// listed stays, so with both lists empty only ended snoozes go.
HiddenItems pruneHiddenItems(const HiddenItems& hidden, const QList<InboxItem>& allWaiting,
    const QList<Conversation>& threads, const QDateTime& now);

// The stored map under the settings key "inbox.hidden"; empty when the key is
// missing or does not read as a map of entries. Stored form: one JSON object
// from item key to {"until": seconds since 2001-01-01 00:00:00 UTC as a
// number, left out for a done entry, "updated": text}.
HiddenItems loadHiddenItems();
HiddenItems loadHiddenItems(const Defaults& defaults);
// Writes the whole map under "inbox.hidden". A map that cannot be encoded
// (an end date that is not valid) writes nothing and keeps what was stored;
// a failed write leaves the in-memory map alone. Neither is reported.
void storeHiddenItems(const HiddenItems& hidden);
void storeHiddenItems(const HiddenItems& hidden, Defaults& defaults);

// The end of a snooze until tomorrow: 09:00 of the day after `from`'s day in
// the local calendar and time zone (also when `from` is just after midnight).
QDateTime snoozeDate(const QDateTime& from);
// The end of a snooze until next week: 09:00 of the first Monday after
// `from`'s day (a week later when `from` is a Monday, whatever the hour).
QDateTime snoozeWeekDate(const QDateTime& from);
// "tomorrow 9:00 AM" when `until` falls on the day after `now`'s, else the
// abbreviated weekday and the time ("Mon 9:00 AM"), in the user's locale.
QString snoozeUntilText(const QDateTime& until, const QDateTime& now = QDateTime::currentDateTime());
// "tomorrow", or the abbreviated weekday of `until`, for snoozed rows.
QString snoozeDayText(const QDateTime& until, const QDateTime& now = QDateTime::currentDateTime());
// The toast after hiding: "Done with #7: back when there's news", or
// "Snoozed #7 until " and snoozeUntilText.
QString hideToastText(const Conversation& item, const std::optional<QDateTime>& until,
    const QDateTime& now = QDateTime::currentDateTime());
