#pragma once

#include "github/gh_review.h"
#include "records/senders.h"
#include "pulls/own_text.h"
#include "pulls/timeline/timeline_records.h"

#include <QList>
#include <QString>

#include <optional>

// A review's outcome as the chat shows it.
enum class VerdictTone { approved, changesRequested, dismissed, commented };

struct Verdict {
    QString text; // "approved", "requested changes", "review dismissed", "commented"
    VerdictTone tone = VerdictTone::commented;

    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// One message of the chat: the description, an issue comment, a submitted
// review, or a line comment whose review was not loaded. A plain value,
// identified by `id`: "body", "c" + the comment's index in the comments list,
// "r" + the review's id, "l" + the review comment's id.
struct TimelineMessage {
    QString id;
    QString author; // "ghost" when the record has no user
    std::optional<QString> avatar;
    QString when; // the ISO 8601 text as GitHub sent it
    QString text; // Markdown
    bool dim = false; // a placeholder text, drawn at half opacity
    std::optional<Verdict> verdict;
    QList<GHReviewComment> lines;
    // The signed-in user wrote it and may edit or delete it; `recordId` is the
    // comment's or review's GitHub id (none for the description).
    bool own = false;
    std::optional<qint64> recordId;

    bool isEmpty() const { return text.isEmpty() && lines.isEmpty(); }

    friend bool operator==(const TimelineMessage&, const TimelineMessage&) = default;
};

// What the user may edit of a message of conversation `number`: the
// description, a comment or a review they wrote; none for others' messages.
std::optional<OwnText> ownTextOf(const TimelineMessage& message, qint64 number);

// The timeline in display order: the description first, then comments,
// reviews and stray line comments, oldest first by their time text (a stable
// sort, so equal times keep comments before reviews before line comments).
// Pending reviews and their line comments never show. Pure; any thread.
QList<TimelineMessage> timelineMessages(const TimelineRecords& records);

// The verdict of a review in `state` with `lineCount` line comments; none for
// a plain comment review without line comments.
std::optional<Verdict> reviewVerdict(const QString& state, qsizetype lineCount);

// The login itself names a bot: it ends in "[bot]", or is "github-actions" or
// "Copilot". The user's choices play no part.
bool hasBotName(const QString& login);

// Whether the author counts as a bot: the user's choice for the lower-cased
// login when there is one, else hasBotName.
bool fromBot(const QString& author, const Senders& senders);

// The name a row shows: "you" for `me`, "Copilot" for the hosted reviewer's
// logins, else the login without a final "[bot]".
QString timelineDisplayName(const QString& author, const QString& me);
