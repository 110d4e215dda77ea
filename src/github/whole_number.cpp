/*
 * Checks each character before converting, because toLongLong alone also accepts surrounding
 * spaces.
 */
#include "github/whole_number.h"

#include <algorithm>

std::optional<qint64> wholeNumber(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // Only overflow can still fail here: 9223372036854775808 gives nothing.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
