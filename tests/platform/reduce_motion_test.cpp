/*
 * Checks the sources of reduced motion that need no session bus: the text of kdeglobals, the
 * environment variable and the person's own setting. The parser is called directly with file
 * contents. The other test builds two objects on one Defaults, so each change of the setting
 * reaches both.
 */
#include "platform/defaults.h"
#include "platform/reduce_motion.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace reduce_motion_test {

TEST(ReduceMotionTest, KdeglobalsTurnsMotionOffOnlyWithAFactorOfZeroInItsKdeGroup)
{
    // Three answers are possible: true for a factor of zero, false for another number, and nullopt
    // when the [KDE] group gives no usable number.
    const struct {
        const char* file;
        std::optional<bool> off;
    } cases[] = {
        {"[KDE]\nAnimationDurationFactor=0\n", true},
        {"[General]\nName=x\n\n[KDE]\nLookAndFeelPackage=a\nAnimationDurationFactor = 0.0\n", true},
        {"[KDE]\nAnimationDurationFactor[$i]=0\n", true},
        {"[KDE]\nAnimationDurationFactor=0.5\n", false},
        {"[KDE]\nAnimationDurationFactor=fast\n", std::nullopt},
        {"[General]\nAnimationDurationFactor=0\n", std::nullopt},
        {"[KDE][Other]\nAnimationDurationFactor=0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReduceMotion::kdeAnimationsOff(c.file), c.off) << c.file;
}

class ReduceMotionSettingTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so the variable never leaks into later tests.
    ~ReduceMotionSettingTest() override { qunsetenv("QUILLMORE_REDUCE_MOTION"); }

    QTemporaryDir folder;
    Defaults defaults{folder.path() + QStringLiteral("/defaults.json")};
};

TEST_F(ReduceMotionSettingTest, TheEnvironmentDecidesForTheDesktopAndTheSettingAddsToIt)
{
    qputenv("QUILLMORE_REDUCE_MOTION", "1");
    ReduceMotion forced(defaults);
    EXPECT_TRUE(forced.desktopOn());
    EXPECT_TRUE(forced.on());

    qputenv("QUILLMORE_REDUCE_MOTION", "0");
    // `forced` was made while the variable was 1 and keeps that answer, although it is 0 now.
    ReduceMotion motion(defaults);
    EXPECT_FALSE(motion.on());
    QSignalSpy changes(&motion, &ReduceMotion::changed);
    defaults.set(ReduceMotion::settingKey(), true);
    EXPECT_TRUE(motion.on());
    // An unrelated key, which must not add to the two changes counted below.
    defaults.set(QStringLiteral("grainOn"), false);
    defaults.set(ReduceMotion::settingKey(), false);
    EXPECT_FALSE(motion.on());
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes[0][0].toBool());
    EXPECT_FALSE(changes[1][0].toBool());

    QSignalSpy forcedChanges(&forced, &ReduceMotion::changed);
    defaults.set(ReduceMotion::settingKey(), true);
    EXPECT_TRUE(forcedChanges.isEmpty()) << "already on through the desktop";
}

}
}
