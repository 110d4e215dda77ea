/*
 * Does the part of JSON decoding that needs no templates: parseBody turns bytes into a single
 * QJsonValue, and the read functions check a value's kind before converting it. A mismatch ends in
 * fail, which throws a JsonDecodingError naming the place and the reason. The place is handed down
 * as linked Path frames, so a caller's frame must stay alive while the values below it are read.
 */
#include "github/json_codec.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

// m_what has to be the last member declared, because description() reads the path and the reason.
JsonDecodingError::JsonDecodingError(QString path, QString reason)
    : m_path(std::move(path))
    , m_reason(std::move(reason))
    , m_what(description().toUtf8())
{
}

QString JsonDecodingError::description() const
{
    const QString subject = m_path.isEmpty() ? QStringLiteral("the value") : m_path;
    return QStringLiteral("Couldn't read the JSON: %1 %2.").arg(subject, m_reason);
}

namespace json_detail {
namespace {

QString pathText(const Path& path)
{
    // Frames link from the value up to the top, so each goes in front. The frames items, 3, user
    // and login read "items[3].user.login".
    QList<const Path*> chain;
    for (const Path* p = &path; p; p = p->parent)
        chain.prepend(p);
    QString text;
    for (const Path* p : chain) {
        if (p->index >= 0) {
            text += QLatin1Char('[') + QString::number(p->index) + QLatin1Char(']');
            continue;
        }
        const QString key = p->textKey ? *p->textKey : QString(p->key);
        // The top frame has neither key nor index and adds nothing. An empty key that came from
        // the data is a real key, so it isn't skipped and still adds its dot after a parent.
        if (key.isEmpty() && !p->textKey)
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('.');
        text += key;
    }
    return text;
}

QString kindName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a flag");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// offsetShift and bodySize undo the array wrapped around a bare value.
[[noreturn]] void failNotJson(const QJsonParseError& error, int offsetShift, qsizetype bodySize)
{
    // The added "[" moves everything by one, so offset 5 of the wrapped text is 4 in the body. The
    // bounds keep an error at an added bracket inside the body's range.
    const qsizetype offset = qBound(qsizetype(0), qsizetype(error.offset - offsetShift), bodySize);
    throw JsonDecodingError(
        QString(), QStringLiteral("is not JSON (%1 at offset %2)").arg(error.errorString()).arg(offset));
}

} // namespace

// The path becomes text before the throw, while the frames it walks are still on the stack.
void fail(const Path& path, const QString& reason) { throw JsonDecodingError(pathText(path), reason); }

void failKind(const Path& path, const char* expected, QJsonValueConstRef found)
{
    fail(path, QStringLiteral("should be %1, not %2").arg(QLatin1String(expected), kindName(found.type())));
}

QJsonValue parseBody(const QByteArray& body)
{
    // Looks past white space only to choose how to parse; the whole body is still parsed, so error
    // offsets count from its real start.
    qsizetype start = 0;
    while (start < body.size() && isJsonSpace(body.at(start)))
        ++start;
    if (start == body.size())
        throw JsonDecodingError(QString(), QStringLiteral("is not JSON (the body is empty)"));

    QJsonParseError error;
    const char first = body.at(start);
    if (first == '{' || first == '[') {
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            failNotJson(error, 0, body.size());
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    // The document parser takes only objects and arrays; a bare value parses as
    // the one element of an array around it.
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError)
        failNotJson(error, 1, body.size());
    const QJsonArray array = document.array();
    // A body of "1,2" is valid once inside the brackets, so only the count shows that it isn't one
    // value.
    if (array.size() != 1)
        throw JsonDecodingError(QString(), QStringLiteral("is not JSON (more than one value)"));
    return array.first();
}

QString readString(QJsonValueConstRef v, const Path& path)
{
    // Qt's conversions don't report a wrong kind: toString gives an empty text for a number and
    // toBool gives false for text. Without a check first, as in each reader here, bad data would
    // pass as a default.
    if (!v.isString())
        failKind(path, "text", v);
    return v.toString();
}

bool readBool(QJsonValueConstRef v, const Path& path)
{
    if (!v.isBool())
        failKind(path, "a flag", v);
    return v.toBool();
}

qint64 readInteger(QJsonValueConstRef v, const Path& path)
{
    if (!v.isDouble())
        failKind(path, "an integer", v);
    // toInteger gives its fallback for fractions and numbers beyond 64 bits;
    // two fallbacks tell that apart from a real 0 or 1.
    const qint64 n = v.toInteger(0);
    // 2.5 gives 0 and then 1, so it fails; a real 0 gives 0 both times and passes.
    if (n == 0 && v.toInteger(1) != 0)
        fail(path, QStringLiteral("should be a 64-bit integer, not %1").arg(v.toDouble()));
    return n;
}

int readInt(QJsonValueConstRef v, const Path& path)
{
    const qint64 n = readInteger(v, path);
    // Checked before narrowing, so 3000000000 fails here instead of turning into another number.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        fail(path, QStringLiteral("should be a 32-bit integer, not %1").arg(n));
    return int(n);
}

double readDouble(QJsonValueConstRef v, const Path& path)
{
    if (!v.isDouble())
        failKind(path, "a number", v);
    return v.toDouble();
}

QJsonObject readObject(QJsonValueConstRef v, const Path& path)
{
    if (!v.isObject())
        failKind(path, "an object", v);
    return v.toObject();
}

QJsonArray readArray(QJsonValueConstRef v, const Path& path)
{
    if (!v.isArray())
        failKind(path, "a list", v);
    return v.toArray();
}

QMap<QString, QString> readTextMap(QJsonValueConstRef v, const Path& path)
{
    const QJsonObject object = readObject(v, path);
    QMap<QString, QString> map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        // The frame points at the local key, which outlives the read. A number under "a" in a map
        // at "labels" is reported at "labels.a", and one bad value fails the whole map.
        map.insert(key, readString(it.value(), Path{&path, {}, -1, &key}));
    }
    return map;
}

} // namespace json_detail
