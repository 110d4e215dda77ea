#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

// Typed JSON for GitHub replies and for the records the application stores.
//
// A record declares its fields once, as a table returned by a static
// `jsonFields()`: one `jsonField<"name">(&Record::member)` per field, in field
// order. The table drives decoding (reply keys in snake_case, or stored files
// keyed by field names), writing, and `qHashFields`. Each field's reply key is
// worked out from its name while compiling ("htmlUrl" reads "html_url"), so a
// decode looks keys up and converts none; a key the rule below also maps to the
// field but spelt otherwise ("HTML_url", "html__url") is not looked for, as
// GitHub never sends one. A field of type
// std::optional<T> is optional: a missing key or null leaves it empty. Every
// other field is required: missing, null or a value of the wrong kind fails the
// whole decode, so one bad element fails the whole list that holds it. A field
// made with jsonFieldOrEmpty also reads an empty object as absent, for GitHub's
// "an account or an empty object".
//
// Kinds are strict: text must be a JSON string, flags true or false, integers
// JSON numbers with no fraction (64-bit, exact beyond 2^53); QJsonValue accepts
// anything. Keys a record does not name are ignored. Timestamps stay text.
//
// Decoding is pure and may run on any thread; failures throw JsonDecodingError.

// Which spelling of the keys a decode reads.
enum class JsonKeys {
    snakeCase, // GitHub's replies: "html_url" fills the field htmlUrl
    fieldNames, // stored files, written by encodeJsonValue: "htmlUrl" fills htmlUrl
};

// A decode that failed: not JSON at all, or a value that does not fit the type.
class JsonDecodingError : public std::exception {
public:
    // `path` names the value from the top ("items[3].user.login"; empty for the
    // top-level value); `reason` says what is wrong with it ("is missing").
    JsonDecodingError(QString path, QString reason);

    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }
    // One sentence naming the path and the reason.
    QString description() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_path;
    QString m_reason;
    QByteArray m_what;
};

// A reply type that accepts any JSON value and reads nothing of it. An empty
// body still fails: it is not JSON.
struct Ignored { };

namespace json_detail {

// Hands `sink` the characters of camelCaseKey(key) one by one.
template <class Sink>
constexpr void camelCaseChars(std::string_view key, Sink sink)
{
    bool firstPiece = true;
    bool pieceStart = true;
    for (const char c : key) {
        if (c == '_') {
            firstPiece = false;
            pieceStart = true;
            continue;
        }
        if (firstPiece && c >= 'A' && c <= 'Z')
            sink(char(c - 'A' + 'a'));
        else if (!firstPiece && pieceStart && c >= 'a' && c <= 'z')
            sink(char(c - 'a' + 'A'));
        else
            sink(c);
        pieceStart = false;
    }
}

// Whether camelCaseKey(key) is `name`. It builds no std::string: clang before
// 15 can't make one of libstdc++ 12 while compiling.
constexpr bool camelCaseKeyIs(std::string_view key, std::string_view name)
{
    if (key.find('_') == std::string_view::npos)
        return key == name;
    std::size_t at = 0;
    bool same = true;
    camelCaseChars(key, [&](char c) {
        same = same && at < name.size() && name[at] == c;
        ++at;
    });
    return same && at == name.size();
}

} // namespace json_detail

// The decoder's key rule: cut the key at its underscores, write the first piece
// in lower case and every later piece with an upper-case first letter, and join
// them ("pull_request_review_id" → "pullRequestReviewId"); a key without
// underscores stays as it is. ASCII letters only change case.
constexpr std::string camelCaseKey(std::string_view key)
{
    if (key.find('_') == std::string_view::npos)
        return std::string(key);
    std::string out;
    json_detail::camelCaseChars(key, [&out](char c) { out += c; });
    return out;
}

// A field name as a template argument, so that its reply key is worked out
// once, while compiling.
template <std::size_t N>
struct JsonName {
    char chars[N]{};
    static constexpr std::size_t length = N - 1;

