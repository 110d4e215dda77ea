#pragma once

#include "desktop/search_item.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct Conversation;
class Defaults;
class Inbox;
class ModelClock;
class Navigation;
class Opener;
class Repositories;
class Session;

// What the desktop's search finds of the application: the conversations
// waiting on the user, then the recently opened ones, then the pinned ones,
// each once (the first place wins), at most 300. The desktop asks over D-Bus
// (DesktopSearchService) and these answer from the items held here.
//
// The items are rebuilt only when their content changed: the signature of a
// list is each conversation's key, updated time and state, in order; a list
// with the signature of the last one keeps the items as they are (a title
// edited without a new update time stays as it was). While "spotlight.on"
// (on while absent) is off nothing is rebuilt, and items held earlier stay
// until `clear` runs (the settings switch, or another user signing in). In
// showcase mode nothing is gathered.
//
// Opening a result brings the main window forward and shows the
// conversation: in the waiting list when it shows there, else opened from
// wherever the application holds it, else fetched from GitHub by its
// "owner/name#number". The same result delivered twice within 2 seconds
// (the desktop may do so) opens once.
//
// GUI thread only; the openings run in tasks that hold the opener weakly.
class DesktopSearch final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxItems = 300;

    DesktopSearch(Defaults& defaults, Session& session, Repositories& repositories, Navigation& navigation,
        Inbox& inbox, Opener& opener, ModelClock& clock, QObject* parent = nullptr);

    // The items the desktop's search answers from, in order.
    const QList<SearchItem>& items() const { return m_items; }
    // The identifiers of the items every term matches (blank terms are
    // left out), in order; none without a term.
    QStringList find(const QStringList& terms) const;
    // The item of `identifier`, when one is held.
    std::optional<SearchItem> item(const QString& identifier) const;

    // Gathers the waiting, recent and pinned conversations and indexes them.
    void update();
    // Replaces the items with `conversations`, unless the setting is off or
    // their signature is that of the last list indexed.
    void index(const QList<Conversation>& conversations);
    // Removes every item and forgets the signature, so the next update
    // indexes again.
    void clear();
    // After the setting changed: on gathers and indexes, off clears.
    void followSetting();

    // Opens what a result names (see above).
    void open(const QString& identifier);
    // The desktop asks for the application's own search (searchWanted).
    void askForSearch() { Q_EMIT searchWanted(); }

    // The list `update` indexes: `waiting`, then `recent`, then `pinned`,
    // each key once, at most maxItems.
    static QList<Conversation> gather(
        const QList<Conversation>& waiting, const QList<Conversation>& recent, const QList<Conversation>& pinned);
    // "<repo>#<number>|<updated>|<state>" per conversation, joined with ",".
    static QString signature(const QList<Conversation>& conversations);

Q_SIGNALS:
    void searchWanted();

private:
    Defaults& m_defaults;
    Session& m_session;
    Repositories& m_repositories;
    Navigation& m_navigation;
    Inbox& m_inbox;
    Opener& m_opener;
    ModelClock& m_clock;
    QString m_signature;
    QList<SearchItem> m_items;
    std::optional<std::pair<QString, QDateTime>> m_lastOpened;
};
