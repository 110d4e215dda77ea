#include "compose/label_color.h"

namespace {

// Hexadecimal digits with an optional sign and nothing else, as an unsigned
// 32-bit value (a minus sign only before zero); none otherwise. Qt's own
// parser would also take "0x" and blanks around the digits.
std::optional<quint32> hexValue(const QString& text)
{
    qsizetype at = 0;
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        at = 1;
    }
    if (at == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        const int digit = c >= u'0' && c <= u'9' ? c - u'0'
            : c >= u'a' && c <= u'f'             ? c - u'a' + 10
            : c >= u'A' && c <= u'F'             ? c - u'A' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return quint32(value);
}

}

QColor labelColor(const std::optional<QString>& color)
{
    const QColor fallback(138, 138, 134);
    if (!color || color->isEmpty())
        return fallback;
    const std::optional<quint32> value = hexValue(*color);
    if (!value)
        return fallback;
    return QColor(int((*value >> 16) & 0xFF), int((*value >> 8) & 0xFF), int(*value & 0xFF));
}
