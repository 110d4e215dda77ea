#include "inbox/inbox.h"

#include "core/property.h"
#include "model/model_clock.h"
#include "model/session.h"
#include "platform/defaults.h"
#include "platform/json_file_writer.h"

namespace {

constexpr qint64 draftSaveDelayMs = 600;

}

Inbox::Inbox(Session& session, Repositories& repositories, ModelClock& clock, JsonFileWriter& writer, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_repositories(repositories)
    , m_clock(clock)
    , m_writer(writer)
    , m_draftSave(this, QStringLiteral("saving the drafts"))
{
    const Defaults& stored = Defaults::shared();
    m_hidden = loadHiddenItems(stored);
    m_drafts = loadReplyDrafts(draftsFilePath());
    m_recentItems = loadRecentItems(session.isShowcase(), stored);
    m_senders = loadSenders(stored);
    m_savedSearches = loadSavedSearches(session.isShowcase(), stored);
}

void Inbox::setAllWaiting(const QList<InboxItem>& value)
{
    assignProperty(this, m_allWaiting, value, &Inbox::allWaitingChanged);
    Q_EMIT waitingStored();
}

void Inbox::setEverywhereLoaded(bool value)
{
    assignProperty(this, m_everywhereLoaded, value, &Inbox::everywhereLoadedChanged);
}

void Inbox::setEverywhereSelection(const std::optional<QString>& value)
{
    assignProperty(this, m_everywhereSelection, value, &Inbox::everywhereSelectionChanged);
}

void Inbox::setHidden(const HiddenItems& value) { assignProperty(this, m_hidden, value, &Inbox::hiddenChanged); }

void Inbox::setDrafts(const ReplyDrafts& value)
{
    assignProperty(this, m_drafts, value, &Inbox::draftsChanged);
    // A burst of typing ends in one save, of the state after the last change.
    m_draftSave.start([self = QPointer<Inbox>(this), clock = &m_clock](Cancellation cancel) {
        return saveDraftsLater(self, clock, cancel);
    });
}

void Inbox::setRecentItems(const QList<Conversation>& value)
{
    assignProperty(this, m_recentItems, value, &Inbox::recentItemsChanged);
}

void Inbox::setSenders(const Senders& value) { assignProperty(this, m_senders, value, &Inbox::sendersChanged); }

void Inbox::setSavedSearches(const QList<SavedSearch>& value)
{
    assignProperty(this, m_savedSearches, value, &Inbox::savedSearchesChanged);
}

void Inbox::savePendingDrafts()
{
    if (!m_draftSave.isRunning())
        return;
    m_draftSave.cancel();
    writeDrafts();
}

QCoro::Task<> Inbox::saveDraftsLater(QPointer<Inbox> self, ModelClock* clock, Cancellation cancel)
{
    co_await clock->sleep(draftSaveDelayMs, self.data());
    if (cancel.isCancelled() || !self)
        co_return;
    self->writeDrafts();
}

void Inbox::writeDrafts() { m_writer.write(draftsFilePath(), replyDraftsDocument(m_drafts)); }
