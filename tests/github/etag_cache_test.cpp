/*
 * Checks which entry a size-limited ETag cache drops and how a request becomes its key. The tests
 * fill a new cache with numbered keys and small bodies, push it past ETags::limit and look up what
 * is left. A lookup that finds its key changes the order of dropping, so the order of lookups
 * within a test matters.
 */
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
    // The bound is inclusive: 401 keys go into a cache of 400, so key 0 has to make room.
    for (int i = 0; i <= ETags::limit; ++i)
        cache.store(key(i), entry(QByteArray::number(i)));

    EXPECT_FALSE(cache.lookup(key(0)));
    EXPECT_EQ(cache.lookup(key(1))->etag, "1");
    EXPECT_EQ(cache.lookup(key(ETags::limit))->data, "body-400");
}

TEST(ETags, ALookupThatFindsAKeyOrAReplacementMakesItTheYoungest)
{
    ETags cache;
    cache.store(key(0), entry("old"));
    cache.store(key(1), entry("looked-up"));
    cache.store(key(2), entry("b"));
    cache.store(key(0), {"new", "fresh", QByteArray("<x>; rel=\"next\"")});
    // Storing key 0 again moved it behind key 2, and this lookup moves key 1 behind both. From
    // oldest to youngest the order is now 2, 0, 1.
    cache.lookup(key(1));
    // A miss must take no place, or one more key than planned would be pushed out below.
    EXPECT_FALSE(cache.lookup(key(3)));

    // Three keys were there; the limit less two more pushes out exactly one.
    for (int i = 4; i < ETags::limit + 2; ++i)
        cache.store(key(i), entry("n"));
    EXPECT_FALSE(cache.lookup(key(2)));
    const std::optional<ETags::Entry> replaced = cache.lookup(key(0));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->etag, "new");
    EXPECT_EQ(replaced->link, QByteArray("<x>; rel=\"next\""));
    EXPECT_EQ(cache.lookup(key(1))->etag, "looked-up");
    EXPECT_TRUE(cache.lookup(key(4)));
}

// Eleven lists polled every minute, answered 304 from the cache, and between
// polls 150 one-off reads of other things: past the 400th the polls stay.
TEST(ETags, PolledKeysOutliveAnyNumberOfOneOffReads)
{
    ETags cache;
    const int polled = 11;
    for (int i = 0; i < polled; ++i)
        cache.store(key(i), entry("poll"));
    int other = 1000;
    for (int minute = 0; minute < 4; ++minute) {
        for (int read = 0; read < 150; ++read, ++other)
            cache.store(key(other), entry("other"));
        // These lookups keep the polled keys young. Without them the third round would come after
        // 11 + 450 stores, and the polled keys would be gone.
        for (int i = 0; i < polled; ++i)
            EXPECT_TRUE(cache.lookup(key(i))) << "minute " << minute << ", poll " << i;
    }
}

TEST(ETags, TheKeyIsTheAddressAndTheAcceptValue)
{
    QNetworkRequest request(QUrl(QStringLiteral("https://api.github.com/repos/o/r/readme?ref=main%2Bx")));
    // With no Accept header the key still ends in the bar, and the escaped plus stays escaped.
    EXPECT_EQ(etagKey(request), QStringLiteral("https://api.github.com/repos/o/r/readme?ref=main%2Bx|"));
    request.setRawHeader("Accept", "application/vnd.github+json");
    const std::optional<QString> json = etagKey(request);
    request.setRawHeader("Accept", "application/vnd.github.raw");
    EXPECT_NE(etagKey(request), json);
    EXPECT_EQ(etagKey(request),
        QStringLiteral("https://api.github.com/repos/o/r/readme?ref=main%2Bx|application/vnd.github.raw"));
    // A request without an address has no key at all.
    EXPECT_FALSE(etagKey(QNetworkRequest()));
}

} // namespace etag_cache_test
} // namespace
