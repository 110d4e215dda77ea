#include "agents/pdf_reader.h"

#include <QRegularExpression>
#include <QString>

#include <cctype>
#include <cstring>

namespace PdfReader {
namespace {

// How far before a stream its object's "N G obj" may start: its dictionary.
constexpr qsizetype dictionaryBytes = 64 * 1024;

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// A literal string from just past its "(": its bytes unescaped onto `out`.
// Returns where the string ends.
qsizetype literal(QByteArrayView s, qsizetype at, QByteArray& out)
{
    int depth = 1;
    while (at < s.size()) {
        const char c = s[at++];
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return at;
        } else if (c == '\\' && at < s.size()) {
            const char escaped = s[at++];
            if (isOctal(escaped)) {
                int value = escaped - '0';
                for (int digits = 1; digits < 3 && at < s.size() && isOctal(s[at]); ++digits)
                    value = value * 8 + (s[at++] - '0');
                out += char(value);
            } else if (escaped == '\r' || escaped == '\n') { // the string goes on on the next line
                if (escaped == '\r' && at < s.size() && s[at] == '\n')
                    ++at;
            } else {
                const char* const from = "nrtbf";
                const char* const to = "\n\r\t\b\f";
                const char* found = std::strchr(from, escaped);
                out += found ? to[found - from] : escaped;
            }
            continue;
        }
        out += c;
    }
    return at;
}

// A hex string from just past its "<": its bytes onto `out`.
qsizetype hexString(QByteArrayView s, qsizetype at, QByteArray& out)
{
    QByteArray digits;
    while (at < s.size() && s[at] != '>') {
        if (std::isxdigit(uchar(s[at])))
            digits += s[at];
        ++at;
    }
    if (digits.size() % 2)
        digits += '0';
    out += QByteArray::fromHex(digits);
    return at + 1;
}

// The text a page's content stream shows: its strings, those of one line of
// text joined (kerning between them dropped), a line break where the text
// moves to another line.
QByteArray shownText(QByteArrayView content)
{
    QByteArray text;
    qsizetype at = 0;
    const auto isOperator = [](char c) { return std::isalpha(uchar(c)) || c == '*' || c == '\'' || c == '"'; };
    while (at < content.size()) {
        const char c = content[at];
        if (c == '(') {
            at = literal(content, at + 1, text);
        } else if (c == '<' && at + 1 < content.size() && content[at + 1] == '<') {
            at += 2;
        } else if (c == '<') {
            at = hexString(content, at + 1, text);
        } else if (c == '%') {
            while (at < content.size() && content[at] != '\n' && content[at] != '\r')
                ++at;
        } else if (c == '/') { // a name: its letters are no operator
            ++at;
            while (at < content.size() && std::isalnum(uchar(content[at])))
                ++at;
        } else if (isOperator(c)) {
            const qsizetype start = at;
            while (at < content.size() && isOperator(content[at]))
                ++at;
            const QByteArrayView word = content.sliced(start, at - start);
            const bool newLine = word == "T*" || word == "Td" || word == "TD" || word == "Tm" || word == "ET"
                || word == "'" || word == "\"";
            if (newLine && !text.isEmpty() && !text.endsWith('\n'))
                text += '\n';
        } else {
            ++at;
        }
    }
    return text;
}

bool showsText(QByteArrayView content)
{
    return content.contains("BT") && content.contains("ET") && (content.contains("Tj") || content.contains("TJ"));
}

struct Stream {
    QString name;
    QString dictionary;
    QByteArrayView data;
};

// The stream whose keyword is at `keyword`, or none when it isn't one (the
// word inside a string, say).
std::optional<Stream> streamAt(QByteArrayView bytes, qsizetype keyword, qsizetype& next)
{
    next = keyword + 6;
    qsizetype start = next;
    if (start < bytes.size() && bytes[start] == '\r')
        ++start;
    if (start >= bytes.size() || (bytes[start] != '\n' && bytes[start - 1] != '\r'))
        return std::nullopt;
    if (bytes[start] == '\n')
        ++start;
    const qsizetype from = std::max<qsizetype>(0, keyword - dictionaryBytes);
    qsizetype obj = bytes.sliced(from, keyword - from).lastIndexOf("obj");
    if (obj < 0)
        return std::nullopt;
    obj += from;
    static const QRegularExpression header(QStringLiteral(R"((\d+)\s+\d+\s+$)"));
    const qsizetype headerStart = std::max<qsizetype>(0, obj - 32);
    const QString before = QString::fromLatin1(bytes.sliced(headerStart, obj - headerStart));
    const QRegularExpressionMatch number = header.match(before);
    Stream stream;
    stream.name = QStringLiteral("object ") + (number.hasMatch() ? number.captured(1) : QStringLiteral("?"));
    stream.dictionary = QString::fromLatin1(bytes.sliced(obj + 3, keyword - obj - 3));

    // The length the dictionary gives, when it is written there and ends
    // where "endstream" follows; else up to "endstream".
    static const QRegularExpression lengthOf(QStringLiteral(R"(/Length\s+(\d+)(\s+\d+\s+R)?)"));
    const QRegularExpressionMatch length = lengthOf.match(stream.dictionary);
    qsizetype end = -1;
    if (length.hasMatch() && !length.hasCaptured(2)) {
        bool ok = false;
        const qsizetype given = length.captured(1).toLongLong(&ok);
        if (ok && given <= bytes.size() - start) {
            qsizetype after = start + given;
            while (after < bytes.size() && std::isspace(uchar(bytes[after])))
                ++after;
            if (bytes.sliced(after).startsWith("endstream"))
                end = start + given;
        }
    }
    if (end < 0) {
        end = bytes.indexOf("endstream", start);
        if (end < 0)
            return std::nullopt;
    }
    stream.data = bytes.sliced(start, end - start);
    next = end;
    return stream;
}

} // namespace

