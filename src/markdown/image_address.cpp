/*
 * Finds the picture address in a Markdown line, makes it absolute, and judges whether a URL or a
 * network address belongs to the public internet. The functions share no mutable state.
 * isPublicImageURL looks only at the scheme and the text of the host and resolves nothing;
 * isPublicAddress judges a numeric address, unwrapping IPv4 addresses carried inside IPv6 before
 * it tests them against the special ranges.
 */
#include "markdown/image_address.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <iterator>

const QString rawContentHost = QStringLiteral("raw.githubusercontent.com");
const QString badgeHost = QStringLiteral("img.shields.io");

std::optional<ImageLine> markdownImageLine(const QString& line)
{
    // The picture must fill the whole line, alone or wrapped in a link as in
    // "[![alt](a.png)](target)". Group 1 is the alternative text, group 2 the address without
    // angle brackets or title.
    static const QRegularExpression image(
        QStringLiteral(R"(^\[?!\[([^\]]*)\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)(?:\]\([^)]*\))?$)"));
    const QRegularExpressionMatch match = image.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const QString address = match.captured(2);
    // Lower case serves the tests only; the address is returned as written, since paths can depend
    // on case.
    const QString lower = address.toLower();
    if (lower.contains(QStringLiteral(".svg")) || lower.contains(badgeHost) || lower.contains(QStringLiteral("/badge")))
        return std::nullopt;
    return ImageLine{address, match.captured(1)};
}

std::optional<QUrl> resolveImageURL(const QString& address, const QUrl& base, const QString& webHost)
{
    if (address.startsWith(QStringLiteral("http://")) || address.startsWith(QStringLiteral("https://"))) {
        QString text = address;
        // The slash after the host keeps a longer host name that begins the same way from
        // matching. A path "/o/r/blob/main/a.png" on the web host becomes "/o/r/main/a.png" on the
        // raw content host, where the file itself is served instead of a page about it.
        const QString webRoot = QStringLiteral("://") + webHost + u'/';
        if (text.contains(webRoot) && text.contains(QStringLiteral("/blob/"))) {
            text.replace(webRoot, QStringLiteral("://") + rawContentHost + u'/');
            text.replace(QStringLiteral("/blob/"), QStringLiteral("/"));
        }
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
    }
    if (address.startsWith(QStringLiteral("data:")))
        return std::nullopt;
    // A leading slash is removed so that the path counts from the base and not from its host's
    // root. With the base path "/o/r/main/", "/img/a.png" becomes "/o/r/main/img/a.png". The base
    // needs its final slash, or its last segment is replaced.
    QString path = address;
    if (path.startsWith(QStringLiteral("./")))
        path.remove(0, 2);
    else if (path.startsWith(u'/'))
        path.remove(0, 1);
    const QUrl relative(path, QUrl::StrictMode);
    if (!relative.isValid())
        return std::nullopt;
    const QUrl resolved = base.resolved(relative);
    return resolved.isValid() ? std::optional<QUrl>(resolved) : std::nullopt;
}

bool isPublicImageURL(const QUrl& url)
{
    if (url.scheme().toLower() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty() || host == QLatin1String("localhost"))
        return false;
    // The leading dot limits the match to whole labels: "printer.local" is refused, "mylocal.com"
    // is not.
    for (const char* local : {".localhost", ".local", ".internal", ".lan", ".home.arpa"})
        if (host.endsWith(QLatin1String(local)))
            return false;
    // A name without a dot is usually one of the local network, and a colon means an IPv6 literal.
    if (!host.contains(u'.') || host.contains(u':') || host.startsWith(QStringLiteral("0x")))
        return false;
    // Catches IPv4 literals, short forms such as "127.1" included.
    if (std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c.isDigit() || c == u'.'; }))
        return false;
    // Labels of hexadecimal digits with a decimal digit among them read as
    // a numeric address in some resolvers.
    for (const QString& label : host.split(u'.', Qt::SkipEmptyParts)) {
        const bool hex = label.size() <= 8 && std::all_of(label.cbegin(), label.cend(), [](QChar c) {
            return isxdigit(c.toLatin1()) && c.unicode() < 128;
        });
        const bool lettersOnly =
            std::all_of(label.cbegin(), label.cend(), [](QChar c) { return c >= u'a' && c <= u'f'; });
        // One label that can't be read as a number makes the host a name. "example" does so at
        // once; in "7f.0.0.1" each label is hexadecimal with a digit, so the loop ends and the
        // host is refused. Labels such as "de", with letters only, count as names.
        if (!hex || lettersOnly)
            return true;
    }
    return false;
}

