/*
 * Runs a table of address texts through acceptedServiceAddress and compares the results: https is
 * taken for any host shown, plain http for loopback hosts, and other schemes, embedded
 * credentials, fragments and text that is no address are refused.
 */
#include "maker/service_addresses.h"

#include <gtest/gtest.h>

namespace {
namespace service_addresses_test {

TEST(ServiceAddressesTest, TakesOnlyHttpsOrLoopbackHttp)
{
    struct Case {
        const char* value;
        bool folder;
        const char* accepted;
    };
    const Case cases[] = {
        {"", true, nullptr},
        {"https://example.invalid", true, "https://example.invalid/"},
        {"https://example.invalid/base/", true, "https://example.invalid/base/"},
        {"https://example.invalid/feed.xml", false, "https://example.invalid/feed.xml"},
        {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080/"},
        {"http://localhost:1/feed.xml", false, "http://localhost:1/feed.xml"},
        {"http://example.invalid", true, nullptr},
        {"ftp://127.0.0.1/", true, nullptr},
        {"file:///etc/passwd", false, nullptr},
        {"https://user:pw@example.invalid/", true, nullptr},
        {"https://example.invalid/#part", true, nullptr},
        {"not an address", true, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = acceptedServiceAddress(QString::fromUtf8(c.value), c.folder);
        if (c.accepted == nullptr)
            EXPECT_FALSE(url.has_value()) << c.value;
        else
            EXPECT_EQ(url.value_or(QUrl()).toString(), QString::fromUtf8(c.accepted)) << c.value;
    }
}

} // namespace service_addresses_test
} // namespace
