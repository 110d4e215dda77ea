/*
 * Turns a tab's input into one flat list of entries. A single pass over the conversations adds a
 * header whenever the group name changes, then the row, and the hidden section comes after them.
 * Nothing is sorted here: the input's order decides, and a group whose items aren't next to each
 * other gets a header for each run. The rules for telling bots apart and folding them are shared,
 * so headers, rows and the footer's count go by the same test.
 */
#include "ui/inbox/list_entries.h"

#include "inbox/waiting_order.h"
#include "pulls/diff/condensed_title.h"

namespace {

bool isBot(const ListInput& input, const Conversation& item) { return isBotLogin(item.author, input.senders); }

bool hasPerson(const ListInput& input)
{
    // False for an empty list, which therefore never counts as folded.
    return std::any_of(input.list.cbegin(), input.list.cend(), [&](const Conversation& c) { return !isBot(input, c); });
}

}

bool listsBotsApart(ListTab tab) { return tab == ListTab::all || tab == ListTab::waiting; }

bool botsFolded(const ListInput& input)
{
    // A list of bots alone stays unfolded, as folding it would leave no rows.
    if (!listsBotsApart(input.tab) || input.showBots || !hasPerson(input))
        return false;
    // A selected bot unfolds the whole group, so that its row isn't hidden.
    return !input.selected || !isBot(input, *input.selected);
}

QString rowIdentity(ListTab tab, const Conversation& item)
{
    // A number is unique only within its repository, so the tab that mixes repositories needs the
    // full key.
    return tab == ListTab::all ? item.key() : QStringLiteral("t") + QString::number(item.number);
}

QString groupName(const ListInput& input, const Conversation& item)
{
    return inboxGroupName(item, input.now, listsBotsApart(input.tab), input.senders);
}

bool hasHiddenKind(const HiddenItems& entries, const Conversation& item, HiddenKind kind)
{
    const auto entry = entries.constFind(item.key());
    const bool done = entry == entries.cend() || entry->isDone();
    // Compares two yes-or-no answers: without an entry done is true, so asking for done matches
    // and asking for snoozed doesn't.
    return (kind == HiddenKind::done) == done;
}

QList<Conversation> dependencyUpdates(const QList<Conversation>& list)
{
    QList<Conversation> updates;
    for (const Conversation& c : list) {
        if (c.isPR && c.state == QLatin1String("open") && c.byBot()
            && condensedTitle(c.title).startsWith(QStringLiteral("↑")))
            updates << c;
    }
    return updates;
}

QList<ConversationList::Entry> listEntries(const ListInput& input)
{
    using Entry = ConversationList::Entry;
    QList<Entry> entries;
    // The 8 is spare room for headers; more of them only cost another allocation.
    entries.reserve(input.list.size() + 8);
    const bool folded = botsFolded(input);
    int botCount = 0;
    // Counted ahead of the main pass, because the bots' header is added before its rows.
    for (const Conversation& c : input.list)
        botCount += isBot(input, c) ? 1 : 0;
    const int updates = int(dependencyUpdates(input.list).size());
    const bool selectedListed = input.selected
        && std::any_of(input.list.cbegin(), input.list.cend(),
            [&](const Conversation& c) { return c.key() == input.selected->key(); });
    // A stale selection highlights the first row.
    const QString selectedKey =
        selectedListed ? input.selected->key() : (input.list.isEmpty() ? QString() : input.list.first().key());

    QString previous;
    for (qsizetype i = 0; i < input.list.size(); ++i) {
        const Conversation& c = input.list[i];
        const QString group = groupName(input, c);
        const bool botsGroup = listsBotsApart(input.tab) && isBot(input, c);
        // The first item needs its own test because previous starts out empty. Folded bots lose
        // their header along with their rows.
        if ((i == 0 || group != previous) && !(folded && botsGroup)) {
            Entry header;
            header.kind = Entry::Kind::groupHeader;
            header.title = group;
            header.first = i == 0;
            if (botsGroup) {
                header.botCount = botCount;
                header.updates = updates;
            }
            entries << header;
        }
        // Set before folded bots are skipped, so they still end a group: "today", a bot, then
        // "today" again gives two "today" headers.
        previous = group;
        if (folded && isBot(input, c))
            continue;
        Entry row;
        row.kind = Entry::Kind::row;
        row.key = rowIdentity(input.tab, c);
        const QString key = c.key();
        const auto reason = input.reasons.constFind(key);
        const auto base = input.stackBases.constFind(key);
        // Filled by position, so the values must follow the order of InboxRow's fields. A key
        // missing from the reasons or stack bases gives an empty optional.
        row.row = InboxRow{c, reason == input.reasons.cend() ? std::nullopt : std::optional<InboxReason>(*reason),
            key == selectedKey, input.me, input.drafts.contains(key),
            base == input.stackBases.cend() ? std::nullopt : std::optional<qint64>(*base)};
        row.tip = c.title;
        row.tipShortcut = base == input.stackBases.cend()
            ? c.author
            : c.author + QStringLiteral(" · stacked on #") + QString::number(*base);
        row.menuId = QStringLiteral("row:") + key;
        entries << row;
    }

    if (!input.showHidden)
        return entries;
    QList<Conversation> shown;
    for (const Conversation& c : input.hidden) {
        if (hasHiddenKind(input.hiddenEntries, c, *input.showHidden))
            shown << c;
    }
    // Returning here keeps a header from standing over no rows.
    if (shown.isEmpty())
        return entries;
    const bool done = *input.showHidden == HiddenKind::done;
    Entry header;
    header.kind = Entry::Kind::hiddenHeader;
    header.title = done ? QStringLiteral("done") : QStringLiteral("snoozed");
    entries << header;
    for (const Conversation& c : shown) {
        Entry row;
        row.kind = Entry::Kind::hiddenRow;
        row.key = c.key();
        row.badge = done ? QStringLiteral("done") : QStringLiteral("zz");
        row.hiddenTitle = condensedTitle(c.title);
        const auto entry = input.hiddenEntries.constFind(c.key());
        // The end test must come before the entry is read. Only a snoozed item with an end time
        // shows a day; the others show "news".
        row.trailing = done || entry == input.hiddenEntries.cend() || !entry->until
            ? QStringLiteral("news")
            : snoozeDayText(*entry->until, input.now);
        row.tip = QStringLiteral("Bring back into the inbox");
        row.tipShortcut = QStringLiteral("#") + QString::number(c.number);
        entries << row;
    }
    return entries;
}

FooterCounts footerCounts(const ListInput& input)
{
    FooterCounts counts;
    // Bots are counted only where they can be folded; on other tabs, or with no person listed, the
    // count stays 0.
    if (listsBotsApart(input.tab) && hasPerson(input)) {
        for (const Conversation& c : input.list)
            counts.bots += isBot(input, c) ? 1 : 0;
    }
    // The choice yields the counter itself, not a copy, so each hidden item raises exactly one of
    // the two.
    for (const Conversation& c : input.hidden)
        ++(hasHiddenKind(input.hiddenEntries, c, HiddenKind::done) ? counts.done : counts.snoozed);
    return counts;
}
