/*
 * Holds the inbox's state in memory and writes the user's choices about it to disk. The setters
 * change a member and report it; of them only setDrafts also leads to a save, after a delay.
 * Methods such as moveSender and saveSearch build a new value, pass it to its setter, then store
 * it and show a toast. Drafts go to a file through the writer instead of Defaults, so shut-down
 * has to call savePendingDrafts or edits from the last moments are lost.
 */
#include "inbox/inbox.h"

#include "core/property.h"
#include "core/text_cutting.h"
#include "github/json_codec.h"
#include "model/model_clock.h"
#include "model/overlays.h"
#include "model/session.h"
#include "platform/defaults.h"
#include "platform/json_file_writer.h"

#include <QJsonArray>

#include <algorithm>

namespace {

constexpr qint64 draftSaveDelayMs = 600;
constexpr qsizetype recentLimit = 8;

}

Inbox::Inbox(Session& session, Repositories& repositories, Overlays& overlays, ModelClock& clock,
    JsonFileWriter& writer, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_overlays(overlays)
    , m_clock(clock)
    , m_writer(writer)
    , m_draftSave(this, QStringLiteral("saving the drafts"))
{
    const Defaults& stored = Defaults::shared();
    // Assigned to the members directly: setDrafts would schedule a save of what was just read.
    m_hidden = loadHiddenItems(stored);
    m_drafts = loadReplyDrafts(draftsFilePath());
    m_recentItems = loadRecentItems(session.isShowcase(), stored);
    m_senders = loadSenders(stored);
    m_savedSearches = loadSavedSearches(session.isShowcase(), stored);
}

void Inbox::setAllWaiting(const QList<InboxItem>& value)
{
    assignProperty(this, m_allWaiting, value, &Inbox::allWaitingChanged, m_changes, Change::allWaiting);
    Q_EMIT waitingStored();
}

void Inbox::setEverywhereLoaded(bool value)
{
    assignProperty(
        this, m_everywhereLoaded, value, &Inbox::everywhereLoadedChanged, m_changes, Change::everywhereLoaded);
}

void Inbox::setEverywhereSelection(const std::optional<QString>& value)
{
    assignProperty(
        this, m_everywhereSelection, value, &Inbox::everywhereSelectionChanged, m_changes, Change::everywhereSelection);
}

void Inbox::setHidden(const HiddenItems& value)
{
    assignProperty(this, m_hidden, value, &Inbox::hiddenChanged, m_changes, Change::hidden);
}

void Inbox::setDrafts(const ReplyDrafts& value)
{
    assignProperty(this, m_drafts, value, &Inbox::draftsChanged, m_changes, Change::drafts);
    // A burst of typing ends in one save, of the state after the last change.
    m_draftSave.start([self = QPointer<Inbox>(this), clock = &m_clock](
                          Cancellation cancel) { return saveDraftsLater(self, clock, cancel); });
}

void Inbox::setRecentItems(const QList<Conversation>& value)
{
    // Recent items have no signal of their own, and neither do the saved searches: listeners learn
    // of both through changes().
    assignProperty(m_recentItems, value, m_changes, Change::recentItems);
}

void Inbox::setSenders(const Senders& value)
{
    assignProperty(this, m_senders, value, &Inbox::sendersChanged, m_changes, Change::senders);
}

void Inbox::setSavedSearches(const QList<SavedSearch>& value)
{
    assignProperty(m_savedSearches, value, m_changes, Change::savedSearches);
}

void Inbox::setInboxCommand(const std::optional<InboxCommand>& value)
{
    assignProperty(this, m_inboxCommand, value, &Inbox::inboxCommandChanged, m_changes, Change::inboxCommand);
}

// The new id sets a second press of the same key apart from the first; writing an equal value
// would notify nobody.
void Inbox::publishInboxCommand(InboxKey key) { setInboxCommand(InboxCommand{key, QUuid::createUuid()}); }

bool Inbox::isBot(const QString& login) const { return isBotLogin(login, m_senders); }

void Inbox::moveSender(const QString& login, bool toBots)
{
    Senders senders = m_senders;
    const QString key = login.toLower();
    // The "[bot]" ending is the built-in rule, and a choice that agrees with it needs no entry.
    // Moving "Octo" to the bots compares true with false and stores "octo" as true; moving it back
    // compares false with false and removes the entry.
    if (toBots == login.endsWith(QStringLiteral("[bot]")))
        senders.remove(key);
    else
        senders.insert(key, toBots);
    setSenders(senders);
    storeSenders(senders, Defaults::shared());
    m_overlays.showToast(
        login + (toBots ? QStringLiteral(" now waits with bots") : QStringLiteral(" now waits with people")));
}

int Inbox::countFromPeople(const QList<Conversation>& list) const
{
    return int(std::count_if(
        list.cbegin(), list.cend(), [this](const Conversation& c) { return !isBotLogin(c.author, m_senders); }));
}

bool Inbox::hasDraft(const Conversation& item) const { return m_drafts.contains(item.key()); }

std::optional<ReplyDraft> Inbox::draft(const Conversation& item) const
{
    const auto found = m_drafts.constFind(item.key());
    if (found == m_drafts.constEnd())
        return std::nullopt;
    return *found;
}

void Inbox::setDraft(const QString& reply, const QList<PendingComment>& pending, const QString& key)
{
    const ReplyDraft changed{reply, pending};
    const auto stored = m_drafts.constFind(key);
    // Stops here because setDrafts would restart the delay of a pending save although nothing
    // changed.
    if (stored != m_drafts.constEnd() && *stored == changed)
        return;
    ReplyDrafts drafts = m_drafts;
    if (changed.isEmpty())
        drafts.remove(key);
    else
        drafts.insert(key, changed);
    setDrafts(drafts);
}

void Inbox::saveSearch(const QString& text)
{
    const QString query = trimBlanks(text);
    if (query.isEmpty())
        return;
    // Compared in lower case but stored as typed: with "Bug" saved, "bug " is trimmed, found and
    // turned down without a toast.
    const QString lower = query.toLower();
    if (std::any_of(m_savedSearches.cbegin(), m_savedSearches.cend(),
            [&lower](const SavedSearch& s) { return s.query.toLower() == lower; }))
        return;
    setSavedSearches(m_savedSearches + QList<SavedSearch>{{query, query}});
    saveSearches();
    m_overlays.showToast(QStringLiteral("Saved \u201c") + query + QStringLiteral("\u201d to your searches"));
}

void Inbox::removeSavedSearch(const SavedSearch& saved)
{
    // The undo keeps the whole list, not just the removed entry, so the search returns to its old
    // position.
    const QList<SavedSearch> before = m_savedSearches;
    QList<SavedSearch> kept = before;
    kept.removeAll(saved);
    setSavedSearches(kept);
    saveSearches();
    m_overlays.showToast(QStringLiteral("Removed \u201c") + saved.name + QStringLiteral("\u201d"),
        [self = QPointer<Inbox>(this), before] {
            // The toast holds the inbox weakly, as its undo may be pressed after the inbox is
            // gone.
            if (!self)
                return;
            self->setSavedSearches(before);
            self->saveSearches();
        });
}

void Inbox::saveSearches()
{
    // In showcase mode the list still changes in memory, but the user's stored searches stay as
    // they were.
    if (m_session.isShowcase())
        return;
    Defaults::shared().set(QStringLiteral("search.saved"), encodeJsonValue(m_savedSearches));
}

void Inbox::rememberRecent(const Conversation& item)
{
    if (m_session.isShowcase())
        return;
    // Starts with `item` and refills from the old list up to the limit. With 8 remembered, a new
    // item pushes out the last one, while an item already among them moves to the front and all 8
    // stay.
    QList<Conversation> recent{item};
    for (const Conversation& c : m_recentItems) {
        if (c.key() != item.key() && recent.size() < recentLimit)
            recent.append(c);
    }
    setRecentItems(recent);
    Defaults::shared().set(QStringLiteral("search.recent"), encodeJsonValue(recent));
}

void Inbox::savePendingDrafts()
{
    // No running task means no edit is waiting for its save.
    if (!m_draftSave.isRunning())
        return;
    // Cancelled before writing, so the sleeping task ends without a second write.
    m_draftSave.cancel();
    writeDrafts();
}

// Static with a weak pointer because the inbox may be destroyed during the sleep; a member
// coroutine would resume on a dangling `this`.
QCoro::Task<> Inbox::saveDraftsLater(QPointer<Inbox> self, ModelClock* clock, Cancellation cancel)
{
    co_await clock->sleep(draftSaveDelayMs, self.data());
    // Both are checked after the sleep: a newer edit may have replaced this save, or the inbox may
    // be gone. What is written is m_drafts as it stands now, not as it was when the delay began.
    if (cancel.isCancelled() || !self)
        co_return;
    self->writeDrafts();
}

// Writes all drafts as one document, so a draft removed from the map leaves the file with the next
// save.
void Inbox::writeDrafts() { m_writer.write(draftsFilePath(), replyDraftsDocument(m_drafts)); }