bool startsLikePdf(QByteArrayView bytes) { return bytes.startsWith("%PDF-"); }

ArchiveReader::Listing read(QByteArrayView bytes)
{
    using ArchiveReader::Problem;
    if (bytes.contains("/Encrypt"))
        return {false, Problem::encrypted, {}};
    ArchiveReader::Listing listing{true, Problem::none, {}};
    static const QRegularExpression filterOf(QStringLiteral(R"(/Filter\s*(\[[^\]]*\]|/[A-Za-z0-9]+))"));
    // Pictures, and the tables of where the objects are.
    static const QRegularExpression noText(QStringLiteral(R"(/Subtype\s*/Image\b|/Type\s*/XRef\b)"));
    static const QRegularExpression name(QStringLiteral(R"(/([A-Za-z0-9]+))"));
    qsizetype budget = ArchiveReader::totalBytes;
    qsizetype at = 0;
    while ((at = bytes.indexOf("stream", at)) >= 0) {
        qsizetype next = 0;
        const bool keyword = at == 0 || bytes[at - 1] != 'd';
        const std::optional<Stream> stream = keyword ? streamAt(bytes, at, next) : std::nullopt;
        at = keyword ? next : at + 6;
        if (!stream || noText.match(stream->dictionary).hasMatch())
            continue;
        QStringList filters;
        QRegularExpressionMatchIterator names = name.globalMatch(filterOf.match(stream->dictionary).captured(1));
        while (names.hasNext())
            filters.append(names.next().captured(1));
        ArchiveReader::Member member{stream->name, {}, false, Problem::none};
        if (filters.isEmpty()) {
            member.content = stream->data.toByteArray();
            member.read = true;
        } else if (filters == QStringList{QStringLiteral("FlateDecode")}
            || filters == QStringList{QStringLiteral("Fl")}) {
            ArchiveReader::Unpacked unpacked = ArchiveReader::inflate(
                stream->data, std::min(ArchiveReader::memberBytes, budget), ArchiveReader::Wrapping::zlib);
            member.problem = unpacked.problem;
            if (unpacked.bytes) {
                member.content = std::move(*unpacked.bytes);
                member.read = true;
            }
        } else {
            continue; // packed for pictures, or a way this doesn't read
        }
        if (member.read) {
            budget -= member.content.size();
            if (showsText(member.content))
                member.content = shownText(member.content);
        }
        listing.members.append(std::move(member));
    }
    return listing;
}

} // namespace PdfReader