    constexpr JsonName() = default;
    constexpr JsonName(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
    constexpr std::string_view view() const { return {chars, length}; }
};

namespace json_detail {

constexpr std::size_t upperCaseCount(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text)
        n += (c >= 'A' && c <= 'Z') ? 1 : 0;
    return n;
}

// "htmlUrl" → "html_url": the key the decoder's rule turns into the name.
template <JsonName Name>
constexpr auto snakeCaseKey()
{
    JsonName<Name.length + upperCaseCount(Name.view()) + 1> key;
    std::size_t j = 0;
    for (const char c : Name.view()) {
        if (c >= 'A' && c <= 'Z') {
            key.chars[j++] = '_';
            key.chars[j++] = char(c - 'A' + 'a');
        } else {
            key.chars[j++] = c;
        }
    }
    return key;
}

} // namespace json_detail

template <class T>
concept JsonRecord = requires
{
    T::jsonFields();
};

// One row of a record's field table.
template <JsonName Name, JsonName Key, class Record, class Member, bool EmptyObjectIsAbsent = false>
struct JsonField {
    using Type = Member;
    Member Record::*member;
    // The field's own name: the key of the written form and of JsonKeys::fieldNames.
    static constexpr QLatin1StringView name{Name.chars, qsizetype(Name.length)};
    // The snake_case key of GitHub's replies.
    static constexpr QLatin1StringView replyKey{Key.chars, qsizetype(Key.length)};
    static constexpr bool replyKeyIsName = Name.view() == Key.view();
    static constexpr bool emptyObjectIsAbsent = EmptyObjectIsAbsent;
};

template <JsonName Name, class Record, class Member>
constexpr auto jsonField(Member Record::*member)
{
    constexpr auto key = json_detail::snakeCaseKey<Name>();
    static_assert(json_detail::camelCaseKeyIs(key.view(), Name.view()), "a field name must be camelCase ASCII");
    return JsonField<Name, key, Record, Member>{member};
}

// An optional record field for which {} means absent, as null does.
template <JsonName Name, class Record, class Member>
constexpr auto jsonFieldOrEmpty(Member Record::*member)
{
    constexpr auto key = json_detail::snakeCaseKey<Name>();
    static_assert(json_detail::camelCaseKeyIs(key.view(), Name.view()), "a field name must be camelCase ASCII");
    static_assert(
        std::is_same_v<Member, std::optional<typename Member::value_type>> && JsonRecord<typename Member::value_type>,
        "only an optional record can be absent as {}");
    return JsonField<Name, key, Record, Member, true>{member};
}

// A GraphQL list whose items the schema lets be null ([T] or [T]!): a null
// list reads as empty and a null item is left out, so one absent node keeps
// the rest. The key must be there, and items that are there must fit T.
template <class T>
struct SparseList : QList<T> {
};

namespace json_detail {

template <class T>
struct IsOptional : std::false_type {
};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
};
template <class T>
struct IsSparse : std::false_type {
};
template <class T>
struct IsSparse<SparseList<T>> : std::true_type {
};
template <class T>
struct IsList : std::false_type {
};
template <class T>
struct IsList<QList<T>> : std::true_type {
};

// Where a value sits, from the top: a chain of stack frames, turned into text
// only when a decode fails.
struct Path {
    const Path* parent = nullptr;
    QLatin1StringView key;
    qsizetype index = -1;
    const QString* textKey = nullptr; // a key read from the data itself
};

[[noreturn]] void fail(const Path& path, const QString& reason);
[[noreturn]] void failKind(const Path& path, const char* expected, QJsonValueConstRef found);

QJsonValue parseBody(const QByteArray& body);

QString readString(QJsonValueConstRef v, const Path& path);
bool readBool(QJsonValueConstRef v, const Path& path);
qint64 readInteger(QJsonValueConstRef v, const Path& path);
int readInt(QJsonValueConstRef v, const Path& path);
double readDouble(QJsonValueConstRef v, const Path& path);
QJsonObject readObject(QJsonValueConstRef v, const Path& path);
QJsonArray readArray(QJsonValueConstRef v, const Path& path);
QMap<QString, QString> readTextMap(QJsonValueConstRef v, const Path& path);

