#pragma once

#include "pulls/timeline/timeline_message.h"
#include "pulls/timeline/timeline_records.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One thing that waits on the signed-in user above the chat: a review they
// were asked for, a message that mentions them since they last wrote, or a
// reviewer whose latest verdict asks for changes. A plain value identified by
// `id`: "review", "m" + a message id, "x" + a message id.
struct TimelineNeed {
    enum class Kind { reviewRequest, mention, changeRequest };

    QString id;
    Kind kind = Kind::mention;
    QString glyph; // "●", "@" or "✕"
    QString who; // a login
    QString what; // "review requested", "asked you", "requested changes"
    std::optional<QString> chip; // "3 unresolved"
    QString gist; // one line, may be empty
    QString when; // ISO 8601
    std::optional<QString> target; // the message to jump to; none means the diff

    friend bool operator==(const TimelineNeed&, const TimelineNeed&) = default;
};

// The needs in display order: the review request, then the mentions in
// timeline order, then the change requests by reviewer login. Empty unless the
// item is open. Pure; any thread.
QList<TimelineNeed> timelineNeeds(const QList<TimelineMessage>& messages, const TimelineRecords& records);

// The messages the needs point to: the chat keeps them whole and marks them.
QSet<QString> needTargets(const QList<TimelineNeed>& needs);

// Whether `text` mentions `login`: "@" and the login (any letter case), the
// "@" not right after a word character, "@" or ".", the login not followed
// by a word character or "-". The login is matched as literal text.
bool mentions(const QString& text, const QString& login);

// Review threads that are neither resolved nor outdated; none before they load.
std::optional<qsizetype> openThreadCount(const std::optional<QList<ReviewThread>>& threads);
