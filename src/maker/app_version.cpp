/*
 * Reads version texts into numbers and orders them. Comparing two texts parses both first and then
 * compares the results: cores first, beta numbers only when the cores match. Parsing has no
 * failure result, so a malformed text still gets a place in the order.
 */
#include "maker/app_version.h"

#include "platform/bundle_info.h"

namespace {

// An optional sign, then decimal digits only, fitting 64 bits.
std::optional<qint64> versionNumber(const QString& part)
{
    const QStringView digits = part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-'))
        ? QStringView(part).mid(1)
        : QStringView(part);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // A minus stays in the converted text so the sign reaches the value, while a plus is cut off
    // first. Digits beyond 64 bits leave ok false and give none.
    const qint64 value = part.startsWith(QLatin1Char('+')) ? digits.toLongLong(&ok) : part.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

QString appVersion()
{
    const QString version = QString::fromLatin1(bundle::version);
    return version.isEmpty() ? QStringLiteral("0.1.0") : version;
}

QString appBuild()
{
    const QString build = QString::fromLatin1(bundle::build);
    return build.isEmpty() ? QStringLiteral("1") : build;
}

ParsedVersion parseVersion(const QString& text)
{
    QString rest = text;
    // This has to go before the split at dots: in "0.5.1-dev" the last part would otherwise be
    // "1-dev", which is unreadable and counts as 0.
    rest.remove(QStringLiteral("-dev"));
    const QStringList pieces = rest.split(QStringLiteral("-beta."));
    ParsedVersion parsed;
    for (const QString& part : pieces.first().split(QLatin1Char('.'), Qt::SkipEmptyParts))
        parsed.core.append(versionNumber(part).value_or(0));
    // Padding makes "1.2" equal to "1.2.0"; without it the longer core would win.
    while (parsed.core.size() < 3)
        parsed.core.append(0);
    if (pieces.size() >= 2)
        parsed.beta = versionNumber(pieces.at(1));
    return parsed;
}

bool isNewer(const ParsedVersion& a, const ParsedVersion& b)
{
    const qsizetype shared = std::min(a.core.size(), b.core.size());
    for (qsizetype i = 0; i < shared; ++i)
        if (a.core.at(i) != b.core.at(i))
            return a.core.at(i) > b.core.at(i);
    if (a.core.size() != b.core.size())
        return a.core.size() > b.core.size();
    if (a.beta && b.beta)
        return *a.beta > *b.beta;
    // At most one side has a beta number here. Two releases with equal cores give false both ways,
    // so neither is newer.
    return !a.beta && b.beta;
}

bool isNewer(const QString& a, const QString& b) { return isNewer(parseVersion(a), parseVersion(b)); }
