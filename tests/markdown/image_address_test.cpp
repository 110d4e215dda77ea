/*
 * Follows a picture's address from Markdown to the decision whether it may be fetched.
 * markdownImageLine() picks the address out of a line, resolveImageURL() makes it absolute,
 * isPublicImageURL() judges the scheme and the host's name, and isPublicAddress() judges an IP
 * address. The last two complement each other: a harmless name can still lead to a local address.
 * The tables for them put values on both sides of a range's edge, so a range that is too wide
 * fails as well as one that is too narrow.
 */
#include "markdown/image_address.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace image_address_test {

TEST(MarkdownImageLine, RecognisesLinesThatAreOnlyAPicture)
{
    // The link around the picture is dropped; what remains is the picture's own address and its
    // alternative text.
    EXPECT_EQ(markdownImageLine("[![build](https://a.example/shot.png)](https://a.example/l)"),
        (ImageLine{"https://a.example/shot.png", "build"}));
    // The angle brackets and the title belong to the Markdown syntax and must not end up in the
    // address.
    EXPECT_EQ(markdownImageLine("![logo](<img/logo.png> \"The logo\")"), (ImageLine{"img/logo.png", "logo"}));
    EXPECT_EQ(markdownImageLine("![](a.png)"), (ImageLine{"a.png", ""}));
    EXPECT_EQ(markdownImageLine("![a](b.png) and more"), std::nullopt);
    // The ending is matched whatever its case. This line and the two badge lines are well-formed
    // pictures and still give nothing.
    EXPECT_EQ(markdownImageLine("![a](pic.SVG)"), std::nullopt);
    EXPECT_EQ(markdownImageLine("![a](https://ci.example/x/badge/main)"), std::nullopt);
    EXPECT_EQ(markdownImageLine("![a](https://" + badgeHost + "/x.png)"), std::nullopt);
}

TEST(ResolveImageURL, MakesAddressesAbsolute)
{
    // The slash at the end matters: without it, URL resolution would replace "main" instead of
    // going below it.
    const QUrl base("https://" + rawContentHost + "/o/r/main/");
    const QUrl expected("https://" + rawContentHost + "/o/r/main/img/a.png");
    // A leading slash means the top of the repository at this branch, not the top of the host, so
    // /o/r/main/ stays in front.
    EXPECT_EQ(resolveImageURL("/img/a.png", base, "github.com"), expected);
    EXPECT_EQ(resolveImageURL("./img/a.png", base, "github.com"), expected);
    EXPECT_EQ(resolveImageURL("img/a.png", base, "github.com"), expected);
    // ".." does climb out of the branch: /o/r/main/ becomes /o/r/.
    EXPECT_EQ(resolveImageURL("../a.png", base, "github.com"), QUrl("https://" + rawContentHost + "/o/r/a.png"));
    // A blob address leads to a web page about the file, so it is turned into the raw file's
    // address.
    EXPECT_EQ(resolveImageURL("https://github.com/o/r/blob/main/a.png", base, "github.com"),
        QUrl("https://" + rawContentHost + "/o/r/main/a.png"));
    // Plain http passes through unchanged here; refusing it is left to isPublicImageURL().
    EXPECT_EQ(resolveImageURL("http://a.example/a.png", base, "github.com"), QUrl("http://a.example/a.png"));
    EXPECT_EQ(resolveImageURL("data:image/png;base64,AAAA", base, "github.com"), std::nullopt);
}

TEST(IsPublicImageURL, RefusesEveryLocalOrNumericHost)
{
    for (const char* refused :
        {"https://localhost/a.png", "https://printer.local/a.png", "https://nas.lan/a.png",
            "https://router.home.arpa/a.png", "https://intranet/a.png", "https://10.0.0.1/a.png", "https://127.1/a.png",
            "https://0x7f.1/a.png", "https://7f.0.0.1/a.png", "https://[::1]/a.png", "http://a.example/a.png",
            "https://x.internal/a.png", "https://a.localhost/a.png", "ftp://a.example/a.png"})
        EXPECT_FALSE(isPublicImageURL(QUrl(refused))) << refused;
    // Hex letters alone don't make a host numeric: cafe and deadbeef are ordinary names here. A
    // port of its own is no reason to refuse either.
    for (const char* passed : {"https://cafe.example/a.png", "https://deadbeef.example/a.png",
             "https://a1b2.example/a.png", "https://a.example:8443/a.png"})
        EXPECT_TRUE(isPublicImageURL(QUrl(passed))) << passed;
}

