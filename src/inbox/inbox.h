#pragma once

#include "core/change_coalescer.h"
#include "core/task_slot.h"
#include "github/gh_repo.h"
#include "github/gh_user.h"
#include "records/conversation.h"
#include "inbox/hidden_item.h"
#include "inbox/inbox_item.h"
#include "records/inbox_key.h"
#include "inbox/reply_draft.h"
#include "inbox/saved_search.h"
#include "records/senders.h"
#include "model/app_section.h"

#include <QObject>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <optional>

class JsonFileWriter;
class ModelClock;
class Overlays;
class Repositories;
class Session;
struct InboxCache;

// The inbox across repositories: the waiting items and which is selected,
// the items taken out of it (done, snoozed), the reply drafts, who counts as
// a bot, the search palette's saved and recent searches, and the inbox cache
// that shows the last inbox at start before the network answers.
//
// Every property is observed: a write of an equal value is silent, except
// that every write of `allWaiting` emits waitingStored, and every write of
// `drafts` schedules their save. `searchSelectedSaved` is plain: it notifies
// nobody. The verbs that tell the user (hide, moveSender, saveSearch,
// removeSavedSearch) do so with a toast on the Overlays; "now" is the
// ModelClock's.
//
// Made with what the last run left: "inbox.hidden", "search.recent",
// "inbox.senders" and "search.saved" from Defaults::shared() and drafts.json
// from the data folder; a value that can't be read gives the first value and
// stays stored as it is. Files are written through the owned JsonFileWriter.
//
// Threads: GUI thread only; the drafts' save waits on the ModelClock. The
// tasks hold the object weakly.
class Inbox final : public QObject {
    Q_OBJECT
public:
    Inbox(Session& session, Repositories& repositories, Overlays& overlays, ModelClock& clock, JsonFileWriter& writer,
        QObject* parent = nullptr);

    // ---- Observed ----
    // The waiting items across repositories, by reason, then newest first.
    const QList<InboxItem>& allWaiting() const { return m_allWaiting; }
    void setAllWaiting(const QList<InboxItem>& value);
    // The waiting searches (or the cache) have filled `allWaiting`.
    bool everywhereLoaded() const { return m_everywhereLoaded; }
    void setEverywhereLoaded(bool value);
    // The item key of the selected row of the tab `all`.
    const std::optional<QString>& everywhereSelection() const { return m_everywhereSelection; }
    void setEverywhereSelection(const std::optional<QString>& value);
    const HiddenItems& hidden() const { return m_hidden; }
    void setHidden(const HiddenItems& value);
    // The unsent replies; every write saves them 0.6 seconds later (a newer
    // write replaces the pending save), through the writer.
    const ReplyDrafts& drafts() const { return m_drafts; }
    void setDrafts(const ReplyDrafts& value);
    const QList<Conversation>& recentItems() const { return m_recentItems; }
    void setRecentItems(const QList<Conversation>& value);
    const Senders& senders() const { return m_senders; }
    void setSenders(const Senders& value);
    const QList<SavedSearch>& savedSearches() const { return m_savedSearches; }
    void setSavedSearches(const QList<SavedSearch>& value);
    // The last inbox key pressed; a fresh id per press.
    const std::optional<InboxCommand>& inboxCommand() const { return m_inboxCommand; }
    void setInboxCommand(const std::optional<InboxCommand>& value);
    // Publishes a press of `key` as a new command (a fresh id).
    void publishInboxCommand(InboxKey key);

    // The saved search chosen in the search palette.
    std::optional<SavedSearch> searchSelectedSaved;

    // ---- Done and snoozed ----
    // Marks `item` done (no `until`) or snoozes it until `until`, keeping its
    // current `updated`; prunes and stores (saveHidden); shows the toast
    // ("Done with #7: back when there's news", "Snoozed #7 until …") whose
    // undo puts back the entry that stood before, or removes the key.
    void hide(const Conversation& item, const std::optional<QDateTime>& until);
    // Brings `item` back: removes its entry, prunes and stores. No toast.
    void unhide(const Conversation& item);
    // Whether an entry hides `item` now.
    bool isHidden(const Conversation& item) const;
    // Drops the ended snoozes and the entries whose item now shows another
    // stamp (pruneHiddenItems over the waiting items and the shown
    // repository's conversations), then stores the map under "inbox.hidden".
    void saveHidden();
    // `allWaiting` without the items hidden now, in waiting order (people
    // first, then age group, reason and newest stamp) at one "now".
    QList<InboxItem> visibleWaiting() const;
    // The items of `allWaiting` hidden now, in that order.
    QList<InboxItem> hiddenWaiting() const;
    // The shown repository's open conversations that would wait on the user
    // but are hidden now: someone else's, or the user's own pull requests the
    // missions work on (`missionPulls`, their numbers).
    QList<Conversation> hiddenThreads(const QSet<qint64>& missionPulls) const;
    // The hidden conversations of a list tab: on `all` those of
    // hiddenWaiting, on `waiting` hiddenThreads; nothing on the others.
    QList<Conversation> hiddenItems(ListTab tab, const QSet<qint64>& missionPulls) const;
    // The entry under `item`'s key says done: no end date, or no entry.
    bool isDone(const Conversation& item) const;
    // Hides the selected row of the tab `all` (until `until`, or done) and
    // selects its neighbour in `visibleWaiting` (the next row, else the one
    // before, else none). Nothing without a selection that is listed.
    void hideSelectedWaiting(const std::optional<QDateTime>& until);

