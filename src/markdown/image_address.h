#pragma once

#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <optional>

// Which Markdown lines are pictures, where a picture's address leads, and
// which addresses may be fetched at all. Pure; any thread.

struct ImageLine {
    QString address; // as written
    QString alt;
    friend bool operator==(const ImageLine&, const ImageLine&) = default;
};

// A line that is nothing but one image, optionally wrapped in a link
// ("[![alt](address)](target)"; the target is dropped). SVG pictures and
// badges are not pictures here: their lines stay text.
std::optional<ImageLine> markdownImageLine(const QString& line);

// The address as written made absolute against `base` (the raw-content
// folder of the shown branch, ending in "/"): absolute http(s) addresses as
// they are (a file page on the GitHub web host becomes its raw bytes' address),
// "data:" none, anything else a path under the base ("/a.png" and "./a.png"
// both mean "a.png"). `webHost` is the GitHub web host.
std::optional<QUrl> resolveImageURL(const QString& address, const QUrl& base, const QString& webHost);

// Whether the address text names a public https host: no local or
// single-label names, no address literals in any notation. No name is looked
// up; the loader checks the resolved addresses too (isPublicAddress).
bool isPublicImageURL(const QUrl& url);

// Whether a resolved address is one a picture may come from: not loopback,
// private, link-local, carrier-grade NAT, unique-local, multicast,
// unspecified, broadcast, nor any other special-purpose range that no public
// host answers from (documentation, benchmarking, discard, protocol
// assignments, site-local and the like). IPv4 inside an IPv6 form is judged
// as IPv4.
bool isPublicAddress(const QHostAddress& address);

// The host that serves the raw bytes of repository files.
extern const QString rawContentHost;
// The host of the badge pictures that READMEs put in rows.
extern const QString badgeHost;
