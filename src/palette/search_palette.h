#pragma once

#include "core/task_slot.h"
#include "inbox/search_hit.h"
#include "inbox/search_query.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Inbox;
class ModelClock;
class Navigation;
class Opener;
class Overlays;
class Repositories;
class Session;

// The state of the search palette: what the user typed, the selected row,
// and what GitHub answered for it (the conversation a typed reference names,
// the issue search's results). The list of hits is worked out from the model
// whenever asked (buildSearchHits), never stored.
//
// Every change of `query` restarts the remote search: the go-to hit and the
// GitHub results go at once; 0.35 seconds later (on the ModelClock) a typed
// reference is fetched, or GitHub's issue search asked, and the answer stored
// only when no newer text was typed meanwhile (a later answer for an older
// text is dropped). Emits the properties' change signals; `remoteState` says
// how the search went.
//
// Threads: GUI thread only; the search holds the palette weakly.
class SearchPalette final : public QObject {
    Q_OBJECT
public:
    enum class RemoteState { idle, searching, done, busy };

    SearchPalette(Session& session, Repositories& repositories, Navigation& navigation, Overlays& overlays,
        Inbox& inbox, Opener& opener, ModelClock& clock, QObject* parent = nullptr);

    const QString& query() const { return m_query; }
    // A changed text restarts the remote search.
    void setQuery(const QString& value);
    int sel() const { return m_sel; }
    void setSel(int value);
    const std::optional<Conversation>& jump() const { return m_jump; }
    void setJump(const std::optional<Conversation>& value);
    const QList<Conversation>& remote() const { return m_remote; }
    void setRemote(const QList<Conversation>& value);
    RemoteState remoteState() const { return m_remoteState; }
    void setRemoteState(RemoteState value);

    // The palette opens afresh: empty text, first row, nothing from GitHub.
    void reset();

    // The rows for the current text and model.
    QList<SearchHit> hits() const;
    // A saved search fills the query (first row selected, the palette stays);
    // any other hit starts its opening and closes the palette.
    void choose(const SearchHit& hit);

    // A typed short name as the user's repository of that name (letter case
    // ignored); a name with "/" and an unknown name stay as they are.
    QString resolveJumpRepo(const QString& name) const;
    // The user's repository whose short or full name, lower-cased, is `name`;
    // else `name` when it holds "/"; else none.
    std::optional<QString> resolveScopeRepo(const QString& name) const;

Q_SIGNALS:
    void queryChanged();
    void selChanged();
    void jumpChanged();
    void remoteChanged();
    void remoteStateChanged();

private:
    static QCoro::Task<> searchRemote(QPointer<SearchPalette> self, QString query, Cancellation cancel);
    QString jumpRepo(const JumpTarget& target) const;
    QString searchText(const SearchQuery& parsed, const std::optional<QString>& scope) const;

    Session& m_session;
    Repositories& m_repositories;
    Navigation& m_navigation;
    Overlays& m_overlays;
    Inbox& m_inbox;
    Opener& m_opener;
    ModelClock& m_clock;
    TaskSlot m_search;

    QString m_query;
    int m_sel = 0;
    std::optional<Conversation> m_jump;
    QList<Conversation> m_remote;
    RemoteState m_remoteState = RemoteState::idle;
};