template <class T>
struct Decode;

template <class T>
T decode(QJsonValueConstRef v, const Path& path, JsonKeys keys)
{
    return Decode<T>::read(v, path, keys);
}

template <>
struct Decode<QString> {
    static QString read(QJsonValueConstRef v, const Path& p, JsonKeys) { return readString(v, p); }
};
template <>
struct Decode<bool> {
    static bool read(QJsonValueConstRef v, const Path& p, JsonKeys) { return readBool(v, p); }
};
template <>
struct Decode<qint64> {
    static qint64 read(QJsonValueConstRef v, const Path& p, JsonKeys) { return readInteger(v, p); }
};
template <>
struct Decode<int> {
    static int read(QJsonValueConstRef v, const Path& p, JsonKeys) { return readInt(v, p); }
};
template <>
struct Decode<double> {
    static double read(QJsonValueConstRef v, const Path& p, JsonKeys) { return readDouble(v, p); }
};
template <>
struct Decode<QJsonValue> {
    static QJsonValue read(QJsonValueConstRef v, const Path&, JsonKeys) { return v; }
};
template <>
struct Decode<QJsonObject> {
    static QJsonObject read(QJsonValueConstRef v, const Path& p, JsonKeys) { return readObject(v, p); }
};
template <>
struct Decode<QMap<QString, QString>> {
    static QMap<QString, QString> read(QJsonValueConstRef v, const Path& p, JsonKeys) { return readTextMap(v, p); }
};
template <>
struct Decode<Ignored> {
    static Ignored read(QJsonValueConstRef, const Path&, JsonKeys) { return {}; }
};

template <class T>
struct Decode<std::optional<T>> {
    static std::optional<T> read(QJsonValueConstRef v, const Path& p, JsonKeys keys)
    {
        if (v.isNull() || v.isUndefined())
            return std::nullopt;
        return decode<T>(v, p, keys);
    }
};

template <class T>
struct Decode<QList<T>> {
    static QList<T> read(QJsonValueConstRef v, const Path& p, JsonKeys keys)
    {
        const QJsonArray array = readArray(v, p);
        QList<T> out;
        out.reserve(array.size());
        qsizetype index = 0;
        for (const QJsonValueConstRef element : array)
            out.append(decode<T>(element, Path{&p, {}, index++}, keys));
        return out;
    }
};

template <class T>
struct Decode<SparseList<T>> {
    static SparseList<T> read(QJsonValueConstRef v, const Path& p, JsonKeys keys)
    {
        SparseList<T> out;
        if (v.isNull() || v.isUndefined())
            return out;
        const QJsonArray array = readArray(v, p);
        qsizetype index = 0;
        for (const QJsonValueConstRef element : array) {
            if (!element.isNull())
                out.append(decode<T>(element, Path{&p, {}, index}, keys));
            ++index;
        }
        return out;
    }
};

template <class Record, class Field>
void decodeField(const QJsonObject& object, const Field& field, Record& out, const Path& parent, JsonKeys keys)
{
    const QLatin1StringView key = keys == JsonKeys::snakeCase ? Field::replyKey : Field::name;
    const Path path{&parent, key};
    auto it = object.constFind(key);
    // By the key rule a key without underscores fills the field of that name.
    if (!Field::replyKeyIsName && keys == JsonKeys::snakeCase && it == object.constEnd())
        it = object.constFind(Field::name);
    bool absent = it == object.constEnd() || it.value().isNull();
    if constexpr (Field::emptyObjectIsAbsent)
        absent = absent || (it.value().isObject() && it.value().toObject().isEmpty());
    if constexpr (IsSparse<typename Field::Type>::value)
        absent = it == object.constEnd();
    if (absent) {
        if constexpr (IsOptional<typename Field::Type>::value)
            return;
        else
            fail(path, it == object.constEnd() ? QStringLiteral("is missing") : QStringLiteral("is null"));
    }
    out.*field.member = decode<typename Field::Type>(it.value(), path, keys);
}

