#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct Conversation;

// One conversation as the desktop's search shows and finds it. A value.
struct SearchItem {
    // "<repo>#<number>", the inbox's key of the conversation.
    QString identifier;
    QString title;
    // "<name> #<number> · <kind> by <author> · <status>".
    QString description;
    // The short name, the full name, "#<number>", "<number>", the author,
    // the kind and "Quillmore".
    QStringList keywords;
    // The web page, when the conversation's address parses.
    std::optional<QUrl> url;

    static SearchItem of(const Conversation& conversation);

    // Every term is found, letter case aside, in the title or one of the
    // keywords; no terms match nothing.
    bool matches(const QStringList& terms) const;

    friend bool operator==(const SearchItem&, const SearchItem&) = default;
};
