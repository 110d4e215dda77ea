/*
 * Checks how missionPullNumbers gathers the pull request numbers of one repository's missions from
 * the addresses they hold. An address whose last part is no number, a mission without an address
 * and a call without a repository add nothing to the set.
 */
#include "missions/mission_pulls.h"

#include "support/mission_maker.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_pulls_test {

struct PullNumberCase {
    const char* prURL;
    // Empty where the address yields no number; the test turns that into an empty set.
    std::optional<qint64> number;
};

TEST(MissionPullNumbersTest, ReadTheAddressesLastPart)
{
    // The whole last part has to be a number. A closing slash is dropped and a plus sign accepted,
    // while "7a", a leading space and a value beyond the range of qint64 give nothing.
    const PullNumberCase cases[] = {
        {"https://github.com/octo/app/pull/7", 7},
        {"https://github.com/octo/app/pull/7/", 7},
        {"https://github.com/octo/app/pull/+12", 12},
        {"https://github.com/octo/app/pull/7/files", std::nullopt},
        {"https://github.com/octo/app/pull/7a", std::nullopt},
        {"https://github.com/octo/app/pull/ 7", std::nullopt},
        {"https://github.com/octo/app/pull/99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"///", std::nullopt},
    };
    QObject owner;
    for (const PullNumberCase& c : cases) {
        Mission* mission = makeMission(&owner, QStringLiteral("octo/app"), QString::fromLatin1(c.prURL));
        const QSet<qint64> expected = c.number ? QSet<qint64>{*c.number} : QSet<qint64>{};
        EXPECT_EQ(missionPullNumbers({mission}, Records::repo(QStringLiteral("octo/app"))), expected) << c.prURL;
    }
}

TEST(MissionPullNumbersTest, CountOnlyTheShownRepositoryByItsExactName)
{
    QObject owner;
    const QList<MissionFace*> missions{
        makeMission(&owner, QStringLiteral("octo/app"), QStringLiteral("https://github.com/octo/app/pull/7")),
        makeMission(&owner, QStringLiteral("octo/lib"), QStringLiteral("https://github.com/octo/lib/pull/8")),
        makeMission(&owner, QStringLiteral("octo/app"), std::nullopt),
    };
    EXPECT_EQ(missionPullNumbers(missions, Records::repo(QStringLiteral("octo/app"))), QSet<qint64>({7}));
    EXPECT_EQ(missionPullNumbers(missions, Records::repo(QStringLiteral("octo/lib"))), QSet<qint64>({8}));
    // Octo/Lib differs from octo/lib in its capitals alone, which is enough to match no mission.
    EXPECT_TRUE(missionPullNumbers(missions, Records::repo(QStringLiteral("Octo/Lib"))).isEmpty());
    EXPECT_TRUE(missionPullNumbers(missions, std::nullopt).isEmpty());
}

} // namespace mission_pulls_test
} // namespace