    // ---- People and bots ----
    // Whether `login` counts as a bot (isBotLogin with `senders`).
    bool isBot(const QString& login) const;
    // Moves `login` to the bots or to the people: stores only a choice that
    // differs from the built-in rule (moving back removes it), writes
    // "inbox.senders" and shows "<login> now waits with bots" (or people).
    void moveSender(const QString& login, bool toBots);
    // How many items of `list` people wrote.
    int countFromPeople(const QList<Conversation>& list) const;

    // ---- Reply drafts ----
    bool hasDraft(const Conversation& item) const;
    std::optional<ReplyDraft> draft(const Conversation& item) const;
    // Records what the reply box of item `key` holds: nothing when the
    // stored draft is equal; a blank reply without comments removes the key;
    // otherwise stores it as typed. Every change schedules the save.
    void setDraft(const QString& reply, const QList<PendingComment>& pending, const QString& key);

    // ---- Saved searches and recent items ----
    // Saves `text`, trimmed of spaces and tabs, as a search named after
    // itself, stores "search.saved" and shows "Saved “…” to your searches";
    // nothing for a blank text or one saved already (letter case ignored).
    void saveSearch(const QString& text);
    // Removes the entries equal to `saved`, stores, and shows "Removed “…”"
    // with an undo that puts the old list back.
    void removeSavedSearch(const SavedSearch& saved);
    // Stores `savedSearches` under "search.saved"; nothing in showcase mode.
    void saveSearches();
    // Puts `item` first in `recentItems` (one per key, at most 8) and stores
    // "search.recent"; nothing in showcase mode.
    void rememberRecent(const Conversation& item);

    // ---- The inbox cache ----
    // Fills the user, the repositories, the shown repository's conversations
    // and the waiting items from the inbox cache; false, changing nothing, in
    // showcase mode or when the file is missing, does not decode or holds no
    // repository.
    bool loadInboxCache();
    // The same from a cache read before (start-up shows it twice, and reads
    // it once).
    bool loadInboxCache(const std::optional<InboxCache>& cache);
    // What loading the cache replaces, to be put back when the sign-in it was
    // shown for does not come.
    struct CacheShown {
        std::optional<GHUser> me;
        QList<GHRepo> repos;
        std::optional<QString> selectedRepo;
        QList<Conversation> conversations;
        bool conversationsLoaded = false;
        QList<InboxItem> allWaiting;
        bool everywhereLoaded = false;
    };
    CacheShown beforeCache() const;
    void takeBackCache(const CacheShown& before);
    // Writes the inbox cache from the current user, repositories,
    // conversations and waiting items, through the writer; nothing in
    // showcase mode, without a user or repositories, or with no repository
    // selected.
    void saveInboxCache();

    // ---- The waiting searches ----
    // Runs the waiting searches (one GitHub issue search per reason, all at
    // once, through the client held when it starts) and stores `allWaiting`,
    // sorted by reason, then newest update first; an item found twice keeps
    // the lower reason. `missionPulls` are the web addresses of the pull
    // requests the missions opened: with any, the user's own pull requests
    // are searched too, and those count. The stored list holds only what the
    // answering searches found; when every search fails nothing changes. After a stored
    // result: everywhereLoaded and saveInboxCache. In showcase mode only
    // everywhereLoaded is set; without a client or a user nothing happens.
    // Never throws.
    QCoro::Task<> refreshWaiting(QSet<QString> missionPulls);

    // ---- Shut-down ----
    // Hands a pending save of the drafts to the writer at once.
    void savePendingDrafts();

    // ---- One change for views ----
    // One flag per observed property above.
    enum class Change : ChangeCoalescer::Flags {
        allWaiting = 1u << 0,
        everywhereLoaded = 1u << 1,
        everywhereSelection = 1u << 2,
        hidden = 1u << 3,
        drafts = 1u << 4,
        recentItems = 1u << 5,
        senders = 1u << 6,
        savedSearches = 1u << 7,
        inboxCommand = 1u << 8,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    // Every change of the inbox within one turn of the event loop, as one
    // `changed(flags)` after it: what views listen to.
    ChangeCoalescer& changes() { return m_changes; }

Q_SIGNALS:
    void allWaitingChanged();
    void everywhereLoadedChanged();
    void everywhereSelectionChanged();
    void hiddenChanged();
    void draftsChanged();
    void sendersChanged();
    void inboxCommandChanged();

    // Every write of `allWaiting`, changed or not: what is derived from the
    // waiting items (stack bases, the desktop search index, review drafts)
    // should be worked out again.
    void waitingStored();

private:
    ChangeCoalescer m_changes;
    static QCoro::Task<> saveDraftsLater(QPointer<Inbox> self, ModelClock* clock, Cancellation cancel);
    void writeDrafts();

    Session& m_session;
    Repositories& m_repositories;
    Overlays& m_overlays;
    ModelClock& m_clock;
    JsonFileWriter& m_writer;
    TaskSlot m_draftSave;

    QList<InboxItem> m_allWaiting;
    bool m_everywhereLoaded = false;
    std::optional<QString> m_everywhereSelection;
    HiddenItems m_hidden;
    ReplyDrafts m_drafts;
    QList<Conversation> m_recentItems;
    Senders m_senders;
    QList<SavedSearch> m_savedSearches;
    std::optional<InboxCommand> m_inboxCommand;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Inbox::Changes)
