/*
 * Loads the search palette's saved searches and recent items from the settings store. Both go
 * through one template that decodes the whole list or gives none, which the loaders turn into an
 * empty list.
 */
#include "inbox/saved_search.h"

#include "platform/defaults.h"

namespace {

// The list stored under `key`, or none when it is missing or any entry fails.
template <class T>
std::optional<QList<T>> storedList(const Defaults& defaults, const QString& key)
{
    const QJsonValue stored = defaults.value(key);
    // Only a missing key stops here; a stored value of the wrong type goes on to the decoder.
    if (stored.isUndefined())
        return std::nullopt;
    try {
        return decodeJsonValue<QList<T>>(stored, JsonKeys::fieldNames);
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

}

QList<SavedSearch> loadSavedSearches(bool showcase) { return loadSavedSearches(showcase, Defaults::shared()); }

QList<SavedSearch> loadSavedSearches(bool showcase, const Defaults& defaults)
{
    // Returns before the stored list is read, so its content cannot reach a showcase run.
    if (showcase)
        return {};
    return storedList<SavedSearch>(defaults, QStringLiteral("search.saved")).value_or(QList<SavedSearch>{});
}

QList<Conversation> loadRecentItems(bool showcase) { return loadRecentItems(showcase, Defaults::shared()); }

QList<Conversation> loadRecentItems(bool showcase, const Defaults& defaults)
{
    if (showcase)
        return {};
    return storedList<Conversation>(defaults, QStringLiteral("search.recent")).value_or(QList<Conversation>{});
}
