/*
 * Checks the spring curves as plain functions of progress, then the animations that feed such
 * curves to a step callback. The curve tests sample positions between 0 and 1 and look at the
 * ends, the overshoot and the speed of the rise. The animation test sets the time by hand and
 * compares what the callback last received.
 */
#include "support/qt_printers.h"

#include "ui/kit/spring.h"

#include <QObject>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace spring_ui_test {

struct SpringCase {
    const char* name;
    Spring spring;
    int durationMs; // long enough to settle, in whole 50 ms
    double halfWayBy; // the progress by which more than half the way is done
};

class SpringTable : public testing::TestWithParam<SpringCase> { };

TEST_P(SpringTable, RisesFromRestToRestWithinItsDuration)
{
    const SpringCase& c = GetParam();
    EXPECT_EQ(c.spring.durationMs(), c.durationMs);
    EXPECT_EQ(c.spring.position(0), 0);
    // Progress outside 0 to 1 is held at the nearer end, so a time before the start or past the
    // end can't move the value off its rest.
    EXPECT_EQ(c.spring.position(-1), 0);
    EXPECT_EQ(c.spring.position(1), 1);
    EXPECT_EQ(c.spring.position(2), 1);
    double highest = 0;
    for (int step = 1; step < 100; ++step)
        highest = std::max(highest, c.spring.position(step / 100.0));
    EXPECT_GT(highest, 1.0) << "a damping fraction below 1 overshoots";
    EXPECT_LT(highest, 1.01);
    EXPECT_NEAR(c.spring.position(0.99), 1, 0.005) << "settled before the end";
    // The two checks bracket the half-way crossing: with 0.25 it must fall between progress 0.125
    // and 0.25, which for the 600 ms fold is 75 to 150 ms.
    EXPECT_GT(c.spring.position(c.halfWayBy), 0.5);
    EXPECT_LT(c.spring.position(c.halfWayBy / 2), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Springs, SpringTable,
    testing::Values(SpringCase{"fold", Springs::fold, 600, 0.25}, SpringCase{"quick", Springs::quick, 250, 0.25},
        SpringCase{"scroll", Springs::scroll, 350, 0.25}),
    [](const testing::TestParamInfo<SpringCase>& info) { return std::string(info.param.name); });

TEST(Spring, CriticallyDampedNeverOvershoots)
{
    const Spring stiff{0.3, 1.0};
    double previous = 0;
    for (int step = 1; step <= 100; ++step) {
        const double now = stiff.position(step / 100.0);
        // Starting from 0, each sample must be at least the one before, so a dip fails as well as
        // a rise past 1.
        EXPECT_GE(now, previous);
        EXPECT_LE(now, 1.0);
        previous = now;
    }
}

// The animations are driven by hand through their time, as the views' checks do.
TEST(Motion, AnimationsHandTheirCurveToTheStepAndEndAtRest)
{
    QObject owner;
    QList<double> springSteps;
    QVariantAnimation* spring = Motion::spring(&owner, Springs::quick, [&](double p) { springSteps.append(p); });
    ASSERT_EQ(owner.findChild<QVariantAnimation*>(QStringLiteral("foldSpring")), spring);
    // Paused so that the running clock can't add steps between a set time and the check of the
    // last one.
    spring->pause();
    // Of 250 ms these are progress 0.24, 0.5 and 1.
    for (const int at : {60, 125, 250}) {
        spring->setCurrentTime(at);
        EXPECT_DOUBLE_EQ(springSteps.last(), Springs::quick.position(at / 250.0)) << at;
    }
    EXPECT_EQ(springSteps.last(), 1);

    QList<double> fadeSteps;
    QVariantAnimation* fade = Motion::easeOut(
        &owner, Motion::flashFadeMs, [&](double p) { fadeSteps.append(p); }, QStringLiteral("fade"));
    fade->pause();
    fade->setCurrentTime(Motion::flashFadeMs / 2);
    EXPECT_GT(fadeSteps.last(), 0.5) << "an ease-out is past half way at half time";
    fade->setCurrentTime(Motion::flashFadeMs);
    EXPECT_EQ(fadeSteps.last(), 1);
}

}
}
