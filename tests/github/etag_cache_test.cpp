#include "github/etag_cache.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace etag_cache_test {

QString key(int i) { return QStringLiteral("https://api.github.com/k/%1|application/vnd.github+json").arg(i); }

ETags::Entry entry(const QByteArray& etag) { return {etag, "body-" + etag, std::nullopt}; }

TEST(ETags, TheKeyStoredFirstIsForgottenFirst)
{
    ETags cache;
    for (int i = 0; i <= ETags::limit; ++i)
        cache.store(key(i), entry(QByteArray::number(i)));

    EXPECT_FALSE(cache.lookup(key(0)));
    EXPECT_EQ(cache.lookup(key(1))->etag, "1");
    EXPECT_EQ(cache.lookup(key(ETags::limit))->data, "body-400");
}

TEST(ETags, NeitherReplacingNorLookingUpMakesAKeyYounger)
{
    ETags cache;
    cache.store(key(0), entry("old"));
    cache.store(key(1), entry("b"));
    cache.store(key(0), {"new", "fresh", QByteArray("<x>; rel=\"next\"")});
    for (int round = 0; round < 5; ++round)
        cache.lookup(key(0));

    const std::optional<ETags::Entry> replaced = cache.lookup(key(0));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->etag, "new");
    EXPECT_EQ(replaced->link, QByteArray("<x>; rel=\"next\""));

    for (int i = 2; i <= ETags::limit; ++i)
        cache.store(key(i), entry("n"));
    EXPECT_FALSE(cache.lookup(key(0)));
    EXPECT_TRUE(cache.lookup(key(1)));
}

TEST(ETags, TheKeyIsTheAddressAndTheAcceptValue)
{
    QNetworkRequest request(QUrl(QStringLiteral("https://api.github.com/repos/o/r/readme?ref=main%2Bx")));
    EXPECT_EQ(etagKey(request), QStringLiteral("https://api.github.com/repos/o/r/readme?ref=main%2Bx|"));
    request.setRawHeader("Accept", "application/vnd.github+json");
    const std::optional<QString> json = etagKey(request);
    request.setRawHeader("Accept", "application/vnd.github.raw");
    EXPECT_NE(etagKey(request), json);
    EXPECT_EQ(etagKey(request),
        QStringLiteral("https://api.github.com/repos/o/r/readme?ref=main%2Bx|application/vnd.github.raw"));
    EXPECT_FALSE(etagKey(QNetworkRequest()));
}

} // namespace etag_cache_test
} // namespace
