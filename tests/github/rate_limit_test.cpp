/*
 * Checks how response headers become a stored rate limit reading, and how the retry wait and the
 * reset time are parsed by themselves. The record tests start from one complete set of headers and
 * derive variants by replacing, removing or adding a field, so an ignored case differs from a good
 * reading in a single point.
 */
#include "github/rate_limit.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace rate_limit_test {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

const Headers complete{
    {"X-RateLimit-Remaining", "4999"},
    {"x-ratelimit-limit", "5000"},
    {"x-ratelimit-reset", "1700000000"},
};

Headers replaced(Headers headers, const QByteArray& name, const QByteArray& value)
{
    // The headers come in by value, so the shared set stays as it is. A name that isn't in the
    // list changes nothing.
    for (auto& [key, old] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            old = value;
    return headers;
}

Headers without(Headers headers, const QByteArray& name)
{
    headers.removeIf([&](const auto& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
    return headers;
}

TEST(RateLimit, ACompleteCoreReadingReplacesTheLastOne)
{
    RateLimit record;
    EXPECT_FALSE(record.last());

    record.record(complete);
    EXPECT_EQ(record.last(), (RateLimit::Snapshot{4999, 5000, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)}));

    // A leading plus sign is accepted, and naming the core resource counts the same as naming
    // none, as in the reading above.
    Headers core = replaced(complete, "x-ratelimit-remaining", "+12");
    core.emplaceBack("X-RATELIMIT-RESOURCE", "core");
    record.record(core);
    EXPECT_EQ(record.last()->remaining, 12);
}

TEST(RateLimit, AnythingButACompleteCoreReadingChangesNothing)
{
    const Headers ignored[] = {
        [] {
            Headers search = complete;
            search.emplaceBack("x-ratelimit-resource", "search");
            return search;
        }(),
        replaced(complete, "x-ratelimit-remaining", ""),
        replaced(complete, "x-ratelimit-remaining", "12a"),
        replaced(complete, "x-ratelimit-remaining", "1.5"),
        replaced(complete, "x-ratelimit-limit", " 5000"),
        replaced(complete, "x-ratelimit-reset", "soon"),
        replaced(complete, "x-ratelimit-reset", "inf"),
        without(complete, "x-ratelimit-limit"),
        without(complete, "x-ratelimit-reset"),
    };
    for (const Headers& headers : ignored) {
        RateLimit record;
        // The 7 is stored first as a marker: the ignored sets that still carry a readable count
        // say 4999, so accepting one of them would show.
        record.record(replaced(complete, "x-ratelimit-remaining", "7"));
        record.record(headers);
        EXPECT_EQ(record.last()->remaining, 7) << headers.first().second.constData();
    }
}

TEST(RateLimit, RetryAfterIsAWholeNumberOfSecondsOnly)
{
    EXPECT_EQ(retryAfterSeconds("60"), 60);
    EXPECT_EQ(retryAfterSeconds("0"), 0);
    // Nine digits still pass, while 1000000000 with its ten digits is refused below.
    EXPECT_EQ(retryAfterSeconds("999999999"), 999999999);
    for (const QByteArray text : {"", " 60", "+60", "-1", "1.5", "60s", "1000000000", "Wed, 21 Oct 2015 07:28:00 GMT"})
        EXPECT_FALSE(retryAfterSeconds(text)) << text.constData();
}

TEST(RateLimit, TheResetTimeKeepsItsFraction)
{
    // The .25 is a quarter of a second, hence the 250 at the end of the milliseconds.
    EXPECT_EQ(rateLimitResetTime("1700000000.25")->toMSecsSinceEpoch(), 1700000000250);
    EXPECT_EQ(rateLimitResetTime("0"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    EXPECT_FALSE(rateLimitResetTime("1e9"));
    EXPECT_FALSE(rateLimitResetTime(""));
}

} // namespace rate_limit_test
} // namespace
