/*
 * Pins the numbers behind the drifting dots: the per-dot random values, the dots computed from a
 * time and a size, and the time computed from a date. No state carries from one call to the next,
 * so each test asks for the dots afresh and compares them with fixed values or ranges. The exact
 * values catch a change in the formula, while the range test covers times that have no stored
 * result.
 */
#include "onboarding/particles.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace particles_test {

TEST(ParticlesTest, TheFirstDotsRandomValuesComeFromTheKeyMultiplesAlone)
{
    const double expected[] = {0.1078, 0.7796, 0.7596, 0.7625, 0.8604, 0.8561, 0.5538, 0.5302, 0.4441, 0.1948};
    // k starts at 1 while the array starts at 0, hence the shift by one below.
    for (int k = 1; k <= 10; ++k)
        EXPECT_DOUBLE_EQ(Particles::random(0, k), expected[k - 1]) << k;
}

TEST(ParticlesTest, DotsAreAFunctionOfTimeAndSizeThatWrapsBeyondTheEdges)
{
    // Dot 37 drifts left and up, so at later times its field position wraps
    // from below zero; dot 0 drifts right and down.
    const struct {
        // For a given dot and time, the radius and opacity are the same at both sizes; the size
        // moves the centre alone. Dot 37 at time 0 has radius 1.40785 at 400 × 300 and at 1320 ×
        // 810.
        double width, height, t;
        int i;
        double x, y, radius, opacity;
    } cases[] = {
        {400, 300, 0, 0, 308.821346145, 241.719611171, 0.87532, 0.133172249},
        {400, 300, 0, 37, -12.660802300, 17.843686459, 1.40785, 0.167878551},
        {400, 300, 40, 0, 77.017945148, 64.487269830, 0.87532, 0.095053622},
        {400, 300, 40, 37, 359.978797167, 181.569780074, 1.40785, 0.165394206},
        {400, 300, 5000, 79, 200.618364664, 128.002011413, 1.05784, 0.181586490},
        {1320, 810, 0, 37, 2.519197700, 68.180686459, 1.40785, 0.167878551},
        {1320, 810, 40, 0, 1215.849945148, 793.362269830, 0.87532, 0.095053622},
        {1320, 810, 40, 37, 1295.158797167, 741.906780074, 1.40785, 0.165394206},
        {1320, 810, 5000, 0, 100.398131698, 281.533153074, 0.87532, 0.129670823},
        {1320, 810, 5000, 79, 104.330364664, 742.892011413, 1.05784, 0.181586490},
    };
    for (const auto& c : cases) {
        const QList<Particles::Dot> dots = Particles::dots(c.t, {c.width, c.height});
        // Stops the test before the indexing below, which reaches dot 79, the last of the 80.
        ASSERT_EQ(dots.size(), 80);
        const Particles::Dot& dot = dots[c.i];
        const std::string where =
            "dot " + std::to_string(c.i) + " at " + std::to_string(c.t) + " s on " + std::to_string(int(c.width));
        EXPECT_NEAR(dot.centre.x(), c.x, 1e-6) << where;
        EXPECT_NEAR(dot.centre.y(), c.y, 1e-6) << where;
        EXPECT_NEAR(dot.radius, c.radius, 1e-9) << where;
        EXPECT_NEAR(dot.opacity, c.opacity, 1e-9) << where;
    }
}

TEST(ParticlesTest, EveryDotStaysWithinTheWrappedFieldAndItsWobble)
{
    // 99999 lies just under the 100000 at which timeAt wraps.
    for (const double t : {0.0, 40.0, 1234.5, 99999.0}) {
        for (const Particles::Dot& dot : Particles::dots(t, {300, 200})) {
            EXPECT_GE(dot.centre.x(), -26);
            EXPECT_LT(dot.centre.x(), 326);
            EXPECT_GE(dot.centre.y(), -26);
            EXPECT_LT(dot.centre.y(), 226);
            EXPECT_GE(dot.radius, 0.7);
            EXPECT_LE(dot.radius, 1.6);
            EXPECT_GE(dot.opacity, 0.05);
            EXPECT_LE(dot.opacity, 0.28);
        }
    }
}

TEST(ParticlesTest, TimeCountsFromTheReferenceDateModuloOneHundredThousand)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(Particles::timeAt(reference), 0);
    EXPECT_DOUBLE_EQ(Particles::timeAt(reference.addMSecs(1500)), 1.5);
    // Two days are 172800 seconds, and 172800 modulo 100000 leaves 72800.
    EXPECT_DOUBLE_EQ(Particles::timeAt(reference.addDays(2)), 72800);
}

}
}
