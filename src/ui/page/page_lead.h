#pragma once

#include "github/gh_pull.h"
#include "records/conversation.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The facts a page's triage row shows ahead of its groups: who opened the
// item, how long ago, and, once a pull request has loaded, from which branch
// into which. Two leads that would show the same are equal, so the row keeps
// its controls when the page reads its state again.
struct PageLead {
    QString author;
    std::optional<QString> avatar;
    QString me;
    QString opened; // the long relative time of the item's creation
    std::optional<QString> head;
    std::optional<QString> base;

    static PageLead of(
        const Conversation& item, const std::optional<GHPull>& pull, const QString& me, const QDateTime& now);

    // The captioned facts "author", "opened" and, with a branch, "branch";
    // each a new widget for the caller to own. GUI thread only.
    QList<QWidget*> facts() const;

    bool operator==(const PageLead&) const = default;
};
