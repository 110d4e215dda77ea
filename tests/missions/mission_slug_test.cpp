/*
 * Checks how a prompt becomes a slug and a branch name, the branch being mission/, the slug, a
 * dash and four digits. The first test passes the digits in and compares exact results; the second
 * lets missionName draw them and checks their form.
 */
#include "missions/mission_slug.h"
#include "support/case_name.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace mission_slug_test {

struct SlugCase {
    const char* name;
    // Read as UTF-8, since several prompts hold accents or other scripts.
    const char* prompt;
    const char* slug;
};

class MissionSlugTest : public ::testing::TestWithParam<SlugCase> { };

TEST_P(MissionSlugTest, TheSlugIsTheFirstFourWordsLowerCased)
{
    const MissionName name = missionName(QString::fromUtf8(GetParam().prompt), QStringLiteral("3f9a"));
    EXPECT_EQ(name.slug, QString::fromUtf8(GetParam().slug));
    EXPECT_EQ(name.branch, QStringLiteral("mission/") + name.slug + QStringLiteral("-3f9a"));
}

// Words are runs of letters and numbers, and everything else just separates them. "Step ½ then ²
// ٣" has five, so the last is dropped; text without spaces counts as one word up to its next
// punctuation mark. A prompt without words falls back to mission- and the digits.
INSTANTIATE_TEST_SUITE_P(Prompts, MissionSlugTest,
    ::testing::Values(SlugCase{"Sentence", "Add dark mode to the settings page", "add-dark-mode-to"},
        SlugCase{"FewerWords", "Fix #42:  crash!", "fix-42-crash"},
        SlugCase{"LinesAndPunctuation", "\n  Fix: the\tlog-in\n\npage's header", "fix-the-log-in"},
        SlugCase{"AccentsLowerCased", "ÉCOLE Été d'Über", "école-été-d-über"},
        SlugCase{"ScriptWithoutSpaces", "ダークモードを追加する", "ダークモードを追加する"},
        SlugCase{"RunsOfAScriptWithoutSpaces", "設定、画面。色「青」と黒", "設定-画面-色-青"},
        SlugCase{"OtherNumerals", "Step ½ then ² ٣", "step-½-then-²"},
        SlugCase{"LettersBeyondTheBasicPlane", "𐐀old 🚀 launch", "𐐨old-launch"},
        SlugCase{"NoWords", "!!! 🚀 ???", "mission-3f9a"}, SlugCase{"Empty", "", "mission-3f9a"}),
    CaseName());

TEST(MissionNameTest, EachNewMissionGetsFreshDigitsAndOneSlugPerPrompt)
{
    static const QRegularExpression branchForm(QStringLiteral("^mission/fix-the-login-page-[0-9a-f]{4}$"));
    QSet<QString> branches;
    // Four hexadecimal digits allow 65,536 values, so a repeat among the 20 is no failure; the
    // check after the loop fails just when all of them are equal.
    for (int i = 0; i < 20; ++i) {
        const MissionName name = missionName(QStringLiteral("Fix the login page"));
        EXPECT_EQ(name.slug, QStringLiteral("fix-the-login-page"));
        EXPECT_TRUE(branchForm.match(name.branch).hasMatch()) << name.branch.toStdString();
        branches.insert(name.branch);
    }
    EXPECT_GT(branches.size(), 1);

    // Without words the same four digits name the slug and close the branch.
    const MissionName bare = missionName(QStringLiteral("?"));
    EXPECT_TRUE(bare.slug.startsWith(QStringLiteral("mission-")));
    // The digits are read back from the end of the slug: mission-3f9a belongs to the branch
    // mission/mission-3f9a-3f9a.
    EXPECT_EQ(bare.branch, QStringLiteral("mission/") + bare.slug + QLatin1Char('-') + bare.slug.right(4));
}

} // namespace mission_slug_test
} // namespace
