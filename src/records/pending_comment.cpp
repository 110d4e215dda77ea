/*
 * Writes a held review comment as a JSON object and reads it back with strict checks. Both
 * fromJson() and records that contain such a comment reach Decode<PendingComment>::read(), so the
 * rules for missing or malformed values are the same for both.
 */
#include "records/pending_comment.h"

#include <QJsonObject>

namespace {

using json_detail::Path;

// The value under `key`, failing the decode when it is missing or null.
QJsonValueConstRef required(const QJsonObject& object, const Path& path)
{
    // The reference returned below points into `object`, so the caller must keep that object alive
    // while it reads the value.
    const auto it = object.constFind(path.key);
    if (it == object.constEnd() || it.value().isNull())
        json_detail::fail(path, it == object.constEnd() ? QStringLiteral("is missing") : QStringLiteral("is null"));
    return it.value();
}

}

QJsonValue PendingComment::toJson() const
{
    // These names are repeated as literals in read(); changing one here alone makes stored drafts
    // unreadable.
    QJsonObject object{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("path"), path},
        {QStringLiteral("line"), line},
        {QStringLiteral("side"), side},
        {QStringLiteral("body"), body},
    };
    // An absent start line gets no key at all, which read() takes as a comment on a single line.
    if (startLine)
        object.insert(QStringLiteral("startLine"), *startLine);
    return object;
}

PendingComment PendingComment::fromJson(const QJsonValue& value)
{
    return decodeJsonValue<PendingComment>(value, JsonKeys::fieldNames);
}

namespace json_detail {

// The key spelling passed in is ignored, because the stored names are fixed.
PendingComment Decode<PendingComment>::read(QJsonValueConstRef v, const Path& path, JsonKeys)
{
    const QJsonObject object = readObject(v, path);
    PendingComment out;

    const Path idPath{&path, QLatin1StringView("id")};
    const QString idText = readString(required(object, idPath), idPath);
    out.id = QUuid::fromString(idText);
    // QUuid also parses text in braces, which is 38 characters long; the length check admits only
    // the plain form. Unparsable text gives a null id.
    if (out.id.isNull() || idText.size() != 36)
        fail(idPath, QStringLiteral("is not a UUID"));

    const Path pathPath{&path, QLatin1StringView("path")};
    out.path = readString(required(object, pathPath), pathPath);
    const Path linePath{&path, QLatin1StringView("line")};
    out.line = readInt(required(object, linePath), linePath);
    const Path sidePath{&path, QLatin1StringView("side")};
    out.side = readString(required(object, sidePath), sidePath);
    const Path bodyPath{&path, QLatin1StringView("body")};
    out.body = readString(required(object, bodyPath), bodyPath);

    const Path startPath{&path, QLatin1StringView("startLine")};
    const auto start = object.constFind(startPath.key);
    if (start != object.constEnd() && !start.value().isNull())
        out.startLine = readInt(start.value(), startPath);
    return out;
}

}
