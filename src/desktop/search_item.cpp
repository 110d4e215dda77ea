/*
 * Flattens a conversation into display text, keywords and a link, then tests search terms against
 * the title and keywords by plain substring.
 */
#include "desktop/search_item.h"

#include "records/conversation.h"

SearchItem SearchItem::of(const Conversation& conversation)
{
    const QString name = conversation.repoName();
    const QString number = QString::number(conversation.number);
    const QString kind = conversation.isPR ? QStringLiteral("pull request") : QStringLiteral("issue");
    const QString status = conversation.isPR && conversation.merged ? QStringLiteral("merged") : conversation.state;
    SearchItem item;
    item.identifier = conversation.key();
    item.title = conversation.title;
    item.description = name + QStringLiteral(" #") + number + QStringLiteral(" · ") + kind + QStringLiteral(" by ")
        + conversation.author + QStringLiteral(" · ") + status;
    item.keywords = {name, conversation.repo, QStringLiteral("#") + number, number, conversation.author, kind,
        QStringLiteral("Quillmore")};
    const QUrl url(conversation.url, QUrl::StrictMode);
    // A relative address can be valid to QUrl yet has no scheme, so both checks are needed before
    // the item gets a link.
    if (url.isValid() && !url.scheme().isEmpty())
        item.url = url;
    return item;
}

bool SearchItem::matches(const QStringList& terms) const
{
    if (terms.isEmpty())
        return false;
    // Terms may match in different places: "bug" in the title and "42" in the keyword "#42"
    // together count as a match. The description is not searched, so its status word alone finds
    // nothing.
    for (const QString& term : terms) {
        const bool found = title.contains(term, Qt::CaseInsensitive)
            || std::any_of(keywords.cbegin(), keywords.cend(),
                [&term](const QString& keyword) { return keyword.contains(term, Qt::CaseInsensitive); });
        if (!found)
            return false;
    }
    return true;
}