namespace {

bool isPublicIPv4(quint32 v4)
{
    // Private, shared, loopback, link-local, protocol-assignment, documentation,
    // benchmarking, retired relay, multicast and reserved networks.
    static constexpr struct {
        // Network in host byte order and the length of its prefix. The length must be 1 to 32, as
        // a length of 0 would shift by 32 bits, which is undefined.
        quint32 net;
        int bits;
    } special[] = {{0x00000000, 8}, {0x0A000000, 8}, {0x64400000, 10}, {0x7F000000, 8}, {0xA9FE0000, 16},
        {0xAC100000, 12}, {0xC0000000, 24}, {0xC0000200, 24}, {0xC0586300, 24}, {0xC0A80000, 16}, {0xC6120000, 15},
        {0xC6336400, 24}, {0xCB007100, 24}, {0xE0000000, 4}, {0xF0000000, 4}};
    return std::none_of(std::begin(special), std::end(special),
        [v4](const auto& range) { return (v4 >> (32 - range.bits)) == (range.net >> (32 - range.bits)); });
}

// Special-purpose IPv6 ranges that no public host answers from; bytes not
// written are zero.
struct IPv6Range {
    quint8 prefix[16];
    int bits;
};
constexpr IPv6Range specialIPv6[] = {
    {{0x00, 0x64, 0xff, 0x9b, 0x00, 0x01}, 48}, // local IPv4/IPv6 translation
    {{0x01, 0x00}, 63}, // discard-only and dummy prefixes
    {{0x20, 0x01, 0x00}, 23}, // IETF protocol assignments: Teredo, benchmarking, ORCHID
    {{0x20, 0x01, 0x0d, 0xb8}, 32}, // documentation
    {{0x3f, 0xff, 0x00}, 20}, // documentation
    {{0x5f, 0x00}, 16}, // segment-routing identifiers
    {{0xfe, 0xc0}, 10}, // retired site-local
};

bool inRange(const Q_IPV6ADDR& v6, const IPv6Range& range)
{
    for (int byte = 0; byte * 8 < range.bits; ++byte) {
        // Bits of the prefix that remain from this byte on. For a length of 20 the first two bytes
        // are compared whole and the third with the mask 0xF0.
        const int left = range.bits - byte * 8;
        const quint8 mask = left >= 8 ? 0xFF : quint8(0xFF << (8 - left));
        if ((v6[byte] & mask) != (range.prefix[byte] & mask))
            return false;
    }
    return true;
}

quint32 ipv4At(const Q_IPV6ADDR& v6, int at)
{
    // The bytes are in network order, highest first; `at` may be 12 at most.
    return quint32(v6[at]) << 24 | quint32(v6[at + 1]) << 16 | quint32(v6[at + 2]) << 8 | quint32(v6[at + 3]);
}

bool zeroes(const Q_IPV6ADDR& v6, int from, int to)
{
    // `to` itself is not tested.
    for (int i = from; i < to; ++i)
        if (v6[i] != 0)
            return false;
    return true;
}

// IPv6 forms that carry an IPv4 address a gateway or the kernel may reach:
// NAT64 (64:ff9b::/96), 6to4 (2002::/16), IPv4-compatible (::/96) and
// SIIT-translated (::ffff:0:0/96).
std::optional<quint32> embeddedIPv4(const Q_IPV6ADDR& v6)
{
    // Bytes 4 to 11 must be zero, so the local translation prefix, which has a 1 in byte 5, isn't
    // matched here and is left to specialIPv6.
    if (v6[0] == 0x00 && v6[1] == 0x64 && v6[2] == 0xff && v6[3] == 0x9b && zeroes(v6, 4, 12))
        return ipv4At(v6, 12);
    // 6to4 carries the address right after its prefix: 2002:a00:1:: holds 10.0.0.1.
    if (v6[0] == 0x20 && v6[1] == 0x02)
        return ipv4At(v6, 2);
    if (zeroes(v6, 0, 12))
        return ipv4At(v6, 12);
    // Here the ff bytes are 8 and 9. The mapped form has them at 10 and 11 and is handled by
    // toIPv4Address in isPublicAddress.
    if (zeroes(v6, 0, 8) && v6[8] == 0xff && v6[9] == 0xff && v6[10] == 0 && v6[11] == 0)
        return ipv4At(v6, 12);
    return std::nullopt;
}

}

bool isPublicAddress(const QHostAddress& address)
{
    bool mapped = false;
    // Succeeds for plain IPv4 and for IPv4-mapped IPv6, so both forms get the same verdict.
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return isPublicIPv4(v4);
    // A null address is neither kind and counts as not public.
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    // The carried IPv4 address decides alone, since that is where the traffic would end up.
    if (const std::optional<quint32> embedded = embeddedIPv4(v6))
        return isPublicIPv4(*embedded);
    // The mask drops the lowest bit, so fc and fd both match, which is fc00::/7. The next line
    // keeps ten bits in the same way and covers fe80 to febf.
    const bool uniqueLocal = (v6[0] & 0xFE) == 0xFC;
    const bool linkLocal = v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80;
    const bool multicast = v6[0] == 0xFF;
    return !(address.isLoopback() || uniqueLocal || linkLocal || multicast
        || std::any_of(std::begin(specialIPv6), std::end(specialIPv6),
            [&v6](const IPv6Range& range) { return inRange(v6, range); }));
}
