#include "github/next_page_url.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace next_page_url_test {

TEST(NextPageURL, FindsTheFirstEntryThatNamesTheNextRelation)
{
    const struct {
        QByteArray link;
        std::optional<QUrl> next;
    } cases[] = {
        {R"(<https://api.github.com/a?page=2>; rel="next", <https://api.github.com/a?page=9>; rel="last")",
            QUrl("https://api.github.com/a?page=2")},
        {R"(<https://api.github.com/a?page=1>; rel="prev", <https://api.github.com/a?page=9>; rel="last")",
            std::nullopt},
        // A piece without "<" is skipped and the search goes on.
        {R"(rel="next" broken, <https://api.github.com/a?after=xyz>; rel="next")",
            QUrl("https://api.github.com/a?after=xyz")},
        // ">" before "<" does not qualify either.
        {R"(>oops<; rel="next", <https://x.test/b>; rel="next")", QUrl("https://x.test/b")},
        // The first qualifying piece ends the search, even without a usable address.
        {R"(<>; rel="next", <https://api.github.com/b>; rel="next")", std::nullopt},
        {R"(<https://api.github.com/a?page=2>; rel="NEXT")", std::nullopt},
        {"", std::nullopt},
        {",,", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextPageURL(c.link), c.next) << c.link.constData();
}

} // namespace next_page_url_test
} // namespace
