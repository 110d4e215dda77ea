#pragma once

#include "github/gh_issue.h"
#include "github/json_codec.h"

#include <QString>
#include <QStringList>

#include <optional>

// A pull request or issue as every list of the application keeps it: the
// selected repository's list, the waiting inbox, pinned and recent items,
// search results, the inbox cache. An immutable value: a changed pull request
// is a new value. Equality and the hash cover all sixteen fields, so a list
// that loads equal to the one shown changes nothing.
//
// Stored form: encodeJsonValue(conversation) writes an object keyed by the
// field names ("isPR", not GitHub's snake case), leaving out an absent avatar
// and author type; decodeJsonValue<Conversation>(value, JsonKeys::fieldNames)
// reads it back and throws JsonDecodingError when any other key is missing or
// of the wrong kind. Usable on any thread.
struct Conversation {
    qint64 number = 0;
    QString title;
    QString body; // Markdown; empty when there is none
    QString author; // login; "ghost" when GitHub names no user
    std::optional<QString> avatar;
    QString state; // "open" or "closed"
    bool isPR = false;
    bool merged = false;
    bool draft = false;
    qint64 comments = 0;
    QString created; // ISO 8601 as GitHub gave it
    QString updated; // ISO 8601 as GitHub gave it
    QString url; // the web page on GitHub
    QStringList labels; // label names in GitHub's order
    QString repo; // owner/name
    std::optional<QString> authorType; // GitHub's account type ("User", "Bot"), when it gave one

    // The one mapping of GitHub's issue record (also a pull request in issue
    // form) to a conversation; a missing member takes its stand-in. Never fails.
    static Conversation fromIssue(const GHIssue& issue);

    // The identity in lists of one repository: the number alone.
    qint64 id() const { return number; }
    // The identity across repositories: "owner/name#142". Hidden items, drafts,
    // recent and pinned items are keyed by it.
    QString key() const;
    // The repository's short name: the last non-empty "/" part of `repo`, or
    // `repo` itself when there is none.
    QString repoName() const;
    // Whether the author is a bot (isBotAccount).
    bool byBot() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"number">(&Conversation::number),
            jsonField<"title">(&Conversation::title),
            jsonField<"body">(&Conversation::body),
            jsonField<"author">(&Conversation::author),
            jsonField<"avatar">(&Conversation::avatar),
            jsonField<"state">(&Conversation::state),
            jsonField<"isPR">(&Conversation::isPR),
            jsonField<"merged">(&Conversation::merged),
            jsonField<"draft">(&Conversation::draft),
            jsonField<"comments">(&Conversation::comments),
            jsonField<"created">(&Conversation::created),
            jsonField<"updated">(&Conversation::updated),
            jsonField<"url">(&Conversation::url),
            jsonField<"labels">(&Conversation::labels),
            jsonField<"repo">(&Conversation::repo),
            jsonField<"authorType">(&Conversation::authorType),
        };
    }
    friend bool operator==(const Conversation&, const Conversation&) = default;
    friend size_t qHash(const Conversation& v, size_t seed = 0) { return qHashFields(v, seed); }
};
