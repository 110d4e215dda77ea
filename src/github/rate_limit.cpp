/*
 * Parses rate-limit fields and keeps the latest complete core reading. record() parses all three
 * values before it takes the lock, then replaces the snapshot whole, so last() never returns a mix
 * of two replies. The parsers give no value for malformed text, and record() then keeps the
 * earlier reading.
 */
#include "github/rate_limit.h"

#include <QMutexLocker>
#include <QRegularExpression>

#include <cmath>

namespace {

std::optional<QByteArray> field(const QList<std::pair<QByteArray, QByteArray>>& headers, const char* name)
{
    // When a field is repeated, the first one wins.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

std::optional<qint64> wholeNumber(const std::optional<QByteArray>& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!text || !pattern.match(QString::fromLatin1(*text)).hasMatch())
        return std::nullopt;
    // The pattern doesn't limit the number of digits, so a value too large for qint64 is caught
    // here.
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

}

RateLimit& RateLimit::shared()
{
    static RateLimit* record = new RateLimit;
    return *record;
}

void RateLimit::record(const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    // A reply that names no resource counts as core.
    const QByteArray resource = field(headers, "x-ratelimit-resource").value_or("core");
    if (resource != "core")
        return;
    const std::optional<qint64> remaining = wholeNumber(field(headers, "x-ratelimit-remaining"));
    const std::optional<qint64> limit = wholeNumber(field(headers, "x-ratelimit-limit"));
    const std::optional<QByteArray> resetText = field(headers, "x-ratelimit-reset");
    const std::optional<QDateTime> reset = resetText ? rateLimitResetTime(*resetText) : std::nullopt;
    if (!remaining || !limit || !reset)
        return;
    QMutexLocker locker(&m_lock);
    m_last = Snapshot{*remaining, *limit, *reset};
}

std::optional<RateLimit::Snapshot> RateLimit::last() const
{
    QMutexLocker locker(&m_lock);
    return m_last;
}

std::optional<QDateTime> rateLimitResetTime(const QByteArray& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\z"));
    if (!pattern.match(QString::fromLatin1(text)).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // Beyond what a date can hold is no reset time either.
    if (!ok || !std::isfinite(seconds) || std::abs(seconds) > 1e14)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)), Qt::UTC);
}

std::optional<qint64> retryAfterSeconds(const QByteArray& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{1,9}\\z"));
    if (!pattern.match(QString::fromLatin1(text)).hasMatch())
        return std::nullopt;
    // Nine digits reach 999999999 at most, so the conversion can't overflow.
    return text.toLongLong();
}
