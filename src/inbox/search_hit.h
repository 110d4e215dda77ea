#pragma once

#include "github/gh_repo.h"
#include "records/conversation.h"
#include "inbox/inbox_item.h"
#include "inbox/jump_target.h"
#include "inbox/saved_search.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// One row of the search palette, and the builder of the whole list from what
// the application holds. Plain values; pure; any thread.
struct SearchHit {
    enum class Kind { pull, issue, repo, saved };
    // What choosing the hit does (SearchPalette::choose); a saved search
    // fills the query instead.
    enum class Action {
        none,
        openConversation, // `conversation`, wherever it belongs
        openWaiting, // select `conversation` in the inbox's tab `all`
        openThread, // select `conversation` in the shown repository's list
        openRepo, // open repository `fullName`
    };

    QString id; // "t" + "owner/name#142", "r" + repository id, "s" + query
    Kind kind = Kind::pull;
    std::optional<qint64> number;
    QString title;
    QString repo; // the short repository name; empty for saved searches
    QString state; // "draft", "merged", "open", "closed", "private", "public", or empty
    QColor stateColor;
    std::optional<QString> updated; // ISO 8601
    QString section; // "go to", "recent", "saved", "on GitHub", or empty for local hits
    std::optional<QString> detail; // a saved search's query when it differs from its name
    std::optional<QString> fills; // what choosing it puts into the query
    std::optional<SavedSearch> saved;
    Action action = Action::none;
    std::optional<Conversation> conversation;
    QString fullName; // the repository a repository hit opens

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// The hit of one conversation: "t" + key, pull or issue, its state word
// ("draft" for an open draft, "merged", else its state) and colour, no
// section.
SearchHit conversationHit(const Conversation& c, SearchHit::Action action);

// What the palette's list is made of.
struct SearchSources {
    QString query; // as typed
    std::optional<Conversation> jump; // the typed reference, once fetched
    QList<Conversation> remote; // GitHub's answer for the query
    QList<InboxItem> visibleWaiting; // in inbox order
    QList<Conversation> threads; // the shown repository's
    QList<GHRepo> repos;
    QList<Conversation> recentItems;
    QList<SavedSearch> savedSearches;
    QString me; // the signed-in login, empty when none
};

// The palette's list: the go-to hit, up to 5 recent items (empty query only;
// each as its current copy from the waiting items, else the shown list), the
// saved searches that fit; then the local pull requests, issues and
// repositories that fit, at most 12 of each kind (5 for an empty query),
// waiting items first and none twice; then GitHub's results not listed
// above. A typed reference with a repository lists only its go-to hit; a
// bare number the items of that number; a raw qualifier only GitHub's.
QList<SearchHit> buildSearchHits(const SearchSources& sources);