template <JsonRecord T>
struct Decode<T> {
    static T read(QJsonValueConstRef v, const Path& p, JsonKeys keys)
    {
        const QJsonObject object = readObject(v, p);
        T out{};
        std::apply([&](const auto&... field) { (decodeField(object, field, out, p, keys), ...); }, T::jsonFields());
        return out;
    }
};

template <class T>
struct Encode;

template <class T>
QJsonValue encode(const T& value)
{
    return Encode<T>::write(value);
}

template <class T>
requires std::is_constructible_v<QJsonValue, const T&>
struct Encode<T> {
    static QJsonValue write(const T& value) { return QJsonValue(value); }
};
template <>
struct Encode<QMap<QString, QString>> {
    static QJsonValue write(const QMap<QString, QString>& map)
    {
        QJsonObject object;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), it.value());
        return object;
    }
};
template <class T>
struct Encode<std::optional<T>> {
    static QJsonValue write(const std::optional<T>& value) { return value ? encode(*value) : QJsonValue(); }
};
template <class T>
struct Encode<QList<T>> {
    static QJsonValue write(const QList<T>& list)
    {
        QJsonArray array;
        for (const T& element : list)
            array.append(encode(element));
        return array;
    }
};

template <class Record, class Field>
void encodeField(QJsonObject& object, const Field& field, const Record& record)
{
    const auto& value = record.*field.member;
    if constexpr (IsOptional<typename Field::Type>::value) {
        if (!value)
            return;
    }
    object.insert(Field::name, encode(value));
}

template <JsonRecord T>
struct Encode<T> {
    static QJsonValue write(const T& record)
    {
        QJsonObject object;
        std::apply([&](const auto&... field) { (encodeField(object, field, record), ...); }, T::jsonFields());
        return object;
    }
};

template <class T>
size_t hashValue(const T& value, size_t seed)
{
    if constexpr (IsOptional<T>::value) {
        return value ? hashValue(*value, QtPrivate::QHashCombine()(seed, 1)) : QtPrivate::QHashCombine()(seed, 0);
    } else if constexpr (JsonRecord<T>) {
        std::apply(
            [&](const auto&... field) { ((seed = hashValue(value.*field.member, seed)), ...); }, T::jsonFields());
        return seed;
    } else if constexpr (IsList<T>::value) {
        for (const auto& element : value)
            seed = hashValue(element, seed);
        return QtPrivate::QHashCombine()(seed, value.size());
    } else if constexpr (std::is_enum_v<T>) {
        return QtPrivate::QHashCombine()(seed, std::underlying_type_t<T>(value));
    } else {
        return QtPrivate::QHashCombine()(seed, value);
    }
}

} // namespace json_detail

// Decodes a whole body, which may be any JSON value, bare strings, numbers and
// null included. Throws JsonDecodingError when the body is not JSON or does
// not fit T. A top-level null decodes to nullopt when T is a std::optional.
template <class T>
T decodeJsonValue(const QJsonValue& value, JsonKeys keys = JsonKeys::snakeCase)
{
    // A one-element array lends the value the reference form the readers use.
    const QJsonArray holder{value};
    return json_detail::decode<T>(*holder.constBegin(), json_detail::Path{}, keys);
}

template <class T>
T decodeJson(const QByteArray& body, JsonKeys keys = JsonKeys::snakeCase)
{
    return decodeJsonValue<T>(json_detail::parseBody(body), keys);
}

// The written form: records keyed by their field names, empty optional fields
// left out; read back with JsonKeys::fieldNames.
template <class T>
QJsonValue encodeJsonValue(const T& value)
{
    return json_detail::encode(value);
}

// Hashes every field of the record's table in order, so that records equal
// field by field hash alike.
template <JsonRecord T>
size_t qHashFields(const T& record, size_t seed)
{
    return json_detail::hashValue(record, seed);
}

// Hashes a list of values the same way, for value types without a field table.
template <class... Values>
size_t qHashValues(size_t seed, const Values&... values)
{
    ((seed = json_detail::hashValue(values, seed)), ...);
    return seed;
}
