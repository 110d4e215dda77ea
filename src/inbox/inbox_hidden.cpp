/*
 * Hides waiting conversations, until a time or without one, and sorts the inbox's lists into shown
 * and hidden. Entries live in m_hidden by conversation key, and each records the conversation's
 * update time when it was hidden. Changes go through setHidden and then saveHidden, which prunes
 * and stores them, while the list methods test each item against m_hidden at a single reading of
 * the clock.
 */
#include "inbox/inbox.h"

#include "inbox/waiting_order.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/session.h"

#include <QPointer>

#include <algorithm>

void Inbox::hide(const Conversation& item, const std::optional<QDateTime>& until)
{
    const QString key = item.key();
    // Kept for the undo: an item hidden before gets its earlier entry back instead of becoming
    // visible.
    const std::optional<HiddenItem> before =
        m_hidden.contains(key) ? std::optional<HiddenItem>(m_hidden.value(key)) : std::nullopt;
    HiddenItems hidden = m_hidden;
    hidden.insert(key, HiddenItem{until, item.updated});
    setHidden(hidden);
    saveHidden();
    // The undo starts from the entries as they are when it runs, so items hidden since then stay
    // hidden. The weak pointer covers an inbox destroyed while the toast still holds the callback.
    m_overlays.showToast(hideToastText(item, until, m_clock.now()), [self = QPointer<Inbox>(this), key, before] {
        if (!self)
            return;
        HiddenItems restored = self->m_hidden;
        if (before)
            restored.insert(key, *before);
        else
            restored.remove(key);
        self->setHidden(restored);
        self->saveHidden();
    });
}

void Inbox::unhide(const Conversation& item)
{
    HiddenItems hidden = m_hidden;
    hidden.remove(item.key());
    setHidden(hidden);
    saveHidden();
}

bool Inbox::isHidden(const Conversation& item) const { return isHiddenNow(m_hidden, item, m_clock.now()); }

void Inbox::saveHidden()
{
    // Pruning sees both the waiting items of all repositories and the loaded conversations, and
    // its result replaces the entries in memory too, so memory and storage agree.
    const HiddenItems kept = pruneHiddenItems(m_hidden, m_allWaiting, m_repositories.conversations(), m_clock.now());
    setHidden(kept);
    storeHiddenItems(kept);
}

QList<InboxItem> Inbox::visibleWaiting() const
{
    const QDateTime now = m_clock.now();
    QList<InboxItem> shown;
    shown.reserve(m_allWaiting.size());
    for (const InboxItem& waiting : m_allWaiting) {
        if (!isHiddenNow(m_hidden, waiting.item, now))
            shown.append(waiting);
    }
    return sortedWaiting(shown, now, m_senders);
}

QList<InboxItem> Inbox::hiddenWaiting() const
{
    const QDateTime now = m_clock.now();
    QList<InboxItem> hidden;
    for (const InboxItem& waiting : m_allWaiting) {
        if (isHiddenNow(m_hidden, waiting.item, now))
            hidden.append(waiting);
    }
    return hidden;
}

QList<Conversation> Inbox::hiddenThreads(const QSet<qint64>& missionPulls) const
{
    const QDateTime now = m_clock.now();
    const QString login = m_session.me() ? m_session.me()->login : QString();
    QList<Conversation> hidden;
    for (const Conversation& c : m_repositories.conversations()) {
        // The user's own conversations don't count as waiting unless their number is in
        // missionPulls. With no user the login is empty, so conversations by a named author count.
        const bool waits = c.author != login || missionPulls.contains(c.number);
        if (c.state == QLatin1StringView("open") && waits && isHiddenNow(m_hidden, c, now))
            hidden.append(c);
    }
    return hidden;
}

QList<Conversation> Inbox::hiddenItems(ListTab tab, const QSet<qint64>& missionPulls) const
{
    // The "all" tab draws on the waiting items of every repository, the "waiting" tab on the
    // loaded conversations; the other tabs have no hidden section.
    switch (tab) {
    case ListTab::all: {
        QList<Conversation> items;
        for (const InboxItem& waiting : hiddenWaiting())
            items.append(waiting.item);
        return items;
    }
    case ListTab::waiting:
        return hiddenThreads(missionPulls);
    case ListTab::pulls:
    case ListTab::issues:
    case ListTab::closed:
        break;
    }
    return {};
}

bool Inbox::isDone(const Conversation& item) const
{
    // An item without an entry counts as done too.
    const auto entry = m_hidden.constFind(item.key());
    return entry == m_hidden.constEnd() || entry->isDone();
}

void Inbox::hideSelectedWaiting(const std::optional<QDateTime>& until)
{
    if (!m_everywhereSelection)
        return;
    const QList<InboxItem> list = visibleWaiting();
    const auto at = std::find_if(list.cbegin(), list.cend(),
        [this](const InboxItem& waiting) { return waiting.id() == *m_everywhereSelection; });
    if (at == list.cend())
        return;
    // The neighbour is chosen before the list changes.
    std::optional<QString> neighbour;
    // The next item is preferred, then the previous: in A, B, C, hiding B selects C and hiding C
    // selects B. Hiding the only item clears the selection.
    if (at + 1 != list.cend())
        neighbour = (at + 1)->id();
    else if (at != list.cbegin())
        neighbour = (at - 1)->id();
    hide(at->item, until);
    setEverywhereSelection(neighbour);
}
