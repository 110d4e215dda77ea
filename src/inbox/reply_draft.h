#pragma once

#include "github/json_codec.h"
#include "records/pending_comment.h"

#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QString>

// The unsent reply of one conversation: what the user typed into its reply box
// and the line comments held for the next review. A plain value, safe to copy
// between threads.
//
// Stored form, inside the drafts file: {"reply": text, "pending": [comment, ...]}
// with each comment in PendingComment's stored form. Both keys are required
// when reading.
struct ReplyDraft {
    QString reply; // as typed, not trimmed
    QList<PendingComment> pending;

    // Nothing worth keeping: the reply is blank (white space and line breaks
    // only) and no comment is held.
    bool isEmpty() const;

    static constexpr auto jsonFields()
    {
        return std::tuple{
            jsonField<"reply">(&ReplyDraft::reply),
            jsonField<"pending">(&ReplyDraft::pending),
        };
    }
    friend bool operator==(const ReplyDraft&, const ReplyDraft&) = default;
};

// Item key ("owner/name#142") → draft.
using ReplyDrafts = QMap<QString, ReplyDraft>;

// "drafts.json" in the given folder (the application's data folder when left
// out).
QString draftsFilePath();
QString draftsFilePath(const QString& folder);

// The drafts file read back: one JSON object from item key to draft. A missing
// or unreadable file, or one that does not decode as a whole (not JSON, not an
// object, or any entry that is no draft), gives an empty map. Nothing is
// reported and the file is left as it is. Any thread.
ReplyDrafts loadReplyDrafts(const QString& filePath);

// The drafts file's form of `drafts`: one JSON object from item key to draft,
// each comment without "startLine" when it has none. Pure; any thread.
QJsonDocument replyDraftsDocument(const ReplyDrafts& drafts);
