#include "markdown/emoji_codes.h"

#include "support/api_stand_in.h"
#include "support/task_wait.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace emoji_codes_integration_test {

// The shared instance lives for the whole program, so its whole life is one
// story: a failed load, a good one, and no load after that.
TEST(EmojiCodesLoad, AFailureLeavesTheMapEmptyAGoodLoadFillsItOnceForTheRun)
{
    EmojiCodes& codes = EmojiCodes::shared();
    QSignalSpy changed(&codes, &EmojiCodes::mapChanged);
    const GitHub gh(QStringLiteral("t"));
    apiStandIn().clearRequests();

    apiStandIn().route("GET", QStringLiteral("/emojis"), StandIn::errorReply(500, QStringLiteral("Down")));
    finish(codes.load(gh));
    EXPECT_TRUE(codes.map().isEmpty());
    EXPECT_FALSE(codes.loading());

    apiStandIn().route("GET", QStringLiteral("/emojis"),
        StandIn::json(200,
            QJsonObject{{QStringLiteral("tada"), QStringLiteral("https://x.test/unicode/1f389.png")},
                {QStringLiteral("shipit"), QStringLiteral("https://x.test/shipit.png")}}));
    QCoro::Task<> first = codes.load(gh);
    EXPECT_TRUE(codes.loading());
    finish(codes.load(gh)); // a load under way: this one does nothing
    finish(std::move(first));
    EXPECT_EQ(codes.map().keys(), QStringList({"tada"}));
    EXPECT_FALSE(codes.loading());
    EXPECT_EQ(changed.count(), 1);

    finish(codes.load(gh));
    EXPECT_EQ(apiStandIn().requestsTo(QStringLiteral("/emojis")).size(), 2); // the failed load and the good one
}

} // namespace emoji_codes_integration_test
} // namespace
