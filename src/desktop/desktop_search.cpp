/*
 * Keeps a list of conversations in memory for the desktop's search and opens the one a person
 * picks. update gathers the candidates and index rebuilds the list when the setting is on and the
 * signature differs; find and item only read the result. open doesn't consult that list: it tries
 * the visible inbox, then the conversations held elsewhere, and last a fetch by repository and
 * number. The signature and the items have to change together, or a later index would skip work
 * that is needed.
 */
#include "desktop/desktop_search.h"

#include "core/spawn.h"
#include "records/conversation.h"
#include "inbox/inbox.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/repositories.h"
#include "model/session.h"
#include "records/settings_keys.h"

#include <QPointer>
#include <QSet>

namespace {

// The desktop may deliver one choice twice; the second within this long is dropped.
constexpr qint64 repeatWindowMs = 2000;

// The arguments are held by value because the task goes on after open has returned. The opener is
// checked again after the fetch, as it may be gone by then, and a fetch that finds nothing ends
// quietly.
QCoro::Task<> openFetched(QPointer<Opener> opener, QString repo, qint64 number)
{
    const std::optional<Conversation> fetched = co_await opener->fetchConversation(repo, number);
    if (!opener || !fetched)
        co_return;
    co_await opener->openConversation(*fetched);
}

}

DesktopSearch::DesktopSearch(Defaults& defaults, Session& session, Repositories& repositories, Navigation& navigation,
    Inbox& inbox, Opener& opener, ModelClock& clock, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_session(session)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_inbox(inbox)
    , m_opener(opener)
    , m_clock(clock)
{
}

QStringList DesktopSearch::find(const QStringList& terms) const
{
    QStringList wanted;
    for (const QString& term : terms) {
        // Blank terms are dropped and the rest trimmed, so " bug " searches for "bug". With
        // nothing left, matches gets an empty list.
        if (!term.trimmed().isEmpty())
            wanted.append(term.trimmed());
    }
    QStringList found;
    for (const SearchItem& item : m_items) {
        if (item.matches(wanted))
            found.append(item.identifier);
    }
    return found;
}

std::optional<SearchItem> DesktopSearch::item(const QString& identifier) const
{
    for (const SearchItem& item : m_items) {
        if (item.identifier == identifier)
            return item;
    }
    return std::nullopt;
}

void DesktopSearch::update()
{
    // A showcase session leaves the list as it is.
    if (m_session.isShowcase())
        return;
    QList<Conversation> waiting;
    for (const InboxItem& entry : m_inbox.allWaiting())
        waiting.append(entry.item);
    // The order is a priority: gather fills up from the first list onwards.
    index(gather(waiting, m_inbox.recentItems(), m_repositories.pinned()));
}

void DesktopSearch::index(const QList<Conversation>& conversations)
{
    // With the setting off, nothing is added, but nothing is removed either; followSetting does
    // the clearing.
    if (!settingBool(m_defaults, QStringLiteral("spotlight.on")))
        return;
    const QString next = signature(conversations);
    // An empty list on a fresh object also stops here, as both signatures are empty and there are
    // no items to drop.
    if (next == m_signature)
        return;
    m_signature = next;
    m_items.clear();
    for (const Conversation& conversation : conversations)
        m_items.append(SearchItem::of(conversation));
}

void DesktopSearch::clear()
{
    // If the signature stayed, indexing the same conversations again would return early and leave
    // the list empty.
    m_signature.clear();
    m_items.clear();
}

void DesktopSearch::followSetting()
{
    if (settingBool(m_defaults, QStringLiteral("spotlight.on")))
        update();
    else
        clear();
}

void DesktopSearch::open(const QString& identifier)
{
    const QDateTime now = m_clock.now();
    // The time counts from the last choice that was carried out: after one at 0 ms, the same
    // identifier is dropped at 1500 ms and opens at 2000 ms. A different identifier is not held
    // back.
    if (m_lastOpened && m_lastOpened->first == identifier && m_lastOpened->second.msecsTo(now) < repeatWindowMs)
        return;
    m_lastOpened = std::pair{identifier, now};
    m_navigation.bringMainWindowForward();

    const QList<InboxItem> visible = m_inbox.visibleWaiting();
    // A conversation visible in the inbox is selected there, and not opened through the opener.
    if (std::any_of(visible.cbegin(), visible.cend(),
            [&identifier](const InboxItem& entry) { return entry.id() == identifier; })) {
        m_navigation.setSection(AppSection::inbox);
        m_navigation.setShowWelcome(false);
        m_navigation.setListTab(ListTab::all);
        m_inbox.setEverywhereSelection(identifier);
        return;
    }

    // The lists may overlap; the first match is opened, so duplicates do no harm. allWaiting is
    // searched as well, for entries that visibleWaiting leaves out.
    QList<Conversation> held;
    for (const InboxItem& entry : m_inbox.allWaiting())
        held.append(entry.item);
    held += m_inbox.recentItems();
    held += m_repositories.pinned();
    held += m_repositories.conversations();
    for (const Conversation& conversation : held) {
        if (conversation.key() == identifier) {
            spawn(m_opener.openConversation(conversation), this, QStringLiteral("opening a desktop search result"));
            return;
        }
    }

    // "owner/name#12" gives two pieces. "#12" gives one and "a#b#3" three, and both are ignored.
    const QStringList pieces = identifier.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return;
    bool isNumber = false;
    // Base 10 is fixed, so "0x1f" is rejected and not read as hexadecimal.
    const qint64 number = pieces[1].toLongLong(&isNumber, 10);
    if (!isNumber)
        return;
    spawn(openFetched(&m_opener, pieces[0], number), this, QStringLiteral("opening a desktop search result"));
}

QList<Conversation> DesktopSearch::gather(
    const QList<Conversation>& waiting, const QList<Conversation>& recent, const QList<Conversation>& pinned)
{
    QList<Conversation> list;
    QSet<QString> seen;
    for (const QList<Conversation>* source : {&waiting, &recent, &pinned}) {
        for (const Conversation& conversation : *source) {
            // Tested before each addition, so the list stops at maxItems. If waiting conversations
            // alone fill it, no recent or pinned one gets in; duplicates take up no room.
            if (list.size() == maxItems)
                return list;
            if (!seen.contains(conversation.key())) {
                seen.insert(conversation.key());
                list.append(conversation);
            }
        }
    }
    return list;
}

QString DesktopSearch::signature(const QList<Conversation>& conversations)
{
    // A key "a" updated at "b" in state "open" gives "a|b|open". The order counts too: the same
    // conversations in another order cause a rebuild.
    QStringList parts;
    for (const Conversation& conversation : conversations)
        parts.append(
            conversation.key() + QLatin1Char('|') + conversation.updated + QLatin1Char('|') + conversation.state);
    return parts.join(QLatin1Char(','));
}
