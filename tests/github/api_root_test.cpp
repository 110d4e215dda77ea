#include "github/api_root.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace api_root_test {

struct RootCase {
    const char* name;
    QByteArray value;
    const char* root; // nullptr: refused
};

void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

class ApiRootOverride : public testing::TestWithParam<RootCase> { };

TEST_P(ApiRootOverride, TakesOnlyAddressesTheTokenMayTravelTo)
{
    const RootCase& c = GetParam();
    const std::optional<QUrl> root = acceptedApiRoot(c.value);
    if (!c.root) {
        EXPECT_FALSE(root) << root->toString().toStdString();
        return;
    }
    ASSERT_TRUE(root);
    EXPECT_EQ(root->toEncoded(), QByteArray(c.root));
}

INSTANTIATE_TEST_SUITE_P(Table, ApiRootOverride,
    testing::Values(RootCase{"unset", "", "https://api.github.com/"},
        RootCase{"https", "https://ghe.example.test/api/v3", "https://ghe.example.test/api/v3/"},
        RootCase{"loopbackV4", "http://127.0.0.1:41234/", "http://127.0.0.1:41234/"},
        RootCase{"loopbackV6", "http://[::1]:8080", "http://[::1]:8080/"},
        RootCase{"localhost", "http://localhost:3000/api/", "http://localhost:3000/api/"},
        RootCase{"plainHttpElsewhere", "http://ghe.example.test/", nullptr},
        RootCase{"plainHttpOnTheLan", "http://10.0.0.5:8080/", nullptr},
        RootCase{"loopbackLookalike", "http://127.0.0.1.example.test/", nullptr},
        RootCase{"localhostLookalike", "http://localhost.example.test/", nullptr},
        RootCase{"loopbackAsUserInfo", "http://127.0.0.1:80@example.test/", nullptr},
        RootCase{"password", "https://user:secret@ghe.example.test/", nullptr},
        RootCase{"query", "https://ghe.example.test/?token=1", nullptr},
        RootCase{"fragment", "https://ghe.example.test/#api", nullptr},
        RootCase{"otherScheme", "ftp://127.0.0.1/", nullptr}, RootCase{"file", "file:///tmp/api/", nullptr},
        RootCase{"noScheme", "127.0.0.1:8080", nullptr}, RootCase{"noHost", "https:///api", nullptr},
        RootCase{"notAnAddress", "https://exa mple.test/", nullptr}),
    [](const testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

} // namespace api_root_test
} // namespace
