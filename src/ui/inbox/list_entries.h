#pragma once

#include "records/conversation.h"
#include "inbox/hidden_item.h"
#include "inbox/inbox_reason.h"
#include "records/senders.h"
#include "model/app_section.h"
#include "ui/inbox/conversation_list.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <optional>

// What one tab of the conversations screen lists, worked out from values:
// its rows with their group headers, bots folded away on the two waiting
// tabs, and the hidden section under them. The screen attaches the actions.
// Pure; GUI thread (row texts are measured with the current fonts).
enum class HiddenKind { snoozed, done };

struct ListInput {
    ListTab tab = ListTab::all;
    QList<Conversation> list; // the tab's list, in order
    QHash<QString, InboxReason> reasons; // item key → why it waits
    std::optional<Conversation> selected; // the selected row, if any
    QString me;
    Senders senders;
    QSet<QString> drafts; // item keys with a reply draft
    QMap<QString, int> stackBases; // item key → the number it's stacked on
    QList<Conversation> hidden; // the tab's hidden conversations
    HiddenItems hiddenEntries;
    std::optional<HiddenKind> showHidden;
    bool showBots = false;
    QDateTime now;
};

// Bots are listed apart on the tabs all and waiting only.
bool listsBotsApart(ListTab tab);

// Whether the bots' rows are folded away: on a waiting tab, while the user
// hasn't unfolded them, the list holds a person, and the selected row (if
// any) is a person's.
bool botsFolded(const ListInput& input);

// The identity of a row: the item key on the tab all, "t" and the number on
// a repository tab.
QString rowIdentity(ListTab tab, const Conversation& item);

// The group of a row: "bots" for a bot on a waiting tab, else its age group.
QString groupName(const ListInput& input, const Conversation& item);

// The rows and headers, then the hidden section's header and rows.
QList<ConversationList::Entry> listEntries(const ListInput& input);

// The done or snoozed standing of a hidden item: done without an entry.
bool hasHiddenKind(const HiddenItems& entries, const Conversation& item, HiddenKind kind);

// The dependency updates of a list: open pull requests by a bot account
// (Conversation::byBot) whose
// condensed title begins with "↑", in list order.
QList<Conversation> dependencyUpdates(const QList<Conversation>& list);

// The counts of the footer: bots apart (0 without a person), done, snoozed.
struct FooterCounts {
    int bots = 0;
    int done = 0;
    int snoozed = 0;
};
FooterCounts footerCounts(const ListInput& input);
