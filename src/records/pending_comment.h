#pragma once

#include "github/json_codec.h"

#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// A line comment on a pull request's diff, held for the next review instead of
// being sent at once. It lives in the conversation's reply draft and is stored
// with it, so it survives a restart. A plain value, safe to copy between
// threads.
//
// `path`, `line` and `side` are fixed once the comment is made; the rest may
// change. A comment on a range carries its first line in `startLine`; the
// review request sends it as a range only when `startLine` < `line`.
struct PendingComment {
    QUuid id = QUuid::createUuid();
    QString path;
    int line = 0; // the commented line; for a range, its last line
    QString side; // "LEFT" (old file) or "RIGHT" (new file)
    QString body; // Markdown
    std::optional<int> startLine;

    // The stored form: one JSON object with the keys "id" (the UUID's
    // 36-character upper-case text), "path", "line", "side", "body" and, only
    // when present, "startLine". The keys are the same in every file.
    QJsonValue toJson() const;

    // Reads the stored form. Throws JsonDecodingError when a required key is
    // missing or holds another kind of value (or "id" is not a UUID), or when
    // "startLine" holds something other than an integer or null. Extra keys are
    // ignored; "id" is read in either letter case.
    static PendingComment fromJson(const QJsonValue& value);

    friend bool operator==(const PendingComment&, const PendingComment&) = default;
    friend size_t qHash(const PendingComment& c, size_t seed = 0)
    {
        return qHashValues(seed, c.id, c.path, c.line, c.side, c.body, c.startLine);
    }
};

// PendingComment inside records read and written with the typed JSON codec
// (reply drafts): its keys never change with the codec's key spelling.
namespace json_detail {
template <>
struct Decode<PendingComment> {
    static PendingComment read(QJsonValueConstRef v, const Path& path, JsonKeys keys);
};
template <>
struct Encode<PendingComment> {
    static QJsonValue write(const PendingComment& comment) { return comment.toJson(); }
};
}