TEST(IsPublicAddress, RefusesLocalAndSpecialNetworks)
{
    for (const char* refused :
        {"127.0.0.1", "10.1.2.3", "172.16.0.1", "192.168.1.1", "169.254.169.254", "100.64.0.1", "224.0.0.1", "0.0.0.0",
            "255.255.255.255", "::1", "::", "fe80::1", "fd00::1", "ff02::1", "::ffff:127.0.0.1", "::ffff:10.0.0.1"})
        EXPECT_FALSE(isPublicAddress(QHostAddress(QString::fromLatin1(refused)))) << refused;
    for (const char* passed : {"93.184.216.34", "172.32.0.1", "100.128.0.1", "2606:4700::1111"})
        EXPECT_TRUE(isPublicAddress(QHostAddress(QString::fromLatin1(passed)))) << passed;
}

TEST(IsPublicAddress, RefusesEverySpecialPurposeRange)
{
    const struct {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"192.0.0.8", false}, // protocol assignments
        {"192.0.2.1", false}, // documentation
        {"198.51.100.7", false},
        {"203.0.113.9", false},
        {"198.18.0.1", false}, // benchmarking
        {"198.19.255.255", false},
        {"192.88.99.1", false}, // retired 6to4 relay
        {"198.20.0.1", true},
        {"203.0.114.1", true},
        {"fec0::1", false}, // retired site-local
        {"feff::1", false},
        {"100::1", false}, // discard-only
        {"100::1:0:0:1", false}, // dummy
        {"2001:db8::1", false}, // documentation
        {"2001:db8:ffff::1", false},
        {"3fff::1", false},
        {"3fff:fff::1", false},
        {"2001::1", false}, // Teredo
        {"2001:2::1", false}, // benchmarking
        {"2001:10::1", false}, // ORCHID
        {"2001:1ff::1", false},
        {"64:ff9b:1::1", false}, // local translation
        {"5f00::1", false}, // segment routing
        {"64:ff9b::192.0.2.1", false}, // NAT64 to a documentation address
        {"2002:c000:201::1", false}, // 6to4 of a documentation address
        {"2001:200::1", true},
        {"2001:db9::1", true},
        {"2001:4860:4860::8888", true},
        {"2606:4700::1111", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPublicAddress(QHostAddress(QString::fromLatin1(c.address))), c.isPublic) << c.address;
}

TEST(IsPublicAddress, JudgesTheIPv4AddressInsideAnIPv6Form)
{
    // NAT64, 6to4, IPv4-compatible and SIIT-translated forms.
    for (const char* refused : {"64:ff9b::127.0.0.1", "64:ff9b::a9fe:a9fe", "2002:7f00:1::", "2002:c0a8:101:1::1",
             "::10.0.0.1", "::127.0.0.1", "::ffff:0:127.0.0.1", "::ffff:0:192.168.0.1"})
        EXPECT_FALSE(isPublicAddress(QHostAddress(QString::fromLatin1(refused)))) << refused;
    // The same forms around a public address pass, so the form itself is not the reason to refuse.
    // 5db8:d822 is 93.184.216.34.
    for (const char* passed :
        {"64:ff9b::93.184.216.34", "2002:5db8:d822::1", "::93.184.216.34", "::ffff:0:93.184.216.34"})
        EXPECT_TRUE(isPublicAddress(QHostAddress(QString::fromLatin1(passed)))) << passed;
}

} // namespace image_address_test
} // namespace
