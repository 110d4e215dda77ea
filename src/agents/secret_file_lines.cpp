#include "agents/secret_file_lines.h"

#include "agents/secret_scan.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Values shorter than this are found only as the whole line that sets them:
// a short password alone could be any word of any file.
constexpr qsizetype findableAlone = 8;
constexpr qsizetype shortest = 4;
// An unnamed value counts when it is a token's length or longer.
constexpr qsizetype tokenLength = 16;

// A line as its file means it: without its CR, the blanks around it and a
// shell's "export ".
QStringView normalised(QStringView line)
{
    line = line.trimmed();
    if (line.startsWith(u"export "))
        line = line.sliced(7).trimmed();
    return line;
}

QStringView unquoted(QStringView text)
{
    text = text.trimmed();
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        return text.sliced(1, text.size() - 2);
    return text;
}

// A name that says its value is a secret: DB_PASSWORD, API_KEY, JWT_SECRET.
bool namesASecret(QStringView key)
{
    static const QRegularExpression secret(
        QStringLiteral(R"((?i)password|passwd|secret|token|private|credential|(?:key|pass|pwd|salt|auth|dsn)$)"));
    return secret.match(key).hasMatch();
}

// A token's shape: letters and digits mixed, with no blank and no address.
bool tokenShaped(QStringView value)
{
    static const QRegularExpression shape(QStringLiteral(R"(^(?=.*[0-9])(?=.*[A-Za-z])[A-Za-z0-9_+/=.~-]+$)"));
    return value.size() >= tokenLength && shape.match(value).hasMatch();
}

// An address with no login in it is no secret, whatever its name says.
bool plainAddress(QStringView value)
{
    static const QRegularExpression address(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.-]*://[^@\s]*$)"));
    return address.match(value).hasMatch();
}

} // namespace

void SecretFileLines::add(const QString& path, QByteArrayView content)
{
    if (content.contains('\0'))
        return;
    const QString text = QString::fromUtf8(content);
    for (const QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = normalised(raw);
        const bool section = line.startsWith(u'[') && line.endsWith(u']');
        if (line.isEmpty() || section || line.startsWith(u'#') || line.startsWith(u';') || line.startsWith(u"//"))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const qsizetype colon = line.indexOf(u':');
        const qsizetype separator = equals < 0 ? colon : (colon < 0 ? equals : std::min(equals, colon));
        const QStringView key = separator < 0 ? QStringView() : line.first(separator).trimmed();
        const QStringView value = unquoted(separator < 0 ? line : line.sliced(separator + 1));
        if (value.size() < shortest || SecretScan::isPlaceholder(value) || plainAddress(value))
            continue;
        if ((!key.isEmpty() && namesASecret(key)) || tokenShaped(value))
            m_values.append({path, value.toString(), line.toString()});
    }
}

std::optional<SecretFileLines::Copy> SecretFileLines::find(QStringView line) const
{
    for (const Value& secret : m_values) {
        const bool found =
            secret.value.size() >= findableAlone ? line.contains(secret.value) : normalised(line) == secret.line;
        if (found)
            return Copy{secret.path, secret.value};
    }
    return std::nullopt;
}
