#pragma once

#include "records/conversation.h"

#include <QList>
#include <QString>

// The answer of a batch's search: the open pull requests found in
// repositories the person can push to, and how much of GitHub's matches the
// one page read holds when not all of them. A plain value; any thread.
struct BatchSearch {
    BatchSearch(QList<Conversation> pulls = {}, QString shortfall = {})
        : pulls(std::move(pulls))
        , shortfall(std::move(shortfall))
    {
    }

    QList<Conversation> pulls;
    // "100 of 250 matches: narrow the search to find the others"; empty
    // when every match was read.
    QString shortfall;

    friend bool operator==(const BatchSearch&, const BatchSearch&) = default;
};
