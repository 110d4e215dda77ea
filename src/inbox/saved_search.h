#pragma once

#include "github/json_codec.h"
#include "records/conversation.h"

#include <QList>
#include <QString>

class Defaults;

// A search the user keeps in the search palette: a name and the query it runs
// (in the palette's query language). A search the user saved has its query as
// its name. A plain value; equal when both fields are.
//
// Stored form: {"name": text, "query": text}.
struct SavedSearch {
    QString name;
    QString query;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"name">(&SavedSearch::name),
            jsonField<"query">(&SavedSearch::query),
        };
    }
    friend bool operator==(const SavedSearch&, const SavedSearch&) = default;
};

// The lists the search palette offers, read once when the model is made. The
// settings functions run on the GUI thread, as the settings store does.

// The list under the settings key "search.saved" (a JSON array of saved
// searches). Empty in showcase mode (a showcase run never shows the user's
// own list), when the key is missing, or when its value does not decode as a
// whole.
QList<SavedSearch> loadSavedSearches(bool showcase);
QList<SavedSearch> loadSavedSearches(bool showcase, const Defaults& defaults);

// The recently opened conversations under "search.recent" (a JSON array of
// conversations in their stored form, newest first). Empty in showcase mode,
// when the key is missing, or when its value does not decode as a whole.
QList<Conversation> loadRecentItems(bool showcase);
QList<Conversation> loadRecentItems(bool showcase, const Defaults& defaults);
