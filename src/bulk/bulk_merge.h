#pragma once

#include "records/conversation.h"

#include <QList>
#include <QObject>

#include <optional>

// The dependency updates offered for approve-and-merge: while `items` holds
// a list the main view shows the bulk-merge panel for it. Observed (an equal
// list is stored silently). `finished` tells the root that a run merged and
// the repository and the inbox want refreshing. GUI thread only.
class BulkMerge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QList<Conversation>>& items() const { return m_items; }
    void setItems(const std::optional<QList<Conversation>>& value);

    // A run has gone through its rows.
    void runFinished() { Q_EMIT finished(); }

Q_SIGNALS:
    void itemsChanged();
    void finished();

private:
    std::optional<QList<Conversation>> m_items;
};
