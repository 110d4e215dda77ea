/*
 * Pins how version texts are read and ordered, and which changelog rows that order selects.
 * parseVersion() splits a text into a numeric core and an optional beta number, and isNewer()
 * ranks two texts by core first, then beta. Release::upTo() relies on the same ranking to cut a
 * table at a given version, and Release::combined() folds several betas into one row. The tests
 * are tables of literals, with small helpers that build rows and pull their versions back out.
 */
#include "maker/app_version.h"
#include "maker/app_release.h"

#include <gtest/gtest.h>

namespace {
namespace app_version_test {

struct ParseCase {
    const char* text;
    QList<qint64> core;
    std::optional<qint64> beta;
};

TEST(AppVersionTest, ParsesCoresAndBetas)
{
    // A short core is padded to three numbers, a fourth is kept, empty parts are dropped and a
    // part that isn't a number in range counts as 0, so 4a.1..2 gives 0, 1, 2. Without a dot after
    // it, "-beta" stays stuck to the last part, which is why 1.2.3-beta gives 1, 2, 0.
    const ParseCase cases[] = {
        {"0.5.1", {0, 5, 1}, std::nullopt},
        {"0.5.1-beta.2", {0, 5, 1}, 2},
        {"0.6", {0, 6, 0}, std::nullopt},
        {"0", {0, 0, 0}, std::nullopt},
        {"0.1.0-dev", {0, 1, 0}, std::nullopt},
        {"0.6.0-beta.3-dev", {0, 6, 0}, 3},
        {"1.2.3-beta", {1, 2, 0}, std::nullopt},
        {"1.2.3-beta.x", {1, 2, 3}, std::nullopt},
        {"1.2.3-beta.", {1, 2, 3}, std::nullopt},
        {"1.2.3.4", {1, 2, 3, 4}, std::nullopt},
        {"4a.1..2", {0, 1, 2}, std::nullopt},
        {"+1.-2.3", {1, -2, 3}, std::nullopt},
        {"99999999999999999999.1", {0, 1, 0}, std::nullopt},
        {"1.0.0-beta.99999999999999999999", {1, 0, 0}, std::nullopt},
    };
    for (const ParseCase& c : cases) {
        const ParsedVersion parsed = parseVersion(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.core, c.core) << c.text;
        EXPECT_EQ(parsed.beta, c.beta) << c.text;
    }
}

TEST(AppVersionTest, OrdersCoresThenBetas)
{
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // False in both directions means equal: 0.1 and 0.1.0 pad to the same core and a -dev ending
    // carries no weight. Betas compare as numbers, so 10 beats 3, and the finished release beats
    // its betas.
    const Case cases[] = {
        {"1.2.3.0", "1.2.3", true},
        {"1.2.3", "1.2.3.0", false},
        {"0.1", "0.1.0", false},
        {"0.1.0", "0.1", false},
        {"1.2.0-beta.10", "1.2.0-beta.3", true},
        {"1.2.0", "1.2.0-beta.10", true},
        {"1.2.0-beta.10", "1.2.0", false},
        {"1.2.0-dev", "1.2.0", false},
        {"1.2.0", "1.2.0-dev", false},
        {"0.6.0-beta.3-dev", "0.6.0-beta.3", false},
        {"0.10.0", "0.9.9", true},
        {"0.5.1-beta.1", "0.5.0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewer(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer) << c.a << " vs " << c.b;
}

Release release(const char* version, QStringList notes = {})
{
    // The version doubles as the title.
    return Release{QString::fromUtf8(version), {}, QString::fromUtf8(version), std::move(notes), {}, {}};
}

QStringList versions(const QList<Release>& releases)
{
    QStringList result;
    for (const Release& r : releases)
        result.append(r.version);
    return result;
}

TEST(AppVersionTest, ReleasesUpToAVersionLeaveOutItsOwnRowForABeta)
{
    const QList<Release> table = {release("0.2.1"), release("0.2.0"), release("0.1.1"), release("0.1.0")};
    EXPECT_EQ(versions(Release::upTo(QStringLiteral("0.2.0"), table)), QStringList({"0.2.0", "0.1.1", "0.1.0"}));
    // 0.2.1 ranks above its own beta, so its row is still ahead of someone running 0.2.1-beta.1. A
    // -dev build equals 0.2.1 and does get that row.
    EXPECT_EQ(versions(Release::upTo(QStringLiteral("0.2.1-beta.1"), table)), QStringList({"0.2.0", "0.1.1", "0.1.0"}));
    EXPECT_EQ(
        versions(Release::upTo(QStringLiteral("0.2.1-dev"), table)), QStringList({"0.2.1", "0.2.0", "0.1.1", "0.1.0"}));
    EXPECT_TRUE(Release::upTo(QStringLiteral("0"), table).isEmpty());
}

TEST(AppVersionTest, CombinedBetasKeepEachEarlierNoteOnce)
{
    EXPECT_FALSE(Release::combined({}).has_value());
    Release newest = release("0.6.0-beta.3", {"a", "b"});
    newest.highlights.append(Highlight{QStringLiteral("h"), QStringLiteral("d"), std::nullopt});
    const std::optional<Release> entry =
        Release::combined({newest, release("0.6.0-beta.2", {"b", "c"}), release("0.6.0-beta.1", {"c", "d"})});
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->version, QStringLiteral("0.6.0-beta.3"));
    // The newest beta's notes stay as they are. The older ones, b, c, c, d, lose b because it is
    // already in the notes and the second c as a repeat, leaving c, d.
    EXPECT_EQ(entry->notes, QStringList({"a", "b"}));
    EXPECT_TRUE(entry->highlights.isEmpty());
    EXPECT_EQ(entry->earlier, QStringList({"c", "d"}));
}

} // namespace app_version_test
} // namespace
