#pragma once

#include "github/gh_comment.h"
#include "github/gh_pull.h"
#include "github/gh_review.h"
#include "records/conversation.h"
#include "records/senders.h"
#include "pulls/writes/review_thread.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the timeline of a pull request's or issue's page is built from: the
// page's loaded records and the signed-in login, passed in as plain values so
// that any page can host it. Nothing here is owned by the timeline; the host
// hands a fresh copy whenever its records change. Any thread.
struct TimelineRecords {
    Conversation item;
    QList<GHComment> comments; // the issue comments, in GitHub's order
    QList<GHReview> reviews; // the reviews, in GitHub's order
    QList<GHReviewComment> reviewComments;
    QString me; // the signed-in login; empty when nobody is signed in
    Senders senders; // the user's bot/person choices by lower-cased login
    std::optional<GHPull> pull; // none for issues and until loaded
    bool diffLoaded = false; // the parsed diff holds lines
    QSet<QString> diffKeys; // the anchors of the loaded diff's lines (commentAnchor form)
    std::optional<QString> loadError;
    std::optional<QList<ReviewThread>> threads; // none until loaded
};

// The user's choices of what the timeline shows whole, kept by the page for as
// long as it shows the same conversation. Message ids throughout.
struct TimelineFolds {
    QSet<QString> unfolded; // opened by the user
    QSet<QString> closed; // folded shut by the user
    QSet<QString> openBotRuns; // runs the user opened, and every message folded by hand
    bool unfoldAll = false;
    std::optional<QString> editingText; // a message id, or "line-" + a review comment's id

    friend bool operator==(const TimelineFolds&, const TimelineFolds&) = default;
};
