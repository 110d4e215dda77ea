#pragma once

#include "records/conversation.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the user typed into the search palette, read as its small query
// language: "pr", "issues", "is:open", "@mona", "author:mona", "repo:web",
// other "key:value" qualifiers passed through to GitHub, and free words.
// A plain value; pure functions; any thread.
struct SearchQuery {
    enum class Kind { pr, issue };

    std::optional<Kind> kind;
    std::optional<QString> author; // lower-cased login or its beginning; "me" is the user
    std::optional<QString> repo; // lower-cased text the full name must contain
    std::optional<QString> state; // "open", "closed" or "merged"
    QStringList raw; // other qualifiers, as typed, in typing order
    QString text; // the free words as typed, joined by one blank

    // Reads `text` word by word (split at any white space); a later word
    // overwrites what an earlier one set. Never fails.
    static SearchQuery parse(const QString& text);

    // Whether `c` passes the local filter; `me` (the signed-in login, empty
    // when there is none) stands in for the author "me". Free words and raw
    // qualifiers play no part.
    bool matches(const Conversation& c, const QString& me) const;

    // The qualifiers for GitHub's issue search, joined by one blank: kind,
    // author ("author:@me" for the user), state, "repo:" and `repo` when
    // given (the query's own `repo` is not used), then the raw qualifiers.
    // The free words are the caller's to add.
    QString remoteQuery(const std::optional<QString>& repo) const;

    // The query written back in canonical words: "pr" or "issue", "@author",
    // "repo:…", "is:…", then the raw qualifiers; no free words.
    QStringList terms() const;

    // No kind, author, repository, state or raw qualifier: free words only.
    bool isPlain() const;

    friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

// `text` lower-cased and split at white space, empty pieces dropped.
QStringList searchWords(const QString& text);
